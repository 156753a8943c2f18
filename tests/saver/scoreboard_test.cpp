// The scoreboards, banners and news ticker drawn on an off-screen screen:
// the record meters' levels, the banner rules, the standings line's font
// fitting and wrapping, the dashboard's lost records and the news ticker.
#include "flight_fixture.h"
#include "saver/boards/board_draw.h"

#include "platform/clock.h"
#include "platform/png.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "records/data_paths.h"
#include "records/news.h"
#include "records/standings.h"
#include "records/users.h"
#include "saver/tournament/record_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Fixture for the scoreboard tests. SetUp gives each test two fonts, the frame, digit and display
// bitmaps, tournament mode, the player name "Pat", a data directory and two named sounds. TearDown
// frees all of these in reverse order.
class ScoreboardTest : public FlightTest {
protected:
    void SetUp() override {
        // The base SetUp runs first so that scene and its screen exist before fonts and bitmaps
        // are stored into them.
        FlightTest::SetUp();
        // The saver's bitmaps are registered before the LoadBitmap calls below that ask for them
        // by id.
        register_saver_bitmaps();
        Screen& s = scene.screen;
        s.big_font = CreateFont(-18, FW_NORMAL, false, "MS Sans Serif");
        s.small_font = CreateFont(-12, FW_NORMAL, false, "MS Sans Serif");
        s.bitmaps.frame = LoadBitmap(kBitmapFrame);
        for (int i = 0; i < kDigitBitmaps; ++i) s.bitmaps.digits[i] = LoadBitmap(kBitmapDigitsFirst + i);
        for (int i = 0; i < kDisplayBitmaps; ++i) s.bitmaps.display[i] = LoadBitmap(kDisplayBitmapIds[i]);
        sim.settings.tournament_mode = 1;
        sim.settings.name = "Pat";
        // The run paths are reset after the data directory changes, so paths such as
        // run_paths().news come from this test's directory.
        g_records_config.data_directory = env->datadir();
        reset_run_paths();
        // One short buffer backs both sound names; the tests only count how often each name is
        // played.
        static const uint8_t wav[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        register_sound_resource("NEWLEADER", wav, sizeof wav);
        register_sound_resource("BREAKWR", wav, sizeof wav);
        // The play log starts empty in each test, so played() counts only what this test caused.
        clear_sounds_played();
    }

    // g_standings is global, so reset_standings keeps one test's table and last leader out of the
    // next; the base TearDown runs last.
    void TearDown() override {
        Screen& s = scene.screen;
        DeleteObject(s.big_font);
        DeleteObject(s.small_font);
        DeleteObject(s.bitmaps.frame);
        for (HBITMAP h : s.bitmaps.digits) DeleteObject(h);
        for (HBITMAP h : s.bitmaps.display) DeleteObject(h);
        reset_standings();
        FlightTest::TearDown();
    }

    // held is narrowed to uint16_t; quota_counter is the orbits used, from which the entry's text
    // derives the orbits left.
    static StandingsEntry player(const std::string& name, int held, int used, uint16_t index, bool extended = false) {
        StandingsEntry e;
        e.name = name;
        e.records_held = static_cast<uint16_t>(held);
        e.quota_counter = used;
        e.file_index = index;
        e.extended = extended;
        return e;
    }

    // Replaces the whole global table; callers list the entries in their intended rank order.
    void set_players(const std::vector<StandingsEntry>& players) { g_standings.table.entries = players; }

    // n players with names too long for one line at 12 pixels.
    void many_players(int n, int name_length) {
        // Names are "Player<i>" padded with 'x' to name_length. Records held fall from n down to
        // 1, so entry 0 leads. Example: n=25, length 12 gives "Player0xxxxx" holding 25.
        std::vector<StandingsEntry> players;
        for (int i = 0; i < n; ++i) {
            std::string name = "Player" + std::to_string(i);
            name.resize(static_cast<size_t>(name_length), 'x');
            players.push_back(player(name, n - i, 1000, static_cast<uint16_t>(i)));
        }
        set_players(players);
    }

    // Counts exact matches of name in the play log since SetUp cleared it.
    int played(const char* name) {
        const auto& s = sounds_played();
        return static_cast<int>(std::count(s.begin(), s.end(), std::string(name)));
    }

    // Looks for an exact colour in row y over columns [from, to); the defaults cover the whole
    // 800-pixel width.
    bool row_has(int y, COLORREF colour, int from = 0, int to = 800) {
        for (int x = from; x < to; ++x) {
            if (screen.at(x, y) == colour) return true;
        }
        return false;
    }

    // ASSERT_TRUE inside the helper stops the helper if the news file cannot be written.
    void append_news(const std::string& text) { ASSERT_TRUE(append_announcement(run_paths().news, text)); }
};

// ---- Record meters ----

struct LevelCase {
    int category;
    uint32_t personal_best, world_record, value;
    // Expected meter level for value given this category's personal best and world record.
    int32_t level;
};

TEST_F(ScoreboardTest, MeterLevelsFollowPersonalBestAndWorldRecord) {
    // With P=1000 and W=2000, values below P map to 0..5, P itself to 6, halfway between P and W
    // (1500) to 8, W to 11, and values above W climb to a cap of 15 (2800 and 4000000000 both give
    // 15). Category 17 mirrors this for falling values: 500 (P) gives 6 and 200 (W) gives 11.
    const LevelCase cases[] = {
        {0, 1000, 2000, 0, 0},        {0, 1000, 2000, 499, 2},   {0, 1000, 2000, 999, 5},
        {0, 1000, 2000, 1000, 6},     {0, 1000, 2000, 1500, 8},  {0, 1000, 2000, 1999, 10},
        {0, 1000, 2000, 2000, 11},    {0, 1000, 2000, 2200, 12}, {0, 1000, 2000, 2800, 15},
        {0, 1000, 2000, 4000000000u, 15},
        // Nothing held yet: no division by an empty record.
        {0, 0, 0, 0, 0},              {0, 0, 0, 7, 15},          {0, 0, 2000, 1000, 8},
        // Slowest Orbit: smaller is better.
        {17, 500, 200, 1000, 3},      {17, 500, 200, 500, 6},    {17, 500, 200, 300, 9},
        {17, 500, 200, 200, 11},      {17, 500, 200, 150, 13},   {17, 500, 200, 0, 15},
        {17, 0, 0, 0, 15},
    };
    // Records are overwritten for each case, so no case depends on an earlier one.
    for (const LevelCase& c : cases) {
        tournament.categories[c.category].personal_best = c.personal_best;
        tournament.categories[c.category].world_record = c.world_record;
        EXPECT_EQ(meter_level(tournament.categories, c.value, c.category), c.level)
            << "category " << c.category << " P " << c.personal_best << " W " << c.world_record << " v " << c.value;
    }
}

// A meter only rises during a launch. 1500 sets level 8 and rings 'P' for passing the personal
// best; a later 100 leaves it at 8; 2500 passes the world record and rings 'W'. Redrawing the
// panel starts a new launch, which clears the levels and stops the ring.
TEST_F(ScoreboardTest, GaugeKeepsItsHighestLevelAndRingsAtARecord) {
    draw_dashboard_panel(boards, scene, sim);
    tournament.categories[0].personal_best = 1000;
    tournament.categories[0].world_record = 2000;
    update_record_meter(boards, scene, tournament.categories, 1500, 0, 0);
    EXPECT_EQ(boards.dashboard.level[0], 8);
    EXPECT_TRUE(scene.ring.active);
    EXPECT_EQ(scene.ring.kind, 'P');
    update_record_meter(boards, scene, tournament.categories, 100, 0, 0);
    EXPECT_EQ(boards.dashboard.level[0], 8);
    update_record_meter(boards, scene, tournament.categories, 2500, 0, 0);
    EXPECT_EQ(scene.ring.kind, 'W');
    draw_dashboard_panel(boards, scene, sim);  // a new launch
    EXPECT_EQ(boards.dashboard.level[0], 0);
    EXPECT_FALSE(scene.ring.active);
}

TEST_F(ScoreboardTest, GaugesGatherTheirCategories) {
    // Expected gauge index, 0 to 3, of each category; the first fifteen repeat the pattern 0, 2,
    // 1, 3, 2.
    const int expected[kCategoryCount] = {0, 2, 1, 3, 2, 0, 2, 1, 3, 2, 0, 2, 1, 3, 2, 0, 0, 0, 0, 0, 3, 2, 0, 0, 1};
    for (int c = 0; c < kCategoryCount; ++c) EXPECT_EQ(gauge_of_category(c), expected[c]) << c;
}

// ---- Banners ----

struct BannerCase {
    Banner banner;
    const char* text;
    COLORREF colour;
};

// The rules are checked in order: an all-time world record first, then world-record state 2
// (MISSED), then state 1 (broken), then lost records in white, then all-time personal bests, then
// plain personal bests. Each case keeps the later flags set, so only the earlier rule can explain
// its text and colour.
TEST_F(ScoreboardTest, BannerTakesTheFirstRuleThatApplies) {
    auto banner = [](bool all_time_wr, int32_t state, bool lost, bool all_time_pb) {
        Banner b;
        b.pending = true;
        b.all_time_world_record = all_time_wr;
        b.world_record_state = state;
        b.records_lost = lost;
        b.all_time_personal_best = all_time_pb;
        return b;
    };
    const BannerCase cases[] = {
        {banner(true, 2, true, true), " All Time World Records broken! ", RGB(255, 0, 0)},
        {banner(false, 2, true, true), " World Records MISSED! ", RGB(255, 0, 0)},
        {banner(false, 1, true, true), " World Records broken! ", RGB(255, 0, 0)},
        {banner(false, 0, true, true), " World Records LOST! ", RGB(255, 255, 255)},
        {banner(false, 0, false, true), " All Time Personal Bests broken! ", RGB(0, 255, 0)},
        {banner(false, 0, false, false), " Personal Bests broken! ", RGB(0, 255, 0)},
    };
    for (const BannerCase& c : cases) {
        EXPECT_STREQ(banner_text(c.banner), c.text);
        EXPECT_EQ(banner_colour(c.banner), c.colour) << c.text;
    }
}

TEST_F(ScoreboardTest, PendingBannerBlanksTheTopRowsFirst) {
    // A grey marker in the top rows shows whether the banner cleared them.
    screen.at(700, 40) = RGB(9, 9, 9);
    draw_banner(boards, scene, sim);
    // With nothing pending the banner draws nothing, so the marker survives.
    EXPECT_EQ(screen.at(700, 40), RGB(9, 9, 9));  // nothing pending
    boards.banner.pending = true;
    boards.banner.world_record_state = kWorldRecordBanner;
    draw_banner(boards, scene, sim);
    // A pending banner blackens the top rows before drawing its red text near row 9 at the left.
    EXPECT_EQ(screen.at(700, 40), RGB(0, 0, 0));
    EXPECT_TRUE(row_has(9, RGB(255, 0, 0), 0, 300));
}

// Even with a banner pending, a replay leaves the screen black.
TEST_F(ScoreboardTest, NoBannerWhileReplaying) {
    sim.state = Replaying;
    boards.banner.pending = true;
    draw_banner(boards, scene, sim);
    EXPECT_TRUE(screen_is_black());
}

// A 'W' headline shows red at row 2 and white text at row 9. A 'P' headline has no red, and its
// second line appears in green at row 30.
TEST_F(ScoreboardTest, HeadlineOfAWorldRecordIsWhiteOnRed) {
    draw_headline(scene, sim, 'W', " WORLD RECORD Longest Orbit: 5000 by Pat ", "Bye, bye");
    EXPECT_TRUE(row_has(2, RGB(255, 0, 0), 0, 100));
    EXPECT_TRUE(row_has(9, RGB(255, 255, 255), 0, 300));
    // The screen is cleared between the two headlines so pixels from the first cannot satisfy the
    // checks on the second.
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0u);
    draw_headline(scene, sim, 'P', "Longest Orbit: 5000", "WR: 6000 by Kim");
    EXPECT_FALSE(row_has(2, RGB(255, 0, 0)));
    EXPECT_TRUE(row_has(30, RGB(0, 255, 0), 0, 300));  // line 2, 24 pixels lower
}

