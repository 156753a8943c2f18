// Sharing modes over open-file-description locks. See sharedfile.h for the
// marker layout; the comments here say why each step is where it is.
#include "platform/sharedfile.h"

#include "platform/plain_file.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

SharedFileState g_shared_files;

void reset_shared_file_state() { g_shared_files = SharedFileState{}; }

namespace {

constexpr off_t kLockBase = off_t(1) << 62;
constexpr off_t kReservedBytes = 16;

enum : unsigned {
    MARK_GUARD = 1u << 0,
    MARK_HAS_READ = 1u << 1,
    MARK_HAS_WRITE = 1u << 2,
    MARK_DENY_WRITE = 1u << 3,
    MARK_DENY_READ = 1u << 4,
};

constexpr int kMaxReopens = 8;
constexpr uint8_t kZeros[4096] = {};
constexpr int kMaxCreateRounds = 16;

// Markers of other handles that would make this open a sharing violation.
unsigned conflicting_markers(unsigned access, unsigned share) {
    unsigned mask = 0;
    if (access & FILE_ACCESS_READ) mask |= MARK_DENY_READ;
    if (access & FILE_ACCESS_WRITE) mask |= MARK_DENY_WRITE;
    if (!(share & FILE_SHARE_READ)) mask |= MARK_HAS_READ;
    if (!(share & FILE_SHARE_WRITE)) mask |= MARK_HAS_WRITE;
    return mask;
}

// Markers this handle advertises while it is open.
unsigned advertised_markers(unsigned access, unsigned share) {
    unsigned mask = 0;
    if (access & FILE_ACCESS_READ) mask |= MARK_HAS_READ;
    if (access & FILE_ACCESS_WRITE) mask |= MARK_HAS_WRITE;
    if (!(share & FILE_SHARE_WRITE)) mask |= MARK_DENY_WRITE;
    if (!(share & FILE_SHARE_READ)) mask |= MARK_DENY_READ;
    return mask;
}

struct flock ofd_request(short type, off_t start, off_t length) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);  // l_pid must be 0 for OFD requests
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = start;
    fl.l_len = length;
    return fl;
}

