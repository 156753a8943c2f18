/*
 * Reads a whole record file and lists what is wrong with it instead of decoding its bytes blindly.
 * read_record_file opens the file and reads its first kRecordBufferSize bytes. It passes them with
 * the file size to check_record_area, which takes the version from slot 0 to pick the area size
 * and slot count, tests every slot in use, and flags a file too short. Then, for names that may
 * carry a user table, check_user_table scans the entries after the area; for other names any byte
 * beyond the area is a fault. Every fault is kept, and the first also becomes the check's problem
 * and detail.
 */
#include "records/record_file_check.h"

#include "records/le_bytes.h"

#include <cstring>

namespace {

bool terminated(const uint8_t* field, size_t size) {
    // A fixed-size field counts as terminated when any of its bytes is zero.
    return std::memchr(field, 0, size) != nullptr;
}

// Empty when the slot could have been written by a writer of ours.
std::string slot_fault(const uint8_t* bytes) {
    // The tests run in order and the first failure is returned, so each slot yields at most one
    // fault.
    RecordSlot slot = decode_record_slot(bytes);
    if (!terminated(slot.holder.data(), slot.holder.size())) return "holder name not terminated";
    if (!readable_name(slot_holder(slot))) return "holder not readable";
    if (!terminated(slot.caption1.data(), slot.caption1.size()) ||
        !terminated(slot.caption2.data(), slot.caption2.size()))
        return "caption not terminated";
    if (slot.launch.star_count > kMaxRecordStars)
        return "impossible star count " + std::to_string(slot.launch.star_count);
    if (slot.launch.rating > 1000) return "impossible rating " + std::to_string(slot.launch.rating);
    // Day 0 with month 0 means no date and passes; a month with day 0 passes as well.
    if (slot.launch.day > 31 || slot.launch.month > 12) return "impossible date";
    if (slot.launch.day != 0 && slot.launch.month == 0) return "impossible date";
    return std::string();
}

std::string slot_name(int category) {
    return "slot " + std::to_string(category) + " (" + category_name(category) + ")";
}

void add_fault(RecordFileCheck* check, RecordFileProblem kind, const std::string& detail) {
    check->faults.push_back({kind, detail});
    // Later faults only join the list; problem and detail keep the first one.
    if (check->problem != RecordFileProblem::None) return;
    check->problem = kind;
    check->detail = detail;
}

std::string file_name_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // "dir/ZA.DAT" gives "ZA.DAT"; a name without a slash is returned whole.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_digits(const std::string& text) {
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    // An empty string is not digits.
    return !text.empty();
}

void check_user_table(SharedFile& file, RecordFileContents* contents) {
    RecordFileCheck* check = &contents->check;
    const int64_t table = static_cast<int64_t>(check->record_area_size);
    // The callback returns true so the scan goes on after every entry; whole is taken as the
    // number of whole records the scan found.
    int whole = scan_user_table(file, table, [&](const UserTableEntry& entry) {
        contents->users.push_back(entry);
        std::string where = "user record " + std::to_string(entry.file_index);
        // The tests are exclusive, so an entry gets at most one fault, the first that applies.
        if (!user_record_looks_valid(entry.record)) {
            add_fault(check, RecordFileProblem::Garbage, where + ": name not terminated");
        } else if (!readable_name(entry.name)) {
            add_fault(check, RecordFileProblem::Garbage, where + ": name not readable");
        } else if (!possible_quota_word(entry.record.quota_word)) {
            add_fault(check, RecordFileProblem::Damaged,
                      where + " (" + entry.name + "): impossible quota word " +
                          std::to_string(entry.record.quota_word));
        }
        return true;
    });
    // The bytes after the record area, or 0 when the file is no longer than the area.
    int64_t table_bytes = contents->size > table ? contents->size - table : 0;
    // With 100 table bytes, records of 30 bytes and whole = 3, beyond is 10.
    int64_t beyond = table_bytes - static_cast<int64_t>(whole) * static_cast<int64_t>(kUserRecordSize);
    // Leftover bytes behind a full table mean too many records; otherwise they are a torn record
    // starting at size - beyond.
    if (whole >= kMaxUserRecords && beyond > 0) {
        add_fault(check, RecordFileProblem::Damaged,
                  "more than " + std::to_string(kMaxUserRecords) + " user records");
    } else if (beyond > 0) {
        add_fault(check, RecordFileProblem::Damaged,
                  "junk after the user table: a torn user record of " + std::to_string(beyond) +
                      " bytes at offset " + std::to_string(contents->size - beyond));
    }
}

}  // namespace