// search_mode 1 draws blue text in the rightmost 100 columns; with search_mode 0 the same call
// blackens it again.
TEST_F(ScoreboardTest, RetryMarkStandsTopRightAndIsBlackenedAfterwards) {
    sim.launch.search_mode = 1;
    draw_retry_mark(scene, sim);
    EXPECT_TRUE(row_has(9, kBlueText, 700, 800));
    sim.launch.search_mode = 0;
    draw_retry_mark(scene, sim);
    EXPECT_TRUE(screen_is_black());
}

// The contrast of a colour on black, as the usual guidelines for text
// measure it (4.5 reads as body text).
double contrast_on_black(COLORREF c) {
    // Converts each channel from its 0..255 value to linear light, using a straight segment up to
    // 0.03928 and a 2.4 power curve above it.
    auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    const double luminance =
        0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
    // Black's luminance is 0, so the ratio runs from 1 to 21. Pure blue gives 0.0722 luminance, so
    // (0.0722 + 0.05) / 0.05 ≈ 2.44, below 4.5.
    return (luminance + 0.05) / 0.05;
}

// "Retrying..." and the blue stars stay blue, in a blue that reads on black.
TEST_F(ScoreboardTest, TheBlueOfRetryingAndOfTheStarsReadsOnBlack) {
    // Each blue must be ordered blue > green > red and still reach a contrast of 4.5.
    for (COLORREF blue : {kBlueText, star_colour(6)}) {
        EXPECT_GT(GetBValue(blue), GetGValue(blue));
        EXPECT_GT(GetGValue(blue), GetRValue(blue));
        EXPECT_GE(contrast_on_black(blue), 4.5) << std::hex << blue;
    }
    EXPECT_LT(contrast_on_black(RGB(0, 0, 255)), 4.5) << "pure blue does not";
    // When the variable names a path, a PNG shows pure blue at x=450 beside kBlueText at x=600 for
    // a visual check; only the save itself is asserted.
    if (const char* path = std::getenv("ZARVI_BLUE_SNAPSHOT")) {
        sim.launch.search_mode = 1;
        draw_retry_mark(scene, sim);
        for (COLORREF blue : {RGB(0, 0, 255), kBlueText}) {
            // The big font stays selected only for this loop pass.
            ScopedSelect font(scene.screen.dc, scene.screen.big_font);
            draw_text(scene.screen.dc, blue == kBlueText ? 600 : 450, 100, "Retrying...", blue, kBlackText);
        }
        EXPECT_TRUE(save_png(screen, path));
    }
}

