/*
 * Loads a record file's slot area into a fixed-size buffer, turns one slot into a reading for
 * display, loads one slot for a replay, and writes one slot back. The global buffer comes from
 * allocate_record_data. ReadRecordData and ReadSlot check for a null buffer and fall back to
 * NoBuffer or to empty readings. read_record_area fills the whole buffer with zero bytes for a
 * missing file and with 0xFF bytes when the directory or file cannot be used, and read_slot turns
 * those patterns into the empty and unavailable values. store_record_slot encodes the slot, then
 * creates or pads the file before writing it at the slot's offset.
 */
#include "records/record_area.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sharedfile.h"
#include "platform/waiting_open.h"
#include "records/le_bytes.h"
#include "records/log.h"
#include "records/record_history.h"
#include "records/shared_access.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>

RecordBuffer g_record_buffer;

bool allocate_record_data() {
    // A second call keeps the existing buffer and its contents.
    if (g_record_buffer.pRecordData) return true;
    g_record_buffer.pRecordData = new (std::nothrow) uint8_t[kRecordBufferSize];
    if (!g_record_buffer.pRecordData) {
        zarvi_log("Zarvi aborted because HeapAlloc failed for pRecordData.\n");
        return false;
    }
    // Zeroed so that before any read every slot has key byte 0 and reads as empty.
    std::memset(g_record_buffer.pRecordData, 0, kRecordBufferSize);
    return true;
}

void free_record_data() {
    delete[] g_record_buffer.pRecordData;
    // Reset to null so a later allocate_record_data allocates again and ReadRecordData reports
    // NoBuffer instead of reading freed memory.
    g_record_buffer.pRecordData = nullptr;
}

