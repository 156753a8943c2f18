/*
 * Adds and removes entries in the "programs" resource of an xscreensaver settings text while
 * leaving every other byte as it was. The text is split into lines, the resource's span is found
 * along its backslash-continued lines, and its value is cut into entries at each literal "\n"
 * escape. entry_groups ties those entries to the lines that hold them, so an edit rewrites only
 * those lines. The pure text functions return a ProgramsEditResult. The file functions read the
 * file behind any symbolic link, run one of them, and write back through a temporary file and
 * rename only when the text changed.
 */
#include "platform/xscreensaver_programs.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The text as lines, each with its own line end, so joining them gives the
// text back byte for byte.
std::vector<std::string> split_lines(const std::string& text) {
    // "a\nb" gives {"a\n", "b"}: a last line without a newline keeps no line end, and empty text
    // gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
}

std::string without_line_end(const std::string& line) {
    size_t end = line.size();
    // One "\n" and then one "\r" are stripped, so "x\r\n" becomes "x".
    if (end > 0 && line[end - 1] == '\n') --end;
    if (end > 0 && line[end - 1] == '\r') --end;
    return line.substr(0, end);
}

bool continues(const std::string& line) {
    std::string body = without_line_end(line);
    // Whitespace after the backslash means the line does not continue.
    return !body.empty() && body.back() == '\\';
}

bool is_blank(const std::string& s) {
    for (unsigned char c : s) {
        if (!std::isspace(c)) return false;
    }
    return true;
}

// Where the value starts in a "programs:" line ("*programs:" and
// "XScreenSaver.programs:" too), or npos.
size_t programs_value_start(const std::string& line) {
    // "  *programs:\tfoo" reads key "*programs", cut after its last '*' or '.' to "programs"; the
    // colon is at index 11, so 12 is returned. Blanks may stand before the colon.
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t name = i;
    while (i < line.size() && (std::isalnum(static_cast<unsigned char>(line[i])) || line[i] == '*' || line[i] == '.'))
        ++i;
    std::string key = line.substr(name, i - name);
    size_t dot = key.find_last_of("*.");
    if (dot != std::string::npos) key = key.substr(dot + 1);
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (key != "programs" || i >= line.size() || line[i] != ':') return std::string::npos;
    return i + 1;
}

// The lines [first, last] of the programs resource, and where its value
// starts on the first line.
struct ProgramsSpan {
    // first and last are line indices, both inclusive.
    bool found = false;
    size_t first = 0, last = 0, value_start = 0;
};

ProgramsSpan find_programs(const std::vector<std::string>& lines) {
    ProgramsSpan span;
    // Only the first line that names the resource counts.
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t start = programs_value_start(lines[i]);
        if (start == std::string::npos) continue;
        span.found = true;
        span.first = i;
        span.value_start = start;
        span.last = i;
        while (continues(lines[span.last]) && span.last + 1 < lines.size()) ++span.last;
        return span;
    }
    return span;
}

// The text of a line as part of the value: no line end, no continuation
// backslash, and for the first line only what follows the colon.
std::string value_part(const std::vector<std::string>& lines, const ProgramsSpan& span, size_t i) {
    std::string body = without_line_end(lines[i]);
    // The backslash goes before the cut, so a first line "programs:\t\t\\" yields an empty part;
    // min keeps substr in range.
    if (!body.empty() && body.back() == '\\') body.pop_back();
    if (i == span.first) body = body.substr(std::min(span.value_start, body.size()));
    return body;
}

std::vector<std::string> split_entries(const std::string& value) {
    std::vector<std::string> entries;
    size_t start = 0;
    for (;;) {
        // Splits at the two characters backslash and n, not at newlines: "a\\nb\\n" gives {"a",
        // "b", ""}. There is always at least one piece, and callers drop blank ones.
        size_t mark = value.find("\\n", start);
        entries.push_back(value.substr(start, mark == std::string::npos ? std::string::npos : mark - start));
        if (mark == std::string::npos) break;
        start = mark + 2;
    }
    return entries;
}