TEST_F(ScoreboardTest, CentredNoticeIsDrawnAndErased) {
    draw_notice(scene, sim, "Stopped at 100 orbits left", scene.screen.big_font, false);
    // The notice is centred on the 800-pixel width: yellow appears near x=400 on row 309 and
    // nowhere in the left 250 columns.
    EXPECT_TRUE(row_has(309, RGB(255, 255, 0), 390, 410));
    EXPECT_FALSE(row_has(309, RGB(255, 255, 0), 0, 250));
    // Passing true erases the same notice, leaving the screen black.
    draw_notice(scene, sim, "Stopped at 100 orbits left", scene.screen.big_font, true);
    EXPECT_TRUE(screen_is_black());
}

// ---- Standings line ----

struct EntryCase {
    StandingsEntry entry;
    const char* prefix;
    const char* text;
};

// Each entry reads "name: held (left) " with a trailing space, where left is 60000 minus the
// orbits used, never below 0. Examples: 100 used gives 59900, 70000 used gives 0. Extended entries
// add 'e', and the prefix is put in front.
TEST_F(ScoreboardTest, EntryShowsOrbitsLeftNeverBelowZero) {
    const EntryCase cases[] = {
        {player("Pat", 3, 100, 0), "", "Pat: 3 (59900) "},
        {player("Kim", 0, 70000, 1), "", "Kim: 0 (0) "},
        {player("Lee", 1, 70000, 2, true), "", "Lee: 1 (0e) "},
        {player("Ann", 2, 5, 3, true), "... ", "... Ann: 2 (59995e) "},
    };
    for (const EntryCase& c : cases) EXPECT_EQ(standing_entry_text(c.entry, c.prefix), c.text);
}

