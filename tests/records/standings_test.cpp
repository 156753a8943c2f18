// The month's standings, the standings history and renaming a user.
#include "platform/clock.h"
#include "platform/waiting_open.h"
#include "platform/window.h"
#include "record_fixture.h"
#include "records/data_paths.h"
#include "records/holding_time.h"
#include "records/initials_file.h"
#include "records/le_bytes.h"
#include "records/rename_user.h"
#include "records/standings.h"
#include "records/standings_history.h"

namespace {

class StandingsTest : public RecordsTest {
protected:
    // Recomputes the standings from the files as they are now and returns the names in ranked
    // order, first place first.
    std::vector<std::string> order() {
        compute_standings();
        std::vector<std::string> names;
        for (const StandingsEntry& e : g_standings.table.entries) names.push_back(e.name);
        return names;
    }
    // Loads the holding table, fills its first free entry with the given name, record count and
    // times, and writes the encoded table back over ZABP2612.DAT, so a test can give a name
    // holding time without going through a real change.
    void hold(const std::string& name, int records, uint32_t last_change, uint32_t accumulated) {
        HoldingTable table;
        load_holding_table(data_path("ZABP2612.DAT"), data_path("ZASH2612.DAT"), false, &table);
        int i = first_free_holding_entry(table);
        set_holding_entry_name(&table.entries[i], name);
        table.entries[i].records_held = static_cast<uint16_t>(records);
        table.entries[i].last_change = last_change;
        table.entries[i].accumulated = accumulated;
        uint8_t bytes[kHoldingTableSize];
        encode_holding_table(table, bytes);
        ASSERT_TRUE(write_file(data_path("ZABP2612.DAT"),
                               std::string(reinterpret_cast<char*>(bytes), sizeof bytes)));
    }
};

// With no monthly record file there are no users, and an unknown name gets zero records and place
// 1, the place after the empty table.
TEST_F(StandingsTest, NoFileNoUsers) {
    EXPECT_EQ(compute_standings(), 0);
    // held starts at 9 so that the check below proves the lookup writes 0 rather than leaving the
    // value alone.
    uint16_t held = 9;
    int place = 0;
    records_held_by_name(g_standings.table, "Pat", &held, &place);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(place, 1);
}

// Slots 0, 4, 9 and 12 carry records, but Nobody has no user record and so never appears; the free
// user record is skipped in the ranking.
TEST_F(StandingsTest, MoreRecordsHeldLeads) {
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder()
                                                      .slot(0, make_record_slot("Bob", 10, 100))
                                                      .slot(4, make_record_slot("Cy", 10, 900))
                                                      .slot(9, make_record_slot("Cy", 10, 900))
                                                      .slot(12, make_record_slot("Nobody", 10, 900))
                                                      .user("Ann", 2199 + 10)
                                                      .free_user()
                                                      .user("Bob", 1000002199)
                                                      .user("Cy", 0)
                                                      .bytes()));
    // Cy holds two records, Bob one and Ann none, so the count alone decides this order.
    EXPECT_EQ(order(), (std::vector<std::string>{"Cy", "Bob", "Ann"}));
    const StandingsEntry& cy = g_standings.table.entries[0];
    EXPECT_EQ(cy.records_held, 2);
    // Cy's rating sum adds the ratings of both held slots: 900 + 900 = 1800.
    EXPECT_EQ(cy.rating_sum, 1800u);
    // best_category is the lowest slot index held, 4 of Cy's slots 4 and 9; Ann, holding none,
    // gets kCategoryCount + 1, beyond any slot.
    EXPECT_EQ(cy.best_category, 4);
    // Ann is 0, the free record 1, Bob 2 and Cy 3 in the user table, so file_index counts free
    // records too.
    EXPECT_EQ(cy.file_index, 3);
    EXPECT_TRUE(g_standings.table.entries[1].extended);
    EXPECT_EQ(g_standings.table.entries[2].best_category, kCategoryCount + 1);
    // Ann's stored word 2199 + 10 yields a quota counter of 10, while Bob's 1000002199 is read as
    // extended above.
    EXPECT_EQ(g_standings.table.entries[2].quota_counter, 10);
    uint16_t held = 0;
    int place = 0;
    records_held_by_name(g_standings.table, "Bob", &held, &place);
    EXPECT_EQ(held, 1);
    EXPECT_EQ(place, 2);
    // A name not in the table gets the place after the last entry: 4 when there are three entries.
    records_held_by_name(g_standings.table, "Zed", &held, &place);
    EXPECT_EQ(place, 4);
}

