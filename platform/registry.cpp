// The registry file: one "[key]" section a key, one value a line.
//
//   [Software\Zarvi\Settings]
//   "Number of Stars"=dword:00000014
//   "Name"="Pat"
//   "Orbit Pause Seconds"=hex:00,00,00,00,00,00,e0,3f
//
// Lines we do not understand are kept as they are, except binary garbage,
// which is dropped by the next write.
#include "platform/registry.h"

#include "platform/plain_file.h"

#include "platform/paths.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Line {
    bool is_value = false;
    std::string name;  // value name, when is_value
    RegValue value;
    std::string raw;   // the text as read, when not a value
};

struct Section {
    std::string key;  // empty for the lines before the first section
    std::vector<Line> lines;
};

using RegistryFile = std::vector<Section>;

// Names and keys are compared byte by byte after std::tolower, so Software\Zarvi and
// SOFTWARE\ZARVI are one key.
bool equal_nocase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Any byte below 0x20 other than tab marks a raw line as garbage. CR was already removed by
// strip_cr, so CRLF files are not affected.
bool is_garbage(const std::string& line) {
    for (unsigned char c : line) {
        if (c < 0x20 && c != '\t') return true;
    }
    return false;
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the quote.
bool parse_quoted(const std::string& s, size_t* pos, std::string* out) {
    if (*pos >= s.size() || s[*pos] != '"') return false;
    // A backslash takes the next character as it is, so "a\"b" reads as a"b. A trailing backslash
    // or a missing closing quote fails and leaves pos and out unchanged.
    std::string text;
    for (size_t i = *pos + 1; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\\') {
            if (i + 1 >= s.size()) return false;
            text += s[++i];
        } else if (c == '"') {
            *pos = i + 1;
            *out = text;
            return true;
        } else {
            text += c;
        }
    }
    return false;
}

bool parse_dword(const std::string& text, RegValue* out) {
    // One to eight hex digits, so the value fits in 32 bits; dword:00000014 gives 20, stored as
    // bytes 14 00 00 00, low byte first.
    if (text.empty() || text.size() > 8) return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    uint32_t v = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
    out->type = REG_DWORD;
    out->data = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                 static_cast<uint8_t>(v >> 24)};
    return true;
}

bool parse_hex_bytes(const std::string& text, RegValue* out) {
    out->type = REG_BINARY;
    out->data.clear();
    if (text.empty()) return true;
    std::stringstream ss(text);
    std::string byte;
    while (std::getline(ss, byte, ',')) {
        // Every item must be exactly two hex digits: "00, ff" or "0" rejects the whole line, which
        // is then kept raw.
        if (byte.size() != 2 || !std::isxdigit(static_cast<unsigned char>(byte[0])) ||
            !std::isxdigit(static_cast<unsigned char>(byte[1]))) {
            return false;
        }
        out->data.push_back(static_cast<uint8_t>(std::strtoul(byte.c_str(), nullptr, 16)));
    }
    return true;
}

// Only the exact form "name"=value, with no blanks around the equals sign, parses. The value must
// be a quoted string that ends the line, or dword:, or hex:.
bool parse_value_line(const std::string& line, Line* out) {
    size_t pos = 0;
    std::string name;
    if (!parse_quoted(line, &pos, &name)) return false;
    if (pos >= line.size() || line[pos] != '=') return false;
    ++pos;
    std::string rest = line.substr(pos);
    RegValue v;
    if (!rest.empty() && rest[0] == '"') {
        size_t p = 0;
        std::string text;
        if (!parse_quoted(rest, &p, &text) || p != rest.size()) return false;
        v.type = REG_SZ;
        v.data.assign(text.begin(), text.end());
    } else if (rest.compare(0, 6, "dword:") == 0) {
        if (!parse_dword(rest.substr(6), &v)) return false;
    } else if (rest.compare(0, 4, "hex:") == 0) {
        if (!parse_hex_bytes(rest.substr(4), &v)) return false;
    } else {
        return false;
    }
    out->is_value = true;
    out->name = name;
    out->value = v;
    return true;
}

