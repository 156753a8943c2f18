/*
 * Tests how a finished tournament orbit is judged against the monthly, personal-best and all-time
 * record files, and what each judgement writes, announces and does to the saver's state. The
 * fixture plays as Pat with initials PT, places two stars and a known launch, and record_by plants
 * another holder's record by swapping the configured user name for one write. judge runs the
 * evaluation in its order, load, begin, offer, finish, act, and slot_of and news read back what it
 * wrote. Retry levels and the stop-after-world-records setting are checked last.
 */
#include "saver/tournament/evaluation.h"

#include "flight_fixture.h"
#include "platform/paths.h"
#include "records/data_paths.h"
#include "records/news.h"
#include "records/record_area.h"
#include "records/record_history.h"
#include "records/record_writer.h"
#include "records/records_config.h"
#include "records/users.h"
#include "saver/tournament/record_hooks.h"

#include <string>

namespace {

constexpr int kLongest = 0;
constexpr int kLonelyCategory = 12;

// A finished tournament orbit by "Pat" (initials "PT") waiting to be judged.
class EvaluationTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        sim.settings.tournament_mode = 1;
        // The record code reads its own config, so it is pointed at the simulation's data
        // directory and given the user's name and initials.
        g_records_config.data_directory = sim.settings.data_directory;
        g_records_config.user_name = "Pat";
        g_records_config.initials = "PT";
        // Record buffers are allocated here and freed in TearDown before the flight fixture's own
        // teardown.
        ASSERT_TRUE(allocate_record_data());
        place_stars({{300, 300, 1000}, {500, 300, 1000}});
        sim.launch.comet_block.x0 = 310.5;
        sim.launch.comet_block.vy0 = 2.25;
        // These launch values travel with a stored record and are checked by the first test.
        sim.launch.comet_block.launch_star = 1;
    }
    void TearDown() override {
        free_record_data();
        FlightTest::TearDown();
    }

    // Another user's record in the month's file.
    void record_by(const std::string& holder, char kind, int category, uint32_t value) {
        const std::string me = g_records_config.user_name;
        g_records_config.user_name = holder;
        ASSERT_TRUE(write_record_slot(kind, category, value, "", 0, RecordOrbit(), SlotCaptions()));
        g_records_config.user_name = me;
    }

    // One orbit offering these values, judged against the files as they stand.
    void judge(std::initializer_list<Offer> offers) {
        // Records are reloaded on each call, so values planted by record_by between calls count.
        load_category_records(tournament, sim.settings);
        begin_evaluation(tournament.evaluation);
        for (const Offer& o : offers) judge_offered_value(tournament, boards, sim, o.category, o.value);
        act_on_evaluation(saver, finish_evaluation(tournament, boards, scene, sim));
    }

    static RecordSlot slot_of(const std::string& path, int category) {
        const std::string bytes = read_file(path);
        // A missing file or one too short for the category's slot yields a default slot instead of
        // reading past the end.
        if (bytes.size() < (category + 1) * kSlotSize) return RecordSlot();
        return decode_record_slot(reinterpret_cast<const uint8_t*>(bytes.data()) + category * kSlotSize);
    }
    static std::string news() {
        uint32_t offset = 0;
        // Reading from offset 0 means the whole announcement text so far is searched.
        return read_new_announcements(run_paths().news, &offset).text;
    }
    static std::string monthly_file() { return run_paths().monthly_record; }
    static std::string personal_best_file() { return form_path('P', "PT"); }
    std::string name_of(int c) const { return tournament.categories[c].name; }
};

