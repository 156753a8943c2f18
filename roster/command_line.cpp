/*
 * Parses rosterkeeper's arguments into a CommandLine and runs list or change operations on a
 * monthly record file's user table. parse_command_line accepts one operation, takes its name and
 * amount from the arguments that follow, and collects flags and an optional FILE. It then rejects
 * bad combinations. run_command_line finds the file through the configured data directory when no
 * FILE was given and dispatches to run_list or run_change. Names are escaped for output: printable
 * for the terminal and json_string for JSON.
 */
#include "roster/command_line.h"

#include "roster/data_file.h"
#include "roster/reports.h"
#include "roster/user_table.h"

namespace roster {

namespace {

struct Operation {
    const char* flag;
    Change change;
    bool takes_amount;
};

// Only the changes are in the table; --list is recognised separately in parse_command_line.
constexpr Operation kOperations[] = {
    {"--set", Change::Set, true},
    {"--extend", Change::Extend, true},
    {"--remove", Change::Remove, false},
    {"--kill", Change::Kill, false},
};

const Operation* find_operation(const std::string& arg) {
    for (const Operation& op : kOperations) {
        if (arg == op.flag) return &op;
    }
    return nullptr;
}

bool fail(std::string* error, const std::string& text) {
    *error = text;
    return false;
}

// A lone "-" is not an option and is taken as FILE.
bool is_option(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

// Names may hold anything; the terminal sees no control characters.
std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        // Only bytes below 0x20 and DEL become '?', so bytes of 0x80 and above pass and UTF-8
        // names stay intact.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

// The length of the UTF-8 sequence at text[i], or 0 when the bytes there
// are not valid UTF-8.
size_t utf8_sequence_length(const std::string& text, size_t i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte decides the length: 110xxxxx gives 2, 1110xxxx gives 3 and 11110xxx gives 4,
    // while a continuation byte or 0xF8 and above gives 0; for example 0xC3 >> 5 is 6, so the
    // length is 2.
    size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A sequence cut off by the end of the text counts as invalid.
    if (length == 0 || i + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

// A JSON string; bytes that are not UTF-8 become U+FFFD.
std::string json_string(const std::string& text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = utf8_sequence_length(text, i);
        if (length == 0) {
            // Each bad byte becomes one U+FFFD and decoding resumes at the next byte, so 0xC3
            // followed by 'a' gives U+FFFD then 'a'.
            out += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out + "\"";
}

void print_list_json(const std::string& path, const std::vector<RosterUser>& users, FILE* out) {
    std::fprintf(out, "{\"file\":%s,\"users\":[", json_string(path).c_str());
    for (size_t i = 0; i < users.size(); ++i) {
        const RosterUser& user = users[i];
        // orbits_left is derived from the decoded counter, while the raw quota word is printed as
        // well.
        QuotaState quota = decode_quota_word(user.quota_word);
        std::fprintf(out,
                     "%s{\"index\":%d,\"name\":%s,\"orbits_left\":%lld,\"extended\":%s,"
                     "\"quota_word\":%d,\"line\":%s}",
                     i ? "," : "", user.index, json_string(user.name).c_str(),
                     static_cast<long long>(orbits_left(quota.counter)),
                     quota.extended ? "true" : "false", user.quota_word,
                     json_string(roster_line(user.name, user.quota_word)).c_str());
    }
    std::fprintf(out, "]}\n");
}

int run_list(const std::string& path, bool json, FILE* out) {
    std::vector<RosterUser> users;
    if (!load_roster(path, &users)) {
        // The failure text goes to out, not err, and the exit status is kExitFailed.
        std::fprintf(out, "%s\n", kCantOpenDataFileText);
        return kExitFailed;
    }
    if (json) {
        print_list_json(path, users, out);
    } else {
        for (const RosterUser& user : users)
            std::fprintf(out, "%s\n", printable(roster_line(user.name, user.quota_word)).c_str());
    }
    return kExitDone;
}

// The dialog never offers Extend Quota on a line that ends in "extended".
bool extend_already_given(const std::string& path, const std::string& name) {
    std::vector<RosterUser> users;
    if (!load_roster(path, &users)) return false;
    for (const RosterUser& user : users) {
        // The first user with the name decides, judged by the same line text the dialog shows; an
        // unreadable file or an unknown name gives false and is left to change_user.
        if (user.name == name) return !line_allows_extend(roster_line(user.name, user.quota_word));
    }
    return false;
}

int run_change(const CommandLine& cl, const std::string& path, FILE* out, FILE* err) {
    // Only Extend is checked; a refusal prints to err and changes nothing.
    if (cl.change == Change::Extend && extend_already_given(path, cl.name)) {
        std::fprintf(err, "rosterkeeper: %s's quota has been extended already\n",
                     printable(cl.name).c_str());
        return kExitFailed;
    }
    ChangeResult result = change_user(path, cl.name, cl.change, cl.amount);
    Report report = change_report(cl.change, printable(cl.name), result);
    std::fprintf(out, "%s\n", report.text.c_str());
    // The exit status follows the report, so a missing user fails even though its message is
    // printed.
    return report.success ? kExitDone : kExitFailed;
}

}  // namespace

void print_usage(FILE* out) {
    std::fprintf(
        out,
        "Usage: rosterkeeper [OPTIONS]\n"
        "       rosterkeeper --list [FILE] [--json]\n"
        "       rosterkeeper --set NAME Q [FILE]\n"
        "       rosterkeeper --extend NAME Q [FILE]\n"
        "       rosterkeeper --remove NAME [FILE]\n"
        "       rosterkeeper --kill NAME [FILE]\n"
        "\n"
        "       rosterkeeper --headless [--screenshot FILE.png]\n"
        "\n"
        "Without an operation the Zarvi Roster Keeper dialog opens. With --headless it\n"
        "starts without a display, prints its messages, writes a PNG of itself with\n"
        "--screenshot, and closes.\n"
        "\n"
        "Operations on the user table of a monthly record file (FILE defaults to this\n"
        "month's ZAWRyymm.DAT in the configured data directory):\n"
        "  --list         one line per user: name (orbits left), \" - extended\" when\n"
        "                 the quota has been extended; in file order\n"
        "  --json         with --list: one JSON object instead\n"
        "  --set NAME Q   leave NAME Q orbits this month (0 to 60000)\n"
        "  --extend NAME Q  add Q orbits (0 to 60000) and mark the quota extended;\n"
        "                 refused for a quota that has been extended already\n"
        "  --remove NAME  take all orbits from NAME and clear the extended mark\n"
        "  --kill NAME    delete NAME from the table\n"
        "  --help         show this help\n"
        "  --version      show the version\n"
        "\n"
        "Names match exactly (case matters). A change opens the file without waiting\n"
        "and fails while a screen saver is writing it; try again a second later.\n"
        "\n"
        "Exit status: 0 done; 1 the file could not be opened (or a screen saver is\n"
        "writing it), no user of that name (the message of --kill is printed all the\n"
        "same), or an extended quota asked to be extended again; 2 a bad argument.\n");
}

bool parse_command_line(const std::vector<std::string>& args, CommandLine* cl,
                        std::string* error) {
    *cl = CommandLine();
    bool have_operation = false;
    bool file_given = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and version return at once; any arguments after them go unchecked.
        if (arg == "--help" || arg == "-h") {
            cl->action = Action::Help;
            return true;
        }
        if (arg == "--version") {
            cl->action = Action::Version;
            return true;
        }
        const Operation* op = find_operation(arg);
        if (op || arg == "--list") {
            // A second operation of any kind, including a second --list, is refused.
            if (have_operation) return fail(error, "only one operation at a time");
            have_operation = true;
            if (!op) {
                cl->action = Action::List;
                continue;
            }
            cl->action = Action::Change;
            cl->change = op->change;
            // An empty NAME is refused, but one starting with '-' is taken as the name, as in
            // --set -x 5.
            if (i + 1 >= args.size() || args[i + 1].empty())
                return fail(error, std::string(op->flag) + " needs a NAME");
            cl->name = args[++i];
            if (op->takes_amount) {
                // For example, --set Ann with nothing after it fails here with "needs NAME and Q".
                if (i + 1 >= args.size()) return fail(error, std::string(op->flag) + " needs NAME and Q");
                if (!parse_quota_amount(args[++i], &cl->amount))
                    return fail(error, "bad quota amount '" + printable(args[i]) +
                                           "' (a number from 0 to 60000)");
            }
        } else if (arg == "--json") {
            cl->json = true;
        } else if (arg == "--headless") {
            cl->headless = true;
        } else if (arg == "--screenshot") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return fail(error, "--screenshot needs a FILE");
            cl->screenshot = args[++i];
        } else if (is_option(arg)) {
            return fail(error, "unknown option '" + printable(arg) + "'");
        } else {
            if (file_given) return fail(error, "more than one FILE");
            file_given = true;
            cl->file = arg;
        }
    }
    // These checks run after the loop, so the order of the arguments does not matter.
    if (!have_operation && (file_given || cl->json))
        return fail(error, "FILE and --json need an operation such as --list");
    if (cl->json && cl->action != Action::List) return fail(error, "--json goes with --list only");
    // The dialog's flags and an operation exclude each other.
    if ((cl->headless || !cl->screenshot.empty()) && have_operation)
        return fail(error, "--headless and --screenshot are for the dialog, not for an operation");
    if (!cl->screenshot.empty() && !cl->headless) return fail(error, "--screenshot goes with --headless");
    return true;
}

int run_command_line(const CommandLine& cl, FILE* out, FILE* err) {
    // A given FILE skips the data-directory lookup entirely.
    std::string path = cl.file;
    if (path.empty()) {
        std::string directory;
        DataDirectoryStatus status = read_data_directory(&directory);
        if (status != DataDirectoryStatus::Found) {
            std::fprintf(err, "rosterkeeper: %s\n",
                         status == DataDirectoryStatus::NoSettingsKey ? kNoSettingsKeyText
                                                                      : kNoDataDirectoryText);
            return kExitFailed;
        }
        path = monthly_record_file(directory);
    }
    // Any action other than List goes to run_change.
    if (cl.action == Action::List) return run_list(path, cl.json, out);
    return run_change(cl, path, out, err);
}

}  // namespace roster
