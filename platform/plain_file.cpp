/*
 * Opens and reads files only when they are regular files reached without a symbolic link, and
 * reports refused names to a reporter installed by the program. open_regular classifies a refusal
 * from the open error or the opened file's type. read_regular_file builds on it to read a whole
 * file within a size limit, sorting the outcome into read, missing, refused or failed. The
 * group-shared helpers choose modes for new files and directories from the parent folder's
 * set-group-id bit. The only shared state is the process-wide reporter pointer.
 */
#include "platform/plain_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Process-wide, as the log it stands for.
FileRefusalReporter g_refusal_reporter = nullptr;

// Called after lstat, so a link shows as a link rather than as its target.
FileRefusal refusal_for_mode(mode_t mode) {
    if (S_ISREG(mode)) return FileRefusal::None;
    return S_ISLNK(mode) ? FileRefusal::Link : FileRefusal::NotRegular;
}

}  // namespace

const char* file_refusal_text(FileRefusal refusal) {
    switch (refusal) {
        case FileRefusal::None: return "no refusal";
        case FileRefusal::Link: return "a symbolic link, not a file";
        case FileRefusal::NotRegular: return "not a regular file";
        case FileRefusal::TooLarge: return "larger than such a file can be";
    }
    // Reached only for a value outside the enumerators.
    return "refused";
}

void set_file_refusal_reporter(FileRefusalReporter reporter) { g_refusal_reporter = reporter; }

void report_file_refusal(const std::string& path, FileRefusal refusal) {
    // None is never reported, so callers can pass any outcome straight through.
    if (refusal != FileRefusal::None && g_refusal_reporter)
        g_refusal_reporter(path, file_refusal_text(refusal));
}

int open_regular(const std::string& path, int flags, mode_t mode, FileRefusal* refusal) {
    FileRefusal local = FileRefusal::None;
    // Writing through why lets the rest of the function ignore whether the caller asked for the
    // reason.
    FileRefusal* why = refusal ? refusal : &local;
    *why = FileRefusal::None;
    // O_NONBLOCK keeps the open from waiting on a FIFO's other end; it is cleared once the file is
    // known to be regular.
    int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        int err = errno;
        // ELOOP is what O_NOFOLLOW says for a link; a FIFO opened for
        // writing without a reader says ENXIO.
        struct stat st;
        // Other errors, such as ENOENT, leave None, so callers can tell a refused name from an
        // ordinary failure.
        if ((err == ELOOP || err == ENXIO || err == EISDIR) && lstat(path.c_str(), &st) == 0)
            *why = refusal_for_mode(st.st_mode);
        // errno is restored because lstat may have changed it, and callers read it after the -1.
        errno = err;
        return -1;
    }
    struct stat st;
    // A directory, device or socket that did open ends up here; its descriptor is closed before
    // EINVAL is returned.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *why = FileRefusal::NotRegular;
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    int status = fcntl(fd, F_GETFL);
    // From here on, reads and writes block normally.
    if (status >= 0) fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

PlainRead read_regular_file(const std::string& path, size_t max_size, std::string* out,
                            FileRefusal* refusal) {
    FileRefusal local = FileRefusal::None;
    FileRefusal* why = refusal ? refusal : &local;
    out->clear();
    int fd = open_regular(path, O_RDONLY, 0, why);
    if (fd < 0) {
        // ENOTDIR also counts as missing: a directory part of the name is not a directory.
        if (*why != FileRefusal::None) return PlainRead::Refused;
        return errno == ENOENT || errno == ENOTDIR ? PlainRead::Missing : PlainRead::Failed;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return PlainRead::Failed;
    }
    // The size comes from the open descriptor, not the name, so the file checked is the file that
    // is read.
    if (static_cast<unsigned long long>(st.st_size) > max_size) {
        ::close(fd);
        *why = FileRefusal::TooLarge;
        return PlainRead::Refused;
    }
    // Bounded even if the file grows while we read; the buffer grows as
    // needed, so a small file costs no more than its size.
    const size_t expected = static_cast<size_t>(st.st_size) + 1;
    // One byte past the size lets the first pass see end of file: a 100-byte file with a 1 MB
    // limit gets 101 bytes, reads 100, then a read of 0 ends the loop.
    out->resize(expected < max_size ? expected : max_size);
    size_t done = 0;
    while (done < max_size) {
        // Doubling never passes max_size, and the loop stops there, so a file that grows during
        // the read is cut at the limit.
        if (done == out->size()) out->resize(out->size() * 2 < max_size ? out->size() * 2 : max_size);
        ssize_t n = ::read(fd, &(*out)[done], out->size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            out->clear();
            return PlainRead::Failed;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    // Trims the spare bytes so that out holds exactly what was read.
    out->resize(done);
    return PlainRead::Read;
}

bool is_real_directory(const std::string& path) {
    struct stat st;
    return !path.empty() && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace {

constexpr mode_t kGroupSharedFileMode = 0664;
constexpr mode_t kGroupSharedFolderMode = 02775;

// A bare name's parent is the current directory, and a name directly under the root has the root
// as its parent.
std::string parent_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool folder_is_group_shared(const std::string& directory) {
    struct stat st;
    // stat follows links, so a link to a group-shared folder counts as shared.
    return stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISGID);
}

void adopt_folder_mode(int fd, const std::string& directory) {
    if (folder_is_group_shared(directory)) fchmod(fd, kGroupSharedFileMode);
}

bool make_shared_directory(const std::string& path) {
    if (is_real_directory(path)) return true;
    bool shared = folder_is_group_shared(parent_of(path));
    // If mkdir fails, for example because the name appeared meanwhile, success depends on whether
    // a real directory now stands there.
    if (mkdir(path.c_str(), shared ? kGroupSharedFolderMode : 0777) != 0) return is_real_directory(path);
    // mkdir's mode passes through the umask; the group's rights must not.
    if (shared) chmod(path.c_str(), kGroupSharedFolderMode);
    return is_real_directory(path);
}