// Advances *i past the word; at the end of s the word is empty.
std::string next_word(const std::string& s, size_t* i) {
    while (*i < s.size() && std::isspace(static_cast<unsigned char>(s[*i]))) ++*i;
    size_t start = *i;
    while (*i < s.size() && !std::isspace(static_cast<unsigned char>(s[*i]))) ++*i;
    return s.substr(start, *i - start);
}

void skip_blanks(const std::string& s, size_t* i) {
    while (*i < s.size() && std::isspace(static_cast<unsigned char>(s[*i]))) ++*i;
}

// The program an entry runs, and whether it is switched off.
std::string entry_program(const std::string& entry, bool* disabled) {
    // "- GL: \"Name\" FOO=1 /usr/bin/glx -root" gives disabled true, skips "GL:", the quoted name
    // and FOO=1, and returns "glx".
    size_t i = 0;
    skip_blanks(entry, &i);
    *disabled = i < entry.size() && entry[i] == '-';
    if (*disabled) ++i;
    size_t after_visual = i;
    std::string word = next_word(entry, &after_visual);
    // A word starting with a quote is not taken as a visual, even if it ends in a colon.
    if (!word.empty() && word[0] != '"' && word.back() == ':') i = after_visual;  // a visual such as "GL:"
    skip_blanks(entry, &i);
    if (i < entry.size() && entry[i] == '"') {
        size_t close = entry.find('"', i + 1);
        // An unclosed quote makes the program empty, which matches no real name.
        if (close == std::string::npos) return std::string();
        i = close + 1;
    }
    do {
        word = next_word(entry, &i);
    } while (word.find('=') != std::string::npos && word.find('/') == std::string::npos);  // VAR=value
    size_t slash = word.rfind('/');
    return slash == std::string::npos ? word : word.substr(slash + 1);
}

struct Group {
    // Inclusive line indices.
    size_t first, last;  // lines
    std::vector<std::string> entries;  // non-blank entries ending on these lines
};

// Lines grouped by entry: a group ends on the line whose value holds a "\n".
std::vector<Group> entry_groups(const std::vector<std::string>& lines, const ProgramsSpan& span) {
    std::vector<Group> groups;
    size_t first = span.first;
    std::string value;
    // Parts gather in value until a line's part holds "\n" or the span ends, so an entry spread
    // over several lines forms one group covering them all.
    for (size_t i = span.first; i <= span.last; ++i) {
        std::string part = value_part(lines, span, i);
        value += part;
        if (is_blank(value)) {
            // A line with no entry (the resource's name alone, or the blank
            // line that ends the list) belongs to no entry.
            value.clear();
            first = i + 1;
            continue;
        }
        // The span's last line closes a group even when it holds no "\n".
        if (part.find("\\n") != std::string::npos || i == span.last) {
            Group g{first, i, {}};
            for (const std::string& e : split_entries(value)) {
                if (!is_blank(e)) g.entries.push_back(e);
            }
            groups.push_back(g);
            value.clear();
            first = i + 1;
        }
    }
    return groups;
}

std::string line_end_of(const std::vector<std::string>& lines) {
    // CRLF as soon as any line ends with it, otherwise LF.
    for (const std::string& line : lines) {
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    }
    return "\n";
}

