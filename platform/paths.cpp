/*
 * Finds and prepares the program's data directory and offers small POSIX path helpers.
 * windows_directory takes a location from the environment through default_windows_directory,
 * refuses a non-directory already under that name, creates the missing levels with
 * make_directories and checks access; every failure gives an empty string with a reason. The other
 * helpers stand alone: joining and trimming strings, existence tests through stat (which follows
 * links), the running program's path from /proc/self/exe, and a writability test that makes and
 * removes a real file.
 */
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An unset variable and one set to an empty value both come back empty, and callers treat them
// alike.
std::string env_or_empty(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string default_windows_directory() {
    std::string dir = env_or_empty("ZARVI_WINDIR");
    if (!dir.empty()) return dir;
    std::string data_home = env_or_empty("XDG_DATA_HOME");
    // An empty XDG_DATA_HOME falls back to HOME. Without HOME either, the empty result becomes
    // windows_directory's error.
    if (data_home.empty()) {
        std::string home = env_or_empty("HOME");
        if (home.empty()) return std::string();
        data_home = home + "/.local/share";
    }
    return data_home + "/zarvi";
}

}  // namespace

std::string path_join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // Only '/' counts as a separator here, so a trailing backslash is kept and a '/' is still
    // added.
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string path_strip_one_separator(const std::string& path) {
    if (!path.empty() && (path.back() == '/' || path.back() == '\\')) {
        return path.substr(0, path.size() - 1);
    }
    return path;
}

bool directory_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool file_exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool make_directories(const std::string& path) {
    if (path.empty()) return false;
    if (directory_exists(path)) return true;
    // Tries each prefix ending before a '/', then the whole path: for /a/b that is /a, then /a/b.
    // Starting at 1 skips the empty prefix of an absolute path. EEXIST is tolerated in case
    // another process makes the same level in between.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            std::string part = path.substr(0, pos);
            if (!directory_exists(part) && mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // Checked again at the end, because an existing file at a level also gives EEXIST without any
    // directory resulting.
    return directory_exists(path);
}

std::string windows_directory(std::string* error) {
    std::string dir = default_windows_directory();
    if (dir.empty()) {
        if (error) *error = "cannot find the Windows directory: neither ZARVI_WINDIR nor HOME is set";
        return std::string();
    }
    // Our own files live there: a link planted under its name would send
    // the log and the personal bests wherever it points.
    struct stat st {};
    // lstat is used so that a link is seen as itself. A name that does not exist yet passes and is
    // created below.
    if (lstat(dir.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        if (error) *error = "the Windows directory " + dir + " is not a real folder (a link or a file)";
        return std::string();
    }
    if (!make_directories(dir)) {
        if (error) *error = "cannot create the Windows directory " + dir + ": " + std::strerror(errno);
        return std::string();
    }
    // All three rights are needed: X to reach the files inside, W to create them.
    if (access(dir.c_str(), R_OK | W_OK | X_OK) != 0) {
        if (error) *error = "cannot write to the Windows directory " + dir + ": " + std::strerror(errno);
        return std::string();
    }
    return dir;
}

std::string executable_path() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = '\0';
    return std::string(buf);
}

std::string executable_directory() {
    std::string exe = executable_path();
    size_t slash = exe.rfind('/');
    // The result is empty when the executable path could not be read, since there is no slash
    // then.
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

bool directory_is_writable(const std::string& path) {
    if (!directory_exists(path) || access(path.c_str(), R_OK | W_OK | X_OK) != 0) return false;
    // Each probe name carries the process id and the attempt number. A file left under the same
    // name is skipped by trying the next number, up to eight names.
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string probe = path_join(path, ".write-probe-" + std::to_string(getpid()) + "-" +
                                                std::to_string(attempt));
        // O_EXCL with O_NOFOLLOW means the call must create a new file itself, never open one
        // already under the name.
        int fd = open(probe.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        close(fd);
        unlink(probe.c_str());
        return true;
    }
    return false;
}