TEST_F(EvaluationTest, AnEmptyMonthMakesTheFirstValueAWorldRecordStoredWithItsLaunch) {
    judge({{kLongest, 2}});
    const RecordSlot slot = slot_of(monthly_file(), kLongest);
    ASSERT_NE(slot.key, 0);
    EXPECT_EQ(slot.value, 2u);
    EXPECT_EQ(slot_holder(slot), "Pat");
    EXPECT_EQ(slot.comet.x0, 310.5);
    EXPECT_EQ(slot.comet.vy0, 2.25);
    EXPECT_EQ(slot.launch.star_count, 2);
    // The stars themselves travel with the record, so a replay flies among them.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(slot.launch.stars[i].x, sim.constellation.stars[i].x) << i;
        EXPECT_EQ(slot.launch.stars[i].mass, sim.constellation.stars[i].mass) << i;
    }
    EXPECT_EQ(slot.launch.step_counter, static_cast<double>(sim.comet.pixel_count));
    // The world-record caption is framed by spaces, and a world record carries no second caption.
    EXPECT_EQ(slot_caption1(slot), " WORLD RECORD " + name_of(kLongest) + ": 2 by Pat ");
    EXPECT_EQ(slot_caption2(slot), "");
    EXPECT_NE(news().find("Pat got " + name_of(kLongest) + "...   "), std::string::npos);
    // Also the first all-time record, and the first entry of the history.
    EXPECT_EQ(slot_of(path_join(sim.settings.data_directory, "ZARVIWR.DAT"), kLongest).value, 2u);
    EXPECT_NE(news().find("Pat got the All Time " + name_of(kLongest) + "...   "), std::string::npos);
    EXPECT_EQ(read_file(run_paths().record_history).size(), kHistoryEntrySize);
    const EvaluationState& e = tournament.evaluation;
    EXPECT_EQ(e.headline.kind, 'W');
    EXPECT_TRUE(boards.banner.pending);
    EXPECT_TRUE(boards.banner.all_time_world_record);
    EXPECT_EQ(boards.banner.world_record_state, kWorldRecordBanner);
    EXPECT_TRUE(e.headline_handed);
    EXPECT_EQ(e.headline.line1, slot_caption1(slot));
    EXPECT_EQ(sim.state, Held);  // the record pause
}

// What an empty month does not take: 1 in most categories, 0 in Luckiest,
// 10000 and more in Slowest.
TEST_F(EvaluationTest, ValuesThatBeatNothingWriteNothing) {
    struct Case { int category; uint32_t value; };
    // Each value fails against an empty month, so no file is created and the flight is not held.
    for (const Case& c : {Case{kLongest, 1}, Case{18, 0}, Case{kSlowestOrbit, 10000}}) {
        judge({{c.category, c.value}});
        EXPECT_EQ(tournament.evaluation.headline.kind, 0) << c.category;
    }
    EXPECT_FALSE(file_exists(monthly_file()));
    EXPECT_FALSE(file_exists(personal_best_file()));
    EXPECT_FALSE(file_exists(run_paths().news));
    EXPECT_EQ(sim.state, Flying);
}

TEST_F(EvaluationTest, EqualToTheSlowestRecordIsNothingElsewhereAPersonalBest) {
    record_by("Lee", 'W', kSlowestOrbit, 500);
    // An equal Slowest value ranks as nothing, not even a personal best; an equal Longest value is
    // a personal best announced as equalling Lee.
    judge({{kSlowestOrbit, 500}});
    EXPECT_EQ(tournament.evaluation.headline.kind, 0);
    EXPECT_FALSE(file_exists(personal_best_file()));

    record_by("Lee", 'W', kLongest, 500);
    judge({{kLongest, 500}});
    EXPECT_EQ(tournament.evaluation.headline.kind, 'P');
    EXPECT_EQ(slot_of(personal_best_file(), kLongest).value, 500u);
    EXPECT_NE(news().find("Pat equalled Lee's " + name_of(kLongest) + "...   "), std::string::npos);
}

