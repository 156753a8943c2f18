// Counting orbits and world records in the statistics files.
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/sharedfile.h"
#include "record_fixture.h"
#include "records/le_bytes.h"
#include "records/records_config.h"
#include "records/statistics.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

class StatisticsTest : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // With these initials the per-user file checked below is STATAB.DAT, kept next to the site
        // file ZASTAT2.DAT.
        g_records_config.initials = "AB";
    }
    std::string stats_path(const std::string& name) const { return data_path("Stats/" + name); }
    uint32_t u32_at(const std::string& name, size_t offset) const {
        std::string bytes = read_file(stats_path(name));
        // A file too short for the field returns 0xDEADBEEF, which no assertion expects, so a
        // missing field fails the comparison.
        if (bytes.size() < offset + 4) return 0xDEADBEEF;
        return get_u32(reinterpret_cast<const uint8_t*>(bytes.data()) + offset);
    }
    // Non-zero bytes of a file other than those at the given offsets.
    size_t stray_bytes(const std::string& name, std::initializer_list<size_t> fields) const {
        std::string bytes = read_file(stats_path(name));
        // Zeroes the 4-byte fields at the given offsets and then counts the non-zero bytes left,
        // so any write outside the expected counters shows up.
        for (size_t at : fields) bytes.replace(at, 4, 4, '\0');
        size_t stray = 0;
        for (char b : bytes) stray += b != 0;
        return stray;
    }
};

TEST_F(StatisticsTest, FirstOrbitCreatesTheSiteAndUserFiles) {
    // The first count makes each file kStatisticsFileSize long, stamps its birth time at offset 0
    // and sets the 20-star orbit counter at 24 to 1.
    count_orbit_statistics(20);
    for (const char* name : {"ZASTAT2.DAT", "STATAB.DAT"}) {
        ASSERT_EQ(read_file(stats_path(name)).size(), kStatisticsFileSize) << name;
        EXPECT_EQ(u32_at(name, 0), static_cast<uint32_t>(december(14, 10))) << name;
        EXPECT_EQ(u32_at(name, 24), 1u) << name;
        EXPECT_EQ(stray_bytes(name, {0, 24}), 0u) << name;
    }
    // Later counts add up in place; the file keeps its birth.
    clock_advance_ms(3600 * 1000);
    count_orbit_statistics(20);
    count_orbit_statistics(25);
    EXPECT_EQ(u32_at("STATAB.DAT", 0), static_cast<uint32_t>(december(14, 10)));
    EXPECT_EQ(u32_at("STATAB.DAT", 24), 2u);
    // The 25-star orbit counter sits at 44, 4 bytes per star count after the 20-star one at 24.
    EXPECT_EQ(u32_at("STATAB.DAT", 44), 1u);
}

TEST_F(StatisticsTest, EachKindAndStarCountHasItsCounter) {
    struct Case {
        int stars;
        bool missed;
        size_t offset;
    };
    // Each case counts once: world records at 15 and 25 stars fill offsets 48 and 88, and missed
    // ones fill 92 and 132.
    const Case cases[] = {{15, false, 48}, {25, false, 88}, {15, true, 92}, {25, true, 132}};
    for (const Case& c : cases) {
        count_world_record_statistics(c.stars, c.missed);
        EXPECT_EQ(u32_at("ZASTAT2.DAT", c.offset), 1u) << c.offset;
        EXPECT_EQ(u32_at("STATAB.DAT", c.offset), 1u) << c.offset;
    }
    EXPECT_EQ(stray_bytes("ZASTAT2.DAT", {0, 48, 88, 92, 132}), 0u);
    // The star argument is the count above 15: 20 stars gives 5 and offset 24.
    EXPECT_EQ(statistic_offset(kOrbitsFlown, 5), 24u);
}

TEST_F(StatisticsTest, CategoryRecordsCountAndSumTheirRatings) {
    // Category counters take 8 bytes per star count and 88 per category: category 3 at 15 stars
    // sits at 3 * 88 = 264 with its rating sum at 268, here 640 + 100 = 740.
    ASSERT_TRUE(count_category_statistic(3, 640, 15));
    ASSERT_TRUE(count_category_statistic(3, 100, 15));
    ASSERT_TRUE(count_category_statistic(24, 1000, 25));
    ASSERT_EQ(read_file(stats_path("CATSTAT2.DAT")).size(), kCategoryStatisticsSize);
    EXPECT_EQ(u32_at("CATSTAT2.DAT", 264), 2u);
    EXPECT_EQ(u32_at("CATSTAT2.DAT", 268), 740u);
    // Category 24 at 25 stars: 24 * 88 + 10 * 8 = 2192.
    EXPECT_EQ(category_statistic_offset(24, 10), 2192u);
    EXPECT_EQ(u32_at("CATSTAT2.DAT", 2192), 1u);
    EXPECT_EQ(u32_at("CATSTAT2.DAT", 2196), 1000u);
    EXPECT_EQ(stray_bytes("CATSTAT2.DAT", {264, 268, 2192, 2196}), 0u);
}