TEST_F(StandingsTest, TiesBreakOnRatingThenHoldingTimeThenBestCategory) {
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder()
                                                      .slot(1, make_record_slot("Low", 10, 500))
                                                      .slot(2, make_record_slot("High", 10, 600))
                                                      .slot(3, make_record_slot("Long", 10, 500))
                                                      .slot(0, make_record_slot("First", 10, 500))
                                                      .user("Low", 0)
                                                      .user("High", 0)
                                                      .user("Long", 0)
                                                      .user("First", 0)
                                                      .bytes()));
    // Long has held its record for an hour of working time, the others not.
    hold("Long", 1, static_cast<uint32_t>(december(14, 9)), 0);
    // All four hold one record, so High leads on its rating of 600 against 500; of the three at
    // 500, Long goes ahead on holding time, and First, in slot 0, beats Low, in slot 1, on the
    // lower best category.
    EXPECT_EQ(order(), (std::vector<std::string>{"High", "Long", "First", "Low"}));
}

TEST_F(StandingsTest, RatingIsComputedWhereTheSlotHasNone) {
    // A 6-byte ZAWRHIST.DAT entry, a little-endian u16 of 5 then a u32 of 50, whose first field
    // matches slot 5 below, where the record is made without a rating; compute_standings is
    // expected to rate it from this history, giving 1000.
    uint8_t entry[6];
    put_u16(entry, 5);
    put_u32(entry + 2, 50);
    ASSERT_TRUE(write_file(data_path("ZAWRHIST.DAT"), std::string(reinterpret_cast<char*>(entry), 6)));
    ASSERT_TRUE(write_file(monthly_record_path(),
                           RecordFileBuilder().slot(5, make_record_slot("Ann", 60)).user("Ann", 0).bytes()));
    compute_standings();
    EXPECT_EQ(g_standings.table.entries[0].rating_sum, 1000u);
}

TEST_F(StandingsTest, OlderReleaseFindsItsUserTableByVersion) {
    RecordSlot slot = make_record_slot("Old", 10, 300);
    slot.launch.version = 300;  // 23 categories: the table starts at 35834
    // The record area is cut at 35834, so the one user record appended next lands exactly where a
    // version-300 file keeps its table.
    std::string bytes = RecordFileBuilder().slot(0, slot).bytes().substr(0, 35834);
    uint8_t user[kUserRecordSize];
    encode_user_record(make_user_record("Old", 0x21, 2199 + 3, 0), user);
    bytes.append(reinterpret_cast<char*>(user), sizeof user);
    ASSERT_TRUE(write_file(monthly_record_path(), bytes));
    // The user is found there: its slot-0 record counts, its word 2199 + 3 gives counter 3, and
    // the category count is taken from the version as 23.
    ASSERT_EQ(compute_standings(), 1);
    EXPECT_EQ(g_standings.table.entries[0].records_held, 1);
    EXPECT_EQ(g_standings.table.entries[0].quota_counter, 3);
    EXPECT_EQ(g_standings.table.categories, 23);
}

TEST_F(StandingsTest, AtMostFortyFourUsers) {
    RecordFileBuilder builder;
    // Fifty user records are written, but compute_standings keeps no more than kMaxStandingsUsers
    // entries.
    for (int i = 0; i < 50; ++i) builder.user("U" + std::to_string(i), 0);
    ASSERT_TRUE(write_file(monthly_record_path(), builder.bytes()));
    EXPECT_EQ(compute_standings(), kMaxStandingsUsers);
}

