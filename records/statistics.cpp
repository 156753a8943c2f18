#include "records/statistics.h"

#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "platform/waiting_open.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/le_bytes.h"
#include "records/records_config.h"
#include "records/shared_access.h"

#include <initializer_list>
#include <vector>

namespace {

constexpr size_t kStatisticsRowSize = 4 * kStatisticsStarIndexes;  // 44

struct Addition {
    size_t offset;
    uint32_t amount;
};

// The block a file starts with; the site and user files carry their birth.
struct BlockShape {
    size_t size;
    bool stamped;
};
constexpr BlockShape kStatisticsShape{kStatisticsFileSize, true};
constexpr BlockShape kCategoryShape{kCategoryStatisticsSize, false};

std::vector<uint8_t> fresh_block(BlockShape shape) {
    std::vector<uint8_t> block(shape.size, 0);
    if (shape.stamped)
        put_u32(block.data() + kStatisticsCreated, static_cast<uint32_t>(clock_time_seconds()));
    return block;
}

void add_to_block(std::vector<uint8_t>* block, std::initializer_list<Addition> additions) {
    for (const Addition& add : additions) {
        uint8_t* field = block->data() + add.offset;
        put_u32(field, get_u32(field) + add.amount);
    }
}

// Nobody may touch a statistics file before its first block is in.
CreateResult create_counted(const std::string& path, const std::vector<uint8_t>& block) {
    SharedError error = SharedError::None;
    // Whole before it has a name: never an empty file that hides the count.
    SharedFile file = shared_create_filled(path, FILE_ACCESS_WRITE, FILE_SHARE_NONE, block.data(),
                                           block.size(), &error);
    if (file) return CreateResult::Created;
    if (error == SharedError::Exists) return CreateResult::Exists;
    tell_open_failure(path, error);
    return CreateResult::Failed;
}

// Read-modify-write keeping other writers out (readers may stay), so two
// machines counting at once both get their count in.
bool update_counted(const std::string& path, BlockShape shape,
                    std::initializer_list<Addition> additions) {
    SharedError error = SharedError::None;
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ, &error);
    if (!file) return tell_open_failure(path, error);
    std::vector<uint8_t> block(shape.size, 0);
    long got = file.read(block.data(), block.size());
    if (got < 0) return tell_write_failure(path, file);
    // Empty: its maker's first write never came. Counting starts now.
    if (got == 0) block = fresh_block(shape);
    add_to_block(&block, additions);
    if (file.seek(0) && file.write(block.data(), block.size())) return true;
    return tell_write_failure(path, file);
}

bool count_in_file(const std::string& path, BlockShape shape,
                   std::initializer_list<Addition> additions) {
    if (!shared_file_exists(path)) {
        std::vector<uint8_t> block = fresh_block(shape);
        add_to_block(&block, additions);
        CreateResult made = create_counted(path, block);
        // Another machine made it a moment ago: count in theirs.
        if (made != CreateResult::Exists) return made == CreateResult::Created;
    }
    return update_counted(path, shape, additions);
}

// Empty without a data directory: no "Stats" folder anywhere else.
std::string statistics_path(const std::string& file_name) {
    if (!data_directory_exists()) return std::string();
    std::string dir = statistics_directory();
    return dir.empty() ? std::string() : data_file_path(dir, file_name);
}

// Nothing is counted for a user whose name or initials cannot be recorded:
// the counts would belong to nobody the user table knows.
void count_for_site_and_user(int kind, int star_count) {
    if (!user_identity_usable()) return;
    count_statistic(kSiteStatisticsFile, kind, 1, star_count);
    count_statistic(user_statistics_file_name(g_records_config.initials), kind, 1, star_count);
}

}  // namespace

size_t statistic_offset(int kind, int star_index) {
    return 4 + kStatisticsRowSize * static_cast<size_t>(kind) + 4 * static_cast<size_t>(star_index);
}

size_t category_statistic_offset(int category, int star_index) {
    return kCategoryStatisticsRow * static_cast<size_t>(category) +
           kCategoryStatisticsPair * static_cast<size_t>(star_index);
}

int statistics_star_index(int star_count) {
    int index = star_count - kFewestCountedStars;
    return index >= 0 && index < kStatisticsStarIndexes ? index : -1;
}

bool count_statistic(const std::string& file_name, int kind, uint32_t increment,
                     int star_count) {
    int index = statistics_star_index(star_count);
    if (index < 0 || kind < kOrbitsFlown || kind > kRecordsMissed) return false;
    std::string path = statistics_path(file_name);
    if (path.empty()) return false;
    return count_in_file(path, kStatisticsShape, {{statistic_offset(kind, index), increment}});
}

bool count_category_statistic(int category, uint32_t rating, int star_count) {
    int index = statistics_star_index(star_count);
    if (index < 0 || category < 0 || category >= kCategoryCount) return false;
    std::string path = statistics_path(kCategoryStatisticsFile);
    if (path.empty()) return false;
    size_t pair = category_statistic_offset(category, index);
    return count_in_file(path, kCategoryShape, {{pair, 1}, {pair + 4, rating}});
}

void count_orbit_statistics(int star_count) { count_for_site_and_user(kOrbitsFlown, star_count); }

void count_world_record_statistics(int star_count, bool missed) {
    count_for_site_and_user(missed ? kRecordsMissed : kRecordsBroken, star_count);
}

uint64_t StatisticsCounts::total(int kind) const {
    uint64_t sum = 0;
    for (uint32_t count : counters[kind]) sum += count;
    return sum;
}

StatisticsCounts decode_statistics(const uint8_t* bytes) {
    StatisticsCounts counts;
    counts.created = get_u32(bytes + kStatisticsCreated);
    for (int kind = kOrbitsFlown; kind <= kRecordsMissed; ++kind) {
        for (int s = 0; s < kStatisticsStarIndexes; ++s)
            counts.counters[kind][s] = get_u32(bytes + statistic_offset(kind, s));
    }
    return counts;
}
