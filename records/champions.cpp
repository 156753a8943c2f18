#include "records/champions.h"

#include "platform/sharedfile.h"
#include "platform/waiting_open.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/le_bytes.h"
#include "records/records_config.h"
#include "records/shared_access.h"

#include <algorithm>
#include <vector>

namespace {

constexpr size_t kChampionsMonth = 0;
constexpr size_t kChampionsYear = 2;
constexpr size_t kChampionsLeader = 4;
constexpr size_t kChampionsSecond = 24;

bool is_month(int month) { return month >= 1 && month <= 12; }

}  // namespace

ChampionsEntry decode_champions_entry(const uint8_t* bytes) {
    ChampionsEntry entry;
    entry.month = get_u16(bytes + kChampionsMonth);
    entry.year = get_u16(bytes + kChampionsYear);
    entry.leader = descramble_field(bytes + kChampionsLeader, kNameFieldSize, kFixedKey);
    entry.second = descramble_field(bytes + kChampionsSecond, kNameFieldSize, kFixedKey);
    return entry;
}

void encode_champions_entry(const ChampionsEntry& entry, uint8_t* bytes) {
    put_u16(bytes + kChampionsMonth, entry.month);
    put_u16(bytes + kChampionsYear, entry.year);
    store_scrambled(bytes + kChampionsLeader, kNameFieldSize, entry.leader, kFixedKey);
    store_scrambled(bytes + kChampionsSecond, kNameFieldSize, entry.second, kFixedKey);
}

int64_t champions_index(int year, int month) {
    return static_cast<int64_t>(year) * 12 + month - kChampionsFirstMonth;
}

namespace {

// An entry past the end: the gap of empty months and the entry together,
// so a full disk leaves the file as it was.
bool write_beyond_end(SharedFile& file, int64_t size, int64_t at, const uint8_t* bytes,
                      size_t length) {
    std::vector<uint8_t> tail(static_cast<size_t>(at - std::min(at, size)) + length, 0);
    std::copy(bytes, bytes + length, tail.end() - static_cast<std::ptrdiff_t>(length));
    return file.append_at(std::min(at, size), tail.data(), tail.size());
}

}  // namespace

bool write_champions_entry(const std::string& path, const ChampionsEntry& entry) {
    const int64_t index = champions_index(entry.year, entry.month);
    // Written anywhere else it would shift every later month out of place.
    if (!is_month(entry.month) || index < 0) return false;
    // Never truncating: another machine may have made it and written a moment ago.
    if (!shared_file_exists(path) && create_shared_file(path, nullptr, 0) == CreateResult::Failed)
        return false;
    uint8_t bytes[kChampionsEntrySize];
    encode_champions_entry(entry, bytes);
    SharedError error = SharedError::None;
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, &error);
    if (!file) return tell_open_failure(path, error);
    // The whole entry in one write: a reader sees the old month or the new.
    // One that cannot be completed beyond the end is cut off again.
    const int64_t at = index * static_cast<int64_t>(kChampionsEntrySize);
    const int64_t size = file.size();
    bool written = size >= 0 && (at + static_cast<int64_t>(sizeof bytes) <= size
                                     ? file.seek(at) && file.write(bytes, sizeof bytes)
                                     : write_beyond_end(file, size, at, bytes, sizeof bytes));
    return written || tell_write_failure(path, file);
}

bool write_champions(const std::string& leader, const std::string& second) {
    // A saver whose user cannot be recorded changed no standings.
    if (!data_directory_exists() || !user_identity_usable()) return false;
    const RunPaths& run = run_paths();
    ChampionsEntry entry;
    entry.month = static_cast<uint16_t>(run.month);
    entry.year = static_cast<uint16_t>(run.year);
    entry.leader = leader;
    entry.second = second;
    return write_champions_entry(data_file_path(g_records_config.data_directory, kChampionsFile),
                                 entry);
}

std::vector<ChampionsEntry> read_champions(const std::string& path, int year, int month) {
    std::vector<ChampionsEntry> entries;
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE, Disposition::OpenExisting);
    if (!file) return entries;
    const int64_t now = static_cast<int64_t>(year) * 12 + month;
    uint8_t bytes[kChampionsEntrySize];
    while (entries.size() < static_cast<size_t>(kMaxChampionsEntries) &&
           file.read(bytes, sizeof bytes) == static_cast<long>(sizeof bytes)) {
        ChampionsEntry entry = decode_champions_entry(bytes);
        if (!is_month(entry.month)) {
            entries.emplace_back();
            continue;
        }
        if (static_cast<int64_t>(entry.year) * 12 + entry.month >= now) break;
        entries.push_back(entry);
    }
    return entries;
}
