// The rating of a value against the record history.
#include "platform/sharedfile.h"
#include "record_fixture.h"
#include "records/le_bytes.h"
#include "records/record_history.h"
#include "records/records_config.h"
#include "support/test_env.h"

#include <string>
#include <vector>

namespace {

// Checks rate_value against in-memory histories, and the loading and appending of the history
// file, whose entries are 6 bytes each: a u16 category followed by a u32 value. history_of marks a
// history as loaded and gives one category its values, and RatingCase holds the expected ratings
// in a table. The file tests show that loading sorts category 3 ascending and category 17
// descending, skips unknown categories and a torn tail, and that a missing file leaves the history
// loaded but empty. Appending extends the file, but the history this run has already loaded stays
// as it was.
RecordHistory history_of(int category, std::vector<uint32_t> values) {
    RecordHistory history;
    history.loaded = true;
    history.values[category] = values;
    return history;
}

struct RatingCase {
    std::vector<uint32_t> sorted;
    uint32_t value;
    uint32_t scale;
    uint32_t rating;
};

// The expected ratings match scale × (rank − lo + 1) / (n − lo), rounded up. For example, value 8
// is rank 7 of ten with lo = 7, giving 1000 × 1/3 → 334; value 9 at scale 5 gives 5 × 2/3 → 4.
TEST(Rating, AgainstTheHistoryOfACategory) {
    const RatingCase cases[] = {
        {{}, 50, 1000, 0},
        {{100}, 100, 1000, 1000},  // a single value: reaching it is enough
        {{100}, 99, 1000, 0},
        {{10, 20, 30}, 30, 1000, 1000},  // lo = 2
        {{10, 20, 30}, 25, 1000, 0},
        {{10, 20, 30}, 5, 5, 0},
        // n = 10: lo = 7, so only the top values score.
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8, 1000, 334},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 9, 5, 4},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 6, 1000, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10, 5, 5},
    };
    for (const RatingCase& c : cases) {
        EXPECT_EQ(rate_value(history_of(0, c.sorted), 0, c.value, c.scale), c.rating)
            << "value " << c.value << " of " << c.sorted.size();
    }
}

TEST(Rating, SlowestOrbitRanksLowValuesBest) {
    // Category 17 is kept in descending order, so its best value is last and lower values rate
    // higher.
    RecordHistory history = history_of(17, {900, 500, 300});  // descending
    EXPECT_EQ(rate_value(history, 17, 300, 1000), 1000u);
    // 200 is better than the best value, 300, so it still scores the full scale.
    EXPECT_EQ(rate_value(history, 17, 200, 1000), 1000u);
    EXPECT_EQ(rate_value(history, 17, 400, 1000), 0u);
}

TEST(Rating, UnavailableHistoryRatesNothing) {
    RecordHistory history = history_of(0, {1});
    history.unavailable = true;
    EXPECT_EQ(rate_value(history, 0, 5, 1000), 0u);
    // Category 25 rates 0 even though the history is available.
    EXPECT_EQ(rate_value(history_of(0, {1}), 25, 5, 1000), 0u);
}

TEST(RecordHistoryFile, LoadsSortsAndSkipsWhatItCannotUse) {
    TestEnv env;
    std::string path = env.datadir() + "/ZAWRHIST.DAT";
    std::string bytes;
    auto add = [&](uint16_t category, uint32_t value) {
        uint8_t entry[6];
        put_u16(entry, category);
        put_u32(entry + 2, value);
        bytes.append(reinterpret_cast<char*>(entry), 6);
    };
    add(3, 30);
    add(17, 100);
    add(3, 10);
    add(99, 5);  // no such category
    add(17, 400);
    add(3, 20);
    // These three bytes are only half an entry, so loading must drop them.
    bytes += "\x03\x00\x07";  // a torn last entry
    ASSERT_TRUE(write_file(path, bytes));
    RecordHistory history;
    load_record_history_file(path, &history);
    EXPECT_TRUE(history.loaded);
    EXPECT_EQ(history.values[3], (std::vector<uint32_t>{10, 20, 30}));
    EXPECT_EQ(history.values[17], (std::vector<uint32_t>{400, 100}));
    // Loading a missing file into the same history clears the earlier values rather than keeping
    // them.
    load_record_history_file(env.datadir() + "/none.DAT", &history);
    EXPECT_TRUE(history.loaded);
    EXPECT_TRUE(history.values[3].empty());
}