std::string strip_cr(const std::string& s) {
    if (!s.empty() && s.back() == '\r') return s.substr(0, s.size() - 1);
    return s;
}

// A key written twice (a section appended by hand) is one key: its lines
// join the first section, and a value given again replaces the earlier one,
// as an imported file would.
void merge_line(Section* into, const Line& line) {
    if (line.is_value) {
        for (Line& existing : into->lines) {
            if (existing.is_value && equal_nocase(existing.name, line.name)) {
                existing = line;
                return;
            }
        }
    }
    // Non-value lines, and values not yet present, are appended to the first section in their
    // order.
    into->lines.push_back(line);
}

// Each section is looked up among those already kept. merged never holds two sections of one key,
// so the match is the first occurrence, and keyless sections are never merged.
RegistryFile merge_repeated_sections(const RegistryFile& parsed) {
    RegistryFile merged;
    for (const Section& s : parsed) {
        Section* first = nullptr;
        for (Section& m : merged) {
            if (!s.key.empty() && !m.key.empty() && equal_nocase(m.key, s.key)) first = &m;
        }
        if (!first) {
            merged.push_back(s);
            continue;
        }
        for (const Line& l : s.lines) merge_line(first, l);
    }
    return merged;
}

RegistryFile parse_registry(const std::string& text) {
    RegistryFile file(1);
    std::stringstream ss(text);
    std::string raw;
    while (std::getline(ss, raw)) {
        std::string line = strip_cr(raw);
        // A header needs [ as its first character and ] as its last; any other line falls through
        // to value parsing.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            Section s;
            s.key = line.substr(1, line.size() - 2);
            file.push_back(s);
            continue;
        }
        Line l;
        if (!parse_value_line(line, &l)) {
            // Lines that do not parse, blank lines among them, keep their text so format_registry
            // can write them back.
            l.raw = line;
        }
        file.back().lines.push_back(l);
    }
    return merge_repeated_sections(file);
}

std::string escape(const std::string& s) {
    // Mirror of parse_quoted: backslash and quote each get a backslash, so a"b is written "a\"b".
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string format_value(const Line& l) {
    std::string out = "\"" + escape(l.name) + "\"=";
    const RegValue& v = l.value;
    char buf[16];
    // A REG_DWORD without exactly four bytes falls through to hex:. Its bytes are kept, but it
    // reads back as REG_BINARY.
    if (v.type == REG_DWORD && v.data.size() == 4) {
        uint32_t d = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<uint32_t>(v.data[3]) << 24);
        // buf holds dword: plus eight lowercase digits and the terminator; 20 becomes
        // dword:00000014.
        std::snprintf(buf, sizeof buf, "dword:%08x", d);
        out += buf;
    } else if (v.type == REG_SZ) {
        out += "\"" + escape(std::string(v.data.begin(), v.data.end())) + "\"";
    } else {
        // REG_BINARY, REG_NONE and any other type are written as comma-separated byte pairs, such
        // as hex:00,e0,3f.
        out += "hex:";
        for (size_t i = 0; i < v.data.size(); ++i) {
            std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
            out += buf;
        }
    }
    return out;
}

std::string format_registry(const RegistryFile& file) {
    std::string out;
    for (const Section& s : file) {
        if (!s.key.empty()) out += "[" + s.key + "]\n";
        for (const Line& l : s.lines) {
            if (!l.is_value && is_garbage(l.raw)) continue;
            out += l.is_value ? format_value(l) : l.raw;
            out += '\n';
        }
    }
    return out;
}

// Far more than every key of every program; a larger file is not ours.
constexpr size_t kMaxRegistrySize = 4 << 20;

// kMaxRegistrySize, 4 << 20 bytes, is passed as the limit. A refusal is reported, and the text
// returned is whatever read_regular_file stored, which starts empty.
std::string read_whole_file(const std::string& path) {
    std::string text;
    FileRefusal refusal = FileRefusal::None;
    if (read_regular_file(path, kMaxRegistrySize, &text, &refusal) == PlainRead::Refused)
        report_file_refusal(path, refusal);
    return text;
}