// Three short names fit on one line at font height 12. The standings area is then one line high,
// the bottom text band equals it, and the leader shows in yellow midway up the 600-pixel screen's
// bottom strip.
TEST_F(ScoreboardTest, FewPlayersFitOnOneLineAt12Pixels) {
    set_players({player("Pat", 2, 10, 0), player("Kim", 1, 10, 1), player("Lee", 0, 10, 2)});
    show_standings(boards, scene, sim);
    EXPECT_EQ(boards.standings_line.font_height, 12);
    EXPECT_EQ(boards.standings_line.area_height, boards.standings_line.line_height);
    EXPECT_EQ(bottom_text_band_height(saver), boards.standings_line.area_height);
    EXPECT_TRUE(row_has(600 - boards.standings_line.area_height / 2, RGB(255, 255, 0)));  // the leader in yellow
}

// The font shrinks before the line wraps. Seven 12-character names need a smaller font but stay on
// one line. Twenty-five need font height 10 and two lines.
TEST_F(ScoreboardTest, ManyPlayersShrinkTheFontThenWrap) {
    many_players(25, 12);
    show_standings(boards, scene, sim);
    EXPECT_EQ(boards.standings_line.font_height, 10);
    EXPECT_EQ(boards.standings_line.area_height, 2 * boards.standings_line.line_height);
    many_players(7, 12);
    show_standings(boards, scene, sim);
    EXPECT_LT(boards.standings_line.font_height, 12);
    EXPECT_EQ(boards.standings_line.area_height, boards.standings_line.line_height);
}

