// The scoreboards, banners and news ticker drawn on an off-screen screen:
// the record meters' levels, the banner rules, the standings line's font
// fitting and wrapping, the dashboard's lost records and the news ticker.
#include "flight_fixture.h"

#include "platform/clock.h"
#include "platform/resources.h"
#include "platform/sound.h"
#include "records/data_paths.h"
#include "records/news.h"
#include "records/standings.h"
#include "records/users.h"
#include "saver/categories.h"
#include "saver/record_hooks.h"

#include <algorithm>
#include <string>

namespace {

class ScoreboardTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        reset_scoreboard();
        register_saver_bitmaps();
        Saver& s = g_saver;
        s.big_font = CreateFont(-18, FW_NORMAL, false, "MS Sans Serif");
        s.small_font = CreateFont(-12, FW_NORMAL, false, "MS Sans Serif");
        s.bitmaps.frame = LoadBitmap(kBitmapFrame);
        for (int i = 0; i < kDigitBitmaps; ++i) s.bitmaps.digits[i] = LoadBitmap(kBitmapDigitsFirst + i);
        for (int i = 0; i < kDisplayBitmaps; ++i) s.bitmaps.display[i] = LoadBitmap(kDisplayBitmapIds[i]);
        g_settings.tournament_mode = 1;
        g_settings.name = "Pat";
        g_records_config.data_directory = env->datadir();
        reset_run_paths();
        static const uint8_t wav[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
        register_sound_resource("NEWLEADER", wav, sizeof wav);
        register_sound_resource("BREAKWR", wav, sizeof wav);
        clear_sounds_played();
    }

    void TearDown() override {
        Saver& s = g_saver;
        DeleteObject(s.big_font);
        DeleteObject(s.small_font);
        DeleteObject(s.bitmaps.frame);
        for (HBITMAP h : s.bitmaps.digits) DeleteObject(h);
        for (HBITMAP h : s.bitmaps.display) DeleteObject(h);
        reset_scoreboard();
        reset_standings();
        for (Category& c : g_categories) c.personal_best = c.world_record = 0;
        FlightTest::TearDown();
    }

    static StandingsEntry player(const std::string& name, int held, int used, uint16_t index, bool extended = false) {
        StandingsEntry e;
        e.name = name;
        e.records_held = static_cast<uint16_t>(held);
        e.quota_counter = used;
        e.file_index = index;
        e.extended = extended;
        return e;
    }

    void set_players(const std::vector<StandingsEntry>& players) { g_standings.table.entries = players; }

    // n players with names too long for one line at 12 pixels.
    void many_players(int n, int name_length) {
        std::vector<StandingsEntry> players;
        for (int i = 0; i < n; ++i) {
            std::string name = "Player" + std::to_string(i);
            name.resize(static_cast<size_t>(name_length), 'x');
            players.push_back(player(name, n - i, 1000, static_cast<uint16_t>(i)));
        }
        set_players(players);
    }

    int played(const char* name) {
        const auto& s = sounds_played();
        return static_cast<int>(std::count(s.begin(), s.end(), std::string(name)));
    }

    bool row_has(int y, COLORREF colour, int from = 0, int to = 800) {
        for (int x = from; x < to; ++x) {
            if (screen.at(x, y) == colour) return true;
        }
        return false;
    }

    void append_news(const std::string& text) { ASSERT_TRUE(append_announcement(run_paths().news, text)); }
};

// ---- Record meters ----

struct LevelCase {
    int category;
    uint32_t personal_best, world_record, value;
    int32_t level;
};

TEST_F(ScoreboardTest, MeterLevelsFollowPersonalBestAndWorldRecord) {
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
    for (const LevelCase& c : cases) {
        g_categories[c.category].personal_best = c.personal_best;
        g_categories[c.category].world_record = c.world_record;
        EXPECT_EQ(meter_level(c.value, c.category), c.level)
            << "category " << c.category << " P " << c.personal_best << " W " << c.world_record << " v " << c.value;
    }
}

