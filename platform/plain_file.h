// Opening files that other people can plant things beside: never through a
// symbolic link, never blocking on a FIFO or a device, only regular files,
// and reads bounded by what the file can sensibly hold. Shared files and the
// program's own files (registry, log) all open through here.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// Why a name was refused; None when the file was fine or simply missing.
enum class FileRefusal {
    None,
    Link,        // a symbolic link stands under the name
    NotRegular,  // a directory, FIFO, socket or device
    TooLarge,    // larger than the file can ever be
};
const char* file_refusal_text(FileRefusal refusal);

// The layer keeps no log of its own: the program installs a reporter that
// writes one (deciding itself how often to repeat a line).
using FileRefusalReporter = void (*)(const std::string& path, const char* reason);
void set_file_refusal_reporter(FileRefusalReporter reporter);
void report_file_refusal(const std::string& path, FileRefusal refusal);

// open(2) with O_NOFOLLOW, O_NONBLOCK and O_CLOEXEC added. Succeeds only for
// a regular file (O_NONBLOCK is cleared again then). On failure returns -1
// with errno set (ELOOP for a link, EINVAL for anything else not regular)
// and *refusal (when given) saying whether the name was refused.
int open_regular(const std::string& path, int flags, mode_t mode, FileRefusal* refusal = nullptr);

enum class PlainRead { Read, Missing, Refused, Failed };
// Reads a whole regular file of at most max_size bytes. A larger file is
// refused (TooLarge) and nothing is read.
PlainRead read_regular_file(const std::string& path, size_t max_size, std::string* out,
                            FileRefusal* refusal = nullptr);

// A real directory under this name: not a link to one.
bool is_real_directory(const std::string& path);

// A folder shared by a group the usual way (group-owned, set-group-id bit):
// what is made in it must be writable by the whole group whatever the
// creator's umask. Elsewhere the umask decides.
bool folder_is_group_shared(const std::string& directory);
// Gives a file just made in directory the mode 0664 when the folder is
// group-shared; leaves it as the umask made it otherwise.
void adopt_folder_mode(int fd, const std::string& directory);
// Makes one directory (not its parents) in parent: 2775 in a group-shared
// parent, else by the umask. True when a real directory (not a link) is
// there afterwards.
bool make_shared_directory(const std::string& path);