// standings_chaser looks only from the third entry on and picks the greatest holding_time; with
// fewer than three entries it returns an empty name.
TEST_F(StandingsTest, ChaserIsTheLongestHolderFromThirdPlaceOn) {
    StandingsTable table;
    EXPECT_EQ(standings_chaser(table), "");
    table.entries = {{"A", 3}, {"B", 2}};
    EXPECT_EQ(standings_chaser(table), "");
    table.entries.push_back({"C", 1});
    table.entries.push_back({"D", 1});
    EXPECT_EQ(standings_chaser(table), "C");  // all zero: the third place
    table.entries[3].holding_time = 50;
    EXPECT_EQ(standings_chaser(table), "D");
    table.entries[2].holding_time = 50;
    EXPECT_EQ(standings_chaser(table), "C");  // the first of equal ones
}

// The first computation fixes reference_time and keeps each user's records held in
// counts_at_start; Pat, second in the user table, is at index 1 with 1.
TEST_F(StandingsTest, FirstComputationFixesTheReferenceAndCapturesCounts) {
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder()
                                                      .slot(0, make_record_slot("Pat", 10, 100))
                                                      .user("Kim", 0)
                                                      .user("Pat", 0)
                                                      .bytes()));
    compute_standings();
    int64_t reference = g_standings.reference_time;
    EXPECT_EQ(g_standings.counts_at_start[1], 1);
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder()
                                                      .slot(0, make_record_slot("Kim", 10, 100))
                                                      .user("Kim", 0)
                                                      .user("Pat", 0)
                                                      .bytes()));
    // An hour later the record has moved to Kim, yet the reference time and start counts stay as
    // first captured while the table itself is rebuilt with Kim first.
    clock_advance_ms(3600 * 1000);
    compute_standings();
    EXPECT_EQ(g_standings.reference_time, reference);
    EXPECT_EQ(g_standings.counts_at_start[1], 1);
    EXPECT_EQ(g_standings.table.entries[0].name, "Kim");
}

TEST_F(StandingsTest, HistoryStartsFromTheStandingsThenGrows) {
    ASSERT_TRUE(write_file(monthly_record_path(), RecordFileBuilder()
                                                      .slot(0, make_record_slot("Pat", 10, 100))
                                                      .user("Pat", 0)
                                                      .user("Kim", 0)
                                                      .bytes()));
    // kCreateHistoryOnly seeds ZASH2612.DAT with one entry per user from the current standings,
    // started at the current time, and does not create the holding table file.
    record_records_held_change("Pat", kCreateHistoryOnly);
    StandingsHistory history = read_standings_history(data_path("ZASH2612.DAT"));
    ASSERT_TRUE(history.readable);
    EXPECT_EQ(history.start_time, static_cast<uint32_t>(december(14, 10)));
    ASSERT_EQ(history.entries.size(), 2u);
    EXPECT_EQ(history.entries[0].name, "Pat");
    EXPECT_EQ(history.entries[0].records_held, 1);
    EXPECT_FALSE(shared_file_exists(data_path("ZABP2612.DAT")));

    // An hour later Kim gains a record and Pat loses one, appending two entries stamped 11:00; Pat
    // held from 10:00 to 11:00 and Kim from 11:00 to 12:00, so both show 3600 seconds at 12:00.
    clock_advance_ms(3600 * 1000);
    record_records_held_change("Kim", 1);
    record_records_held_change("Pat", 0);
    history = read_standings_history(data_path("ZASH2612.DAT"));
    ASSERT_EQ(history.entries.size(), 4u);
    EXPECT_EQ(history.entries[3].name, "Pat");
    EXPECT_EQ(history.entries[3].records_held, 0);
    EXPECT_EQ(history.entries[3].time, static_cast<uint32_t>(december(14, 11)));
    EXPECT_EQ(holding_time_of(g_holding_table, "Pat", december(14, 12)), 3600u);
    EXPECT_EQ(holding_time_of(g_holding_table, "Kim", december(14, 12)), 3600u);
}