TEST_F(ScoreboardTest, GaugeKeepsItsHighestLevelAndRingsAtARecord) {
    draw_dashboard_panel();
    g_categories[0].personal_best = 1000;
    g_categories[0].world_record = 2000;
    update_record_meter(1500, 0, 0);
    EXPECT_EQ(g_dashboard.level[0], 8);
    EXPECT_TRUE(g_ring.active);
    EXPECT_EQ(g_ring.kind, 'P');
    update_record_meter(100, 0, 0);
    EXPECT_EQ(g_dashboard.level[0], 8);
    update_record_meter(2500, 0, 0);
    EXPECT_EQ(g_ring.kind, 'W');
    draw_dashboard_panel();  // a new launch
    EXPECT_EQ(g_dashboard.level[0], 0);
    EXPECT_FALSE(g_ring.active);
}

TEST_F(ScoreboardTest, GaugesGatherTheirCategories) {
    const int expected[kCategoryCount] = {0, 2, 1, 3, 2, 0, 2, 1, 3, 2, 0, 2, 1, 3, 2, 0, 0, 0, 0, 0, 3, 2, 0, 0, 1};
    for (int c = 0; c < kCategoryCount; ++c) EXPECT_EQ(gauge_of_category(c), expected[c]) << c;
}

// ---- Banners ----

struct BannerCase {
    Banner banner;
    const char* text;
    COLORREF colour;
};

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
    screen.at(700, 40) = RGB(9, 9, 9);
    draw_record_banner();
    EXPECT_EQ(screen.at(700, 40), RGB(9, 9, 9));  // nothing pending
    g_banner.pending = true;
    g_banner.world_record_state = kWorldRecordBanner;
    draw_record_banner();
    EXPECT_EQ(screen.at(700, 40), RGB(0, 0, 0));
    EXPECT_TRUE(row_has(9, RGB(255, 0, 0), 0, 300));
}

TEST_F(ScoreboardTest, NoBannerWhileReplaying) {
    g_saver.saver_state = Replaying;
    g_banner.pending = true;
    draw_record_banner();
    EXPECT_TRUE(screen_is_black());
}

TEST_F(ScoreboardTest, HeadlineOfAWorldRecordIsWhiteOnRed) {
    draw_headline('W', " WORLD RECORD Longest Orbit: 5000 by Pat ", "Bye, bye");
    EXPECT_TRUE(row_has(2, RGB(255, 0, 0), 0, 100));
    EXPECT_TRUE(row_has(9, RGB(255, 255, 255), 0, 300));
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0u);
    draw_headline('P', "Longest Orbit: 5000", "WR: 6000 by Kim");
    EXPECT_FALSE(row_has(2, RGB(255, 0, 0)));
    EXPECT_TRUE(row_has(30, RGB(0, 255, 0), 0, 300));  // line 2, 24 pixels lower
}

TEST_F(ScoreboardTest, RetryMarkStandsTopRightAndIsBlackenedAfterwards) {
    g_launch.search_mode = 1;
    draw_retry_mark();
    EXPECT_TRUE(row_has(9, RGB(0, 0, 255), 700, 800));
    g_launch.search_mode = 0;
    draw_retry_mark();
    EXPECT_TRUE(screen_is_black());
}

TEST_F(ScoreboardTest, CentredNoticeIsDrawnAndErased) {
    draw_centred_notice("Stopped at 100 orbits left", g_saver.big_font, false);
    EXPECT_TRUE(row_has(309, RGB(255, 255, 0), 390, 410));
    EXPECT_FALSE(row_has(309, RGB(255, 255, 0), 0, 250));
    draw_centred_notice("Stopped at 100 orbits left", g_saver.big_font, true);
    EXPECT_TRUE(screen_is_black());
}

// ---- Standings line ----

struct EntryCase {
    StandingsEntry entry;
    const char* prefix;
    const char* text;
};

TEST_F(ScoreboardTest, EntryShowsOrbitsLeftNeverBelowZero) {
    const EntryCase cases[] = {
        {player("Pat", 3, 100, 0), "", "Pat: 3 (59900) "},
        {player("Kim", 0, 70000, 1), "", "Kim: 0 (0) "},
        {player("Lee", 1, 70000, 2, true), "", "Lee: 1 (0e) "},
        {player("Ann", 2, 5, 3, true), "... ", "... Ann: 2 (59995e) "},
    };
    for (const EntryCase& c : cases) EXPECT_EQ(standing_entry_text(c.entry, c.prefix), c.text);
}

