// Writing records: the one slot write for every record file (monthly record
// file, monthly and all-time personal best files, all-time record file),
// the pixel file of a world record, and the all-time personal best rules.
// What goes into the captions and when to write is the evaluation's call.
#pragma once

#include "platform/gdi.h"
#include "records/formats.h"

#include <cstdint>
#include <string>
#include <vector>

// The finished orbit as a record slot keeps it; the caller fills it from
// the flight before writing.
struct RecordOrbit {
    LaunchBlock launch;  // the constellation's block, trailer bytes as they stand
    CometBlock comet;    // the start of the flight
    double comet_colour = 0;  // red + 256 x green + 65536 x blue
    uint16_t star_count = 0;
    double step_counter = 0;
    int16_t min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    // The path recording, every record in recorded order (its State records
    // too: they size the pixel file). Only world records use it.
    std::vector<MetaRecord> recording;
};

struct SlotCaptions {
    std::string line1, line2;  // up to 79 characters each are kept
};

// Whether value beats old: higher is better, lower for Slowest Orbit.
bool value_beats(int category, uint32_t value, uint32_t old);

// The launch block as the writer stores it: the orbit's colour, stars,
// step counter and bounding box, the rating, the user's orbits left (plus
// 1,000,000,000 for an extended quota), the version, the time and local
// date now.
LaunchBlock complete_launch_block(const RecordOrbit& orbit, uint16_t rating);

// Writes slot category of a record file for the current user. kind 'W' or
// 'P'; path empty: the monthly record file ('W') or the user's monthly
// personal best file (any other kind). Nothing happens for 'W' when the
// data directory is missing. A 'W' slot written in full also gets its pixel
// file. True when the whole slot was written.
bool write_record_slot(char kind, int category, uint32_t value, const std::string& path,
                       uint16_t rating, const RecordOrbit& orbit, const SlotCaptions& captions);

// Slot category of "ZARVIWR.DAT", kind 'W', rating 1000, with its pixel file.
bool write_all_time_record(int category, uint32_t value, const RecordOrbit& orbit,
                           const SlotCaptions& captions);

// Keeps this machine's best ever in "ZARVIPB.DAT" (Windows directory): the
// value is written (kind 'P', rating 0) when it beats the stored one or
// the slot is empty. True when it was written: the caller then shows
// " All Time Personal Bests broken! ".
bool check_all_time_personal_best(int category, uint32_t value, const RecordOrbit& orbit,
                                  const SlotCaptions& captions);

// The pixel file of a record: one 8-byte entry per point of the recording
// (colour u32, y i16, x i16) in plotting order, the file sized at 8 bytes per
// record of the whole recording, the rest zero. Replaces an older file of
// that name. An empty recording writes nothing and removes an older file,
// which belonged to the record this one replaced.
bool write_pixel_file(const std::vector<MetaRecord>& recording, const std::string& path);
