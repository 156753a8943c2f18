// A lock that one process at a time holds, for as long as it runs: the
// first to take it is "the one", later ones learn that another holds it.
// The lock dies with its holder, so a crashed holder never blocks anybody.
#pragma once

#include <string>

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // Moving hands the lock over; assigning over a held lock releases it.
    InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    InstanceLock& operator=(InstanceLock&& other) noexcept;

    enum class Result { Taken, HeldElsewhere, Failed };
    // Takes the lock on the file at `path` (made when missing). Failed carries
    // a one-line reason in *error.
    Result try_take(const std::string& path, std::string* error = nullptr);
    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

// The machine's name (gethostname), for names of per-machine files; "host"
// when it cannot be had. Only characters safe in a file name.
std::string machine_name();