TEST_F(ScoreboardTest, OwnEntryBeyondTheEdgeEndsTheSecondLine) {
    // Entry 38 of forty 15-character names lies past the visible edge. The own entry is then drawn
    // at the end of the second line, leaving pen_x at 800. An own entry on the first line does
    // not.
    many_players(40, 15);
    sim.settings.name = g_standings.table.entries[38].name;
    show_standings(boards, scene, sim);
    EXPECT_EQ(boards.standings_line.pen_x, 800);
    sim.settings.name = g_standings.table.entries[1].name;  // on the first line
    show_standings(boards, scene, sim);
    EXPECT_NE(boards.standings_line.pen_x, 800);
}

// NEWLEADER plays when the first leader becomes known and again when the leader changes, but not
// for an unchanged leader. With sound off it stays silent, although last_leader still follows the
// new leader.
TEST_F(ScoreboardTest, NewLeaderRingsOnlyWithSound) {
    set_players({player("Pat", 2, 10, 0), player("Kim", 1, 10, 1)});
    show_standings(boards, scene, sim);
    EXPECT_EQ(played("NEWLEADER"), 1);  // nobody was known before
    show_standings(boards, scene, sim);
    EXPECT_EQ(played("NEWLEADER"), 1);
    set_players({player("Kim", 3, 10, 1), player("Pat", 2, 10, 0)});
    show_standings(boards, scene, sim);
    EXPECT_EQ(played("NEWLEADER"), 2);
    sim.settings.sound = 0;
    set_players({player("Pat", 4, 10, 0), player("Kim", 3, 10, 1)});
    show_standings(boards, scene, sim);
    EXPECT_EQ(played("NEWLEADER"), 2);
    EXPECT_EQ(g_standings.last_leader, "Pat");
}

TEST_F(ScoreboardTest, ChangedAreaHeightBlanksTheBottomStrip) {
    set_players({player("Pat", 2, 10, 0)});
    show_standings(boards, scene, sim);
    // The marker sits five one-line heights above the bottom. When forty long names grow the area,
    // the whole grown strip is blanked, marker included.
    screen.at(700, 600 - 5 * boards.standings_line.line_height) = RGB(9, 9, 9);
    many_players(40, 15);
    show_standings(boards, scene, sim);
    EXPECT_EQ(screen.at(700, 600 - 5 * boards.standings_line.line_height), RGB(0, 0, 0));
}

// ---- Dashboard ----

TEST_F(ScoreboardTest, DashboardSitsAboveTheStandingsAndNotesLostRecords) {
    // The panel's bottom edge meets the top of the standings area. When Pat, the player, drops
    // from 2 to 1 record held, the next panel drawing sets a pending "LOST" banner.
    set_players({player("Pat", 2, 10, 0), player("Kim", 1, 10, 1)});
    show_standings(boards, scene, sim);
    draw_dashboard_panel(boards, scene, sim);
    EXPECT_EQ(boards.dashboard.panel.bottom, 600 - boards.standings_line.area_height);
    EXPECT_EQ(boards.dashboard.panel.right - boards.dashboard.panel.left, kPanelWidth);
    EXPECT_FALSE(boards.banner.pending);
    set_players({player("Kim", 2, 10, 1), player("Pat", 1, 10, 0)});
    draw_dashboard_panel(boards, scene, sim);
    EXPECT_TRUE(boards.banner.pending);
    EXPECT_TRUE(boards.banner.records_lost);
    EXPECT_STREQ(banner_text(boards.banner), " World Records LOST! ");
}

