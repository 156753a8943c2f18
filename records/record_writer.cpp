/*
 * Builds and stores record slots. make_slot assembles a slot from a fresh scramble key, the
 * completed launch block, the comet block and the scrambled captions and holder name.
 * write_record_slot checks the category and the user's identity, resolves the target path and
 * hands the slot to store_record_slot. A 'W' slot is followed by its pixel file, written whole and
 * swapped in for any older one. The all-time record and all-time personal best entry points both
 * end in write_record_slot, the latter only after comparing against the slot read into its own
 * buffer. g_user supplies the quota, and g_records_config supplies the name, initials and data
 * directory.
 */
#include "records/record_writer.h"

#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "platform/waiting_open.h"
#include "records/data_paths.h"
#include "records/le_bytes.h"
#include "records/log.h"
#include "records/record_area.h"
#include "records/records_config.h"
#include "records/shared_access.h"
#include "records/users.h"

#include <vector>

namespace {

constexpr size_t kPixelEntrySize = 8;
constexpr uint16_t kAllTimeRating = 1000;

// Orbits left is the monthly quota minus the user's counter, widened to 64 bits before
// subtracting, plus kExtendedMark for an extended quota, stored as a double in the launch block.
double stored_orbits_left() {
    int64_t left = static_cast<int64_t>(kMonthlyQuota) - g_user.quota_counter;
    if (g_user.extended) left += kExtendedMark;
    return static_cast<double>(left);
}

// One key per slot, from new_scramble_key, scrambles both captions and the holder name, so a
// reader descrambles all three with the key found in the slot.
RecordSlot make_slot(uint32_t value, uint16_t rating, const RecordOrbit& orbit,
                     const SlotCaptions& captions) {
    RecordSlot slot;
    slot.key = new_scramble_key();
    slot.launch = complete_launch_block(orbit, rating);
    slot.comet = orbit.comet;
    store_scrambled(slot.caption1.data(), slot.caption1.size(), captions.line1, slot.key);
    store_scrambled(slot.caption2.data(), slot.caption2.size(), captions.line2, slot.key);
    store_scrambled(slot.holder.data(), slot.holder.size(), g_records_config.user_name, slot.key);
    slot.value = value;
    return slot;
}

// The buffer is sized for every record, State records included, but only Pixel records fill
// entries, packed from the start, and the tail stays zero. With 10 records of which 7 are pixels,
// the buffer is 80 bytes: entries fill bytes 0 to 55 and 24 zero bytes follow.
std::vector<uint8_t> pixel_file_bytes(const std::vector<MetaRecord>& recording) {
    std::vector<uint8_t> bytes(recording.size() * kPixelEntrySize, 0);
    uint8_t* entry = bytes.data();
    for (const MetaRecord& record : recording) {
        if (record.kind != MetaRecordKind::Pixel) continue;
        put_u32(entry, record.colour);
        put_i16(entry + 4, static_cast<int16_t>(record.y));
        put_i16(entry + 6, static_cast<int16_t>(record.x));
        entry += kPixelEntrySize;
    }
    return bytes;
}

// The reader's empty slot, not a stored value of 1 (which is a real best).
bool empty_personal_best(const SlotReading& reading) {
    return !reading.is_record && reading.value == 1;
}

}  // namespace

// The direction comes from category_lower_is_better; a tie never beats, so an equal value leaves
// the stored record.
bool value_beats(int category, uint32_t value, uint32_t old) {
    return category_lower_is_better(category) ? value < old : value > old;
}

