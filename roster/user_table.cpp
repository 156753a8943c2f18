/*
 * Reads and changes a record file's user table with one shared scanner. scan_user_table reads
 * whole records from the table offset and skips free ones. It hands each record in use to a
 * visitor, which can stop the walk, along with its index, file offset, descrambled name and quota
 * word. read_user_table and load_roster collect every record. change_user stops at the first
 * matching name and writes back at the offset the scan saw.
 */
#include "roster/user_table.h"

#include "platform/sharedfile.h"

namespace roster {

namespace {

int32_t get_i32(const uint8_t* p) {
    // Little-endian: p[0] is the lowest byte, so the bytes 01 02 00 00 give 513; the cast keeps
    // the bit pattern, so FF FF FF FF reads back as -1 under two's complement.
    uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                 (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

void put_i32(uint8_t* p, int32_t value) {
    uint32_t v = static_cast<uint32_t>(value);
    // Low byte first, the inverse of get_i32.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// No office has more users than this; a huge file planted under the
// record file's name is read only this far.
constexpr int kMostUserRecords = 4096;

// Visits every whole record in use until visit returns false.
template <typename Visit>
void scan_user_table(SharedFile& file, Visit visit) {
    if (!file.seek(kUserTableOffset)) return;
    uint8_t bytes[kUserRecordSize];
    int index = 0;
    // The walk never goes past the cap, however long the file is: 38950 + 4096 * 29 = 157734 bytes
    // at most.
    const int64_t end = kUserTableOffset + int64_t(kMostUserRecords) * kUserRecordSize;
    for (int64_t offset = kUserTableOffset; offset < end; offset += kUserRecordSize) {
        // A short read ends the walk, at the end of the file or in a torn last record, so a
        // partial record is never visited.
        if (file.read(bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) return;
        // A zero key marks a free record; it takes no index, so index counts only records in use.
        if (bytes[0] == 0) continue;
        RosterUser user;
        user.index = index++;
        user.offset = offset;
        // The first byte serves both as the free marker and as the scramble key.
        user.name = descramble_name(bytes + 1, bytes[0]);
        user.quota_word = get_i32(bytes + kQuotaWordOffset);
        if (!visit(user)) return;
    }
}

bool write_at(SharedFile& file, int64_t offset, const uint8_t* bytes, size_t size) {
    // A failed seek skips the write and returns false.
    return file.seek(offset) && file.write(bytes, size);
}

}  // namespace

std::string descramble_name(const uint8_t* field, uint8_t key) {
    std::string name;
    // Stops at the first zero byte or after 20 bytes. With key 0x20, a stored 0x20 stays 0x20 and
    // 0x41 becomes 0x61.
    for (int i = 0; i < kNameFieldSize && field[i] != 0; ++i)
        name += static_cast<char>(field[i] == key ? field[i] : field[i] ^ key);
    return name;
}

std::vector<RosterUser> read_user_table(SharedFile& file) {
    std::vector<RosterUser> users;
    scan_user_table(file, [&](const RosterUser& user) {
        users.push_back(user);
        return true;
    });
    return users;
}

bool load_roster(const std::string& path, std::vector<RosterUser>* users) {
    SharedFile file = shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                                  Disposition::OpenExisting);
    if (!file) return false;
    *users = read_user_table(file);
    return true;
}

ChangeResult change_user(const std::string& path, const std::string& name, Change change,
                         uint64_t amount) {
    ChangeResult result;
    // load_roster shares reading and writing, so a listing can still open the file while this one
    // writes.
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ, Disposition::OpenExisting);
    if (!file) {
        result.status = ChangeStatus::CannotOpen;
        return result;
    }
    bool found = false;
    RosterUser match;
    scan_user_table(file, [&](const RosterUser& user) {
        if (user.name != name) return true;
        match = user;
        found = true;
        return false;
    });
    // result.status starts as NotFound, so this return reports it.
    if (!found) return result;

    bool written;
    if (change == Change::Kill) {
        const uint8_t free_key = 0;
        // Only the key byte is zeroed; the scrambled name stays in the file, but every later scan
        // skips the record.
        written = write_at(file, match.offset, &free_key, 1);
    } else {
        // The new quota comes from the stored word, decoded, and is then encoded again into the
        // same record's quota word.
        result.quota = changed_quota(change, decode_quota_word(match.quota_word), amount);
        uint8_t word[4];
        put_i32(word, encode_quota_word(result.quota));
        written = write_at(file, match.offset + kQuotaWordOffset, word, sizeof word);
    }
    result.status = written ? ChangeStatus::Changed : ChangeStatus::WriteFailed;
    return result;
}

}  // namespace roster
