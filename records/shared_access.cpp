#include "records/shared_access.h"

#include "platform/waiting_open.h"
#include "records/log.h"

bool append_to_shared_file(const std::string& path, const void* data, size_t size) {
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_WRITE, FILE_SHARE_READ);
    if (!file || file.seek_end() < 0) return false;
    return file.write(data, size);
}

bool update_in_place(const std::string& path, int64_t offset, const void* data, size_t size) {
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE);
    if (!file || !file.seek(offset)) return false;
    return file.write(data, size);
}

CreateResult create_shared_file(const std::string& path, const void* data, size_t size) {
    SharedError error = SharedError::None;
    // Never truncating: a file another machine created a moment ago may
    // already hold its first entries.
    SharedFile file =
        shared_open(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, Disposition::CreateNew, &error);
    if (!file) return error == SharedError::Exists ? CreateResult::Exists : CreateResult::Failed;
    if (size > 0 && !file.write(data, size)) return CreateResult::Failed;
    return CreateResult::Created;
}

namespace {

bool append_user_record(SharedFile& file, const UserRecord& record) {
    int64_t at = user_table_append_offset(file);
    // A short file gets its record area first, so the record lands where
    // readers look for it.
    if (at == static_cast<int64_t>(kUserTableOffset) && !file.extend_to(kUserTableOffset))
        return false;
    uint8_t bytes[kUserRecordSize];
    encode_user_record(record, bytes);
    return file.seek(at) && file.write(bytes, sizeof bytes);
}

}  // namespace

UserUpdate find_or_append_user_record(
    const std::string& path, const std::string& name,
    const std::function<bool(SharedFile&, const UserTableEntry&)>& update,
    const std::function<UserRecord()>& make_new) {
    UserTableEntry entry;
    {
        SharedFile file = shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE);
        if (!file) return UserUpdate::Failed;
        if (find_user_record(file, name, &entry))
            return update(file, entry) ? UserUpdate::Updated : UserUpdate::Failed;
    }
    // Only one appender at a time, so two machines never interleave halves.
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ);
    if (!file) return UserUpdate::Failed;
    if (find_user_record(file, name, &entry))
        return update(file, entry) ? UserUpdate::Updated : UserUpdate::Failed;
    return append_user_record(file, make_new()) ? UserUpdate::Appended : UserUpdate::Failed;
}

bool open_all_or_nothing(const std::vector<std::string>& paths, std::vector<SharedFile>* files,
                         const RetryQuestion& ask_retry) {
    for (;;) {
        files->clear();
        bool all = true;
        for (const std::string& path : paths) {
            if (!shared_file_exists(path)) {
                files->emplace_back();
                continue;
            }
            SharedFile file =
                shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ_WRITE);
            if (!file) {
                all = false;
                break;
            }
            files->push_back(std::move(file));
        }
        if (all) return true;
        files->clear();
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
    return false;
}