// Starts from the constellation's block and overwrites the orbit's fields. written_time comes from
// the clock in seconds, while day, month and year come from the local calendar, the year stored as
// its offset from 1900.
LaunchBlock complete_launch_block(const RecordOrbit& orbit, uint16_t rating) {
    LaunchBlock block = orbit.launch;
    block.comet_colour = orbit.comet_colour;
    block.star_count = orbit.star_count;
    block.rating = rating;
    block.orbits_left = stored_orbits_left();
    block.max_x = orbit.max_x;
    block.max_y = orbit.max_y;
    block.min_x = orbit.min_x;
    block.min_y = orbit.min_y;
    block.step_counter = orbit.step_counter;
    block.version = kProgramVersion;
    block.written_time = static_cast<double>(clock_time_seconds());
    SYSTEMTIME now;
    GetLocalTime(&now);
    block.day = now.wDay;
    block.month = now.wMonth;
    block.year_since_1900 = static_cast<uint16_t>(now.wYear - 1900);
    return block;
}

bool write_record_slot(char kind, int category, uint32_t value, const std::string& path,
                       uint16_t rating, const RecordOrbit& orbit, const SlotCaptions& captions) {
    // Refuses an out-of-range category, or a name or initials unfit for the shared files, before
    // any path is formed.
    if (category < 0 || category >= kCategoryCount || !user_identity_usable()) return false;
    // Without a data directory its names would point at the root folder.
    if ((kind == 'W' || path.empty()) && !data_directory_exists()) return false;
    // An empty path means the per-user file formed from kind and initials; if form_path gives an
    // empty string as well, nothing is written.
    std::string target = path.empty() ? form_path(kind, g_records_config.initials) : path;
    if (target.empty()) return false;
    if (!store_record_slot(target, category, make_slot(value, rating, orbit, captions)))
        return false;
    // The pixel file is written only after the slot is stored, and its result does not change the
    // return value.
    if (kind == 'W') write_pixel_file(orbit.recording, pixel_file_name(target, category));
    return true;
}

bool write_all_time_record(int category, uint32_t value, const RecordOrbit& orbit,
                           const SlotCaptions& captions) {
    // The path is given, but kind 'W' still makes write_record_slot require the data directory and
    // write the pixel file.
    std::string path = data_file_path(g_records_config.data_directory, kAllTimeRecordFile);
    return write_record_slot('W', category, value, path, kAllTimeRating, orbit, captions);
}

bool check_all_time_personal_best(int category, uint32_t value, const RecordOrbit& orbit,
                                  const SlotCaptions& captions) {
    // Checked here too because read_slot is indexed by category before write_record_slot's own
    // check.
    if (category < 0 || category >= kCategoryCount) return false;
    std::string path = windows_file_path(kAllTimePersonalBestFile);
    if (path.empty()) return false;
    // A buffer of our own: the caller's record tables stay as they are.
    std::vector<uint8_t> area(kRecordBufferSize);
    read_record_area(path, area.data());
    SlotReading best = read_slot(area.data(), category, false);
    // For a lower-is-better category, the empty marker value 1 can only be beaten by 0, so an
    // empty slot is accepted separately.
    if (!value_beats(category, value, best.value) && !empty_personal_best(best)) return false;
    // Kind 'P', so no pixel file follows.
    return write_record_slot('P', category, value, path, 0, orbit, captions);
}

bool write_pixel_file(const std::vector<MetaRecord>& recording, const std::string& path) {
    if (path.empty()) return false;
    if (recording.empty()) {
        // No picture of this record: a real-time replay makes one later.
        shared_delete(path);
        return false;
    }
    std::vector<uint8_t> bytes = pixel_file_bytes(recording);
    // Written whole under no name, then put in place of an older file (which
    // belongs to the record being replaced): a replay never paints half a
    // picture, and a full disk leaves the old one.
    SharedError error = SharedError::None;
    // Handed to shared_replace_whole to open the older file: read and write with no sharing,
    // waiting until others let it go.
    auto wait_for_old = [](const std::string& old, SharedError* why) {
        return shared_open_waiting(old, FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, why);
    };
    if (shared_replace_whole(path, bytes.data(), bytes.size(), &error, wait_for_old)) return true;
    // Only a failed replace is logged, with the reason that shared_replace_whole reported.
    log_file_fault(path, shared_error_text(error));
    return false;
}