// A link or special file under the registry's name is left alone: writing
// would replace it, and reading it might never end.
bool usable_registry_name(const std::string& path) {
    struct stat st;
    // lstat does not follow links, so a symlink is refused. A missing name is usable because the
    // write creates it.
    return lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

Section* find_section(RegistryFile& file, const char* key) {
    for (Section& s : file) {
        // Keyless sections are skipped, so the lines before the first header never belong to any
        // key.
        if (!s.key.empty() && equal_nocase(s.key, key)) return &s;
    }
    return nullptr;
}

// A line that names the value, whether it parsed or not (a broken line for
// the same name is replaced by the next write of that value).
bool line_names(const Line& l, const std::string& name) {
    if (l.is_value) return equal_nocase(l.name, name);
    // For a raw line, only the quoted name and the = after it are checked, so "Name"=oops still
    // names Name.
    size_t pos = 0;
    std::string raw_name;
    return parse_quoted(l.raw, &pos, &raw_name) && pos < l.raw.size() && l.raw[pos] == '=' &&
           equal_nocase(raw_name, name);
}

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Writes a per-process temporary file beside the target, fsyncs it and renames it over the target,
// so readers see either the old file or the whole new one. O_NOFOLLOW refuses a link at the
// temporary name, and 0600 gives only the owner access. Every failure removes the temporary file.
bool write_atomically(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp." + std::to_string(getpid());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            close(fd);
            unlink(tmp.c_str());
            return false;
        }
        done += static_cast<size_t>(n);
    }
    bool ok = fsync(fd) == 0;
    // close is checked as well as fsync, since a write error can first be reported there.
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

// Read-modify-write of the whole file under an exclusive lock on a lock file
// beside it, so concurrent writers never lose each other's values.
template <typename Edit>
bool edit_registry(Edit edit) {
    std::string path = registry_path();
    // An empty path (no ZARVI_REGISTRY, XDG_CONFIG_HOME or HOME), or a directory that cannot be
    // made, fails before any lock is taken.
    if (path.empty() || !make_directories(directory_of(path))) return false;
    std::string lock_path = path + ".lock";
    if (!usable_registry_name(path)) return false;
    int lock_fd = open_regular(lock_path, O_RDWR | O_CREAT, 0600);
    if (lock_fd < 0) return false;
    if (flock(lock_fd, LOCK_EX) != 0) {
        close(lock_fd);
        return false;
    }
    // Reading under the lock makes each writer start from the file the previous writer left.
    RegistryFile file = parse_registry(read_whole_file(path));
    bool changed = edit(file);
    // An edit that reports no change leaves the file alone and still succeeds.
    bool ok = !changed || write_atomically(path, format_registry(file));
    // The lock is released only after the rename, so the next writer reads the new file.
    flock(lock_fd, LOCK_UN);
    close(lock_fd);
    return ok;
}

RegistryFile load_registry() { return parse_registry(read_whole_file(registry_path())); }

}  // namespace

std::string registry_path() {
    const char* explicit_path = std::getenv("ZARVI_REGISTRY");
    // An empty variable counts as unset. With no XDG_CONFIG_HOME and HOME=/home/p, the path is
    // /home/p/.config/zarvi/registry; with no HOME either, it is empty.
    if (explicit_path && *explicit_path) return explicit_path;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && *config) {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home) return std::string();
        base = std::string(home) + "/.config";
    }
    return base + "/zarvi/registry";
}

bool reg_query(const char* key, const char* name, RegValue* out) {
    // Parses the whole file on every call. Names match without regard to case, and out may be null
    // to test existence.
    RegistryFile file = load_registry();
    Section* s = find_section(file, key);
    if (!s) return false;
    for (const Line& l : s->lines) {
        if (l.is_value && equal_nocase(l.name, name)) {
            if (out) *out = l.value;
            return true;
        }
    }
    return false;
}

