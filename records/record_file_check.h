// Telling a record file from something else: tools that show a file say
// plainly when it is cut short or is not a record file at all, instead of
// printing whatever its bytes decode to.
#pragma once

#include "records/formats.h"

#include <cstdint>
#include <string>

enum class RecordFileProblem { None, Truncated, Garbage };

struct RecordFileCheck {
    RecordFileProblem problem = RecordFileProblem::None;
    std::string detail;                // what is wrong, for a message
    uint16_t version = kProgramVersion; // of the release that made the file
    size_t record_area_size = kRecordAreaSize;
};

// area: the first kRecordBufferSize bytes of the file (zero beyond its
// end); file_size: its whole size. A file shorter than the record area of
// the release that wrote it is truncated; a slot in use whose fields no
// writer produces (an unterminated name or caption, more than 40 stars, a
// rating above 1000, an impossible date) is garbage.
RecordFileCheck check_record_area(const uint8_t* area, int64_t file_size);

// A user record in use whose name has no terminating zero is garbage.
bool user_record_looks_valid(const UserRecord& record);
