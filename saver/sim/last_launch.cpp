/*
 * Stores a launch as a launch block followed at offset kLaunchBlockSize by a comet block, checks a
 * decoded launch before it is flown, and reads, writes or deletes that file at the path kept in
 * the simulation's launch state. Reading decodes first and then checks, so a file that holds an
 * unusable launch still fills *launch. Writing takes the current constellation through
 * current_launch_block and only creates a new file. restore_constellation and current_launch_block
 * convert between the stored block and the live constellation.
 */
#include "saver/sim/last_launch.h"

#include "platform/sharedfile.h"
#include "saver/sim/simulation.h"

#include <cmath>

namespace {

constexpr double kCoordinateLimit = 32767.0;  // starts beyond this are not ours

// A NaN position fails the comparisons as well, since fabs of NaN is never below the limit, so
// only the velocities need the explicit finiteness test.
bool usable_start(const CometBlock& c) {
    return std::fabs(c.x0) < kCoordinateLimit && std::fabs(c.y0) < kCoordinateLimit && std::isfinite(c.vx0) &&
           std::isfinite(c.vy0);
}

}  // namespace

const char* launch_file_error_text(LaunchFileError error) {
    switch (error) {
    case LaunchFileError::None: return "no error";
    case LaunchFileError::Missing: return "cannot be opened";
    case LaunchFileError::Short: return "is shorter than 594 bytes";
    case LaunchFileError::BadStarCount: return "holds more than 35 stars";
    case LaunchFileError::BadStart: return "holds an unusable comet start";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

void encode_last_launch(const LastLaunch& launch, uint8_t* bytes) {
    encode_launch_block(launch.block, bytes);
    encode_comet_block(launch.comet, bytes + kLaunchBlockSize);
}

LastLaunch decode_last_launch(const uint8_t* bytes) {
    LastLaunch launch;
    launch.block = decode_launch_block(bytes);
    launch.comet = decode_comet_block(bytes + kLaunchBlockSize);
    return launch;
}

int32_t stored_star_count(const LaunchBlock& block) {
    // A count of 0 is read as 20, so a block whose count field is 0 restores 20 stars.
    return block.star_count == 0 ? kDefaultStoredStars : block.star_count;
}

LaunchFileError check_last_launch(const LastLaunch& launch) {
    // The stored count is checked, so a block holding 0 passes as 20 stars.
    if (stored_star_count(launch.block) > kStarsInLaunchBlock) return LaunchFileError::BadStarCount;
    if (!usable_start(launch.comet)) return LaunchFileError::BadStart;
    return LaunchFileError::None;
}

LaunchFileError read_last_launch(const std::string& path, LastLaunch* launch) {
    // Others may keep reading and writing the file while it is open here.
    SharedFile f = shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, Disposition::OpenExisting);
    if (!f) return LaunchFileError::Missing;
    uint8_t bytes[kLastLaunchFileSize];
    // A partial file would mix this launch with whatever the buffer held.
    if (f.read(bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) return LaunchFileError::Short;
    *launch = decode_last_launch(bytes);
    // The decoded launch stays in *launch even when the check fails.
    return check_last_launch(*launch);
}

bool write_last_launch_file(const Simulation& sim) {
    const std::string& path = sim.launch.last_launch_path;
    if (path.empty()) return false;
    LastLaunch launch;
    launch.block = current_launch_block(sim);
    launch.comet = sim.launch.comet_block;
    uint8_t bytes[kLastLaunchFileSize];
    encode_last_launch(launch, bytes);
    // CreateNew fails when the file exists, so an existing launch file is never overwritten and
    // the call returns false.
    SharedFile f = shared_open(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::CreateNew);
    return f && f.write(bytes, sizeof bytes);
}

void delete_last_launch_file(const Simulation& sim) {
    const std::string& path = sim.launch.last_launch_path;
    if (!path.empty()) shared_delete(path);
}

void restore_constellation(Constellation& c, const LaunchBlock& block) {
    // Slots past the stored block are reset to empty records, so no star of the previous
    // constellation survives beyond the restored ones.
    for (int i = 0; i < kMaxStars; ++i) c.stars[i] = i < kStarsInLaunchBlock ? block.stars[i] : StarRecord();
    c.count = stored_star_count(block);
}

LaunchBlock current_launch_block(const Simulation& sim) {
    // Starts from the trailer as it stands, so fields other than the stars, colour and count carry
    // over unchanged.
    LaunchBlock block = sim.launch.block;
    for (int i = 0; i < kStarsInLaunchBlock; ++i) block.stars[i] = sim.constellation.stars[i];
    block.comet_colour = stored_comet_colour(sim.comet);
    block.star_count = static_cast<uint16_t>(sim.constellation.count);
    return block;
}
