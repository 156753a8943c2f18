// zarvictl: prints the record files of a data directory for people,
// scripts and tests. It reads files as any reader does (others may read and
// write, no waiting) and never writes them.
#include "tools/commands.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "records/formats.h"
#include "records/record_file_check.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kVersion = "3.17";
// Exit status for any bad argument, matching the 2 promised in the usage text.
constexpr int kBadArgument = 2;

void print_usage() {
    std::printf(
        "Usage: zarvictl COMMAND [OPTIONS]\n"
        "\n"
        "Commands:\n"
        "  show FILE [--json]         a record file's slots and user table\n"
        "  standings [DATADIR] [--month YYMM] [--json]\n"
        "                             a month's standings (default: this month in the\n"
        "                             configured data directory)\n"
        "  check DATADIR [--month YYMM] [--json]\n"
        "                             check every file of a data directory (of every\n"
        "                             month, or of one): one line per problem and a\n"
        "                             summary; per user the quota counter against the\n"
        "                             orbits counted in the statistics\n"
        "\n"
        "Options:\n"
        "  --json       print one JSON object instead of text\n"
        "  --month YYMM the month to show, two-digit year first (2612 = December 2026)\n"
        "  --help       show this help\n"
        "  --version    show the version\n"
        "\n"
        "Exit status: 0 done, 1 a file could not be read (missing, in use, truncated,\n"
        "damaged or not a record file) or check found a problem, 2 a bad argument.\n");
}

// Prints to stderr and returns kBadArgument, so callers can end with `return bad_argument(...)`
// and hand the status straight back to main.
int bad_argument(const std::string& message) {
    std::fprintf(stderr, "zarvictl: %s (try --help)\n", message.c_str());
    return kBadArgument;
}

// Uses the registry value when it is present and non-empty, else falls back to
// windows_directory(); that fallback can also be empty, which command_standings checks.
std::string configured_data_directory() {
    std::string dir;
    if (reg_get_string("Software\\Zarvi\\Settings", "Data Directory", &dir) && !dir.empty())
        return dir;
    return windows_directory();
}

// YYMM with a month from 01 to 12; two-digit years below 50 are 20yy.
bool parse_month(const std::string& text, int* year, int* month) {
    // Length and digit checks run first, so std::stoi below only ever sees two digits and cannot
    // throw. For example, "2612" gives yy 26, so year 2026 and month 12, while "9901" gives 1999
    // and January. The outputs are written before the month range check, so they may be changed
    // even when this returns false.
    if (text.size() != 4) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    int yy = std::stoi(text.substr(0, 2));
    *month = std::stoi(text.substr(2, 2));
    *year = yy < 50 ? 2000 + yy : 1900 + yy;
    return *month >= 1 && *month <= 12;
}

// Everything after the command word: non-option words in order, plus the option values.
struct Arguments {
    std::vector<std::string> positional;
    bool json = false;
    bool month_given = false;
    std::string month;
};

// Returns 0 when parsed, else the exit status (after printing).
int parse_options(int argc, char** argv, Arguments* args) {
    // Starts at 2 because argv[1] is the command; options and positional words may be mixed in any
    // order.
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--json") {
            args->json = true;
        } else if (arg == "--month" || arg.rfind("--month=", 0) == 0) {
            if (arg == "--month") {
                if (i + 1 >= argc) return bad_argument("--month needs a value (YYMM)");
                args->month = argv[++i];
            } else {
                args->month = arg.substr(std::strlen("--month="));
            }
            args->month_given = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return bad_argument("unknown option '" + arg + "'");
        } else {
            args->positional.push_back(arg);
        }
    }
    return 0;
}

int command_show(const Arguments& args) {
    if (args.month_given) return bad_argument("show takes no --month");
    if (args.positional.size() != 1) return bad_argument("show needs exactly one FILE");
    return run_show(args.positional[0], args.json);
}

int command_check(const Arguments& args) {
    if (args.positional.size() != 1) return bad_argument("check needs exactly one DATADIR");
    int year = 0, month = 0;
    // The month is parsed only to reject bad input; run_check still gets the original YYMM text,
    // or an empty string to mean every month.
    if (args.month_given && !parse_month(args.month, &year, &month))
        return bad_argument("bad month '" + args.month + "' (YYMM, month 01 to 12)");
    return run_check(args.positional[0], args.month_given ? args.month : std::string(), args.json);
}

int command_standings(const Arguments& args) {
    if (args.positional.size() > 1) return bad_argument("standings takes at most one DATADIR");
    StandingsRequest request;
    request.json = args.json;
    request.data_directory =
        args.positional.empty() ? configured_data_directory() : args.positional[0];
    // Reached when the registry has no directory and windows_directory() also returned nothing;
    // this is reported as a read failure (1), not a bad argument.
    if (request.data_directory.empty())
        return report_failure("data directory", "not configured and no Windows directory");
    if (args.month_given) {
        if (!parse_month(args.month, &request.year, &request.month))
            return bad_argument("bad month '" + args.month + "' (YYMM, month 01 to 12)");
    } else {
        // Without --month the standings are for the current month by local time.
        SYSTEMTIME now;
        GetLocalTime(&now);
        request.year = now.wYear;
        request.month = now.wMonth;
    }
    return run_standings(request);
}

}  // namespace

// Always returns 1, the exit status for a file that could not be read.
int report_failure(const std::string& what, const std::string& reason) {
    std::fprintf(stderr, "zarvictl: %s: %s\n", what.c_str(), reason.c_str());
    return 1;
}

// Prints one line for each fault and returns 1 in every case.
int report_record_faults(const std::string& path, const RecordFileCheck& check) {
    for (const RecordFault& fault : check.faults) {
        // Truncated and Garbage get their own messages; any other kind counts as damaged.
        const char* what = fault.kind == RecordFileProblem::Truncated ? "truncated record file"
                           : fault.kind == RecordFileProblem::Garbage ? "not a record file"
                                                                      : "damaged record file";
        // The detail may come from file contents, so control characters are masked before
        // printing.
        report_failure(path, std::string(what) + " (" + printable(fault.detail) + ")");
    }
    return 1;
}

std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // The unsigned cast keeps bytes of 0x80 and above (negative as char) unchanged; only
        // control bytes and DEL become '?', so "a\nb" prints as "a?b".
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

int main(int argc, char** argv) {
    if (argc < 2) return bad_argument("no command given");
    std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        print_usage();
        return 0;
    }
    if (command == "--version") {
        std::printf("zarvictl %s\n", kVersion);
        return 0;
    }
    // --help anywhere after the command wins before options are parsed, so "show --bogus --help"
    // prints usage instead of an error. -h is only recognised as the first argument.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            print_usage();
            return 0;
        }
    }
    Arguments args;
    if (int status = parse_options(argc, argv, &args)) return status;
    if (command == "show") return command_show(args);
    if (command == "standings") return command_standings(args);
    if (command == "check") return command_check(args);
    // Options are parsed before the command name is checked, so an option error is reported ahead
    // of an unknown command.
    return bad_argument("unknown command '" + command + "'");
}
