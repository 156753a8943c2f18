// The champions file: its entries by month, rewriting the running month,
// and the viewer's reading of the finished months.
#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "record_fixture.h"
#include "records/champions.h"
#include "records/data_paths.h"
#include "records/le_bytes.h"
#include "records/records_config.h"

namespace {

// Tests the champions file ZACH.DAT in the fixture's data folder.
class ChampionsTest : public RecordsTest {
protected:
    std::string path() const { return data_path("ZACH.DAT"); }
    // The run's month becomes the one given.
    void run_in(int year, int month) {
        clock_set_local(year, month, 10, 12, 0, 0);
        reset_run_paths();
    }
    static ChampionsEntry entry(int year, int month, const char* leader, const char* second) {
        ChampionsEntry e;
        e.year = static_cast<uint16_t>(year);
        e.month = static_cast<uint16_t>(month);
        e.leader = leader;
        e.second = second;
        return e;
    }
    // Gives the encoded kChampionsEntrySize bytes of an entry as a string, so they can be compared
    // with the file's contents.
    static std::string bytes_of(const ChampionsEntry& e) {
        uint8_t bytes[kChampionsEntrySize];
        encode_champions_entry(e, bytes);
        return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
    }
};

void expect_entry(const ChampionsEntry& e, int year, int month, const char* leader,
                  const char* second) {
    EXPECT_EQ(e.year, year);
    EXPECT_EQ(e.month, month);
    EXPECT_EQ(e.leader, leader);
    EXPECT_EQ(e.second, second);
}

// The month is a u16 at offset 0 and the year a u16 at offset 2. The leader is at 4, each
// character XORed with kFixedKey, and the second is at 24. Unused bytes of each 20-byte name field
// stay zero, not keyed, which gives 44 bytes per entry.
TEST_F(ChampionsTest, EntryLayout) {
    std::string bytes = bytes_of(entry(2026, 3, "Pat", ""));
    const uint8_t* b = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(get_u16(b), 3);
    EXPECT_EQ(get_u16(b + 2), 2026);
    EXPECT_EQ(b[4], 'P' ^ kFixedKey);
    EXPECT_EQ(b[5], 'a' ^ kFixedKey);
    EXPECT_EQ(b[6], 't' ^ kFixedKey);
    // Bytes 7 to 23 are the rest of the leader field after its three characters.
    EXPECT_EQ(bytes.substr(7, 17), std::string(17, '\0'));
    EXPECT_EQ(bytes.substr(24, 20), std::string(20, '\0'));  // an empty second
    expect_entry(decode_champions_entry(b), 2026, 3, "Pat", "");
}

// A 20-character leader is cut to 19. The second's middle character encodes to kFixedKey itself
// (byte 25), and decoding must still give back all three characters.
TEST_F(ChampionsTest, NamesFitTheirFieldAndSurviveTheKeyByte) {
    const std::string nineteen = "Nineteen Characters";
    const std::string with_key = std::string("K\xA5m");
    std::string bytes = bytes_of(entry(2026, 3, (nineteen + "!").c_str(), with_key.c_str()));
    EXPECT_EQ(static_cast<uint8_t>(bytes[25]), kFixedKey);
    ChampionsEntry back = decode_champions_entry(reinterpret_cast<const uint8_t*>(bytes.data()));
    EXPECT_EQ(back.leader, nineteen);
    EXPECT_EQ(back.second, with_key);
}

// Entries are indexed by months counted from August 1998. December 1998 is 4. March 2026 is (2026
// - 1998) * 12 + (3 - 8) = 331. Earlier months give -1.
TEST_F(ChampionsTest, MonthIndexStartsInAugust1998) {
    EXPECT_EQ(champions_index(1998, 8), 0);
    EXPECT_EQ(champions_index(1998, 12), 4);
    EXPECT_EQ(champions_index(2026, 3), 331);
    EXPECT_EQ(champions_index(1998, 7), -1);
}

// The first write makes the file with 331 * 44 = 14564 zero bytes for the earlier months, then
// puts March's 44 bytes at offset 14564. Reading up to April gives indexes 0 to 331, and the zero
// entries come back with month 0.
TEST_F(ChampionsTest, FirstWorldRecordOfMarchCreatesTheFile) {
    run_in(2026, 3);
    ASSERT_TRUE(write_champions("Pat", "Kim"));
    std::string bytes = read_file(path());
    ASSERT_EQ(bytes.size(), 14564u + 44u);
    EXPECT_EQ(bytes.substr(0, 14564), std::string(14564, '\0'));
    EXPECT_EQ(bytes.substr(14564), bytes_of(entry(2026, 3, "Pat", "Kim")));

    std::vector<ChampionsEntry> finished = read_champions(path(), 2026, 4);
    ASSERT_EQ(finished.size(), 332u);
    for (size_t i = 0; i < 331; ++i) EXPECT_EQ(finished[i].month, 0) << i;
    expect_entry(finished[331], 2026, 3, "Pat", "Kim");
    // The running month is not finished.
    EXPECT_EQ(read_champions(path(), 2026, 3).size(), 331u);
}

// Each write in the same month rewrites that month's 44 bytes in place, so the size stays the same
// and the last call wins, even with an empty second.
TEST_F(ChampionsTest, TheMonthKeepsOnlyItsLastLeaderAndSecond) {
    run_in(2026, 3);
    ASSERT_TRUE(write_champions("Pat", "Kim"));
    ASSERT_TRUE(write_champions("Kim", "Pat"));
    ASSERT_TRUE(write_champions("Ann", ""));
    EXPECT_EQ(read_file(path()).size(), 14564u + 44u);
    std::vector<ChampionsEntry> finished = read_champions(path(), 2026, 4);
    ASSERT_EQ(finished.size(), 332u);
    expect_entry(finished[331], 2026, 3, "Ann", "");
}

// Entries written straight to the file for November 2026 and August 1998 survive the run's
// December write. Reading up to January 2027 gives index(2026, 12) + 1 = 341 entries.
TEST_F(ChampionsTest, OtherMonthsStayAsTheyAre) {
    ASSERT_TRUE(write_champions_entry(path(), entry(2026, 11, "Kim", "Ann")));
    ASSERT_TRUE(write_champions_entry(path(), entry(1998, 8, "Old", "Timer")));
    run_in(2026, 12);
    ASSERT_TRUE(write_champions("Pat", "Kim"));
    std::vector<ChampionsEntry> finished = read_champions(path(), 2027, 1);
    ASSERT_EQ(finished.size(), static_cast<size_t>(champions_index(2026, 12) + 1));
    expect_entry(finished[0], 1998, 8, "Old", "Timer");
    expect_entry(finished[champions_index(2026, 11)], 2026, 11, "Kim", "Ann");
    expect_entry(finished.back(), 2026, 12, "Pat", "Kim");
}

// Months before August 1998, month 13 and month 0 are refused without making the file. A missing
// or cleared data folder also makes write_champions fail.
TEST_F(ChampionsTest, MonthsWithoutAPlaceAreNotWritten) {
    EXPECT_FALSE(write_champions_entry(path(), entry(1998, 7, "Pat", "")));
    EXPECT_FALSE(write_champions_entry(path(), entry(2026, 13, "Pat", "")));
    EXPECT_FALSE(write_champions_entry(path(), entry(2026, 0, "Pat", "")));
    EXPECT_FALSE(shared_file_exists(path()));
    g_records_config.data_directory = data_path("gone");
    EXPECT_FALSE(write_champions("Pat", ""));
    g_records_config.data_directory.clear();
    EXPECT_FALSE(write_champions("Pat", ""));
}

// The file is built in file order: a January entry, a month-13 entry, a February entry, a second
// January entry, then 20 stray bytes. Reading up to February stops at the first February entry.
// The month-13 entry comes back as an all-zero entry rather than being dropped, so later positions
// keep their place.
TEST_F(ChampionsTest, ReaderStopsAtTheRunningMonthAndSkipsGarbage) {
    std::string garbage = bytes_of(entry(2026, 1, "Bad", "Month"));
    put_u16(reinterpret_cast<uint8_t*>(&garbage[0]), 13);
    ASSERT_TRUE(write_file(path(), bytes_of(entry(2026, 1, "Pat", "Kim")) + garbage +
                                       bytes_of(entry(2026, 2, "Kim", "Pat")) +
                                       bytes_of(entry(2026, 1, "Late", "Entry")) +
                                       std::string(20, 'x')));
    std::vector<ChampionsEntry> finished = read_champions(path(), 2026, 2);
    ASSERT_EQ(finished.size(), 2u);
    expect_entry(finished[0], 2026, 1, "Pat", "Kim");
    expect_entry(finished[1], 0, 0, "", "");

    // A torn entry at the end is left out.
    finished = read_champions(path(), 2030, 1);
    // Four whole entries take 176 bytes. The 20 bytes after them are too short for a fifth entry.
    ASSERT_EQ(finished.size(), 4u);
    expect_entry(finished[3], 2026, 1, "Late", "Entry");

    // A file that does not exist gives an empty list, not an error.
    EXPECT_TRUE(read_champions(data_path("none.DAT"), 2026, 2).empty());
}

}  // namespace
