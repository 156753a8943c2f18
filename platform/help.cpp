/*
 * Finds an HTML help book and opens a page of it for a context number with the desktop opener.
 * open_help lowercases the help file's base name to get the book name. find_help_folder looks for
 * share/doc/<book>/index.html in the executable's directory and up to four parents, then for
 * doc/<book> under each XDG data directory. help_url picks the first page in name order that
 * carries an id or name "context-N", falls back to index.html, and builds a percent-encoded file
 * URL.
 */
#include "platform/help.h"

#include "platform/paths.h"
#include "platform/process.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr int kLevelsUp = 4;  // libexec/xscreensaver/prog is two below the prefix

std::string parent_directory(const std::string& dir) {
    size_t slash = dir.find_last_of('/');
    // The parent of "/x" is "/". A name without a slash, and "/" itself, give an empty string,
    // which ends the upward search.
    if (slash == std::string::npos || slash == 0) return slash == 0 && dir.size() > 1 ? "/" : std::string();
    return dir.substr(0, slash);
}

bool is_book(const std::string& folder) { return file_exists(path_join(folder, "index.html")); }

std::vector<std::string> xdg_data_dirs() {
    const char* env = std::getenv("XDG_DATA_DIRS");
    // When XDG_DATA_DIRS is unset or empty, the standard XDG default list is used. Empty entries
    // are skipped.
    std::string list = env && *env ? env : "/usr/local/share:/usr/share";
    std::vector<std::string> dirs;
    std::stringstream in(list);
    std::string dir;
    while (std::getline(in, dir, ':')) {
        if (!dir.empty()) dirs.push_back(dir);
    }
    return dirs;
}

std::vector<std::string> html_pages(const std::string& folder) {
    std::vector<std::string> pages;
    DIR* d = opendir(folder.c_str());
    // A folder that cannot be opened has no pages. The names are sorted so that the search order
    // is fixed.
    if (!d) return pages;
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".html") == 0) pages.push_back(name);
    }
    closedir(d);
    std::sort(pages.begin(), pages.end());
    return pages;
}

bool page_has_anchor(const std::string& path, const std::string& anchor) {
    std::ifstream in(path, std::ios::binary);
    // The whole file is searched as plain text. A file that cannot be read gives empty text, so no
    // match.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find("id=\"" + anchor + "\"") != std::string::npos ||
           text.find("name=\"" + anchor + "\"") != std::string::npos;
}

// Percent-encodes what a file URL cannot carry as it is.
std::string file_url(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // A space, 0x20, becomes "%20".
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::string book_of(const std::string& help_file) {
    // find_last_of returns npos when there is no separator, and npos+1 wraps to 0, so the whole
    // string is used. "Dir\\Game.HLP" becomes "game". A name that begins with its only dot keeps
    // that dot.
    std::string name = help_file.substr(help_file.find_last_of("/\\") + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

}  // namespace

std::string find_help_folder(const std::string& book, const std::string& start_dir) {
    std::string dir = start_dir;
    // The loop visits five directories in all: the start directory and four parents.
    for (int level = 0; level <= kLevelsUp && !dir.empty(); ++level) {
        std::string folder = path_join(dir, "share/doc/" + book);
        if (is_book(folder)) return folder;
        if (dir == "/") break;
        dir = parent_directory(dir);
    }
    for (const std::string& data : xdg_data_dirs()) {
        std::string folder = path_join(data, "doc/" + book);
        if (is_book(folder)) return folder;
    }
    return std::string();
}

std::string find_help_folder(const std::string& book) { return find_help_folder(book, executable_directory()); }

std::string help_page_for_context(const std::string& folder, unsigned context) {
    std::string anchor = "context-" + std::to_string(context);
    for (const std::string& page : html_pages(folder)) {
        if (page_has_anchor(path_join(folder, page), anchor)) return page;
    }
    return std::string();
}

std::string help_url(const std::string& folder, unsigned context) {
    std::string page = help_page_for_context(folder, context);
    if (page.empty()) return file_url(path_join(folder, "index.html"));
    // The fragment is added after encoding, so its '#' stays unescaped.
    return file_url(path_join(folder, page)) + "#context-" + std::to_string(context);
}

bool open_help(const std::string& help_file, unsigned context, std::string* error) {
    std::string book = book_of(help_file);
    std::string folder = find_help_folder(book);
    if (folder.empty()) {
        if (error) *error = "cannot find the help pages (share/doc/" + book + "/index.html)";
        return false;
    }
    std::string url = help_url(folder, context);
    // The URL is opened only after a book folder has been found. Each failure fills error only
    // when error is non-null.
    if (!open_with_desktop(url)) {
        if (error) *error = "cannot start xdg-open to show " + url;
        return false;
    }
    return true;
}