TEST_F(StatisticsTest, WhatCannotBeCountedLeavesNoFile) {
    // Stars outside 15 to 25, an unknown kind 3, a category outside 0 to 24 and zero stars are all
    // refused before any file is made.
    EXPECT_FALSE(count_statistic("ZASTAT2.DAT", kOrbitsFlown, 1, 14));
    EXPECT_FALSE(count_statistic("ZASTAT2.DAT", kOrbitsFlown, 1, 26));
    EXPECT_FALSE(count_statistic("ZASTAT2.DAT", 3, 1, 20));
    EXPECT_FALSE(count_category_statistic(25, 5, 20));
    EXPECT_FALSE(count_category_statistic(-1, 5, 20));
    EXPECT_FALSE(count_category_statistic(0, 5, 0));
    EXPECT_FALSE(shared_file_exists(stats_path("ZASTAT2.DAT")));
    EXPECT_FALSE(shared_file_exists(stats_path("CATSTAT2.DAT")));

    // No data directory: no "Stats" folder made anywhere.
    const std::string missing = env->datadir() + "/gone";
    // A data directory that does not exist, and an empty one, both make counting fail without
    // creating the Stats folder.
    for (const std::string& dir : {missing, std::string()}) {
        g_records_config.data_directory = dir;
        EXPECT_FALSE(count_statistic("ZASTAT2.DAT", kOrbitsFlown, 1, 20)) << dir;
        EXPECT_FALSE(count_category_statistic(0, 5, 20)) << dir;
    }
    EXPECT_FALSE(directory_exists(missing));
}

TEST_F(StatisticsTest, OddFilesAreCountedOrLeftAlone) {
    // A short file keeps what it has and grows to its full block.
    ASSERT_TRUE(make_directories(data_path("Stats")));
    // The 25-byte file holds the birth byte and only the low byte of the 20-star counter; growing
    // it to full size keeps both, so the 7 becomes 8.
    std::string short_block(25, '\0');
    short_block[0] = 0x10;  // its birth
    short_block[24] = 7;    // 7 orbits with 20 stars
    ASSERT_TRUE(write_file(stats_path("ZASTAT2.DAT"), short_block));
    ASSERT_TRUE(count_statistic("ZASTAT2.DAT", kOrbitsFlown, 1, 20));
    EXPECT_EQ(read_file(stats_path("ZASTAT2.DAT")).size(), kStatisticsFileSize);
    EXPECT_EQ(u32_at("ZASTAT2.DAT", 0), 0x10u);
    EXPECT_EQ(u32_at("ZASTAT2.DAT", 24), 8u);

    // An empty file, whose first block never came, starts counting now.
    ASSERT_TRUE(write_file(stats_path("STATAB.DAT"), ""));
    // An empty file gets its birth stamped now, and the records-broken counter for 16 stars, at
    // 52, is set to 1.
    ASSERT_TRUE(count_statistic("STATAB.DAT", kRecordsBroken, 1, 16));
    EXPECT_EQ(u32_at("STATAB.DAT", 0), static_cast<uint32_t>(december(14, 10)));
    EXPECT_EQ(u32_at("STATAB.DAT", 52), 1u);

    // Something that cannot be opened as a file is not counted.
    ASSERT_TRUE(make_directories(stats_path("CATSTAT2.DAT")));
    EXPECT_FALSE(count_category_statistic(0, 5, 20));
}

// Runs work(i) in count processes at once; true when every one succeeded.
bool in_processes(int count, const std::function<bool(int)>& work) {
    // The pipe is a start barrier: children block reading it until the parent closes the write
    // end, and the end of file lets all of them run.
    int go[2];
    if (pipe(go) != 0) return false;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        pid_t pid = fork();
        if (pid == 0) {
            // Each child first closes its own copy of the write end; otherwise its read would
            // never see end of file.
            close(go[1]);
            char byte;
            // A read that fails is retried; a read of 0 at end of file ends the wait.
            while (read(go[0], &byte, 1) < 0) {
            }
            // _exit ends the child without running the parent's copied exit handlers, and the
            // status carries work's result back.
            _exit(work(i) ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);  // all start together
    bool all = true;
    for (pid_t pid : children) {
        int status = 0;
        // all sits last so that every child is still waited for after a failure; a failed fork
        // leaves -1, which counts as a failure without a wait.
        all = pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
              WEXITSTATUS(status) == 0 && all;
    }
    return all;
}

TEST_F(StatisticsTest, MachinesCountingAtOnceLoseNoCount) {
    const int kProcesses = 3, kCounts = 60;
    ASSERT_TRUE(in_processes(kProcesses, [](int) {
        bool all = true;
        for (int i = 0; i < kCounts; ++i) {
            all = count_statistic("ZASTAT2.DAT", kOrbitsFlown, 1, 20) && all;
            all = count_category_statistic(5, 10, 20) && all;
        }
        return all;
    }));
    // Three processes each count 60 times, giving 180 orbits; at category 5 and 20 stars, offset 5
    // * 88 + 5 * 8 = 480 holds 180 counts whose ratings of 10 sum to 1800.
    EXPECT_EQ(u32_at("ZASTAT2.DAT", 24), uint32_t{kProcesses * kCounts});
    EXPECT_EQ(u32_at("CATSTAT2.DAT", 5 * 88 + 5 * 8), uint32_t{kProcesses * kCounts});
    EXPECT_EQ(u32_at("CATSTAT2.DAT", 5 * 88 + 5 * 8 + 4), uint32_t{kProcesses * kCounts * 10});
}

}  // namespace
