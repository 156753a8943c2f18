// Shared files: opens with an access, a sharing mode and a disposition, with
// the sharing rule enforced between processes (and between machines on file
// systems whose byte-range locks reach the server).
//
// A new open succeeds only when it is compatible with every handle already
// open on the file: their sharing modes allow its access, and its sharing
// mode allows their access. Each handle advertises what it has and what it
// denies as shared open-file-description locks on marker bytes at 2^62; that
// byte layout is part of the file format of every program using it:
//
//   2^62 + 0   guard       exclusive, only inside an open
//   2^62 + 1   HasRead     shared, while open, if the access has read
//   2^62 + 2   HasWrite    shared, if the access has write
//   2^62 + 3   DenyWrite   shared, if the sharing mode does not allow write
//   2^62 + 4   DenyRead    shared, if the sharing mode does not allow read
//   2^62 + 5..15           reserved, released with the rest at close
//
// The locks are advisory: programs outside this protocol are not held back.
// Never keep a handle across fork().
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

static_assert(sizeof(off_t) == 8, "shared files need 64-bit file offsets");

enum : unsigned {
    FILE_ACCESS_READ = 1,
    FILE_ACCESS_WRITE = 2,
    FILE_ACCESS_READ_WRITE = 3,
};

// What others may do while a handle is open.
enum : unsigned {
    FILE_SHARE_NONE = 0,
    FILE_SHARE_READ = 1,
    FILE_SHARE_WRITE = 2,
    FILE_SHARE_READ_WRITE = 3,
};

enum class Disposition {
    OpenExisting,  // fails when the file does not exist
    CreateNew,     // fails when the file exists
    CreateAlways,  // creates, or truncates an existing file (needs write access)
    OpenAlways,    // opens, creating the file when it does not exist
};

enum class SharedError {
    None,
    NotFound,          // the file (or its directory) does not exist
    Exists,            // CreateNew on an existing name
    SharingViolation,  // another handle's modes exclude this open
    Busy,              // the guard stayed taken longer than the guard timeout
    AccessDenied,      // permissions, read-only file system
    Invalid,           // bad arguments (no access, truncation without write)
    IoError,           // anything else
    NotRegular,        // a link, FIFO, socket or device stands under the name
    DiskFull,          // no space left (or the quota is used up)
};

const char* shared_error_text(SharedError error);

// An open shared file. Moving transfers ownership; the destructor closes.
class SharedFile {
public:
    SharedFile() = default;
    ~SharedFile();
    SharedFile(SharedFile&& other) noexcept;
    SharedFile& operator=(SharedFile&& other) noexcept;
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    explicit operator bool() const { return valid(); }

    // Releases the markers, then closes the descriptor.
    void close();

    // Reads up to size bytes at the current position; returns the count read
    // (short at the end of the file), or -1 on an error.
    long read(void* buffer, size_t size);
    // Writes all size bytes at the current position; false on any error.
    bool write(const void* data, size_t size);
    // Writes a whole record at offset at (at most the file's size), as one
    // write. When it cannot be completed the file is cut back to at, so a
    // full disk never leaves half a record at the end.
    bool append_at(int64_t at, const void* data, size_t size);
    // Why the last read or write failed.
    SharedError error() const { return error_; }
    bool seek(int64_t offset);
    // Moves to the end; returns the new position, or -1.
    int64_t seek_end();
    int64_t position() const;
    int64_t size() const;
    // Extends the file with zero bytes up to size (never shortens it).
    bool extend_to(int64_t size);
    bool truncate(int64_t size);

private:
    friend SharedFile shared_open(const std::string&, unsigned, unsigned, Disposition,
                                  SharedError*);
    friend SharedFile shared_create_filled(const std::string&, unsigned, unsigned, const void*,
                                           size_t, SharedError*);
    explicit SharedFile(int fd) : fd_(fd) {}
    bool failed(int err);
    int fd_ = -1;
    SharedError error_ = SharedError::None;
};

// Opens path with the given access, sharing mode and disposition. On failure
// returns an invalid handle and, when error is given, the reason.
SharedFile shared_open(const std::string& path, unsigned access, unsigned share,
                       Disposition disposition, SharedError* error = nullptr);

