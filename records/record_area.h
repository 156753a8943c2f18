// Reading record files: the record area (the 25 slots in use) read whole,
// the slot reader with its empty and unavailable rules, and the loading of
// one slot for a replay. Writing a slot's bytes is here too; deciding what
// goes into it is the record writer's business.
#pragma once

#include "records/formats.h"

#include <cstdint>
#include <string>

// The record work buffer `pRecordData` (19475 bytes), allocated once at start.
struct RecordBuffer {
    uint8_t* pRecordData = nullptr;
};
extern RecordBuffer g_record_buffer;
// Logs "Zarvi aborted because HeapAlloc failed for pRecordData.\n" and
// returns false when the memory cannot be had.
bool allocate_record_data();
void free_record_data();

constexpr const char* kRecordDataNullMessage = "pRecordData is NULL in ReadRecordData!";

enum class RecordAreaStatus {
    Read,         // the file's slots (slots beyond a short file's end read empty)
    Missing,      // no such file: every slot empty (zero bytes)
    Unavailable,  // no data directory, or the file could not be opened or read:
                  // every slot unavailable (0xFF bytes), so nothing can beat it
    NoBuffer,     // `pRecordData` was never allocated; nothing read
};

// Fills buffer (kRecordBufferSize bytes) from a record file.
RecordAreaStatus read_record_area(const std::string& path, uint8_t* buffer);
// The same into `pRecordData`. On NoBuffer the caller shows
// kRecordDataNullMessage in a message box captioned "Zarvi32".
RecordAreaStatus ReadRecordData(const std::string& path);

struct SlotReading {
    bool is_record = false;
    uint32_t value = 0;
    std::string holder;
    std::string date;        // local short date, and " HH:MM" when the time is known
    std::string star_text;   // "(20)", or empty for no stars
    int64_t orbits_left = 0; // as stored: plus 1,000,000,000 for an extended quota
    uint16_t rating = 0;     // stored, or computed now when the slot has none
};

// The record reader over a record area (kRecordBufferSize bytes). Empty
// slot: value 1 (0 for Luckiest Orbit). Unavailable slot (value 0xFFFFFFFF):
// 0xFFFFFFFF (0 for Slowest Orbit). Neither is a record. The rating of a slot
// without one is computed from the run's history only when want_rating.
SlotReading read_slot(const uint8_t* area, int category, bool want_rating = true);
// The same from `pRecordData` (every slot empty when there is no buffer).
SlotReading ReadSlot(int category, bool want_rating = true);

// The record date as shown: the local short date of the stored day, month
// and year, then a blank and the local hours and minutes of the time stamp
// when it is not 0. Empty when the day is 0.
std::string format_record_date(const LaunchBlock& block);

// What a replay needs of a slot, with the captions descrambled.
struct ReplayRecord {
    LaunchBlock launch;
    CometBlock comet;
    std::string caption1, caption2;
    double step_limit = 0;  // the flight's step counter when the record was set
};
// Opens the file for reading (others may read). False when it cannot be
// opened, the category is out of range, the slot is empty or cut short.
bool load_replay_record(const std::string& path, int category, ReplayRecord* out);

// Writes a whole slot into a record file: creates the file as 38950 zero
// bytes when missing, opens it waiting (read and write, others may read and
// write), pads a short file to 38950 (a user table behind stays as it is),
// then writes the key, the launch block, the comet block, both captions,
// the holder and the value at category x 779, each only if the one before
// succeeded. False when any step fails.
bool store_record_slot(const std::string& path, int category, const RecordSlot& slot);

// Creates a record file of 38950 zero bytes unless it exists already.
bool create_record_file(const std::string& path);