TEST(RecordHistoryFile, ManyEntriesAcrossReadChunks) {
    TestEnv env;
    std::string path = env.datadir() + "/ZAWRHIST.DAT";
    std::string bytes;
    // 12000 entries of 6 bytes each make 72000 bytes, spread round-robin over every category; none
    // may be lost between reads.
    for (uint32_t i = 0; i < 12000; ++i) {
        uint8_t entry[6];
        put_u16(entry, static_cast<uint16_t>(i % kCategoryCount));
        put_u32(entry + 2, i);
        bytes.append(reinterpret_cast<char*>(entry), 6);
    }
    ASSERT_TRUE(write_file(path, bytes));
    RecordHistory history;
    load_record_history_file(path, &history);
    size_t total = 0;
    for (const auto& v : history.values) total += v.size();
    EXPECT_EQ(total, 12000u);
}

std::string history_entry(uint16_t category, uint32_t value) {
    uint8_t entry[6];
    put_u16(entry, category);
    put_u32(entry + 2, value);
    return std::string(reinterpret_cast<char*>(entry), 6);
}

class RecordHistoryAppend : public RecordsTest {
protected:
    std::string history_path() const { return data_path("ZAWRHIST.DAT"); }
};

TEST_F(RecordHistoryAppend, FirstEntryCreatesTheFileAndLaterOnesFollow) {
    ASSERT_TRUE(append_record_history(5, 1234));
    EXPECT_EQ(read_file(history_path()), history_entry(5, 1234));
    ASSERT_TRUE(append_record_history(17, 80));
    ASSERT_TRUE(append_record_history(5, 999));
    EXPECT_EQ(read_file(history_path()),
              history_entry(5, 1234) + history_entry(17, 80) + history_entry(5, 999));
    // What this run rates against stays as it was loaded.
    ensure_record_history_loaded();
    EXPECT_EQ(g_record_history.values[5], (std::vector<uint32_t>{999, 1234}));
    ASSERT_TRUE(append_record_history(5, 5000));
    EXPECT_EQ(g_record_history.values[5].size(), 2u);
}

TEST_F(RecordHistoryAppend, TornLastEntryIsWrittenOver) {
    // The three-byte tail does not fill an entry. The new entry replaces it, so the file stays a
    // whole number of 6-byte entries (12 bytes here).
    ASSERT_TRUE(write_file(history_path(), history_entry(1, 10) + std::string("\x02\x00\x07", 3)));
    ASSERT_TRUE(append_record_history_file(history_path(), 3, 30));
    EXPECT_EQ(read_file(history_path()), history_entry(1, 10) + history_entry(3, 30));
}

TEST_F(RecordHistoryAppend, NothingWithoutADataDirectoryOrACategory) {
    // Out-of-range categories fail before anything is written, so no file is created.
    EXPECT_FALSE(append_record_history(25, 1));
    EXPECT_FALSE(append_record_history(-1, 1));
    EXPECT_FALSE(shared_file_exists(history_path()));
    g_records_config.data_directory = env->datadir() + "/gone";
    EXPECT_FALSE(append_record_history(0, 1));
    // With an empty data directory the append fails and writes nothing at the root path.
    g_records_config.data_directory.clear();
    EXPECT_FALSE(append_record_history(0, 1));
    EXPECT_FALSE(shared_file_exists("/ZAWRHIST.DAT"));
}

}  // namespace
