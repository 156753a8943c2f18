// Where the record files live. The monthly names of the data directory are
// formed once per run, at the first call, from the local date then: a run
// that crosses midnight at the end of a month keeps writing that month's
// files (the saver stops at the month's end instead).
#pragma once

#include <string>

struct RunPaths {
    bool formed = false;
    int year = 0;  // the month the names were formed for
    int month = 0;
    std::string monthly_record;     // ZAWRyymm.DAT
    std::string news;               // ZAELyymm.DAT
    std::string standings_history;  // ZASHyymm.DAT
    std::string holding_time;       // ZABPyymm.DAT
    std::string initials;           // ZANMyymm.DAT
    std::string record_history;     // ZAWRHIST.DAT
};
extern RunPaths g_run_paths;
void reset_run_paths();

// The run's names, formed at the first call.
const RunPaths& run_paths();

// Kind 'W': the monthly record file. Any other kind: the monthly personal
// best file of these initials, dated now (formed anew at every call).
std::string form_path(char kind, const std::string& initials);

// A month's names in any data directory (for the viewer and the tools).
struct MonthPaths {
    std::string monthly_record, news, standings_history, holding_time, initials;
};
MonthPaths month_paths(const std::string& data_directory, int year, int month);

// data directory + "/Stats", made when it does not exist yet.
std::string statistics_directory();
// A file of the Windows directory (ZARVIPB.DAT, ZALAUNCH.DAT).
std::string windows_file_path(const char* name);
bool data_directory_exists();
// Whether this user may make and change files in it.
bool data_directory_writable();