TEST_F(StandingsTest, HistoryIsNeverRecreatedOverAnotherMachinesFile) {
    // Four header bytes are followed by two stray bytes that stand for a partial entry left by a
    // crash.
    ASSERT_TRUE(write_file(data_path("ZASH2612.DAT"), std::string("\x01\x02\x03\x04", 4) + "xy"));
    // The existing header is kept rather than replaced by a fresh start, and the new entry is
    // written where the partial one began, leaving exactly one full entry after the header.
    record_records_held_change("Pat", 2);
    std::string bytes = read_file(data_path("ZASH2612.DAT"));
    ASSERT_EQ(bytes.size(), 4 + kStandingsHistoryEntrySize);  // the torn entry is overwritten
    EXPECT_EQ(bytes.substr(0, 4), "\x01\x02\x03\x04");
}

class RenameTest : public StandingsTest {
protected:
    // Each rename test starts from the planted two-player month plus a personal best file for Pat,
    // which rename_user is expected to leave untouched.
    void SetUp() override {
        StandingsTest::SetUp();
        ASSERT_TRUE(plant_two_players(monthly_record_path()));
        personal_best = RecordFileBuilder().slot(3, make_record_slot("Pat", 10)).bytes();
        ASSERT_TRUE(write_file(data_path("PTPB2612.DAT"), personal_best));
    }
    // Concatenates the four monthly files that rename_user may rewrite, so comparing before and
    // after shows whether any of them changed.
    std::string month_files() {
        std::string all;
        for (const char* name : {"ZAWR2612.DAT", "ZABP2612.DAT", "ZASH2612.DAT", "ZANM2612.DAT"})
            all += read_file(data_path(name));
        return all;
    }
    std::string personal_best;
};

TEST_F(RenameTest, RenamedUserKeepsTheRecordsHeld) {
    bool asked = false;
    // The callback is consulted only when a file cannot be had, so with nothing blocking it must
    // not run.
    ASSERT_TRUE(rename_user("Pat", "Robin", [&] { return asked = true; }));
    EXPECT_FALSE(asked);
    // reset_standings clears the kept standings state so that compute_standings starts over from
    // the renamed files.
    reset_standings();
    compute_standings();
    uint16_t held = 0;
    int place = 0;
    records_held_by_name(g_standings.table, "Robin", &held, &place);
    // Robin inherits Pat's two records and first place, and Pat's name is gone from the standings,
    // the history and the initials file.
    EXPECT_EQ(held, 2);
    EXPECT_EQ(place, 1);
    records_held_by_name(g_standings.table, "Pat", &held, &place);
    EXPECT_EQ(held, 0);
    EXPECT_EQ(g_standings.table.entries[0].quota_counter, 8);
    EXPECT_GT(holding_time_of(g_holding_table, "Robin", december(15, 10)), 0u);
    for (const StandingsHistoryEntry& e : read_standings_history(data_path("ZASH2612.DAT")).entries)
        EXPECT_NE(e.name, "Pat");
    EXPECT_EQ(read_initials_file(data_path("ZANM2612.DAT"))[0].name, "Robin");
    EXPECT_EQ(read_file(data_path("PTPB2612.DAT")), personal_best);
}

TEST_F(RenameTest, AllOrNothingWhenAFileCannotBeHad) {
    std::string before = month_files();
    // A reader holding ZASH2612.DAT with read-only sharing stops rename_user from opening it for
    // writing.
    SharedFile blocker = shared_open(data_path("ZASH2612.DAT"), FILE_ACCESS_READ, FILE_SHARE_READ,
                                     Disposition::OpenExisting);
    ASSERT_TRUE(blocker);
    int asked = 0;
    // The close request posted to the thread makes the waiting open give up; the callback is then
    // asked once, and its false answer abandons the rename with no month file changed.
    PostMessage(nullptr, WM_CLOSE, 0, 0);
    EXPECT_FALSE(rename_user("Pat", "Robin", [&] { ++asked; return false; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(month_files(), before);

    // Yes: the other program has let go meanwhile, and the second try works.
    reset_waiting_open_state();
    // A new close request ends the wait again, but this time the callback frees the file and
    // answers yes, so the retry completes and the files change.
    PostMessage(nullptr, WM_CLOSE, 0, 0);
    EXPECT_TRUE(rename_user("Pat", "Robin", [&] {
        ++asked;
        blocker.close();
        return true;
    }));
    EXPECT_EQ(asked, 2);
    EXPECT_NE(month_files(), before);
}

}  // namespace
