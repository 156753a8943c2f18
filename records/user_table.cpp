/*
 * Reads user records by offset, and builds lookup, full listing and the append position on top of
 * that. The lookup and the full listing both run through scan_user_table, which fetches each
 * record with read_user_table_record.
 */
#include "records/user_table.h"

bool read_user_table_record(SharedFile& file, int64_t offset, UserRecord* record) {
    uint8_t bytes[kUserRecordSize];
    if (!file.seek(offset)) return false;
    if (file.read(bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) return false;
    *record = decode_user_record(bytes);
    return true;
}

bool find_user_record(SharedFile& file, const std::string& name, UserTableEntry* found) {
    bool matched = false;
    // The scan starts at kUserTableOffset, and returning false stops it at the first record whose
    // name matches exactly.
    scan_user_table(file, kUserTableOffset, [&](const UserTableEntry& entry) {
        if (entry.name != name) return true;
        *found = entry;
        matched = true;
        return false;
    });
    return matched;
}

std::vector<UserTableEntry> read_user_table(SharedFile& file, int64_t table_offset) {
    std::vector<UserTableEntry> entries;
    scan_user_table(file, table_offset, [&](const UserTableEntry& entry) {
        entries.push_back(entry);
        return true;
    });
    return entries;
}

int64_t user_table_append_offset(SharedFile& file) {
    int64_t size = file.size();
    // A file no longer than the table offset gets its first record at the offset itself.
    if (size <= static_cast<int64_t>(kUserTableOffset)) return kUserTableOffset;
    // With 29-byte records, a size of offset + 63 gives whole = 2 and returns offset + 58, over
    // the 5 torn bytes.
    int64_t whole = (size - static_cast<int64_t>(kUserTableOffset)) / kUserRecordSize;
    return static_cast<int64_t>(kUserTableOffset) + whole * static_cast<int64_t>(kUserRecordSize);
}