// True for failures that go away when other handles close (worth retrying).
bool shared_error_is_transient(SharedError error);

// Deletes a file that no other handle has open (an exclusive open, then the
// unlink); fails with SharingViolation while anyone has it open.
bool shared_delete(const std::string& path, SharedError* error = nullptr);

// Whether something exists under path.
bool shared_file_exists(const std::string& path);

// Creates path as a new file (CreateNew) whose first size bytes are data,
// all written before the file gets its name: nobody ever sees it empty or
// half written, and a full disk leaves no file at all. The handle is left
// at the end of the data.
SharedFile shared_create_filled(const std::string& path, unsigned access, unsigned share,
                                const void* data, size_t size, SharedError* error = nullptr);

// Creates path as a new file (write, others may read) of size zero bytes.
// A file that is there already is left as it is and counts as success: the
// one another program made first is the one everybody uses.
bool shared_create_zero_filled(const std::string& path, int64_t size);

// Puts a whole new file under path in place of the one there: the new one
// is written under no name, the old one deleted once nobody has it open,
// and the new one given the name. Readers see the old file, no file for a
// moment, or the new one; never a half-written one.
// open_old opens the old file keeping everybody else out (read and write,
// others may do nothing); by default it tries once, a program with a
// message loop passes its waiting open.
using OldFileOpener = std::function<SharedFile(const std::string& path, SharedError* error)>;
bool shared_replace_whole(const std::string& path, const void* data, size_t size,
                          SharedError* error = nullptr, const OldFileOpener& open_old = nullptr);

// Whether two of our compatibility rules allow a second open: the existing
// handle (access a1, share s1) and the new one (a2, s2).
bool shared_modes_compatible(unsigned a1, unsigned s1, unsigned a2, unsigned s2);

// Where byte-range locks on a folder's files are seen.
enum class LockReach {
    Everywhere,    // a local file system, or a network one that sends locks to the server
    ThisMachine,   // a network mount whose locks stay on this machine (nolock, nobrl, ...)
    Unknown,       // a FUSE client: locks may or may not reach the server
};
struct LockReachReport {
    LockReach reach = LockReach::Everywhere;
    std::string fs_type;      // "nfs4", "cifs", "fuse.sshfs", ...
    std::string mount_point;  // where that file system is mounted
    std::string reason;       // why locks stay local ("nolock", "nobrl", ...)
};

// Looks up the mount that holds path (resolved) in /proc/self/mountinfo.
LockReachReport shared_folder_lock_reach(const std::string& path);
// The same from a given mountinfo text, for a path already resolved.
LockReachReport lock_reach_from_mountinfo(const std::string& mountinfo,
                                          const std::string& resolved_path);

// Fault injection for tests: the Nth write of shared files (counting every
// write and zero-fill of this process from 1) fails as on a full disk
// (of the bytes beyond the file's present end only the first half is
// written), or the
// process is killed just before it. Set by a test, or from the
// environment: ZARVI_FAULT_WRITE=enospc:N (that write only), full:N (that
// write and every later one), kill:N. An injected disk-full fault says so
// in one line on stderr.
enum class WriteFaultKind { None, DiskFullOnce, DiskFullFrom, Kill };
struct WriteFault {
    WriteFaultKind kind = WriteFaultKind::None;
    uint64_t at_write = 0;
};
// Parses "enospc:N", "full:N" or "kill:N"; false for anything else.
bool parse_write_fault(const std::string& text, WriteFault* fault);

// Tuning and counters of the layer (one instance; tests may reset it).
struct SharedFileState {
    WriteFault fault;
    bool fault_from_environment_read = false;
    uint64_t writes = 0;  // writes made so far, for the fault
    int guard_timeout_ms = 250;
    bool force_temp_name_create = false;  // as on file systems without O_TMPFILE
    uint64_t random_state = 0;  // backoff jitter and temporary names
    pid_t random_owner = 0;     // the process that seeded it
    unsigned temp_counter = 0;
};
extern SharedFileState g_shared_files;
void reset_shared_file_state();
