// The ways the records code touches shared files: appends and in-place
// updates through the waiting open, creation without clobbering a file
// another machine made first, the find-or-append of a user record, the
// all-or-nothing open of several files, and the check that the data
// directory's locks reach the other machines at all.
#pragma once

#include "platform/sharedfile.h"
#include "records/user_table.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Tell the log (once per cause and file) why a file could not be had or
// written; both return false for the caller to pass on. A wait ended by a
// close request is no fault.
bool tell_open_failure(const std::string& path, SharedError error);
bool tell_write_failure(const std::string& path, const SharedFile& file);

// Opens (waiting; others may only read), moves to the end and writes the
// bytes whole: a write that cannot be completed is cut back off.
bool append_to_shared_file(const std::string& path, const void* data, size_t size);
// Opens (waiting; read and write, others may read and write), moves to
// offset and writes.
bool update_in_place(const std::string& path, int64_t offset, const void* data, size_t size);

// Creates a file that does not exist yet (write, others may read) and writes
// its first bytes. When another program created it meanwhile, that file is
// kept as it is and the result is Exists.
enum class CreateResult { Created, Exists, Failed };
CreateResult create_shared_file(const std::string& path, const void* data, size_t size);

// Find-or-append of a user record in a monthly record file, under one
// waiting open that keeps other writers out: a found record is handed to
// update (which reads what it needs from the entry and writes its fields in
// place), else the record from make_new is appended whole.
enum class UserUpdate { Updated, Appended, Failed };
UserUpdate find_or_append_user_record(
    const std::string& path, const std::string& name,
    const std::function<bool(SharedFile&, const UserTableEntry&)>& update,
    const std::function<UserRecord()>& make_new);

// Opens every existing path of the list (read and write, others may read
// and write, waiting). When one of them cannot be had, everything opened is
// closed and ask_retry decides: true tries all again, false gives up.
// Missing files get an invalid handle in *files.
using RetryQuestion = std::function<bool()>;
bool open_all_or_nothing(const std::vector<std::string>& paths, std::vector<SharedFile>* files,
                         const RetryQuestion& ask_retry);

// Says in the log when the data directory's locks cannot keep other
// machines out (a network mount with nolock or nobrl, a FUSE client).
// Returns true when the locks reach everywhere.
bool check_data_directory_locks(const std::string& data_directory);
