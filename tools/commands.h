// zarvictl's commands. Each prints its result on stdout (text or JSON),
// a one-line reason on stderr when it cannot, and returns the exit status:
// 0 done, 1 the file or directory could not be read (missing, in use,
// truncated, not a record file).
#pragma once

#include <string>

int run_show(const std::string& path, bool json);

struct StandingsRequest {
    std::string data_directory;
    int year = 0;  // the month whose standings are shown
    int month = 0;
    bool json = false;
};
int run_standings(const StandingsRequest& request);

// month: "YYMM" or empty for every month.
int run_check(const std::string& data_directory, const std::string& month, bool json);

// Shared by both commands: "zarvictl: PATH: reason" on stderr, status 1.
int report_failure(const std::string& what, const std::string& reason);
struct RecordFileCheck;
// Every fault of a record file, one line each ("zarvictl: PATH: truncated
// record file (...)", "not a record file (...)", "damaged record file
// (...)"), status 1.
int report_record_faults(const std::string& path, const RecordFileCheck& check);
// Text fit for a terminal line: control characters become '?'.
std::string printable(const std::string& text);
