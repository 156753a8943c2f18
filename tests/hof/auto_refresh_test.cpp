/*
 * Tests the timed refresh of the records model. refresh_sound chooses the sound for a refresh from
 * four things: the sound setting, whether a saver is running, the leader positions before and
 * after, and whether a new record was found. auto_refresh_check refreshes the model once the
 * configured interval has passed on the fake clock. Intervals are read in minutes, as the 119- and
 * 120-second checks show. Leader positions become known through refresh_command, and
 * view_change_refresh forgets them.
 */
#include "hof_fixture.h"

#include "platform/clock.h"
#include "platform/registry.h"

TEST(RefreshSound, LeaderChangesComeBeforeNewRecords) {
    // A default-constructed LeaderPositions stands for positions not yet known, as the third case
    // shows.
    const LeaderPositions none, a{0, 1}, swapped{1, 0}, second_moved{0, 2};
    const struct {
        bool sound, running;
        LeaderPositions before, now;
        bool found;
        const char* expected;
    } cases[] = {
        {true, false, a, swapped, true, "NEWLEADER"},
        {true, false, a, second_moved, false, "NEWLEADER"},
        {true, false, none, a, false, nullptr},  // unknown before: no change to tell
        {true, false, a, a, true, "BREAK"},
        {true, false, a, a, false, nullptr},
        {true, true, a, swapped, true, nullptr},  // a saver is running
        {false, false, a, swapped, true, nullptr},
    };
    // A change of either leader position outranks a new record, while a running saver or sound
    // turned off silences both.
    for (const auto& c : cases) {
        const char* got = refresh_sound(c.sound, c.running, c.before, c.now, c.found);
        EXPECT_STREQ(got ? got : "", c.expected ? c.expected : "");
    }
}

TEST_F(HofTest, IntervalZeroNeverRefreshes) {
    reg_set_dword(kZarviSettingsKey, "Auto Refresh Interval", 0);
    start_model();
    write_month(RecordFile().slot(0, {"Kim", 100, 900}));
    // Twenty-nine hours pass with a new record waiting, yet interval 0 never refreshes.
    for (int hour = 1; hour < 30; ++hour) {
        clock_advance_ms(3600 * 1000);
        EXPECT_FALSE(auto_refresh_check(&model, clock_monotonic_ms()).refreshed);
    }
    EXPECT_EQ(model.grid.world[0].value, 0u);
}

TEST_F(HofTest, AutoRefreshAfterTheIntervalPlaysBreakForANewRecord) {
    reg_set_dword(kZarviSettingsKey, "Auto Refresh Interval", 2);
    start_model();
    write_month(RecordFile().slot(0, {"Kim", 100, 900}));
    // One second short of the two-minute interval nothing happens; the next second reaches it.
    clock_advance_ms(119 * 1000);
    EXPECT_FALSE(auto_refresh_check(&model, clock_monotonic_ms()).refreshed);
    clock_advance_ms(1000);
    AutoRefreshResult r = auto_refresh_check(&model, clock_monotonic_ms());
    EXPECT_TRUE(r.refreshed);
    EXPECT_STREQ(r.sound, "BREAK");
    // The slot's value of 100 now shows in the first world entry.
    EXPECT_EQ(model.grid.world[0].value, 100u);
}

TEST_F(HofTest, NoBreakForARatingOfOneNorWhileTheSaverRuns) {
    reg_set_dword(kZarviSettingsKey, "Auto Refresh Interval", 1);
    start_model();
    // A third field of 1 gets no sound, even though the record is new and still marked to blink.
    write_month(RecordFile().slot(0, {"Kim", 100, 1}));
    clock_advance_ms(60 * 1000);
    AutoRefreshResult r = auto_refresh_check(&model, clock_monotonic_ms());
    EXPECT_TRUE(r.refreshed);
    EXPECT_EQ(r.sound, nullptr);
    EXPECT_TRUE(model.grid.world[0].is_new) << "it still blinks";

    // With the saver running, a record of 999 is still loaded but plays no sound.
    reg_set_dword(kZarviSettingsKey, "Zarvi Running", 1);
    write_month(RecordFile().slot(0, {"Kim", 100, 1}).slot(1, {"Kim", 100, 999}));
    clock_advance_ms(60 * 1000);
    r = auto_refresh_check(&model, clock_monotonic_ms());
    EXPECT_TRUE(r.refreshed);
    EXPECT_EQ(r.sound, nullptr);
}

TEST_F(HofTest, ANewLeaderIsHeardOnceAndNotAfterRefresh) {
    reg_set_dword(kZarviSettingsKey, "Auto Refresh Interval", 1);
    write_month(RecordFile().slot(0, {"Kim", 100, 500}).user("Kim", 3000).user("Ann", 3000));
    start_model();
    // This refresh records the current leader positions, giving the next check something to
    // compare against.
    refresh_command(&model);  // positions known from here
    write_month(RecordFile()
                    .slot(0, {"Kim", 100, 500})
                    .slot(1, {"Ann", 100, 500})
                    .slot(2, {"Ann", 100, 500})
                    .user("Kim", 3000)
                    .user("Ann", 3000));
    reg_set_dword(kHofKey, "W1", 100);
    reg_set_dword(kHofKey, "W2", 100);
    clock_advance_ms(60 * 1000);
    EXPECT_STREQ(auto_refresh_check(&model, clock_monotonic_ms()).sound, "NEWLEADER");
    clock_advance_ms(60 * 1000);
    // Nothing has changed since the last check, so this refresh is silent.
    EXPECT_EQ(auto_refresh_check(&model, clock_monotonic_ms()).sound, nullptr);
}

TEST_F(HofTest, AViewChangeIsNoChangeOfLeader) {
    reg_set_dword(kZarviSettingsKey, "Auto Refresh Interval", 1);
    write_month(RecordFile().slot(0, {"Kim", 100, 500}).user("Kim", 3000).user("Ann", 3000));
    write_data("ZAWR2611.DAT", RecordFile().slot(0, {"Ann", 100, 500}).user("Kim", 3000).user("Ann", 3000).bytes());
    start_model();
    refresh_command(&model);
    open_record_file(&model.view, data_path("ZAWR2611.DAT"), env->datadir(), env->windir());
    // The view now shows the other file, where Ann leads.
    view_change_refresh(&model);
    EXPECT_EQ(model.leaders.first, "Ann");
    // The first check after the change knows no leader before it.
    write_data("ZAWR2611.DAT", RecordFile().slot(0, {"Kim", 100, 500}).user("Kim", 3000).user("Ann", 3000).bytes());
    clock_advance_ms(60 * 1000);
    EXPECT_EQ(auto_refresh_check(&model, clock_monotonic_ms()).sound, nullptr);
    // The refresh still takes Kim as leader from the rewritten file.
    EXPECT_EQ(model.leaders.first, "Kim");
}
