// Working seconds, the holding-time table and its rebuild from the
// standings history.
#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "record_fixture.h"
#include "records/holding_time.h"
#include "records/le_bytes.h"
#include "records/standings_history.h"

namespace {

struct SpanCase {
    const char* what;
    int64_t from, to;
    int64_t seconds;
};

// December 2026: the 11th is a Friday, the 14th a Monday.
TEST(WorkingSeconds, WeekendsCountNothing) {
    // Friday the 11th from 17:00 to Monday 09:00 counts 7 hours of Friday and 9 of Monday, 57600
    // seconds. "two weekends" ends on Tuesday the 22nd: 12 h on Friday, five weekdays, all of
    // Monday and 12 h on Tuesday make seven days. Backward or empty spans count 0.
    const SpanCase cases[] = {
        {"Friday 17:00 to Monday 09:00", december(11, 17), december(14, 9), 57600},
        {"Saturday to Sunday", december(12, 10), december(13, 20), 0},
        {"one working day", december(15, 9), december(15, 17), 28800},
        {"Monday to Monday", december(14, 0), december(21, 0), 5 * 86400},
        {"Saturday to Thursday", december(26, 10), december(31, 23), 3 * 86400 + 23 * 3600},
        {"into the weekend", december(18, 23), december(19, 12), 3599},
        {"two weekends", december(11, 12), december(22, 12), 7 * 86400},
        {"backwards", december(15, 10), december(15, 9), 0},
        {"no time at all", december(15, 10), december(15, 10), 0},
        // Friday 1 January 2027, 00:00: the end of December as a reference.
        {"to the end of the month", december(28, 0), clock_from_local(2027, 1, 1, 0, 0, 0),
         4 * 86400},
    };
    for (const SpanCase& c : cases) EXPECT_EQ(working_seconds(c.from, c.to), c.seconds) << c.what;
}

// Writes a standings-history file for month code 2612. It holds a header whose first four bytes
// are the month start, December 1, then one encoded entry per element, then optional raw bytes too
// short to form an entry.
class HoldingTimeTest : public RecordsTest {
protected:
    void write_history(const std::vector<StandingsHistoryEntry>& entries, const std::string& tail = "") {
        std::string bytes(kStandingsHistoryHeaderSize, '\0');
        put_u32(reinterpret_cast<uint8_t*>(&bytes[0]), static_cast<uint32_t>(december(1, 0)));
        for (const StandingsHistoryEntry& e : entries) {
            uint8_t entry[kStandingsHistoryEntrySize];
            encode_standings_history_entry(e.name, e.records_held, e.time, entry);
            bytes.append(reinterpret_cast<char*>(entry), sizeof entry);
        }
        ASSERT_TRUE(write_file(data_path("ZASH2612.DAT"), bytes + tail));
    }
    // December times as the 32-bit values the history entries store.
    static uint32_t at(int day, int hour) { return static_cast<uint32_t>(december(day, hour)); }
};

// Holding time is records held multiplied by seconds held. Ann holds 1 record from 09:00 to 11:00
// (7200) and 2 from 11:00 to 12:00 (7200); Bob holds 2 from 10:00 to 12:00 (14400). The "torn"
// tail is ignored, and a name not in the table scores 0.
TEST_F(HoldingTimeTest, RebuildFollowsTheHistory) {
    write_history({{"Ann", 1, at(14, 9)}, {"Bob", 2, at(14, 10)}, {"Ann", 2, at(14, 11)}},
                  "torn");
    HoldingTable table = rebuild_holding_table(data_path("ZASH2612.DAT"));
    EXPECT_EQ(holding_time_of(table, "Ann", december(14, 12)), 2 * 3600u + 2 * 3600u);
    EXPECT_EQ(holding_time_of(table, "Bob", december(14, 12)), 2 * 2 * 3600u);
    EXPECT_EQ(holding_time_of(table, "Cy", december(14, 12)), 0u);
    int ann = find_holding_entry(table, "Ann");
    ASSERT_GE(ann, 0);
    EXPECT_EQ(table.entries[ann].records_held, 2);
    EXPECT_EQ(table.entries[ann].last_change, at(14, 11));
}

// The table has room for 30 users. Of 31 users, U0 to U29 fit, U30 is dropped, and no free entry
// is left.
TEST_F(HoldingTimeTest, OnlyThirtyUsersFitTheTable) {
    std::vector<StandingsHistoryEntry> entries;
    for (int i = 0; i < 31; ++i) entries.push_back({"U" + std::to_string(i), 1, at(14, 9)});
    write_history(entries);
    HoldingTable table = rebuild_holding_table(data_path("ZASH2612.DAT"));
    EXPECT_EQ(first_free_holding_entry(table), -1);
    EXPECT_GT(holding_time_of(table, "U29", december(14, 10)), 0u);
    EXPECT_EQ(holding_time_of(table, "U30", december(14, 10)), 0u);
}

// A missing table is rebuilt from the history on each load. Only a load with the write flag
// creates the file, kHoldingTableSize bytes long, and later loads read that file. Ann's one record
// from 09:00 to 10:00 gives 3600.
TEST_F(HoldingTimeTest, MissingTableIsRebuiltAndWrittenOnlyWhenAsked) {
    write_history({{"Ann", 1, at(14, 9)}});
    HoldingTable table;
    EXPECT_EQ(load_holding_table(data_path("ZABP2612.DAT"), data_path("ZASH2612.DAT"), false, &table),
              TableSource::Rebuilt);
    EXPECT_FALSE(shared_file_exists(data_path("ZABP2612.DAT")));
    EXPECT_EQ(load_holding_table(data_path("ZABP2612.DAT"), data_path("ZASH2612.DAT"), true, &table),
              TableSource::Rebuilt);
    EXPECT_EQ(read_file(data_path("ZABP2612.DAT")).size(), kHoldingTableSize);
    HoldingTable again;
    EXPECT_EQ(load_holding_table(data_path("ZABP2612.DAT"), data_path("ZASH2612.DAT"), false, &again),
              TableSource::File);
    EXPECT_EQ(holding_time_of(again, "Ann", december(14, 10)), 3600u);
}

// With no table file, the first change rebuilds the table from the history and then adds Bob with
// 1 record at 10:00. Ann goes from 1 to 3 records at 11:00, so she has 2 h × 1 + 1 h × 3 and Bob 2
// h × 1. Ann's entry comes first, and its first byte is her 'A' XORed with kFixedKey.
TEST_F(HoldingTimeTest, ChangesAreRecordedWithoutLosingOtherEntries) {
    write_history({{"Ann", 1, at(14, 9)}});
    std::string table_path = data_path("ZABP2612.DAT");
    ASSERT_TRUE(record_holding_change(table_path, data_path("ZASH2612.DAT"), "Bob", 1,
                                      december(14, 10)));
    ASSERT_TRUE(record_holding_change(table_path, data_path("ZASH2612.DAT"), "Ann", 3,
                                      december(14, 11)));
    HoldingTable table;
    load_holding_table(table_path, data_path("ZASH2612.DAT"), false, &table);
    EXPECT_EQ(holding_time_of(table, "Ann", december(14, 12)), 2 * 3600u + 3 * 3600u);
    EXPECT_EQ(holding_time_of(table, "Bob", december(14, 12)), 2 * 3600u);
    // Names are stored scrambled with the fixed key.
    std::string bytes = read_file(table_path);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 'A' ^ kFixedKey);
}