TEST_F(EvaluationTest, AMonthlyPersonalBestGoesToTheUsersFileOnly) {
    record_by("Lee", 'W', kLongest, 100);
    // 96 against Lee's 100 is a personal best only: the monthly slot keeps 100, the gap of 100 -
    // 96 = 4 is announced, and the second caption names the record.
    judge({{kLongest, 96}});
    const RecordSlot slot = slot_of(personal_best_file(), kLongest);
    EXPECT_EQ(slot.value, 96u);
    EXPECT_EQ(slot_caption1(slot), name_of(kLongest) + ": 96");
    EXPECT_EQ(slot_caption2(slot), "WR: 100 by Lee");
    EXPECT_EQ(slot_of(monthly_file(), kLongest).value, 100u);
    EXPECT_NE(news().find("Pat got within 4 of Lee's " + name_of(kLongest) + " (100)...   "), std::string::npos);
    EXPECT_EQ(tournament.evaluation.headline.kind, 'P');
    EXPECT_EQ(boards.banner.world_record_state, kNoWorldRecordBanner);
    EXPECT_EQ(tournament.categories[kLongest].personal_best, 96u);
}

TEST_F(EvaluationTest, AUsedUpQuotaTurnsAWorldRecordIntoAMissedPersonalBest) {
    record_by("Lee", 'W', kLongest, 100);
    // With the quota used up, 200 is not stored in the monthly file; it goes to the personal-best
    // file as a missed world record, yet still adds one history entry.
    g_user.quota_used_up = true;
    judge({{kLongest, 200}});
    EXPECT_EQ(slot_of(monthly_file(), kLongest).value, 100u);
    const RecordSlot pb = slot_of(personal_best_file(), kLongest);
    EXPECT_EQ(pb.value, 200u);
    EXPECT_EQ(slot_caption1(pb), " MISSED WORLD RECORD " + name_of(kLongest) + ": 200 by Pat ");
    EXPECT_EQ(slot_caption2(pb), "");
    EXPECT_NE(news().find("missed out on taking " + name_of(kLongest) + " from Lee...   "), std::string::npos);
    EXPECT_EQ(read_file(run_paths().record_history).size(), kHistoryEntrySize);
    EXPECT_EQ(boards.banner.world_record_state, kWorldRecordMissedBanner);
    EXPECT_TRUE(tournament.evaluation.headline_handed);
}

TEST_F(EvaluationTest, ARecordTakenFromAnotherIsTheHeadlineOverTheUsersOwn) {
    record_by("Pat", 'W', 3, 100);
    record_by("Lee", 'W', 7, 100);
    // Category 7 beats Lee by 1 and category 3 beats Pat's own 100 by 50; taking a record from
    // another user wins the headline.
    judge({{3, 150}, {7, 101}});
    EXPECT_EQ(tournament.evaluation.headline.category, 7);
    EXPECT_EQ(slot_of(monthly_file(), 7).value, 101u);
    EXPECT_EQ(slot_of(monthly_file(), 3).value, 100u);  // not the headline: not stored
    EXPECT_NE(news().find("Pat pinched " + name_of(7) + " from Lee by 1...   "), std::string::npos);
    EXPECT_EQ(slot_caption2(slot_of(monthly_file(), 7)).rfind(" ", 0), 0u);
}

TEST_F(EvaluationTest, BetteringTheUsersOwnRecordAloneIsStored) {
    record_by("Pat", 'W', 3, 100);
    // With nothing else offered, bettering the user's own record is the headline and is stored.
    judge({{3, 150}});
    EXPECT_EQ(slot_of(monthly_file(), 3).value, 150u);
    EXPECT_NE(news().find("Pat bettered " + name_of(3) + " by 50...   "), std::string::npos);
}

