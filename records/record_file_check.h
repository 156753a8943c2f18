// The one reader of a whole record file (record area and user table) that
// says what is wrong with it: tools that show a file, the folder checker
// and the standings all refuse damage instead of printing whatever the
// bytes decode to.
#pragma once

#include "platform/sharedfile.h"
#include "records/formats.h"
#include "records/user_table.h"

#include <cstdint>
#include <string>
#include <vector>

enum class RecordFileProblem { None, Truncated, Garbage, Damaged };

// One thing wrong, and where: "slot 5 (Loopiest Orbit): holder not readable".
struct RecordFault {
    RecordFileProblem kind = RecordFileProblem::None;
    std::string detail;
};

struct RecordFileCheck {
    RecordFileProblem problem = RecordFileProblem::None;  // of the first fault
    std::string detail;                 // the first fault, for a one-line message
    std::vector<RecordFault> faults;    // every fault found
    uint16_t version = kProgramVersion; // of the release that made the file
    size_t record_area_size = kRecordAreaSize;
};

// area: the first kRecordBufferSize bytes of the file (zero beyond its
// end); file_size: its whole size. A file shorter than the record area of
// the release that wrote it is truncated; a slot in use whose fields no
// writer produces (a holder that is not a readable name, an unterminated
// caption, more stars than a tournament constellation has, a rating above
// 1000, an impossible date) is garbage.
RecordFileCheck check_record_area(const uint8_t* area, int64_t file_size);

// Personal best files and the all-time files have no user table; any other
// name may be a monthly record file (or a copy of one) and may have one.
bool record_file_has_user_table(const std::string& path);

// A whole record file as every tool reads it.
struct RecordFileContents {
    SharedError error = SharedError::None;  // when it could not be opened or read
    int64_t size = 0;
    std::vector<uint8_t> area;            // kRecordBufferSize bytes
    std::vector<UserTableEntry> users;    // records in use
    RecordFileCheck check;                // faults of the area and the table
};
// Opens the file as any reader does (read, others may read and write, no
// waiting) and checks the record area and, for a monthly record file, the
// user table: names that are not readable, impossible quota words, a torn
// record or junk after the table. Any other record file with bytes after
// its record area holds a user table it should not have.
RecordFileContents read_record_file(const std::string& path);

// A user record in use whose name has no terminating zero is garbage.
bool user_record_looks_valid(const UserRecord& record);
// A name as our writers store it: 1 to 19 bytes, no control characters.
bool readable_name(const std::string& name);
// A quota word our programs can have written: a counter from 0 to 60000.
bool possible_quota_word(int32_t word);
// The most stars a tournament constellation (the only one that sets records) has.
constexpr uint16_t kMaxRecordStars = 25;
