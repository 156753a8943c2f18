// Folder listings and typed paths for the choosers.
#include "platform/folder_list.h"

#include "platform/file_patterns.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string lower(const std::string& s) {
    std::string out = s;
    // Lowers byte by byte with std::tolower. Multibyte UTF-8 letters are not folded.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool name_before(const FolderEntry& a, const FolderEntry& b) {
    if (a.is_folder != b.is_folder) return a.is_folder;
    const std::string la = lower(a.name), lb = lower(b.name);
    // Folders sort before files. Names equal apart from case fall back to byte order ("Readme"
    // before "readme"), so the order is strict and repeatable.
    return la != lb ? la < lb : a.name < b.name;
}

std::string home_folder() {
    const char* home = std::getenv("HOME");
    // HOME is used only when it is an absolute path, otherwise "/".
    return home && *home == '/' ? home : "/";
}

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string problem_for_errno(int err, const std::string& path) {
    switch (err) {
    case ENOENT: return "The folder " + quoted(path) + " does not exist (any more).";
    case ENOTDIR: return quoted(path) + " is not a folder.";
    case EACCES:
    case EPERM: return "You do not have permission to read the folder " + quoted(path) + ".";
    case ENAMETOOLONG: return "The path is too long.";
    default: return "The folder " + quoted(path) + " cannot be read: " + std::strerror(err) + ".";
    }
}

}  // namespace

std::string chooser_folder_problem(const std::string& path) {
    // The checks run in order: length, then stat (which follows links), then folder, then read and
    // search permission. An empty result means the folder can be listed.
    if (path.size() > kChooserMaxPath) return "The path is too long.";
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return problem_for_errno(errno, path);
    if (!S_ISDIR(st.st_mode)) return problem_for_errno(ENOTDIR, path);
    if (access(path.c_str(), R_OK | X_OK) != 0) return problem_for_errno(errno, path);
    return "";
}

FolderListing list_folder(const std::string& path, bool with_files, const std::string& patterns) {
    FolderListing listing;
    listing.error = chooser_folder_problem(path);
    if (!listing.error.empty()) return listing;
    // opendir can still fail after the checks, for instance if the folder changed in between, so
    // its errno is turned into a sentence too.
    DIR* dir = opendir(path.c_str());
    if (!dir) {
        listing.error = problem_for_errno(errno, path);
        return listing;
    }
    while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        // The leading-dot test also drops "." and "..".
        if (name.empty() || name[0] == '.') continue;
        // Avoids "//name" when listing the root.
        const std::string full = path == "/" ? "/" + name : path + "/" + name;
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;  // a dangling link, or gone meanwhile
        FolderEntry entry;
        entry.name = name;
        entry.is_folder = S_ISDIR(st.st_mode);
        // stat follows links, so a link to a folder is listed as a folder. Files must be regular
        // and match the patterns.
        if (!entry.is_folder && !(with_files && S_ISREG(st.st_mode) && file_name_matches_any(patterns, name)))
            continue;
        listing.entries.push_back(entry);
    }
    closedir(dir);
    std::sort(listing.entries.begin(), listing.entries.end(), name_before);
    // ok is set only after a full read and sort. Every early return leaves it false with error
    // set.
    listing.ok = true;
    return listing;
}

std::string chooser_resolve_path(const std::string& typed, const std::string& base) {
    std::string text = typed;
    // Spaces around a pasted path are never meant.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    size_t lead = text.find_first_not_of(" \t");
    text = lead == std::string::npos ? "" : text.substr(lead);
    // Only a bare "~" or a "~/" prefix is the home folder. "~name" stays relative to base.
    if (text == "~" || text.rfind("~/", 0) == 0) text = home_folder() + text.substr(1);
    // Example: typed " ../b/./c/ " with base "/home/a" becomes "/home/a/../b/./c/". The parts home
    // and a follow, ".." drops a, "." and empty parts are skipped, and the result is "/home/b/c".
    // A ".." at the root is dropped.
    if (text.empty() || text[0] != '/') text = base + "/" + text;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

std::string chooser_parent_folder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // "/a" and a path with no slash both give "/", while "/a/b" gives "/a".
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string chooser_existing_folder(const std::string& path) {
    std::string p = path.empty() ? home_folder() : path;
    // An empty path starts from home. Each step climbs one level, so "/x/y" tries "/x/y", then
    // "/x", then "/". The step cap only bounds the loop. If even "/" fails, home is tried once
    // more before falling back to "/".
    for (int steps = 0; steps < 4096; ++steps) {
        if (chooser_folder_problem(p).empty()) return p;
        if (p == "/") break;
        p = chooser_parent_folder(p);
    }
    const std::string home = home_folder();
    return chooser_folder_problem(home).empty() ? home : "/";
}