namespace {

// Four 0xFF bytes read as this value in any byte order, so a slot of an area filled by
// fill_unavailable carries it.
constexpr uint32_t kUnavailableValue = 0xFFFFFFFFu;

std::string directory_part(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // "dir/a.dat" gives "dir", "/a.dat" gives "/", and "a.dat" gives ".".
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

RecordAreaStatus fill_unavailable(uint8_t* buffer) {
    std::memset(buffer, 0xFF, kRecordBufferSize);
    return RecordAreaStatus::Unavailable;
}

RecordAreaStatus fill_missing(uint8_t* buffer) {
    std::memset(buffer, 0, kRecordBufferSize);
    return RecordAreaStatus::Missing;
}

// A whole number of seconds we can hand to the calendar, or -1.
int64_t usable_time_stamp(double stamp) {
    // NaN, infinities, zero, negatives and anything above 4e12 are refused; otherwise the fraction
    // is cut off, so 1700000000.9 becomes 1700000000.
    if (!std::isfinite(stamp) || stamp <= 0 || stamp > 4e12) return -1;
    return static_cast<int64_t>(stamp);
}

int64_t orbits_left_as_integer(double stored) {
    if (!std::isfinite(stored)) return 0;
    // Clamped before the cast because converting a double outside the int64_t range is undefined;
    // 9.2e18 lies just inside INT64_MAX (about 9.22e18), and NaN gives 0.
    if (stored >= 9.2e18) return INT64_MAX;
    if (stored <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(stored);
}

}  // namespace

RecordAreaStatus read_record_area(const std::string& path, uint8_t* buffer) {
    // The directory is checked first, so a missing directory gives Unavailable while a missing
    // file in an existing directory gives Missing.
    if (!directory_exists(directory_part(path))) return fill_unavailable(buffer);
    if (!shared_file_exists(path)) return fill_missing(buffer);
    SharedError error = SharedError::None;
    SharedFile file = shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                                  Disposition::OpenExisting, &error);
    if (!file) {
        // Deleted between the check and the open: as good as missing.
        if (error == SharedError::NotFound) return fill_missing(buffer);
        // In use a moment is no fault; no rights or a broken disk is, once.
        if (error == SharedError::AccessDenied || error == SharedError::IoError)
            log_file_fault(path, std::string("cannot be read: ") + shared_error_text(error));
        // Every other open error, logged or not, leaves the whole area unavailable.
        return fill_unavailable(buffer);
    }
    // A negative count is a read error; a count short of the buffer is a short file.
    long got = file.read(buffer, kRecordBufferSize);
    if (got < 0) {
        log_file_fault(path, std::string("cannot be read: ") + shared_error_text(file.error()));
        return fill_unavailable(buffer);
    }
    // The slots beyond a short file's end are empty.
    std::memset(buffer + got, 0, kRecordBufferSize - static_cast<size_t>(got));
    return RecordAreaStatus::Read;
}

RecordAreaStatus ReadRecordData(const std::string& path) {
    // Nothing is read and the buffer is not touched; the caller decides what to show.
    if (!g_record_buffer.pRecordData) return RecordAreaStatus::NoBuffer;
    return read_record_area(path, g_record_buffer.pRecordData);
}

std::string format_record_date(const LaunchBlock& block) {
    if (block.day == 0) return std::string();
    // A garbage date is shown as nothing rather than handed to the calendar.
    if (block.day > 31 || block.month < 1 || block.month > 12) return std::string();
    struct tm date;
    std::memset(&date, 0, sizeof date);
    date.tm_mday = block.day;
    date.tm_mon = block.month - 1;
    date.tm_year = block.year_since_1900;
    date.tm_hour = 12;
    char text[64];
    // strftime returns 0 when the text does not fit the 64 bytes, and then no date is shown at
    // all.
    if (std::strftime(text, sizeof text, "%x", &date) == 0) return std::string();
    std::string shown = text;
    int64_t stamp = usable_time_stamp(block.written_time);
    // usable_time_stamp gives -1 for an unusable stamp, so only a positive stamp adds the time.
    if (stamp > 0) {
        struct tm local = clock_local_tm(stamp);
        // When this second format fails, the date alone is returned.
        if (std::strftime(text, sizeof text, "%H:%M", &local) > 0) shown += std::string(" ") + text;
    }
    return shown;
}

SlotReading read_slot(const uint8_t* area, int category, bool want_rating) {
    SlotReading reading;
    // An out-of-range category gives the default reading: value 0, not a record.
    if (category < 0 || category >= kCategoryCount) return reading;
    // Slot c begins c slots into the area, so category 2 starts at 2 * kSlotSize.
    const uint8_t* bytes = area + kSlotSize * static_cast<size_t>(category);
    if (bytes[kSlotKey] == 0) {
        reading.value = category == kLuckiestOrbit ? 0 : 1;
        return reading;
    }
    uint32_t value = get_u32(bytes + kSlotValue);
    // In an area filled with 0xFF the key byte is not zero, so its slots pass the empty test and
    // stop here.
    if (value == kUnavailableValue) {
        reading.value = category == kSlowestOrbit ? 0 : kUnavailableValue;
        return reading;
    }
    RecordSlot slot = decode_record_slot(bytes);
    reading.is_record = true;
    reading.value = value;
    reading.holder = slot_holder(slot);
    reading.orbits_left = orbits_left_as_integer(slot.launch.orbits_left);
    // A star count of 20 shows as "(20)".
    if (slot.launch.star_count != 0) reading.star_text = "(" + std::to_string(slot.launch.star_count) + ")";
    reading.rating = slot.launch.rating;
    // A stored rating of 0 counts as none; the computed one uses scale 1000 and loads the run's
    // history on first use.
    if (reading.rating == 0 && want_rating)
        reading.rating = static_cast<uint16_t>(record_rating(category, value, 1000));
    reading.date = format_record_date(slot.launch);
    return reading;
}

SlotReading ReadSlot(int category, bool want_rating) {
    if (!g_record_buffer.pRecordData) {
        SlotReading empty;
        empty.value = category == kLuckiestOrbit ? 0 : 1;
        return empty;
    }
    return read_slot(g_record_buffer.pRecordData, category, want_rating);
}

bool load_replay_record(const std::string& path, int category, ReplayRecord* out) {
    if (category < 0 || category >= kCategoryCount) return false;
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting);
    // The slot's offset is category * kSlotSize; a failed open or seek gives false.
    if (!file || !file.seek(static_cast<int64_t>(kSlotSize) * category)) return false;
    uint8_t bytes[kSlotSize] = {};
    long got = file.read(bytes, sizeof bytes);
    // The bytes start zeroed, so a short read leaves zeros beyond got; a negative or zero count or
    // an empty key is no record.
    if (got < 1 || bytes[kSlotKey] == 0) return false;
    // A slot cut off by the end of the file is no record to fly.
    if (got < static_cast<long>(kSlotHolder)) return false;
    RecordSlot slot = decode_record_slot(bytes);
    out->launch = slot.launch;
    out->comet = slot.comet;
    out->caption1 = slot_caption1(slot);
    out->caption2 = slot_caption2(slot);
    // The flight's step counter at the time of the record becomes the replay's limit.
    out->step_limit = slot.launch.step_counter;
    return true;
}

bool create_record_file(const std::string& path) {
    return shared_create_zero_filled(path, kRecordAreaSize);
}

bool store_record_slot(const std::string& path, int category, const RecordSlot& slot) {
    if (category < 0 || category >= kCategoryCount) return false;
    // The whole slot in one write: a process killed or a disk that fills up
    // in the middle never leaves a key over somebody else's fields.
    uint8_t bytes[kSlotSize];
    RecordSlot stored = slot;
    // A launch star of 0xFFFF is stored as 0.
    if (stored.comet.launch_star == 0xFFFF) stored.comet.launch_star = 0;
    encode_record_slot(stored, bytes);
    // The file is created only when missing, and a failed creation is logged.
    if (!shared_file_exists(path) && !create_record_file(path)) {
        log_file_fault(path, "cannot be created");
        return false;
    }
    SharedError error = SharedError::None;
    SharedFile file =
        shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE, &error);
    if (!file) return tell_open_failure(path, error);
    // A file shorter than the record area is extended before the seek and write; a longer one
    // keeps its extra bytes.
    if (file.size() < static_cast<int64_t>(kRecordAreaSize) && !file.extend_to(kRecordAreaSize))
        return tell_write_failure(path, file);
    // Category 3 lands at 3 * kSlotSize; a failed seek or write is reported through
    // tell_write_failure.
    if (!file.seek(static_cast<int64_t>(kSlotSize) * category) || !file.write(bytes, sizeof bytes))
        return tell_write_failure(path, file);
    return true;
}
