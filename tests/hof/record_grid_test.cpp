/*
 * Checks how the hall-of-fame model fills its grid of world-record and personal-best rows from
 * record files, registry acknowledgements and the ranking of leaders. Each HofTest case writes
 * data files through the fixture, builds the model with start_model, then inspects model.grid,
 * model.leaders or the registry. Later steps call refresh_records or refresh_command to see how
 * the same model reacts to changed files. Acknowledged values are W<category> dwords under
 * kHofKey, so the tests that seed or read them depend on refresh_command running against the
 * current month's files.
 */
#include "hof_fixture.h"

#include "platform/registry.h"

namespace {

// Counts blink entries for one category. Each blinking cell's control id is one of five per-column
// bases plus the category index. In these tests a new world record yields three such cells and a
// new personal best yields two.
int blinking_cells_of(const HofModel& m, int category) {
    int n = 0;
    for (const BlinkCell& cell : m.grid.blink) {
        for (int base : {kWorldValueCellBase, kWorldHolderCellBase, kWorldDateCellBase,
                         kBestValueCellBase, kBestDateCellBase})
            if (cell.control_id == base + category) ++n;
    }
    return n;
}

}  // namespace

// The cases match one star per started step of 200, capped at five. 1 and 200 both give one star,
// 201 needs a second, and 801 and 65535 both stop at five.
TEST(RatingAsterisks, OneStarPerFifthOfTheScale) {
    const struct {
        uint16_t rating;
        const char* stars;
    } cases[] = {{0, ""}, {1, "*"}, {200, "*"}, {201, "**"}, {800, "****"},
                 {801, "*****"}, {1000, "*****"}, {65535, "*****"}};
    for (const auto& c : cases) EXPECT_EQ(rating_asterisks(c.rating), c.stars) << c.rating;
}

// Only slot 0 is written, so every other category must show "0 " with no holder and no date. The
// value text alone decides whether replay is enabled.
TEST_F(HofTest, CategoriesWithoutARecordShowZeroNoDateAndNoReplay) {
    write_month(RecordFile().slot(0, {"Kim", 5000, 1000, 20}));
    start_model();
    for (int k : {1, 17, 18, 24}) {
        const WorldRow& row = model.grid.world[k];
        EXPECT_EQ(row.value_text, "0 ") << k;
        EXPECT_EQ(row.holder, "") << k;
        EXPECT_EQ(row.date, "") << k;
        EXPECT_FALSE(replay_enabled(row.value_text)) << k;
        EXPECT_EQ(model.grid.best[k].value_text, "0 ") << k;
        EXPECT_FALSE(replay_enabled(model.grid.best[k].value_text)) << k;
    }
    // Rating 1000 gives five stars, and the fourth slot field, 20, follows in parentheses.
    EXPECT_EQ(model.grid.world[0].value_text, "5000 *****(20)");
    EXPECT_TRUE(replay_enabled(model.grid.world[0].value_text));
    EXPECT_NE(model.grid.world[0].date, "");
}

// A rating of 0 leaves the star part empty. The parenthesised count appears only when it is
// non-zero, so the second slot shows just "9 ".
TEST_F(HofTest, PersonalBestShowsValueAndStarCount) {
    write_data("PTPB2612.DAT", RecordFile().slot(3, {"Pat", 777, 0, 12}).slot(4, {"Pat", 9, 0, 0}).bytes());
    start_model();
    EXPECT_EQ(model.grid.best[3].value_text, "777 (12)");
    EXPECT_EQ(model.grid.best[4].value_text, "9 ");
}

TEST_F(HofTest, AcknowledgedValuesNeverBlinkAndRefreshAcknowledges) {
    write_month(RecordFile().slot(0, {"Kim", 5000, 600}).slot(5, {"Pat", 42, 300}));
    // W0 already holds slot 0's value, so only category 5 counts as new. It blinks three cells and
    // adds the suffix to the title.
    reg_set_dword(kHofKey, "W0", 5000);
    start_model();
    EXPECT_FALSE(model.grid.world[0].is_new);
    EXPECT_EQ(blinking_cells_of(model, 0), 0);
    EXPECT_TRUE(model.grid.world[5].is_new);
    EXPECT_EQ(blinking_cells_of(model, 5), 3);
    EXPECT_TRUE(model.grid.unseen_new_world_records);
    EXPECT_EQ(hof_title(model), "Zarvi Hall Of Fame - NEW WORLD RECORDS");

    // refresh_command empties the blink list and stores the shown value as acknowledged, so a
    // later refresh over the same files stays quiet.
    refresh_command(&model);
    EXPECT_TRUE(model.grid.blink.empty());
    EXPECT_EQ(hof_title(model), "Zarvi Hall Of Fame");
    DWORD acked = 0;
    ASSERT_TRUE(reg_get_dword(kHofKey, "W5", &acked));
    EXPECT_EQ(acked, 42u);

    refresh_records(&model);  // nothing changed: still quiet
    EXPECT_TRUE(model.grid.blink.empty());

    // Raising the value by one is enough to make the row new and blinking again.
    write_month(RecordFile().slot(0, {"Kim", 5000, 600}).slot(5, {"Pat", 43, 300}));
    refresh_records(&model);
    EXPECT_EQ(blinking_cells_of(model, 5), 3);
}

// Slot 2 with rating 1 is marked new but does not set new_world_record_found. Adding slot 3 with
// rating 2 does set it.
TEST_F(HofTest, ANewWorldRecordNeedsRatingTwoToCountAsFound) {
    write_month(RecordFile().slot(2, {"Kim", 800, 1}));
    start_model();
    EXPECT_TRUE(model.grid.world[2].is_new);
    EXPECT_FALSE(model.grid.new_world_record_found);
    write_month(RecordFile().slot(2, {"Kim", 800, 1}).slot(3, {"Kim", 900, 2}));
    refresh_records(&model);
    EXPECT_TRUE(model.grid.new_world_record_found);
}

