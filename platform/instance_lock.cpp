/*
 * Takes an exclusive lock on the first byte of a file through an open-file-description lock and
 * keeps the descriptor open while held; closing it in release, the destructor or a move-assignment
 * drops the lock. try_take releases any earlier hold first. machine_name gives a file-name-safe
 * host name.
 */
#include "platform/instance_lock.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

InstanceLock::~InstanceLock() { release(); }

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

InstanceLock::Result InstanceLock::try_take(const std::string& path, std::string* error) {
    release();
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return Result::Failed;
    }
    // An open-file-description lock: it belongs to this open, so a second
    // take in the same process is refused too, and it ends with the process.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    if (fcntl(fd, F_OFD_SETLK, &fl) != 0) {
        int err = errno;
        close(fd);
        // EAGAIN or EACCES mean a conflicting lock exists; any other error is a real failure.
        if (err == EAGAIN || err == EACCES) return Result::HeldElsewhere;
        if (error) *error = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Taken;
}

void InstanceLock::release() {
    if (fd_ < 0) return;
    close(fd_);  // drops the lock
    fd_ = -1;
}

std::string machine_name() {
    char host[256] = {};
    // One byte is kept back so the array stays zero-terminated even if the name is cut short.
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') return "host";
    std::string name;
    for (const char* p = host; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        name += (std::isalnum(c) || c == '-' || c == '.' || c == '_') ? static_cast<char>(c) : '_';
    }
    return name;
}