bool ofd_set(int fd, short type, off_t start, off_t length) {
    struct flock fl = ofd_request(type, start, length);
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

// True when another open file description holds any lock in the range.
// A failing query counts as a conflict: we cannot prove there is none.
bool others_hold(int fd, off_t start, off_t length) {
    struct flock fl = ofd_request(F_WRLCK, start, length);
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
    return fl.l_type != F_UNLCK;
}

// Calls visit(start, length) for each run of adjacent marker bits, so that
// neighbouring markers cost one lock call.
template <typename Visit>
bool for_each_marker_run(unsigned mask, Visit visit) {
    for (int bit = 0; bit < 5;) {
        if (!(mask & (1u << bit))) {
            ++bit;
            continue;
        }
        int end = bit;
        while (end < 5 && (mask & (1u << end))) ++end;
        if (!visit(kLockBase + bit, static_cast<off_t>(end - bit))) return false;
        bit = end;
    }
    return true;
}

uint64_t next_random() {
    uint64_t& s = g_shared_files.random_state;
    // A forked child must not jitter in step with its parent.
    if (s == 0 || g_shared_files.random_owner != getpid()) {
        g_shared_files.random_owner = getpid();
        struct timespec ts;
        clock_gettime(CLOCK_MONOTONIC, &ts);
        s = (static_cast<uint64_t>(getpid()) << 32) ^ static_cast<uint64_t>(ts.tv_nsec) ^
            static_cast<uint64_t>(ts.tv_sec) ^ 0x9E3779B97F4A7C15ull;
    }
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

int64_t monotonic_ms() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Yields a few times, then sleeps a random while that grows with the
// attempt, so that two contenders that backed off together drift apart.
void back_off(int attempt) {
    if (attempt < 4) {
        sched_yield();
        return;
    }
    int shift = attempt - 4 < 9 ? attempt - 4 : 9;
    long limit_us = 10L << shift;  // 10 us .. ~5 ms
    long delay_us = 1 + static_cast<long>(next_random() % static_cast<uint64_t>(limit_us));
    struct timespec ts = {0, delay_us * 1000};
    nanosleep(&ts, nullptr);
}

enum class GuardTry { Taken, Contended, Failed };

// A lock request refused because someone else holds the range, as opposed
// to a file system that cannot lock at all (waiting would never help).
GuardTry refused_or_failed() {
    return errno == EAGAIN || errno == EACCES || errno == EINTR ? GuardTry::Contended
                                                                : GuardTry::Failed;
}

// One attempt at the guard. A writable descriptor can take it exclusively in
// one call; a read-only one takes it shared and then looks for anyone else
// there (each contender takes before it looks, so two cannot both win).
GuardTry try_guard(int fd, bool writable) {
    if (writable) return ofd_set(fd, F_WRLCK, kLockBase, 1) ? GuardTry::Taken : refused_or_failed();
    if (!ofd_set(fd, F_RDLCK, kLockBase, 1)) return refused_or_failed();
    if (!others_hold(fd, kLockBase, 1)) return GuardTry::Taken;
    ofd_set(fd, F_UNLCK, kLockBase, 1);
    return GuardTry::Contended;
}

SharedError acquire_guard(int fd, bool writable) {
    int64_t deadline = monotonic_ms() + g_shared_files.guard_timeout_ms;
    for (int attempt = 0;; ++attempt) {
        GuardTry result = try_guard(fd, writable);
        if (result == GuardTry::Taken) return SharedError::None;
        if (result == GuardTry::Failed) return SharedError::IoError;
        if (monotonic_ms() >= deadline) return SharedError::Busy;
        back_off(attempt);
    }
}

void release_guard(int fd) { ofd_set(fd, F_UNLCK, kLockBase, 1); }

// Checks the other handles' markers and takes ours, all under the guard.
SharedError take_modes(int fd, bool writable, unsigned access, unsigned share) {
    SharedError guard = acquire_guard(fd, writable);
    if (guard != SharedError::None) return guard;
    bool conflict = !for_each_marker_run(conflicting_markers(access, share),
                                         [fd](off_t start, off_t length) {
                                             return !others_hold(fd, start, length);
                                         });
    if (conflict) {
        release_guard(fd);
        return SharedError::SharingViolation;
    }
    bool held = for_each_marker_run(advertised_markers(access, share),
                                    [fd](off_t start, off_t length) {
                                        return ofd_set(fd, F_RDLCK, start, length);
                                    });
    release_guard(fd);
    if (!held) {
        ofd_set(fd, F_UNLCK, kLockBase, kReservedBytes);
        return SharedError::IoError;
    }
    return SharedError::None;
}

void close_with_markers(int fd) {
    // Other descriptors of the same description (dup, fork) would otherwise
    // keep our modes alive after this close.
    ofd_set(fd, F_UNLCK, kLockBase, kReservedBytes);
    ::close(fd);
}

SharedError error_from_errno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR: return SharedError::NotFound;
        case EEXIST: return SharedError::Exists;
        case EACCES:
        case EPERM:
        case EROFS: return SharedError::AccessDenied;
        case ELOOP: return SharedError::NotRegular;
        case ENOSPC:
        case EDQUOT: return SharedError::DiskFull;
        case EISDIR:
        case EINVAL: return SharedError::Invalid;
        default: return SharedError::IoError;
    }
}

bool is_network_file_system(int fd) {
    struct statfs sfs;
    if (fstatfs(fd, &sfs) != 0) return false;
    switch (static_cast<unsigned long>(sfs.f_type)) {
        case 0x6969UL:      // NFS
        case 0x517BUL:      // SMB
        case 0xFF534D42UL:  // CIFS
        case 0xFE534D42UL:  // SMB2
            return true;
        default: return false;
    }
}

// Readers open read-only, except on network file systems, where a read-write
// descriptor keeps locks from staying on the client (delegations) and lets
// the guard be taken in one call. Never through a link, never a FIFO or a
// device: anyone who can write to the folder could plant one.
int open_descriptor(const std::string& path, unsigned access, FileRefusal* refusal) {
    if (access & FILE_ACCESS_WRITE) return open_regular(path, O_RDWR, 0, refusal);
    int fd = open_regular(path, O_RDONLY, 0, refusal);
    if (fd < 0 || !is_network_file_system(fd)) return fd;
    int rw = open_regular(path, O_RDWR, 0);
    if (rw < 0) return fd;
    ::close(fd);
    return rw;
}