// A new personal best alone blinks two cells and does not raise the unseen world-records flag.
TEST_F(HofTest, NewPersonalBestsBlinkValueAndDateOnly) {
    write_data("PTPB2612.DAT", RecordFile().slot(7, {"Pat", 12}).bytes());
    start_model();
    EXPECT_TRUE(model.grid.best[7].is_new);
    EXPECT_EQ(blinking_cells_of(model, 7), 2);
    EXPECT_FALSE(model.grid.unseen_new_world_records);
}

TEST_F(HofTest, UnreadableOrDamagedFilesShowEmptyRows) {
    // Truncated mid-slot, then garbage: nothing crashes, nothing out of range.
    std::string bytes = RecordFile().slot(0, {"Kim", 5000, 900}).slot(1, {"Kim", 77, 900}).bytes();
    // One full slot plus 100 bytes of the second still lets the first record be read.
    write_data("ZAWR2612.DAT", bytes.substr(0, kSlotSize + 100));
    start_model();
    EXPECT_EQ(model.grid.world[0].value, 5000u);
    // Thirty thousand 0xFF bytes must leave every row at zero and not new.
    std::string garbage(30000, '\xFF');
    write_data("ZAWR2612.DAT", garbage);
    refresh_records(&model);
    for (int k = 0; k < kCategoryCount; ++k) {
        EXPECT_EQ(model.grid.world[k].value_text, "0 ") << k;
        EXPECT_FALSE(model.grid.world[k].is_new) << k;
    }
}

TEST_F(HofTest, MissingDataDirectoryShowsEmptyRowsAndNothingNew) {
    // The data directory points at a folder that does not exist, while W0 is already acknowledged.
    reg_set_string(kZarviSettingsKey, "Data Directory", env->root() + "/nowhere");
    reg_set_dword(kHofKey, "W0", 5000);
    start_model();
    EXPECT_EQ(model.grid.world[0].value_text, "0 ");
    EXPECT_FALSE(model.grid.world[0].is_new);
    EXPECT_FALSE(model.grid.unseen_new_world_records);
    refresh_command(&model);
    DWORD acked = 0;
    ASSERT_TRUE(reg_get_dword(kHofKey, "W0", &acked));
    EXPECT_EQ(acked, 5000u) << "an unreadable file must not overwrite what was acknowledged";
}

TEST_F(HofTest, HolderColoursFollowTheLeaders) {
    // Kim leads with two records, Pat is second; Lee holds one and chases.
    write_month(RecordFile()
                    .slot(0, {"Kim", 100, 500})
                    .slot(1, {"Kim", 100, 500})
                    .slot(2, {"Pat", 100, 500})
                    .slot(3, {"Lee", 100, 100})
                    .user("Kim", 3000)
                    .user("Pat", 3000)
                    .user("Lee", 3000));
    start_model();
    const Leaders& l = model.leaders;
    EXPECT_EQ(l.first, "Kim");
    EXPECT_EQ(l.second, "Pat");
    EXPECT_EQ(l.third, "Lee");
    const std::string me = model.settings.name;
    // Expected colours: the first leader's holder cell is yellow and slot 0's value cell red. The
    // third leader's holder cell is magenta. World row 2 belongs to the fixture's own user, so its
    // value and date cells are cyan.
    EXPECT_EQ(world_cell_colour(model.grid.world[0], WorldCell::Holder, l, me), kYellow);
    EXPECT_EQ(world_cell_colour(model.grid.world[0], WorldCell::Value, l, me), kRed);
    EXPECT_EQ(world_cell_colour(model.grid.world[3], WorldCell::Holder, l, me), kMagenta);
    EXPECT_TRUE(model.grid.world[2].own);
    EXPECT_EQ(world_cell_colour(model.grid.world[2], WorldCell::Value, l, me), kCyan);
    EXPECT_EQ(world_cell_colour(model.grid.world[2], WorldCell::Date, l, me), kCyan);
}

// With only two users there is no third leader, so no holder cell may take the chaser colour.
TEST_F(HofTest, WithTwoUsersNoHolderIsMagenta) {
    write_month(RecordFile()
                    .slot(0, {"Kim", 100, 500})
                    .slot(1, {"Ann", 100, 500})
                    .slot(2, {"Ann", 100, 500})
                    .user("Kim", 3000)
                    .user("Ann", 3000));
    start_model();
    EXPECT_EQ(model.leaders.third, "");
    for (int k = 0; k < kCategoryCount; ++k)
        EXPECT_NE(world_cell_colour(model.grid.world[k], WorldCell::Holder, model.leaders,
                                    model.settings.name),
                  kMagenta);
}

TEST_F(HofTest, AllTimeViewNeverMarksRecordsUnseen) {
    write_data("ZARVIWR.DAT", RecordFile().slot(0, {"Kim", 99999, 1000}).bytes());
    start_model();
    // Switching to the all-time view and refreshing loads the all-time file. That view is not the
    // current month, so nothing is unseen and refresh_command must write no W0.
    show_all_time_records(&model.view, model.windows_directory);
    view_change_refresh(&model);
    EXPECT_EQ(model.grid.world[0].value, 99999u);
    EXPECT_FALSE(model.grid.unseen_new_world_records);
    refresh_command(&model);  // not the current month: nothing acknowledged
    DWORD acked = 0;
    EXPECT_FALSE(reg_get_dword(kHofKey, "W0", &acked));
}
