// File name patterns.
#include "platform/file_patterns.h"

#include <cstdint>

namespace {

// Code points of UTF-8 text, ASCII letters folded to lower case; bytes
// that are not UTF-8 stand for themselves.
std::u32string folded(const std::string& s) {
    // Decodes the lead byte, then 1 to 3 continuation bytes. For 0xC3 0x89: extra is 1, code is
    // 0xC3 & 0x1F = 3, then (3 << 6) | 0x09 = 0xC9, which is not folded since only 'A'..'Z' are. A
    // lead of 0x80..0xBF or 0xF8 and up has extra 0 and stands for itself. A sequence cut short
    // keeps only its lead byte, and the bytes after it are read again on their own.
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0xF8) extra = 0;
        uint32_t code = extra ? (lead & (0x3Fu >> extra)) : lead;
        size_t j = i + 1;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= s.size() || (static_cast<unsigned char>(s[j]) & 0xC0) != 0x80) {
                extra = -1;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(s[j]) & 0x3Fu);
        }
        if (extra < 0) {
            code = lead;
            j = i + 1;
        }
        if (code >= 'A' && code <= 'Z') code += 'a' - 'A';
        out.push_back(code);
        i = j;
    }
    return out;
}

// Only spaces and tabs are trimmed. An all-blank string becomes empty.
std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool file_name_matches(const std::string& pattern_text, const std::string& name_text) {
    const std::u32string p = folded(pattern_text);
    const std::u32string n = folded(name_text);
    // The usual greedy walk: remember the last '*' and where it started
    // matching, and let it take one more character on a mismatch.
    size_t pi = 0, ni = 0;
    size_t star = std::u32string::npos, star_n = 0;
    while (ni < n.size()) {
        // Comparison is by code point, so '?' takes one whole UTF-8 character, not one byte.
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++pi;
            ++ni;
        } else if (pi < p.size() && p[pi] == U'*') {
            star = pi++;
            star_n = ni;
        } else if (star != std::u32string::npos) {
            // Backtracking lets the last '*' take one more name character and retries the pattern
            // just after it. Earlier stars stay fixed.
            pi = star + 1;
            ni = ++star_n;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == U'*') ++pi;
    // Trailing stars were skipped just above, so they match an empty rest.
    if (pi == p.size()) return true;
    // "*.*" means every file, also those without a dot, as users expect.
    return p.substr(pi) == U".*" && pi > 0 && p[pi - 1] == U'*';
}

bool file_name_matches_any(const std::string& patterns, const std::string& name) {
    size_t start = 0;
    // Using <= visits an empty piece after a trailing ';'. That piece is skipped, as is the single
    // empty piece of an empty list.
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        if (end == std::string::npos) end = patterns.size();
        const std::string one = trimmed(patterns.substr(start, end - start));
        if (!one.empty() && file_name_matches(one, name)) return true;
        start = end + 1;
    }
    return false;
}

std::vector<FileFilter> file_filters_from_string(const std::string& text) {
    std::vector<FileFilter> filters;
    if (text.empty()) return filters;
    // For "Records|*.dat|" the separator is '|', and the parts are "Records" and "*.dat". The
    // final separator ends the loop without an empty extra part, and an odd last part is left out
    // by i + 1 < size.
    const char sep = text.back();
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (size_t i = 0; i + 1 < parts.size(); i += 2) filters.push_back({parts[i], parts[i + 1]});
    return filters;
}