TEST_F(EvaluationTest, APersonalBestCloseToTheRecordStartsTheLaunchSearch) {
    struct Case { int category; uint32_t value; int32_t radius; double spacing; };
    // Radius and spacing follow closeness: 96 of 100 gives radius 3 and spacing 0.01/3, 50 of 100
    // radius 1 and 0.01, category 12 at 80 radius 2 and 0.03/2.
    for (const Case& c : {Case{kLongest, 96, 3, 0.01 / 3}, Case{kLonelyCategory, 80, 2, 0.03 / 2},
                          Case{kLongest, 50, 1, 0.01}}) {
        // Launch, evaluation and personal-best file are reset so each case starts as a fresh
        // personal best.
        sim.launch = LaunchState();
        sim.launch.comet_block.launch_star = 1;
        tournament.evaluation = EvaluationState();
        std::remove(personal_best_file().c_str());
        record_by("Lee", 'W', c.category, 100);
        judge({{c.category, c.value}});
        EXPECT_EQ(sim.launch.search_mode, 1) << c.category << " " << c.value;
        EXPECT_EQ(sim.launch.search_radius, c.radius);
        EXPECT_DOUBLE_EQ(sim.launch.search_spacing, c.spacing);
        // The search starts from the launch that produced the value, star 1.
        EXPECT_EQ(sim.launch.search_base.launch_star, 1);
    }
}

TEST_F(EvaluationTest, AWorldRecordEndsTheLaunchSearch) {
    record_by("Lee", 'W', kLongest, 100);
    judge({{kLongest, 96}});
    ASSERT_EQ(sim.launch.search_mode, 1);
    sim.state = Flying;
    judge({{kLongest, 120}});
    // A world record of 120 over Lee's 100 turns the running search off.
    EXPECT_EQ(sim.launch.search_mode, 0);
}

// The saver's call at the end of a flown orbit: measured, judged, stored
// with the path's pixels.
TEST_F(EvaluationTest, AFlownOrbitInAnEmptyMonthSetsAWorldRecord) {
    put_comet(330, 300, 0, 2.5);
    sim.launch.comet_block.launch_star = 0;
    // Flies at most 2000000 steps; kStillFlying means the orbit never ended.
    const int32_t end = fly(2000000);
    ASSERT_NE(end, kStillFlying);
    close_path_recordings(saver);
    load_category_records(tournament, sim.settings);
    evaluate_orbit(saver, end);
    const EvaluationState& e = tournament.evaluation;
    ASSERT_EQ(e.headline.kind, 'W');
    const RecordSlot slot = slot_of(monthly_file(), e.headline.category);
    // Whichever category headlines, the monthly slot holds the same value.
    EXPECT_EQ(slot.value, e.headline.value);
    EXPECT_FALSE(e.orbit.recording.empty());
    EXPECT_EQ(sim.state, Held);
}

TEST(RetryLevelTest, FollowsTheClosenessToTheRecord) {
    struct Case { int category; uint32_t value, record; int32_t level; };
    // Levels rise with closeness: 10 of 100 gives 0, 20 and 74 give 1, 75 gives 2, 95 gives 3;
    // Slowest gives 2 at 120 against 100 and 0 at 600; a zero record gives 0.
    for (const Case& c : {Case{0, 10, 100, 0}, Case{0, 20, 100, 1}, Case{0, 74, 100, 1}, Case{0, 75, 100, 2},
                          Case{0, 95, 100, 3}, Case{kSlowestOrbit, 120, 100, 2}, Case{kSlowestOrbit, 600, 100, 0},
                          Case{0, 0, 0, 0}}) {
        EXPECT_EQ(retry_level_for(c.category, c.value, c.record), c.level) << c.category << " " << c.value;
    }
}

TEST_F(EvaluationTest, StopWrStopsOnceTheUserHoldsThatMany) {
    ASSERT_TRUE(update_user_record());
    sim.settings.stop_wr = 1;
    saver.pause_timer = 1;  // an orbit pause runs: it must not fly on after the stop
    // The stop applies once the user holds stop_wr world records, and this first record makes 1.
    judge({{kLongest, 5}});
    // The stop clears the pause timer, sets the notice, zeroes stop_wr in memory and in the stored
    // settings so it fires once, and holds the flight.
    EXPECT_EQ(saver.pause_timer, 0u);
    EXPECT_EQ(saver.stop_notice, "Stopped at 1 World Records");
    EXPECT_EQ(sim.settings.stop_wr, 0);
    EXPECT_EQ(read_setting_dword(kSettingsKey, "Stop WR", 7), 0);
    EXPECT_EQ(sim.state, Held);
}

}  // namespace