TEST_F(ScoreboardTest, FewPlayersFitOnOneLineAt12Pixels) {
    set_players({player("Pat", 2, 10, 0), player("Kim", 1, 10, 1), player("Lee", 0, 10, 2)});
    show_standings();
    EXPECT_EQ(g_standings_line.font_height, 12);
    EXPECT_EQ(g_standings_line.area_height, g_standings_line.line_height);
    EXPECT_EQ(bottom_text_band_height(), g_standings_line.area_height);
    EXPECT_TRUE(row_has(600 - g_standings_line.area_height / 2, RGB(255, 255, 0)));  // the leader in yellow
}

TEST_F(ScoreboardTest, ManyPlayersShrinkTheFontThenWrap) {
    many_players(25, 12);
    show_standings();
    EXPECT_EQ(g_standings_line.font_height, 10);
    EXPECT_EQ(g_standings_line.area_height, 2 * g_standings_line.line_height);
    many_players(7, 12);
    show_standings();
    EXPECT_LT(g_standings_line.font_height, 12);
    EXPECT_EQ(g_standings_line.area_height, g_standings_line.line_height);
}

TEST_F(ScoreboardTest, OwnEntryBeyondTheEdgeEndsTheSecondLine) {
    many_players(40, 15);
    g_settings.name = g_standings.table.entries[38].name;
    show_standings();
    EXPECT_EQ(g_standings_line.pen_x, 800);
    g_settings.name = g_standings.table.entries[1].name;  // on the first line
    show_standings();
    EXPECT_NE(g_standings_line.pen_x, 800);
}

TEST_F(ScoreboardTest, NewLeaderRingsOnlyWithSound) {
    set_players({player("Pat", 2, 10, 0), player("Kim", 1, 10, 1)});
    show_standings();
    EXPECT_EQ(played("NEWLEADER"), 1);  // nobody was known before
    show_standings();
    EXPECT_EQ(played("NEWLEADER"), 1);
    set_players({player("Kim", 3, 10, 1), player("Pat", 2, 10, 0)});
    show_standings();
    EXPECT_EQ(played("NEWLEADER"), 2);
    g_settings.sound = 0;
    set_players({player("Pat", 4, 10, 0), player("Kim", 3, 10, 1)});
    show_standings();
    EXPECT_EQ(played("NEWLEADER"), 2);
    EXPECT_EQ(g_standings.last_leader, "Pat");
}

TEST_F(ScoreboardTest, ChangedAreaHeightBlanksTheBottomStrip) {
    set_players({player("Pat", 2, 10, 0)});
    show_standings();
    screen.at(700, 600 - 5 * g_standings_line.line_height) = RGB(9, 9, 9);
    many_players(40, 15);
    show_standings();
    EXPECT_EQ(screen.at(700, 600 - 5 * g_standings_line.line_height), RGB(0, 0, 0));
}

// ---- Dashboard ----

TEST_F(ScoreboardTest, DashboardSitsAboveTheStandingsAndNotesLostRecords) {
    set_players({player("Pat", 2, 10, 0), player("Kim", 1, 10, 1)});
    show_standings();
    draw_dashboard_panel();
    EXPECT_EQ(g_dashboard.panel.bottom, 600 - g_standings_line.area_height);
    EXPECT_EQ(g_dashboard.panel.right - g_dashboard.panel.left, kPanelWidth);
    EXPECT_FALSE(g_banner.pending);
    set_players({player("Kim", 2, 10, 1), player("Pat", 1, 10, 0)});
    draw_dashboard_panel();
    EXPECT_TRUE(g_banner.pending);
    EXPECT_TRUE(g_banner.records_lost);
    EXPECT_STREQ(banner_text(g_banner), " World Records LOST! ");
}

