// The last launch file "ZALAUNCH.DAT" in the Windows directory: written at
// every launch in tournament mode and deleted when the orbit ends, so that
// an orbit cut short by the user is resumed (counted and judged once) the
// next time the saver starts. 594 bytes: the constellation block with its
// trailer (comet colour at 490, star count at 512), then the comet block.
#pragma once

#include "records/formats.h"

#include <cstdint>
#include <string>

struct Constellation;
struct Simulation;

constexpr int32_t kDefaultStoredStars = 20;  // a stored count of 0 means 20

enum class LaunchFileError {
    None,
    Missing,       // no file, or it does not open
    Short,         // fewer than 594 bytes
    BadStarCount,  // more stars than a stored constellation holds
    BadStart,      // a start position or velocity that is not a usable number
};
const char* launch_file_error_text(LaunchFileError error);

struct LastLaunch {
    LaunchBlock block;
    CometBlock comet;
};

void encode_last_launch(const LastLaunch& launch, uint8_t* bytes);
LastLaunch decode_last_launch(const uint8_t* bytes);
// The number of stars a stored block flies with (0 means 20).
int32_t stored_star_count(const LaunchBlock& block);
// Whether a decoded launch can be flown: at most 35 stars, a finite start
// on the coordinates of the play area.
LaunchFileError check_last_launch(const LastLaunch& launch);

// Reads and checks a last launch file.
LaunchFileError read_last_launch(const std::string& path, LastLaunch* launch);
// Writes the launch in flight (constellation, colour, start), but only when
// no file exists yet. False when nothing was written.
bool write_last_launch_file(const Simulation& sim);
void delete_last_launch_file(const Simulation& sim);

// The stored constellation becomes the current one (not yet drawn).
void restore_constellation(Constellation& c, const LaunchBlock& block);
// The launch block of the current constellation, its trailer as it stands.
LaunchBlock current_launch_block(const Simulation& sim);