namespace {

void put_value(RegistryFile& file, const char* key, const std::string& name, const RegValue& value) {
    Section* s = find_section(file, key);
    if (!s) {
        Section fresh;
        fresh.key = key;
        file.push_back(fresh);
        s = &file.back();
    }
    Line l;
    l.is_value = true;
    l.name = name;
    l.value = value;
    for (Line& existing : s->lines) {
        // A line naming the value, parsed or broken, is replaced in place, so the value keeps its
        // position.
        if (line_names(existing, name)) {
            existing = l;
            return;
        }
    }
    // Keep blank lines at the end of a section after the values.
    size_t at = s->lines.size();
    while (at > 0 && !s->lines[at - 1].is_value && s->lines[at - 1].raw.empty()) --at;
    // With lines A, blank, blank, at stops at 1 and the new value goes right after A.
    s->lines.insert(s->lines.begin() + static_cast<long>(at), l);
}

}  // namespace

bool reg_set(const char* key, const char* name, const RegValue& value) {
    return edit_registry([&](RegistryFile& file) {
        // reg_set always reports a change, so the file is rewritten even when the value is the
        // same.
        put_value(file, key, name, value);
        return true;
    });
}

bool reg_set_values(const char* key, const std::vector<RegNamedValue>& values) {
    return edit_registry([&](RegistryFile& file) {
        for (const RegNamedValue& v : values) put_value(file, key, v.name, v.value);
        // An empty list reports no change: nothing is written and the call returns true.
        return !values.empty();
    });
}

bool reg_delete_value(const char* key, const char* name) {
    // found separates a missing value from a successful delete. Only the first parsed line with
    // the name is removed, and a missing key or value returns false without rewriting.
    bool found = false;
    bool ok = edit_registry([&](RegistryFile& file) {
        Section* s = find_section(file, key);
        if (!s) return false;
        for (size_t i = 0; i < s->lines.size(); ++i) {
            if (s->lines[i].is_value && equal_nocase(s->lines[i].name, name)) {
                s->lines.erase(s->lines.begin() + static_cast<long>(i));
                found = true;
                return true;
            }
        }
        return false;
    });
    return ok && found;
}

std::vector<std::string> reg_value_names(const char* key) {
    std::vector<std::string> names;
    RegistryFile file = load_registry();
    if (Section* s = find_section(file, key)) {
        for (const Line& l : s->lines) {
            if (l.is_value) names.push_back(l.name);
        }
    }
    return names;
}

bool reg_get_dword(const char* key, const char* name, DWORD* out) {
    RegValue v;
    // The type is not checked: any value of one to four bytes is read low byte first, so hex:14,00
    // gives 20.
    if (!reg_query(key, name, &v) || v.data.size() > 4 || v.data.empty()) return false;
    DWORD d = 0;
    for (size_t i = 0; i < v.data.size(); ++i) d |= static_cast<DWORD>(v.data[i]) << (8 * i);
    *out = d;
    return true;
}

bool reg_get_string(const char* key, const char* name, std::string* out) {
    RegValue v;
    // Only REG_SZ values qualify; a dword or binary value of the same name returns false.
    if (!reg_query(key, name, &v) || v.type != REG_SZ) return false;
    *out = std::string(v.data.begin(), v.data.end());
    return true;
}

bool reg_get_binary(const char* key, const char* name, std::vector<uint8_t>* out) {
    RegValue v;
    if (!reg_query(key, name, &v)) return false;
    *out = v.data;
    return true;
}

bool reg_set_dword(const char* key, const char* name, DWORD value) {
    RegValue v;
    v.type = REG_DWORD;
    v.data = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
              static_cast<uint8_t>(value >> 24)};
    return reg_set(key, name, v);
}

bool reg_set_string(const char* key, const char* name, const std::string& value) {
    RegValue v;
    v.type = REG_SZ;
    v.data.assign(value.begin(), value.end());
    return reg_set(key, name, v);
}

bool reg_set_binary(const char* key, const char* name, const void* data, size_t size) {
    RegValue v;
    v.type = REG_BINARY;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    v.data.assign(p, p + size);
    return reg_set(key, name, v);
}