// A saver appending to the history keeps readers of it out for a moment; a
// table rebuilt then would be empty and, once written, hide the month's
// holding times for good.
TEST_F(HoldingTimeTest, HistoryInUseIsNeverWrittenAsAnEmptyTable) {
    // While a writer holds the history with only read sharing, loading reports Unreadable, the
    // change is refused, and no table file appears. Once the writer closes, the rebuild succeeds
    // and is written, counting Ann's record from 09:00 to 12:00.
    write_history({{"Ann", 1, at(14, 9)}});
    std::string table_path = data_path("ZABP2612.DAT");
    SharedFile appender = shared_open(data_path("ZASH2612.DAT"), FILE_ACCESS_WRITE,
                                      FILE_SHARE_READ, Disposition::OpenExisting);
    ASSERT_TRUE(appender);
    HoldingTable table;
    EXPECT_EQ(load_holding_table(table_path, data_path("ZASH2612.DAT"), true, &table),
              TableSource::Unreadable);
    EXPECT_FALSE(record_holding_change(table_path, data_path("ZASH2612.DAT"), "Bob", 1,
                                       december(14, 10)));
    EXPECT_FALSE(shared_file_exists(table_path));

    appender.close();
    EXPECT_EQ(load_holding_table(table_path, data_path("ZASH2612.DAT"), true, &table),
              TableSource::Rebuilt);
    ASSERT_TRUE(shared_file_exists(table_path));
    EXPECT_EQ(holding_time_of(table, "Ann", december(14, 12)), 3 * 3600u);
}

// A 45-byte file of 0x7F still loads from the file. Entry 0 is filled from those bytes, while
// entry 2 lies past the end and reads as free. The time for the garbage entry only has to come
// back without fault, so any 32-bit result passes.
TEST_F(HoldingTimeTest, ShortOrGarbageTableFilesReadSafely) {
    ASSERT_TRUE(write_file(data_path("ZABP2612.DAT"), std::string(45, '\x7F')));
    HoldingTable table;
    EXPECT_EQ(load_holding_table(data_path("ZABP2612.DAT"), data_path("ZASH2612.DAT"), false, &table),
              TableSource::File);
    EXPECT_FALSE(table.entries[0].is_free());
    EXPECT_TRUE(table.entries[2].is_free());
    EXPECT_LE(holding_time_of(table, holding_entry_name(table.entries[0]), december(14, 12)),
              0xFFFFFFFFu);
}

}  // namespace
