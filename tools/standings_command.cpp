// zarvictl standings [DATADIR] [--month YYMM]: a month's standings.
#include "tools/commands.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sharedfile.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/record_file_check.h"
#include "records/record_history.h"
#include "records/standings.h"
#include "tools/json_writer.h"

#include <cstdio>
#include <vector>

namespace {

// Holding times of a past month are counted up to its end; of the present
// one (and any later) up to now.
int64_t reference_time_for(int year, int month) {
    int64_t now = clock_time_seconds();
    // December rolls over to January of the next year, so month 12 of year Y ends at 1 January of
    // Y + 1, 00:00 local time.
    int next_year = month == 12 ? year + 1 : year;
    int next_month = month == 12 ? 1 : month + 1;
    int64_t month_end = clock_from_local(next_year, next_month, 1, 0, 0, 0);
    // A negative month_end and a month not yet ended both fall back to the current time.
    return month_end < 0 || month_end > now ? now : month_end;
}

// The monthly record file read as any reader reads it, to say why it
// cannot be used before anything is computed from it.
int check_monthly_record_file(const std::string& path) {
    // Returns 0 when the file can be used and 1 after printing its reason, so the caller passes
    // any nonzero value on as the exit status.
    RecordFileContents contents = read_record_file(path);
    if (contents.error != SharedError::None) return report_failure(path, shared_error_text(contents.error));
    if (contents.check.problem != RecordFileProblem::None) return report_record_faults(path, contents.check);
    return 0;
}

// Only a warning on stderr for any reach short of Everywhere: the run goes on and the exit status
// is unchanged.
void warn_about_local_locks(const std::string& dir) {
    LockReachReport report = shared_folder_lock_reach(dir);
    if (report.reach == LockReach::Everywhere) return;
    std::fprintf(stderr, "zarvictl: warning: %s is on a %s mount (%s): its locks may not keep "
                 "other machines out\n", dir.c_str(), report.fs_type.c_str(), report.reason.c_str());
}

// Places are the table's order counted from 1, and hours are seconds divided by 3600 with one
// decimal, so 5400 seconds prints 1.5. The chaser line is left out when standings_chaser gives an
// empty name.
void print_text(const StandingsRequest& request, const StandingsTable& table) {
    std::printf("Standings %s in %s: %zu users\n", month_code(request.year, request.month).c_str(),
                request.data_directory.c_str(), table.entries.size());
    if (table.entries.empty()) return;
    std::printf("%5s %-19s %7s %10s %9s %11s\n", "Place", "Name", "Records", "Rating sum",
                "Hours", "Orbits left");
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const StandingsEntry& e = table.entries[i];
        std::printf("%5zu %-19s %7u %10u %9.1f %11lld%s\n", i + 1, printable(e.name).c_str(),
                    e.records_held, e.rating_sum, e.holding_time / 3600.0,
                    static_cast<long long>(orbits_left(e.quota_counter)),
                    e.extended ? " (ext)" : "");
    }
    std::string chaser = standings_chaser(table);
    if (!chaser.empty()) std::printf("Chaser: %s\n", printable(chaser).c_str());
}

void print_json(const StandingsRequest& request, const StandingsTable& table) {
    JsonWriter json;
    json.begin_object();
    json.field("month", month_code(request.year, request.month));
    json.field("data_directory", request.data_directory);
    json.begin_array("standings");
    for (size_t i = 0; i < table.entries.size(); ++i) {
        const StandingsEntry& e = table.entries[i];
        json.begin_object();
        json.field("place", static_cast<int64_t>(i + 1));
        json.field("name", e.name);
        json.field("records_held", static_cast<int>(e.records_held));
        json.field("rating_sum", e.rating_sum);
        json.field("holding_time", e.holding_time);
        json.field("holding_hours", e.holding_time / 3600.0);
        json.field("quota_counter", e.quota_counter);
        json.field("orbits_left", orbits_left(e.quota_counter));
        json.field("extended", e.extended);
        // No record held is N + 1, where N is the file's own category count.
        if (e.best_category < table.categories) {
            json.field("best_category", static_cast<int>(e.best_category));
        } else {
            json.null_field("best_category");
        }
        json.end_object();
    }
    json.end_array();
    // chaser is always present, as an empty string when standings_chaser finds none.
    json.field("chaser", standings_chaser(table));
    json.end_object();
    std::printf("%s\n", json.text().c_str());
}

}  // namespace

// Order matters: the directory, then the record file's own faults, then the history, and only then
// the computation, so each failure is named before anything is computed or printed. Every failure
// returns 1 with one stderr line; success prints to stdout and returns 0.
int run_standings(const StandingsRequest& request) {
    const std::string& dir = request.data_directory;
    if (!directory_exists(path_strip_one_separator(dir)))
        return report_failure(dir, "no such directory");
    warn_about_local_locks(dir);
    MonthPaths paths = month_paths(dir, request.year, request.month);
    // Any nonzero status from the file check is returned unchanged.
    if (int status = check_monthly_record_file(paths.monthly_record)) return status;
    RecordHistory history;
    std::string history_path = data_file_path(dir, kRecordHistoryFile);
    SharedError error = SharedError::None;
    if (!load_record_history_file(history_path, &history, &error))
        return report_failure(history_path, shared_error_text(error));
    StandingsSources sources;
    sources.monthly_record = paths.monthly_record;
    sources.holding_time = paths.holding_time;
    sources.standings_history = paths.standings_history;
    sources.reference_time = reference_time_for(request.year, request.month);
    sources.history = &history;
    // compute_standings_from reports through this pointer; starting at File means only a reported
    // Unreadable stops the run.
    TableSource holding_source = TableSource::File;
    sources.holding_source = &holding_source;
    StandingsTable table;
    StandingsStatus status = compute_standings_from(sources, &table);
    if (status == StandingsStatus::NoFile) return report_failure(paths.monthly_record, "not found");
    // Unreadable is reported with the sharing-violation text, the same in-use reason other held
    // files give.
    if (status == StandingsStatus::Unreadable)
        return report_failure(paths.monthly_record, shared_error_text(SharedError::SharingViolation));
    // Without the holding times the tie-breaks would be silently wrong.
    if (holding_source == TableSource::Unreadable) {
        // The reason names the holding-time file when it exists, otherwise the standings history
        // file.
        const std::string& held = shared_file_exists(paths.holding_time) ? paths.holding_time
                                                                         : paths.standings_history;
        return report_failure(held, "cannot be read (in use by another program)");
    }
    if (request.json) {
        print_json(request, table);
    } else {
        print_text(request, table);
    }
    return 0;
}