bool read_whole_file(const std::string& path, std::string* text, bool* exists, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // A missing file is no error: it reads as empty and not existing, so an add can create it.
        if (errno == ENOENT) {
            *exists = false;
            text->clear();
            return true;
        }
        *error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    *exists = true;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

// Writes beside the file and renames over it, so a reader never sees half.
bool replace_file(const std::string& path, const std::string& text, mode_t mode, std::string* error) {
    // mkstemp replaces the XXXXXX and opens a new file that did not exist before.
    std::string temp = path + ".new-XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    int fd = mkstemp(name.data());
    if (fd < 0) {
        *error = "cannot write beside " + path + ": " + std::strerror(errno);
        return false;
    }
    // The mode is set on the temporary file, so after the rename the file keeps the permission
    // bits it had.
    bool ok = fchmod(fd, mode) == 0;
    size_t done = 0;
    while (ok && done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes counts as failure, which ends the loop instead of spinning.
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    // fsync before the rename, so the name never points at contents not yet on disk.
    ok = ok && fsync(fd) == 0;
    // errno is saved before close can overwrite it; EIO stands in when nothing was recorded.
    int saved = errno;
    ok = close(fd) == 0 && ok;
    if (ok && rename(name.data(), path.c_str()) != 0) {
        saved = errno;
        ok = false;
    }
    if (!ok) {
        // On any failure the temporary file is removed and the original stays untouched.
        unlink(name.data());
        *error = "cannot write " + path + ": " + std::strerror(saved ? saved : EIO);
    }
    return ok;
}

// The file a path names, through symbolic links (the link itself stays).
std::string file_behind(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat st {};
    // If realpath fails the path itself is used, and the rename then replaces the link.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved)) {
        return resolved;
    }
    return path;
}

bool edit_file(const std::string& path, ProgramsEditResult* result, bool* created, std::string* error,
               ProgramsEditResult (*edit)(const std::string&, const void*), const void* context) {
    std::string target = file_behind(path);
    std::string text;
    bool exists = false;
    if (!read_whole_file(target, &text, &exists, error)) return false;
    // created is set from the read, even when nothing ends up written.
    if (created) *created = !exists;
    *result = edit(text, context);
    // Unchanged text is not written, so an edit that changes nothing never creates a missing file.
    if (result->text == text) return true;
    struct stat st {};
    mode_t mode = 0644;
    // New files get 0644; an existing file keeps all its permission bits, special ones included.
    if (exists && stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
    return replace_file(target, result->text, mode, error);
}

struct AddRequest {
    // Both point at the caller's strings and hold only for the edit_file call.
    const std::string* entry;
    const std::string* program;
};

}  // namespace

ProgramsEditResult add_xscreensaver_program(const std::string& text, const std::string& entry,
                                            const std::string& program) {
    ProgramsEditResult result;
    std::vector<std::string> lines = split_lines(text);
    std::string eol = line_end_of(lines);
    ProgramsSpan span = find_programs(lines);
    if (!span.found) {
        std::string added = text;
        if (!added.empty() && added.back() != '\n') added += eol;
        // Text "a=1" with LF gets "\nprograms:\t\t\\\n\t\t\t\tENTRY\t\\n\\\n\n": the name line,
        // the entry, and a blank line that ends the list.
        added += "programs:\t\t\\" + eol + "\t\t\t\t" + entry + "\t\\n\\" + eol + eol;
        result.what = ProgramsEdit::Added;
        result.text = added;
        return result;
    }
    for (const Group& g : entry_groups(lines, span)) {
        for (const std::string& e : g.entries) {
            bool disabled = false;
            // Matching is by program name only, so a disabled entry also counts as listed and the
            // text comes back unchanged.
            if (entry_program(e, &disabled) == program) {
                result.what = ProgramsEdit::AlreadyListed;
                result.disabled = disabled;
                result.text = text;
                return result;
            }
        }
    }
    std::string new_line = "\t\t\t\t" + entry + "\t\\n\\" + eol;
    std::string& last = lines[span.last];
    // A blank last line counts only when the span has more than one line.
    bool last_is_blank = span.last > span.first && is_blank(without_line_end(last));
    if (last_is_blank) {
        // The usual shape: every entry ends in "\n\" and a blank line ends the list.
        std::string before;
        for (size_t i = span.first; i < span.last; ++i) before += value_part(lines, span, i);
        while (!before.empty() && std::isspace(static_cast<unsigned char>(before.back()))) before.pop_back();
        // If the value before the blank line does not end in "\n", the previous entry is still
        // open and the new line first closes it.
        bool open_entry = !before.empty() && (before.size() < 2 || before.compare(before.size() - 2, 2, "\\n") != 0);
        if (open_entry) new_line = "\t\t\t\t\\n" + entry + "\t\\n\\" + eol;
        // The new entry goes just before the blank line, which keeps ending the list.
        lines.insert(lines.begin() + static_cast<long>(span.last), new_line);
    } else {
        // The list ends on an entry (or an empty value): carry it on to ours.
        std::string body = without_line_end(last);
        std::string end = last.substr(body.size());
        // A last line without a line end gets the text's line end, so the new line starts on a
        // line of its own.
        if (end.empty()) end = eol;
        std::string value = value_part(lines, span, span.last);
        bool ends_entry = value.size() >= 2 && value.compare(value.size() - 2, 2, "\\n") == 0;
        // A blank value, or one already ending in "\n", only needs a continuation backslash;
        // otherwise "\n\" closes the open entry.
        last = body + (is_blank(value) || ends_entry ? "\\" : "\\n\\") + end;
        // The new line has no trailing backslash, so it now ends the list.
        lines.insert(lines.begin() + static_cast<long>(span.last) + 1, "\t\t\t\t" + entry + "\t\\n" + eol);
    }
    result.what = ProgramsEdit::Added;
    result.text = join(lines);
    return result;
}

// Every entry running the program is removed, disabled or not. When none does, the text comes back
// unchanged and what keeps its default.
ProgramsEditResult remove_xscreensaver_program(const std::string& text, const std::string& program) {
    ProgramsEditResult result;
    result.text = text;
    std::vector<std::string> lines = split_lines(text);
    std::string eol = line_end_of(lines);
    ProgramsSpan span = find_programs(lines);
    if (!span.found) return result;
    std::vector<Group> groups = entry_groups(lines, span);
    // From the end, so earlier line numbers stay valid.
    for (size_t k = groups.size(); k-- > 0;) {
        const Group& g = groups[k];
        std::vector<std::string> kept;
        for (const std::string& e : g.entries) {
            bool disabled = false;
            if (entry_program(e, &disabled) != program) kept.push_back(e);
        }
        if (kept.size() == g.entries.size()) continue;
        result.what = ProgramsEdit::Removed;
        // Whether the list went on past this group's last line.
        bool continued = continues(lines[g.last]);
        std::vector<std::string> replacement;
        if (g.first == span.first) {
            // Keep the resource's name, and whatever else that line held.
            replacement.push_back(lines[g.first].substr(0, span.value_start) + "\t\t\\" + eol);
        }
        // Each kept entry is written on a line of its own, its old line layout dropped.
        for (const std::string& e : kept) replacement.push_back(e + "\\n\\" + eol);
        if (!continued) {
            // This group ended the list: end it again, on a blank line.
            if (replacement.empty() || g.first != span.first || !kept.empty()) replacement.push_back(eol);
            else replacement.back() = lines[g.first].substr(0, span.value_start) + eol;
        }
        lines.erase(lines.begin() + static_cast<long>(g.first), lines.begin() + static_cast<long>(g.last) + 1);
        lines.insert(lines.begin() + static_cast<long>(g.first), replacement.begin(), replacement.end());
    }
    result.text = join(lines);
    return result;
}

std::string xscreensaver_settings_path() {
    const char* home = std::getenv("HOME");
    // An empty path means HOME is unset or empty, and callers must check for it.
    if (!home || !*home) return std::string();
    return std::string(home) + "/.xscreensaver";
}

bool add_program_to_file(const std::string& path, const std::string& entry, const std::string& program,
                         ProgramsEditResult* result, bool* created, std::string* error) {
    AddRequest request{&entry, &program};
    // Returns false only when reading or writing fails; result tells what the edit did, and
    // created whether the file was absent before.
    return edit_file(
        path, result, created, error,
        [](const std::string& text, const void* context) {
            const AddRequest* r = static_cast<const AddRequest*>(context);
            return add_xscreensaver_program(text, *r->entry, *r->program);
        },
        &request);
}

bool remove_program_from_file(const std::string& path, const std::string& program, ProgramsEditResult* result,
                              std::string* error) {
    // Whether the file existed is not reported here.
    return edit_file(
        path, result, nullptr, error,
        [](const std::string& text, const void* context) {
            return remove_xscreensaver_program(text, *static_cast<const std::string*>(context));
        },
        &program);
}
