// Scanning the user table of a monthly record file: 29-byte user records
// from a table offset to the end of the file. A read error or a torn last
// record ends the scan.
#pragma once

#include "platform/sharedfile.h"
#include "records/formats.h"

#include <cstdint>
#include <string>
#include <vector>

struct UserTableEntry {
    int64_t offset = 0;   // of the record in the file
    int file_index = 0;   // position in the table, free records counted
    UserRecord record;
    std::string name;     // descrambled
};

// Calls visit(entry) for every record in use, in file order, until visit
// returns false. Returns the number of whole records in the table.
template <typename Visit>
int scan_user_table(SharedFile& file, int64_t table_offset, Visit visit);

// The first record in use with exactly this name.
bool find_user_record(SharedFile& file, const std::string& name, UserTableEntry* found);
// Every record in use, from an explicit table offset.
std::vector<UserTableEntry> read_user_table(SharedFile& file, int64_t table_offset);
// Where a new record goes: after the last whole record, never inside the
// record area (a torn record at the end is overwritten).
int64_t user_table_append_offset(SharedFile& file);

bool read_user_table_record(SharedFile& file, int64_t offset, UserRecord* record);

template <typename Visit>
int scan_user_table(SharedFile& file, int64_t table_offset, Visit visit) {
    int index = 0;
    for (int64_t offset = table_offset; index < kMaxUserRecords; offset += kUserRecordSize, ++index) {
        UserRecord record;
        if (!read_user_table_record(file, offset, &record)) return index;
        if (record.key == 0) continue;
        UserTableEntry entry;
        entry.offset = offset;
        entry.file_index = index;
        entry.record = record;
        entry.name = user_record_name(record);
        if (!visit(entry)) return index + 1;
    }
    return index;
}