bool readable_name(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (unsigned char c : name) {
        // Bytes below 0x20 and 0x7F are refused; bytes of 0x80 and above pass.
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool possible_quota_word(int32_t word) {
    Quota quota = decode_quota_word(word);
    return quota.counter >= 0 && quota.counter <= kMonthlyQuota;
}

RecordFileCheck check_record_area(const uint8_t* area, int64_t file_size) {
    RecordFileCheck check;
    // The version is read only when slot 0 is in use; otherwise kProgramVersion stays.
    if (area[kSlotKey] != 0) check.version = get_u16(area + kSlotLaunch + kLaunchVersion);
    check.record_area_size = user_table_offset_for_version(check.version);
    // Only the slots the version has are tested.
    for (int c = 0; c < categories_for_version(check.version); ++c) {
        const uint8_t* bytes = area + kSlotSize * static_cast<size_t>(c);
        if (bytes[kSlotKey] == 0) continue;
        std::string fault = slot_fault(bytes);
        if (!fault.empty()) add_fault(&check, RecordFileProblem::Garbage, slot_name(c) + ": " + fault);
    }
    // The size is compared with that version's record area, not with kRecordBufferSize.
    if (file_size < static_cast<int64_t>(check.record_area_size))
        add_fault(&check, RecordFileProblem::Truncated,
                  std::to_string(file_size) + " bytes, the record area needs " +
                      std::to_string(check.record_area_size));
    return check;
}

bool record_file_has_user_table(const std::string& path) {
    std::string name = file_name_of(path);
    if (name == kAllTimeRecordFile || name == kAllTimePersonalBestFile) return false;
    // Personal best files: initials + "PB" + month code + ".DAT".
    size_t pb = name.size() >= 10 ? name.size() - 10 : std::string::npos;
    bool personal_best = pb != std::string::npos && pb <= 2 && name.compare(pb, 2, "PB") == 0 &&
                         is_digits(name.substr(pb + 2, 4)) &&
                         name.compare(name.size() - 4, 4, ".DAT") == 0;
    // Any other name (a copy, a backup) may be a monthly record file.
    return !personal_best;
}

RecordFileContents read_record_file(const std::string& path) {
    RecordFileContents contents;
    SharedFile file = shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                                  Disposition::OpenExisting, &contents.error);
    // On a failed open only error is set; size stays 0, area empty and the check without faults.
    if (!file) return contents;
    contents.size = file.size();
    // Zeroed so bytes beyond a short file read as 0, as check_record_area expects.
    contents.area.assign(kRecordBufferSize, 0);
    // A negative size and a failed read are both reported as IoError.
    if (contents.size < 0 || file.read(contents.area.data(), contents.area.size()) < 0) {
        contents.error = SharedError::IoError;
        return contents;
    }
    contents.check = check_record_area(contents.area.data(), contents.size);
    const int64_t table = static_cast<int64_t>(contents.check.record_area_size);
    if (record_file_has_user_table(path)) {
        check_user_table(file, &contents);
    } else if (contents.size > table) {
        add_fault(&contents.check, RecordFileProblem::Damaged,
                  "a user table (" + std::to_string(contents.size - table) +
                      " bytes after the record area) in a file that has none");
    }
    return contents;
}

bool user_record_looks_valid(const UserRecord& record) {
    // A record with key 0 is not in use and passes whatever its name holds.
    return record.key == 0 || terminated(record.name.data(), record.name.size());
}
