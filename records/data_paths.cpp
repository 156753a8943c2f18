/*
 * Works out where the record files live under the configured data directory. run_paths forms the
 * current month's names once, from the local date at its first call, and keeps them in g_run_paths
 * until reset_run_paths clears it. month_paths forms the same names for any directory and month.
 * The directory helpers return an empty string rather than a path under the root when their base
 * directory is unknown.
 */
#include "records/data_paths.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/plain_file.h"
#include "platform/sharedfile.h"
#include "records/log.h"
#include "records/formats.h"
#include "records/records_config.h"

#include <unistd.h>


RunPaths g_run_paths;

// A default RunPaths has formed set to false, so the next run_paths call reads the date and the
// data directory again.
void reset_run_paths() { g_run_paths = RunPaths{}; }

MonthPaths month_paths(const std::string& data_directory, int year, int month) {
    MonthPaths paths;
    // For December 2026 and the record prefix this gives the data directory joined to
    // ZAWR2612.DAT.
    auto monthly = [&](const char* prefix) {
        return data_file_path(data_directory, monthly_file_name(prefix, year, month));
    };
    paths.monthly_record = monthly(kMonthlyRecordPrefix);
    paths.news = monthly(kNewsPrefix);
    paths.standings_history = monthly(kStandingsHistoryPrefix);
    paths.holding_time = monthly(kHoldingTimePrefix);
    paths.initials = monthly(kInitialsPrefix);
    return paths;
}

const RunPaths& run_paths() {
    // The cached names are returned even if the data directory setting or the date has changed
    // since they were formed.
    if (g_run_paths.formed) return g_run_paths;
    SYSTEMTIME now;
    GetLocalTime(&now);
    const std::string& dir = g_records_config.data_directory;
    MonthPaths month = month_paths(dir, now.wYear, now.wMonth);
    g_run_paths.formed = true;
    g_run_paths.year = now.wYear;
    g_run_paths.month = now.wMonth;
    g_run_paths.monthly_record = month.monthly_record;
    g_run_paths.news = month.news;
    g_run_paths.standings_history = month.standings_history;
    g_run_paths.holding_time = month.holding_time;
    g_run_paths.initials = month.initials;
    g_run_paths.record_history = data_file_path(dir, kRecordHistoryFile);
    return g_run_paths;
}

std::string form_path(char kind, const std::string& initials) {
    const RunPaths& paths = run_paths();
    // Other kinds use today's date, so after a month change the personal best file can name a
    // later month than the cached record file.
    if (kind == 'W') return paths.monthly_record;
    SYSTEMTIME now;
    GetLocalTime(&now);
    return data_file_path(g_records_config.data_directory,
                          personal_best_file_name(initials, now.wYear, now.wMonth));
}

std::string statistics_directory() {
    // Never fall back to the root folder.
    if (g_records_config.data_directory.empty()) return std::string();
    std::string dir = data_file_path(g_records_config.data_directory, kStatisticsDirectory);
    // One level only: a missing data directory must stay missing. Never
    // through a link: it would send every saver's counts elsewhere.
    if (make_shared_directory(dir)) return dir;
    // A real folder, or nothing at that name, means creation failed; anything else means a link or
    // a file holds the name.
    log_file_fault(dir, is_real_directory(dir) || !shared_file_exists(dir)
                            ? "cannot be created"
                            : "refused, not a real folder (a link or a file)");
    return std::string();
}

std::string windows_file_path(const char* name) {
    std::string dir = windows_directory();
    // Never fall back to the root folder.
    return dir.empty() ? std::string() : data_file_path(dir, name);
}

bool data_directory_writable() {
    const std::string& dir = g_records_config.data_directory;
    return !dir.empty() && access(path_strip_one_separator(dir).c_str(), W_OK | X_OK) == 0;
}

bool data_directory_exists() {
    const std::string& dir = g_records_config.data_directory;
    return !dir.empty() && directory_exists(path_strip_one_separator(dir));
}
