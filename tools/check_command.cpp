// zarvictl check DATADIR [--month YYMM] [--json]: every file of a data
// folder checked; one line per problem, a summary, status 1 when anything
// is wrong.
#include "tools/commands.h"

#include "platform/paths.h"
#include "records/data_check.h"
#include "tools/json_writer.h"

#include <cstdio>

namespace {

// Prints one line per problem, file then description, both through printable, then a summary whose
// noun is singular only for exactly one problem, as in "DIR: 4 files checked, 1 problem".
void print_text(const std::string& dir, const DataCheckReport& report) {
    for (const DataProblem& p : report.problems)
        std::printf("%s: %s\n", printable(p.file).c_str(), printable(p.what).c_str());
    std::printf("%s: %d files checked, %zu problem%s\n", printable(dir).c_str(),
                report.files_checked, report.problems.size(),
                report.problems.size() == 1 ? "" : "s");
}

// Writes one JSON object in which ok is true only with no problems; users are listed even then,
// and orbits_counted is null for any user whose count is negative.
void print_json(const std::string& dir, const DataCheckReport& report) {
    JsonWriter json;
    json.begin_object();
    json.field("data_directory", dir);
    json.field("files_checked", static_cast<int64_t>(report.files_checked));
    json.field("ok", report.problems.empty());
    json.begin_array("problems");
    for (const DataProblem& p : report.problems) {
        json.begin_object();
        json.field("file", p.file);
        json.field("problem", p.what);
        json.end_object();
    }
    json.end_array();
    json.begin_array("users");
    for (const UserOrbits& u : report.users) {
        json.begin_object();
        json.field("month", u.month);
        json.field("name", u.name);
        json.field("initials", u.initials);
        json.field("quota_counter", static_cast<int64_t>(u.quota_counter));
        json.field("extended", u.extended);
        if (u.orbits_counted >= 0) {
            json.field("orbits_counted", u.orbits_counted);
        } else {
            json.null_field("orbits_counted");
        }
        json.end_object();
    }
    json.end_array();
    json.end_object();
    std::printf("%s\n", json.text().c_str());
}

}  // namespace

// The existence check strips one trailing separator, but the directory is passed on and printed as
// given. The whole report is printed before the status is chosen: 1 for any problem, else 0.
int run_check(const std::string& dir, const std::string& month, bool json) {
    if (!directory_exists(path_strip_one_separator(dir))) return report_failure(dir, "no such directory");
    DataCheckReport report = check_data_directory(dir, month);
    if (json) {
        print_json(dir, report);
    } else {
        print_text(dir, report);
    }
    return report.problems.empty() ? 0 : 1;
}