// Nothing else of the scene lands on the panel, its meters included; its
// own meters and the record ring around them still do.
TEST_F(ScoreboardTest, TheWholeDashboardIsKeptFromTheRestOfTheScene) {
    // The whole screen is filled white and blue dots are set inside the panel, yet no panel pixel
    // changes. Pixels just right of the panel (right is exclusive) and just above it do turn
    // white, so the protection covers exactly the panel rectangle.
    draw_dashboard_panel(boards, scene, sim);
    const RECT p = boards.dashboard.panel;
    const Surface shown = screen;
    HDC dc = scene.screen.dc;
    const RECT everywhere{0, 0, 800, 600};
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    FillRect(dc, &everywhere, white);  // a change-over's boxes, at their largest
    DeleteObject(white);
    for (int x = p.left; x < p.right; x += 7) SetPixel(dc, x, p.top + 40, RGB(0, 0, 255));  // starfield, paths
    int changed = 0;
    for (int y = p.top; y < p.bottom; ++y) {
        for (int x = p.left; x < p.right; ++x) changed += screen.at(x, y) != shown.at(x, y);
    }
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(screen.at(p.right, p.top), RGB(255, 255, 255));
    EXPECT_EQ(screen.at(p.left + 100, p.top - 1), RGB(255, 255, 255));

    // After the world record is passed, the meter columns 150 to 160 from the panel's left edge
    // must change, and three ring steps kRingStepMs apart must change pixels from column 134
    // onwards.
    tournament.categories[0].personal_best = 1000;
    tournament.categories[0].world_record = 2000;
    const Surface before_meter = screen;
    update_record_meter(boards, scene, tournament.categories, 2500, 0, 0);
    int meter_changed = 0;
    for (int y = p.top; y < p.bottom; ++y) {
        for (int x = p.left + 150; x < p.left + 161; ++x) meter_changed += screen.at(x, y) != before_meter.at(x, y);
    }
    EXPECT_GT(meter_changed, 0) << "the meter rises";
    ASSERT_TRUE(scene.ring.active);
    const Surface before_ring = screen;
    for (int step = 0; step < 3; ++step) {  // the first ring is dark
        clock_advance_ms(kRingStepMs);
        step_ring(scene.ring, dc);
    }
    int ring_changed = 0;
    for (int y = p.top; y < p.bottom; ++y) {
        for (int x = p.left + 134; x < p.right; ++x) ring_changed += screen.at(x, y) != before_ring.at(x, y);
    }
    EXPECT_GT(ring_changed, 0) << "the ring circles its gauge";
    if (const char* path = std::getenv("ZARVI_DASHBOARD_SNAPSHOT")) {
        EXPECT_TRUE(save_png(screen, path));
    }
}

TEST_F(ScoreboardTest, LiveScoreboardRaisesTheMetersOfTheOrbitInFlight) {
    // All records are zeroed except Slowest Orbit. Its record of 10000 is beaten by a flight time
    // of 10, since smaller is better there. Every gauge must therefore reach kMeterLevels.
    place_stars({{100, 100, 0}});
    sim.launch.launch_star = 0;
    draw_dashboard_panel(boards, scene, sim);
    put_comet(400, 300, 3, 0);
    sim.comet.path_length = 800;
    sim.comet.flight_time = 10;
    for (Category& c : tournament.categories) c.personal_best = c.world_record = 0;
    tournament.categories[kSlowestOrbit].personal_best = tournament.categories[kSlowestOrbit].world_record = 10000;
    refresh_live_scoreboard(boards, scene, sim, tournament.categories);  // empty month: every record is there for the taking
    for (int g = 0; g < kGaugeCount; ++g) EXPECT_EQ(boards.dashboard.level[g], kMeterLevels) << g;
}

// ---- News ticker ----

TEST_F(ScoreboardTest, BellRingsOnlyAfterTheFirstReadAndShowsAsABlank) {
    // The first read only fills the ticker; the bell sounds on later reads, and only with sound
    // on. The bell character never stays in the ticker text.
    append_news("\aPat got Longest Orbit...   ");
    ticker_read_news(boards, scene, sim);
    EXPECT_EQ(played("BREAKWR"), 0);
    EXPECT_EQ(boards.ticker.text, "     Pat got Longest Orbit...     ");
    append_news("\aKim got Loopiest Orbit...   ");
    ticker_read_news(boards, scene, sim);
    EXPECT_EQ(played("BREAKWR"), 1);
    EXPECT_EQ(boards.ticker.text.find('\a'), std::string::npos);
    sim.settings.sound = 0;
    append_news("\aLee got Fastest Orbit...   ");
    ticker_read_news(boards, scene, sim);
    EXPECT_EQ(played("BREAKWR"), 1);
}

