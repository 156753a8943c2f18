/*
 * Wraps the shared-file calls the records code uses, each with its own access and sharing mode,
 * and reports failures to the log through tell_open_failure and tell_write_failure, which always
 * return false so callers can return their result directly. create_shared_file creates a file with
 * its first bytes. find_or_append_user_record holds one open across a whole read-modify-write.
 * open_all_or_nothing reopens a set of files after asking. check_data_directory_locks reports how
 * far the data directory's locks reach.
 */
#include "records/shared_access.h"

#include "platform/waiting_open.h"
#include "records/log.h"

bool tell_open_failure(const std::string& path, SharedError error) {
    // Nothing is logged for no error, a transient error, or a wait ended by a close request.
    if (error != SharedError::None && !shared_error_is_transient(error) &&
        g_waiting_open.last_end != WaitEnd::CloseRequested)
        log_file_fault(path, shared_error_text(error));
    return false;
}

bool tell_write_failure(const std::string& path, const SharedFile& file) {
    SharedError error = file.error();
    // A failed write with no recorded error still gets a reason.
    log_file_fault(path, error == SharedError::None ? "cannot be written"
                                                    : shared_error_text(error));
    return false;
}

bool append_to_shared_file(const std::string& path, const void* data, size_t size) {
    SharedError error = SharedError::None;
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, &error);
    if (!file) return tell_open_failure(path, error);
    int64_t end = file.seek_end();
    // A negative end position counts as a write failure.
    if (end < 0 || !file.append_at(end, data, size)) return tell_write_failure(path, file);
    return true;
}

bool update_in_place(const std::string& path, int64_t offset, const void* data, size_t size) {
    SharedError error = SharedError::None;
    SharedFile file =
        shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE, &error);
    if (!file) return tell_open_failure(path, error);
    if (!file.seek(offset) || !file.write(data, size)) return tell_write_failure(path, file);
    return true;
}

CreateResult create_shared_file(const std::string& path, const void* data, size_t size) {
    SharedError error = SharedError::None;
    // Never truncating: a file another machine created a moment ago may
    // already hold its first entries.
    // Its first bytes go in before it has a name: a full disk leaves no
    // empty or half-written file behind.
    SharedFile file = shared_create_filled(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, data, size, &error);
    if (file) return CreateResult::Created;
    // Exists is not a failure: the other machine's file is kept and nothing is logged.
    if (error == SharedError::Exists) return CreateResult::Exists;
    // Any other error is logged unless it is transient, and the result is Failed.
    tell_open_failure(path, error);
    return CreateResult::Failed;
}

namespace {

bool append_user_record(SharedFile& file, const UserRecord& record) {
    // user_table_append_offset gives where the next record goes; when that is the table's start,
    // the file is first extended to it.
    int64_t at = user_table_append_offset(file);
    // A short file gets its record area first, so the record lands where
    // readers look for it.
    if (at == static_cast<int64_t>(kUserTableOffset) && !file.extend_to(kUserTableOffset))
        return false;
    uint8_t bytes[kUserRecordSize];
    encode_user_record(record, bytes);
    return file.append_at(at, bytes, sizeof bytes);
}

}  // namespace

UserUpdate find_or_append_user_record(
    const std::string& path, const std::string& name,
    const std::function<bool(SharedFile&, const UserTableEntry&)>& update,
    const std::function<UserRecord()>& make_new) {
    // One open that keeps other writers out (readers may stay) for the
    // whole read-modify-write: two machines of one user counting at once
    // must both get their count in, and two appenders never interleave.
    SharedError error = SharedError::None;
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ, &error);
    if (!file) {
        tell_open_failure(path, error);
        return UserUpdate::Failed;
    }
    UserTableEntry entry;
    bool done = false;
    UserUpdate result = UserUpdate::Failed;
    if (find_user_record(file, name, &entry)) {
        done = update(file, entry);
        result = UserUpdate::Updated;
    } else {
        done = append_user_record(file, make_new());
        result = UserUpdate::Appended;
    }
    // A found or appended record counts only if its write succeeded; otherwise the failure is
    // logged and the result is Failed.
    if (done) return result;
    tell_write_failure(path, file);
    return UserUpdate::Failed;
}

bool open_all_or_nothing(const std::vector<std::string>& paths, std::vector<SharedFile>* files,
                         const RetryQuestion& ask_retry) {
    for (;;) {
        // Each pass starts from an empty list, so a retry reopens every file.
        files->clear();
        bool all = true;
        for (const std::string& path : paths) {
            // A missing file is no failure: a default SharedFile holds its place.
            if (!shared_file_exists(path)) {
                files->emplace_back();
                continue;
            }
            SharedFile file =
                shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE);
            if (!file) {
                all = false;
                // The first failed open ends the pass, and the files opened so far are closed when
                // the list is cleared.
                break;
            }
            files->push_back(std::move(file));
        }
        if (all) return true;
        files->clear();
        // An empty ask_retry gives up at once.
        if (!ask_retry || !ask_retry()) return false;
    }
}

bool check_data_directory_locks(const std::string& data_directory) {
    LockReachReport report = shared_folder_lock_reach(data_directory);
    switch (report.reach) {
        case LockReach::Everywhere: return true;
        case LockReach::ThisMachine:
            zarvi_log("Data directory %s is on a %s mount with %s: file locks stay on this "
                      "machine, so other machines' savers can overwrite each other's records.\n",
                      data_directory.c_str(), report.fs_type.c_str(), report.reason.c_str());
            return false;
        case LockReach::Unknown:
            zarvi_log("Data directory %s is on a %s mount (%s): file locks may not reach the "
                      "other machines.\n",
                      data_directory.c_str(), report.fs_type.c_str(), report.reason.c_str());
            return false;
    }
    // Reached only for a reach value outside the three handled cases.
    return false;
}