SharedError refused_error(const std::string& path, FileRefusal refusal) {
    report_file_refusal(path, refusal);
    struct stat st;
    // A folder under a file's name was always an invalid request.
    if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return SharedError::Invalid;
    return SharedError::NotRegular;
}

bool descriptor_writable(int fd) { return (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR; }

bool same_file(int fd, const std::string& path) {
    struct stat by_fd, by_path;
    if (fstat(fd, &by_fd) != 0 || stat(path.c_str(), &by_path) != 0) return false;
    return by_fd.st_dev == by_path.st_dev && by_fd.st_ino == by_path.st_ino;
}

int open_existing(const std::string& path, unsigned access, unsigned share, SharedError* error) {
    for (int round = 0; round < kMaxReopens; ++round) {
        FileRefusal refusal = FileRefusal::None;
        int fd = open_descriptor(path, access, &refusal);
        if (fd < 0) {
            *error = refusal != FileRefusal::None ? refused_error(path, refusal)
                                                  : error_from_errno(errno);
            return -1;
        }
        SharedError taken = take_modes(fd, descriptor_writable(fd), access, share);
        if (taken != SharedError::None) {
            ::close(fd);
            *error = taken;
            return -1;
        }
        // A cooperating deleter needs an exclusive open, so once our markers
        // are held the name can no longer be taken from under us; check it
        // still names the inode we locked.
        if (same_file(fd, path)) return fd;
        close_with_markers(fd);
    }
    *error = SharedError::Busy;
    return -1;
}

std::string directory_of(const std::string& path);
// Whether the folder a path would live in is there (an ENOENT from linkat
// then means /proc is missing, not the folder).
bool directory_exists_at(const std::string& path) {
    struct stat st;
    return stat(directory_of(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string directory_of(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

size_t bytes_allowed(int64_t offset, int64_t file_size, size_t size);

// A new file before it has its name: nobody can open it yet. temp is its
// private name where O_TMPFILE could not be used.
struct Unnamed {
    int fd = -1;
    std::string temp;
};

void discard_unnamed(Unnamed* file) {
    if (file->fd >= 0) close_with_markers(file->fd);
    if (!file->temp.empty()) unlink(file->temp.c_str());
    file->fd = -1;
    file->temp.clear();
}

// The inode gets its modes (and its first bytes) before it gets its name,
// so nobody can open it in between or see it half written.
Unnamed make_with_tmpfile(const std::string& path, unsigned access, unsigned share,
                          SharedError* error, bool* unsupported) {
    Unnamed file;
    *unsupported = false;
    int fd = ::open(directory_of(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        int err = errno;
        if (err == EOPNOTSUPP || err == EISDIR || err == EINVAL) {
            *unsupported = true;
        } else {
            *error = error_from_errno(err);
        }
        return file;
    }
    adopt_folder_mode(fd, directory_of(path));
    SharedError taken = take_modes(fd, true, access, share);
    if (taken != SharedError::None) {
        close_with_markers(fd);
        *error = taken;
        return file;
    }
    file.fd = fd;
    return file;
}

std::string host_name() {
    char host[65] = {0};
    if (gethostname(host, sizeof host - 1) != 0) return "host";
    return host;
}

// Where O_TMPFILE is missing (NFS, CIFS): a private name nobody else opens,
// modes taken, then link() gives the real name (failing if it exists).
Unnamed make_with_temp_name(const std::string& path, unsigned access, unsigned share,
                            SharedError* error) {
    Unnamed file;
    char suffix[96];
    std::snprintf(suffix, sizeof suffix, "-%ld-%u-%08llx.tmp", static_cast<long>(getpid()),
                  ++g_shared_files.temp_counter,
                  static_cast<unsigned long long>(next_random() & 0xFFFFFFFFull));
    std::string temp = directory_of(path) + "/.sm-" + host_name() + suffix;
    int fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = error_from_errno(errno);
        return file;
    }
    adopt_folder_mode(fd, directory_of(path));
    SharedError taken = take_modes(fd, true, access, share);
    if (taken != SharedError::None) {
        close_with_markers(fd);
        unlink(temp.c_str());
        *error = taken;
        return file;
    }
    file.fd = fd;
    file.temp = temp;
    return file;
}

// The first bytes of a file nobody can see yet, as one write.
bool fill_unnamed(int fd, const void* data, size_t size, SharedError* error) {
    if (size == 0) return true;
    size_t allowed = bytes_allowed(0, 0, size);
    const auto* in = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < allowed) {
        ssize_t n = pwrite(fd, in + done, allowed - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = error_from_errno(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (done == size) return true;
    *error = SharedError::DiskFull;
    return false;
}

// Gives a new file its name; Exists when the name is taken. *unsupported:
// no /proc to name an O_TMPFILE descriptor by.
bool give_name(const Unnamed& file, const std::string& path, SharedError* error,
               bool* unsupported) {
    *unsupported = false;
    if (file.temp.empty()) {
        char proc_path[64];
        std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", file.fd);
        if (linkat(AT_FDCWD, proc_path, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        int err = errno;
        if (err == ENOENT && directory_exists_at(path)) *unsupported = true;
        *error = error_from_errno(err);
        return false;
    }
    if (link(file.temp.c_str(), path.c_str()) == 0) return true;
    int err = errno;
    struct stat st;
    // A retransmitted link over NFS reports EEXIST for our own success.
    if (err == EEXIST && fstat(file.fd, &st) == 0 && st.st_nlink == 2 && same_file(file.fd, path))
        return true;
    *error = error_from_errno(err);
    return false;
}

Unnamed make_unnamed(const std::string& path, unsigned access, unsigned share,
                     SharedError* error) {
    bool unsupported = g_shared_files.force_temp_name_create;
    Unnamed file;
    if (!unsupported) file = make_with_tmpfile(path, access, share, error, &unsupported);
    if (file.fd >= 0 || !unsupported) return file;
    return make_with_temp_name(path, access, share, error);
}

int create_new(const std::string& path, unsigned access, unsigned share, SharedError* error,
               const void* data = nullptr, size_t size = 0) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        Unnamed file = make_unnamed(path, access, share, error);
        if (file.fd < 0) return -1;
        bool unsupported = false;
        if (fill_unnamed(file.fd, data, size, error) &&
            give_name(file, path, error, &unsupported)) {
            if (!file.temp.empty()) unlink(file.temp.c_str());
            return file.fd;
        }
        discard_unnamed(&file);
        if (!unsupported) return -1;
        g_shared_files.force_temp_name_create = true;
    }
    return -1;
}

// Open, or create when missing; a name that appears between the two is
// simply opened on the next round.
int open_or_create(const std::string& path, unsigned access, unsigned share, SharedError* error) {
    for (int round = 0; round < kMaxCreateRounds; ++round) {
        int fd = open_existing(path, access, share, error);
        if (fd >= 0 || *error != SharedError::NotFound) return fd;
        fd = create_new(path, access, share, error);
        if (fd >= 0 || *error != SharedError::Exists) return fd;
    }
    *error = SharedError::Busy;
    return -1;
}

bool valid_modes(unsigned access, unsigned share) {
    return access >= FILE_ACCESS_READ && access <= FILE_ACCESS_READ_WRITE &&
           share <= FILE_SHARE_READ_WRITE;
}

}  // namespace

const char* shared_error_text(SharedError error) {
    switch (error) {
        case SharedError::None: return "no error";
        case SharedError::NotFound: return "no such file or directory";
        case SharedError::Exists: return "already exists";
        case SharedError::SharingViolation: return "in use by another program";
        case SharedError::Busy: return "busy";
        case SharedError::AccessDenied: return "access denied";
        case SharedError::Invalid: return "invalid request";
        case SharedError::IoError: return "input/output error";
        case SharedError::NotRegular: return "not a regular file (a link, FIFO or device)";
        case SharedError::DiskFull: return "no space left on the disk";
    }
    return "unknown error";
}

bool shared_error_is_transient(SharedError error) {
    return error == SharedError::SharingViolation || error == SharedError::Busy;
}

bool shared_modes_compatible(unsigned a1, unsigned s1, unsigned a2, unsigned s2) {
    return (a2 & ~s1) == 0 && (a1 & ~s2) == 0;
}

SharedFile shared_open(const std::string& path, unsigned access, unsigned share,
                       Disposition disposition, SharedError* error) {
    SharedError local = SharedError::None;
    SharedError* err = error ? error : &local;
    *err = SharedError::None;
    if (!valid_modes(access, share) || path.empty()) {
        *err = SharedError::Invalid;
        return SharedFile();
    }
    bool truncate = disposition == Disposition::CreateAlways;
    if (truncate && !(access & FILE_ACCESS_WRITE)) {
        *err = SharedError::Invalid;
        return SharedFile();
    }
    int fd = -1;
    switch (disposition) {
        case Disposition::OpenExisting: fd = open_existing(path, access, share, err); break;
        case Disposition::CreateNew: fd = create_new(path, access, share, err); break;
        case Disposition::CreateAlways:
        case Disposition::OpenAlways: fd = open_or_create(path, access, share, err); break;
    }
    if (fd < 0) return SharedFile();
    // Only now that our modes are held: a refused open never truncates.
    if (truncate && ftruncate(fd, 0) != 0) {
        *err = error_from_errno(errno);
        close_with_markers(fd);
        return SharedFile();
    }
    *err = SharedError::None;
    return SharedFile(fd);
}

SharedFile::~SharedFile() { close(); }

SharedFile::SharedFile(SharedFile&& other) noexcept : fd_(other.fd_), error_(other.error_) {
    other.fd_ = -1;
}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = other.fd_;
        error_ = other.error_;
        other.fd_ = -1;
    }
    return *this;
}

void SharedFile::close() {
    if (fd_ < 0) return;
    close_with_markers(fd_);
    fd_ = -1;
}

bool SharedFile::failed(int err) {
    error_ = error_from_errno(err);
    return false;
}

long SharedFile::read(void* buffer, size_t size) {
    if (fd_ < 0) return -1;
    size_t done = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    while (done < size) {
        ssize_t n = ::read(fd_, out + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            failed(errno);
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

namespace {

void read_fault_from_environment() {
    if (g_shared_files.fault_from_environment_read) return;
    g_shared_files.fault_from_environment_read = true;
    const char* text = std::getenv("ZARVI_FAULT_WRITE");
    if (text && *text) parse_write_fault(text, &g_shared_files.fault);
}

// Counts one write and says how many of its bytes (starting at offset of
// a file of size bytes) may go through: all of them unless a fault strikes.
size_t bytes_allowed(int64_t offset, int64_t file_size, size_t size) {
    read_fault_from_environment();
    uint64_t number = ++g_shared_files.writes;
    const WriteFault& fault = g_shared_files.fault;
    bool strikes = fault.kind != WriteFaultKind::None &&
                   (number == fault.at_write ||
                    (fault.kind == WriteFaultKind::DiskFullFrom && number > fault.at_write));
    if (!strikes) return size;
    if (fault.kind == WriteFaultKind::Kill) {
        raise(SIGKILL);
        _exit(137);
    }
    std::fprintf(stderr, "injected fault: disk full at write %llu\n",
                 static_cast<unsigned long long>(number));
    // A full disk still takes the bytes over blocks the file already has,
    // and the disk filled up half way through the rest.
    int64_t within = std::clamp<int64_t>(file_size - offset, 0, static_cast<int64_t>(size));
    return static_cast<size_t>(within + (static_cast<int64_t>(size) - within) / 2);
}

}  // namespace

bool parse_write_fault(const std::string& text, WriteFault* fault) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::string kind = text.substr(0, colon);
    char* end = nullptr;
    unsigned long long n = std::strtoull(text.c_str() + colon + 1, &end, 10);
    if (n == 0 || !end || *end != '\0') return false;
    if (kind == "enospc") {
        fault->kind = WriteFaultKind::DiskFullOnce;
    } else if (kind == "full") {
        fault->kind = WriteFaultKind::DiskFullFrom;
    } else if (kind == "kill") {
        fault->kind = WriteFaultKind::Kill;
    } else {
        return false;
    }
    fault->at_write = n;
    return true;
}

bool SharedFile::write(const void* data, size_t size) {
    if (fd_ < 0) return false;
    off_t at = lseek(fd_, 0, SEEK_CUR);
    if (at < 0) return failed(errno);
    size_t allowed = bytes_allowed(at, this->size(), size);
    size_t done = 0;
    const auto* in = static_cast<const uint8_t*>(data);
    while (done < allowed) {
        ssize_t n = ::write(fd_, in + done, allowed - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed(errno);
        if (n == 0) return failed(EIO);
        done += static_cast<size_t>(n);
    }
    return done == size || failed(ENOSPC);
}

bool SharedFile::append_at(int64_t at, const void* data, size_t size) {
    if (fd_ < 0 || at < 0) return false;
    if (seek(at) && write(data, size)) return true;
    SharedError why = error_;
    // What did get written is cut off again; the record is written whole
    // or not at all.
    if (ftruncate(fd_, static_cast<off_t>(at)) != 0) failed(errno);
    error_ = why;
    return false;
}

bool SharedFile::seek(int64_t offset) {
    if (fd_ < 0 || offset < 0) return false;
    return lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

int64_t SharedFile::seek_end() {
    if (fd_ < 0) return -1;
    return lseek(fd_, 0, SEEK_END);
}

int64_t SharedFile::position() const {
    if (fd_ < 0) return -1;
    return lseek(fd_, 0, SEEK_CUR);
}

int64_t SharedFile::size() const {
    struct stat st;
    if (fd_ < 0 || fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

bool SharedFile::extend_to(int64_t target) {
    int64_t current = size();
    if (current < 0) return false;
    if (current >= target) return true;
    int64_t old_size = current;
    bool whole = bytes_allowed(current, current, static_cast<size_t>(target - current)) ==
                 static_cast<size_t>(target - current);
    if (!whole) error_ = SharedError::DiskFull;
    while (whole && current < target) {
        size_t chunk = static_cast<size_t>(
            target - current < int64_t(sizeof kZeros) ? target - current : int64_t(sizeof kZeros));
        ssize_t n = pwrite(fd_, kZeros, chunk, static_cast<off_t>(current));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed(n < 0 ? errno : EIO);
            whole = false;
            break;
        }
        current += n;
    }
    if (whole) return true;
    // Part of a padding is no use to anyone.
    if (ftruncate(fd_, static_cast<off_t>(old_size)) != 0) return false;
    return false;
}

bool SharedFile::truncate(int64_t target) {
    if (fd_ < 0 || target < 0) return false;
    return ftruncate(fd_, static_cast<off_t>(target)) == 0;
}

bool shared_delete(const std::string& path, SharedError* error) {
    SharedError local = SharedError::None;
    SharedError* err = error ? error : &local;
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE, Disposition::OpenExisting, err);
    if (!file) return false;
    if (unlink(path.c_str()) != 0) {
        *err = error_from_errno(errno);
        return false;
    }
    return true;
}

// A link counts: whatever stands under the name keeps us from making it.
bool shared_file_exists(const std::string& path) {
    struct stat st;
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

SharedFile shared_create_filled(const std::string& path, unsigned access, unsigned share,
                                const void* data, size_t size, SharedError* error) {
    SharedError local = SharedError::None;
    SharedError* err = error ? error : &local;
    *err = SharedError::None;
    if (!valid_modes(access, share) || !(access & FILE_ACCESS_WRITE) || path.empty()) {
        *err = SharedError::Invalid;
        return SharedFile();
    }
    int fd = create_new(path, access, share, err, data, size);
    if (fd < 0) return SharedFile();
    SharedFile file(fd);
    file.seek(static_cast<int64_t>(size));
    return file;
}

bool shared_create_zero_filled(const std::string& path, int64_t size) {
    if (size < 0) return false;
    std::vector<uint8_t> zeros(static_cast<size_t>(size), 0);
    SharedError error = SharedError::None;
    SharedFile file = shared_create_filled(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, zeros.data(),
                                           zeros.size(), &error);
    // Another program got there first: its file is the one everybody uses.
    return file || error == SharedError::Exists;
}

bool shared_replace_whole(const std::string& path, const void* data, size_t size,
                          SharedError* error, const OldFileOpener& open_old) {
    SharedError local = SharedError::None;
    SharedError* err = error ? error : &local;
    *err = SharedError::None;
    Unnamed file = make_unnamed(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, err);
    if (file.fd < 0) return false;
    if (!fill_unnamed(file.fd, data, size, err)) {
        discard_unnamed(&file);
        return false;
    }
    for (int round = 0; round < kMaxCreateRounds; ++round) {
        bool unsupported = false;
        if (give_name(file, path, err, &unsupported)) {
            discard_unnamed(&file);  // the name keeps the file
            *err = SharedError::None;
            return true;
        }
        if (*err != SharedError::Exists) break;
        // The old file goes only once nobody has it open.
        SharedError removed = SharedError::None;
        SharedFile old = open_old ? open_old(path, &removed)
                                  : shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_NONE,
                                                Disposition::OpenExisting, &removed);
        if (!old && removed == SharedError::NotFound) continue;
        if (!old) {
            *err = removed;
            break;
        }
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            *err = error_from_errno(errno);
            break;
        }
    }
    discard_unnamed(&file);
    return false;
}

// ---- Mounts whose locks stay on one machine ----

namespace {

// mountinfo escapes blanks and a few other bytes as \ooo.
std::string unescape_mount_field(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char* d = field.c_str() + i + 1;
            if (d[0] >= '0' && d[0] <= '7' && d[1] >= '0' && d[1] <= '7' && d[2] >= '0' &&
                d[2] <= '7') {
                out += static_cast<char>(((d[0] - '0') << 6) | ((d[1] - '0') << 3) | (d[2] - '0'));
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool path_is_under(const std::string& path, const std::string& mount_point) {
    if (mount_point == "/") return !path.empty() && path[0] == '/';
    if (path.compare(0, mount_point.size(), mount_point) != 0) return false;
    return path.size() == mount_point.size() || path[mount_point.size()] == '/';
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

struct MountLine {
    std::string mount_point, fs_type;
    std::vector<std::string> options;  // per-mount and super-block options together
};

bool parse_mount_line(const std::string& line, MountLine* out) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (in >> field) fields.push_back(field);
    size_t dash = 6;
    while (dash < fields.size() && fields[dash] != "-") ++dash;
    if (fields.size() < 6 || dash + 1 >= fields.size()) return false;
    out->mount_point = unescape_mount_field(fields[4]);
    out->fs_type = fields[dash + 1];
    out->options = split(fields[5], ',');
    if (dash + 3 < fields.size()) {
        for (const std::string& option : split(fields[dash + 3], ',')) out->options.push_back(option);
    }
    return true;
}

bool has_option(const MountLine& mount, const char* option) {
    for (const std::string& o : mount.options) {
        if (o == option) return true;
    }
    return false;
}

LockReachReport judge_mount(const MountLine& mount) {
    LockReachReport report;
    report.fs_type = mount.fs_type;
    report.mount_point = mount.mount_point;
    const std::string& type = mount.fs_type;
    if (type == "nfs" || type == "nfs4") {
        for (const char* option : {"nolock", "local_lock=posix", "local_lock=all"}) {
            if (has_option(mount, option)) {
                report.reach = LockReach::ThisMachine;
                report.reason = option;
            }
        }
    } else if (type == "cifs" || type == "smb3" || type == "smbfs") {
        for (const char* option : {"nobrl", "nolock"}) {
            if (has_option(mount, option)) {
                report.reach = LockReach::ThisMachine;
                report.reason = option;
            }
        }
    } else if (type == "fuse" || type.compare(0, 5, "fuse.") == 0) {
        report.reach = LockReach::Unknown;
        report.reason = "FUSE file system";
    }
    return report;
}

}  // namespace

LockReachReport lock_reach_from_mountinfo(const std::string& mountinfo,
                                          const std::string& resolved_path) {
    MountLine best;
    bool found = false;
    std::istringstream in(mountinfo);
    std::string line;
    while (std::getline(in, line)) {
        MountLine mount;
        if (!parse_mount_line(line, &mount) || !path_is_under(resolved_path, mount.mount_point))
            continue;
        // Later lines mount over earlier ones at the same place.
        if (!found || mount.mount_point.size() >= best.mount_point.size()) {
            best = mount;
            found = true;
        }
    }
    if (!found) return LockReachReport{};
    return judge_mount(best);
}

LockReachReport shared_folder_lock_reach(const std::string& path) {
    char resolved[PATH_MAX];
    std::string where = realpath(path.c_str(), resolved) ? std::string(resolved) : path;
    std::ifstream file("/proc/self/mountinfo");
    if (!file) return LockReachReport{};
    std::stringstream text;
    text << file.rdbuf();
    return lock_reach_from_mountinfo(text.str(), where);
}