TEST_F(ScoreboardTest, NothingNewLeavesTheTickerEmpty) {
    // With no news written, the ticker has no text.
    ticker_read_news(boards, scene, sim);
    EXPECT_FALSE(ticker_has_text(boards));
}

TEST_F(ScoreboardTest, TickerScrollsEvery15MsAndArrowsSteerIt) {
    // The first step puts x at 798 with the narrow left limit. Before 15 ms pass, x stays put.
    // Each 15 ms step moves 2 pixels left (798 to 796). With the left arrow held a step moves 5
    // (796 to 791), and with the right arrow held 5 back (791 to 796).
    ticker_append(boards, scene, "Pat got Longest Orbit...   ");
    ticker_step(boards, scene, sim);  // the first step starts at the right edge
    EXPECT_EQ(boards.ticker.left_limit, kTickerNarrowLeft);
    EXPECT_EQ(boards.ticker.x, 800 - 2);
    ticker_step(boards, scene, sim);  // too soon
    EXPECT_EQ(boards.ticker.x, 800 - 2);
    clock_advance_ms(15);
    ticker_step(boards, scene, sim);
    EXPECT_EQ(boards.ticker.x, 800 - 4);
    boards.ticker.left_held = 1;
    clock_advance_ms(15);
    ticker_step(boards, scene, sim);
    EXPECT_EQ(boards.ticker.x, 800 - 9);
    boards.ticker.left_held = 0;
    boards.ticker.right_held = 1;
    clock_advance_ms(15);
    ticker_step(boards, scene, sim);
    EXPECT_EQ(boards.ticker.x, 800 - 4);
    // With x at 700, red text appears only from column 700 rightwards, on the row 5 above the
    // standings area.
    boards.ticker.x = 700;
    clock_advance_ms(15);
    ticker_step(boards, scene, sim);
    EXPECT_TRUE(row_has(600 - standings_area_height(boards, scene, sim) - 5, RGB(255, 0, 0), 700, 800));
    EXPECT_FALSE(row_has(600 - standings_area_height(boards, scene, sim) - 5, RGB(255, 0, 0), 0, 700));
}

TEST_F(ScoreboardTest, TickerWrapsAtBothEnds) {
    ticker_append(boards, scene, "Pat got Longest Orbit...   ");
    ticker_step(boards, scene, sim);
    Ticker& t = boards.ticker;
    // A 2-pixel step from here brings the text's end to the left limit, which counts as gone and
    // restarts it at 800.
    t.x = t.left_limit - t.width + 2;
    clock_advance_ms(15);
    ticker_step(boards, scene, sim);
    EXPECT_EQ(t.x, 800);  // gone left: back at the right edge
    boards.ticker.right_held = 1;
    // Moving right from 798 would pass the right edge, so x is placed with the text's end at the
    // left limit.
    t.x = 798;
    clock_advance_ms(15);
    ticker_step(boards, scene, sim);
    EXPECT_EQ(t.x, t.left_limit - t.width);  // past the start: its end at the limit
}

TEST_F(ScoreboardTest, LongTickerTextDrawsOnlyWhatIsInSight) {
    std::string news;
    while (news.size() < 200000) news += "Kim took Longest Orbit from Pat by 12...   ";
    ticker_append(boards, scene, news);
    ticker_step(boards, scene, sim);
    // When half the text lies past the left limit, skip counts the leading characters left out.
    // Their width, skip_width, keeps x + skip_width at or left of the limit, and the visible part
    // is still drawn between columns 240 and 800.
    boards.ticker.x = boards.ticker.left_limit - boards.ticker.width / 2;
    clock_advance_ms(15);
    ticker_step(boards, scene, sim);
    EXPECT_GT(boards.ticker.skip, 0u);
    EXPECT_LE(boards.ticker.x + boards.ticker.skip_width, boards.ticker.left_limit);
    EXPECT_TRUE(row_has(600 - standings_area_height(boards, scene, sim) - 5, RGB(255, 0, 0), 240, 800));
}

}  // namespace