TEST_F(ScoreboardTest, LiveScoreboardRaisesTheMetersOfTheOrbitInFlight) {
    place_stars({{100, 100, 0}});
    g_saver.launch_star = 0;
    draw_dashboard_panel();
    put_comet(400, 300, 3, 0);
    g_comet.path_length = 800;
    g_comet.flight_time = 10;
    for (Category& c : g_categories) c.personal_best = c.world_record = 0;
    g_categories[kSlowestOrbit].personal_best = g_categories[kSlowestOrbit].world_record = 10000;
    refresh_live_scoreboard();  // empty month: every record is there for the taking
    for (int g = 0; g < kGaugeCount; ++g) EXPECT_EQ(g_dashboard.level[g], kMeterLevels) << g;
}

// ---- News ticker ----

TEST_F(ScoreboardTest, BellRingsOnlyAfterTheFirstReadAndShowsAsABlank) {
    append_news("\aPat got Longest Orbit...   ");
    read_announcements();
    EXPECT_EQ(played("BREAKWR"), 0);
    EXPECT_EQ(g_ticker.text, "     Pat got Longest Orbit...     ");
    append_news("\aKim got Loopiest Orbit...   ");
    read_announcements();
    EXPECT_EQ(played("BREAKWR"), 1);
    EXPECT_EQ(g_ticker.text.find('\a'), std::string::npos);
    g_settings.sound = 0;
    append_news("\aLee got Fastest Orbit...   ");
    read_announcements();
    EXPECT_EQ(played("BREAKWR"), 1);
}

TEST_F(ScoreboardTest, NothingNewLeavesTheTickerEmpty) {
    read_announcements();
    EXPECT_FALSE(ticker_has_text());
}

TEST_F(ScoreboardTest, TickerScrollsEvery15MsAndArrowsSteerIt) {
    ticker_append("Pat got Longest Orbit...   ");
    ticker_step();  // the first step starts at the right edge
    EXPECT_EQ(g_ticker.left_limit, kTickerNarrowLeft);
    EXPECT_EQ(g_ticker.x, 800 - 2);
    ticker_step();  // too soon
    EXPECT_EQ(g_ticker.x, 800 - 2);
    clock_advance_ms(15);
    ticker_step();
    EXPECT_EQ(g_ticker.x, 800 - 4);
    g_saver.left_held = 1;
    clock_advance_ms(15);
    ticker_step();
    EXPECT_EQ(g_ticker.x, 800 - 9);
    g_saver.left_held = 0;
    g_saver.right_held = 1;
    clock_advance_ms(15);
    ticker_step();
    EXPECT_EQ(g_ticker.x, 800 - 4);
    g_ticker.x = 700;
    clock_advance_ms(15);
    ticker_step();
    EXPECT_TRUE(row_has(600 - standings_area_height() - 5, RGB(255, 0, 0), 700, 800));
    EXPECT_FALSE(row_has(600 - standings_area_height() - 5, RGB(255, 0, 0), 0, 700));
}

TEST_F(ScoreboardTest, TickerWrapsAtBothEnds) {
    ticker_append("Pat got Longest Orbit...   ");
    ticker_step();
    Ticker& t = g_ticker;
    t.x = t.left_limit - t.width + 2;
    clock_advance_ms(15);
    ticker_step();
    EXPECT_EQ(t.x, 800);  // gone left: back at the right edge
    g_saver.right_held = 1;
    t.x = 798;
    clock_advance_ms(15);
    ticker_step();
    EXPECT_EQ(t.x, t.left_limit - t.width);  // past the start: its end at the limit
}

TEST_F(ScoreboardTest, LongTickerTextDrawsOnlyWhatIsInSight) {
    std::string news;
    while (news.size() < 200000) news += "Kim took Longest Orbit from Pat by 12...   ";
    ticker_append(news);
    ticker_step();
    g_ticker.x = g_ticker.left_limit - g_ticker.width / 2;
    clock_advance_ms(15);
    ticker_step();
    EXPECT_GT(g_ticker.skip, 0u);
    EXPECT_LE(g_ticker.x + g_ticker.skip_width, g_ticker.left_limit);
    EXPECT_TRUE(row_has(600 - standings_area_height() - 5, RGB(255, 0, 0), 240, 800));
}

}  // namespace
