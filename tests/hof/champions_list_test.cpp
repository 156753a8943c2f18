/*
 * Tests the champions list and its window. `champion_lines` reads the entries in a champions file
 * and returns one row per finished month, followed by a heading row. A month with no entry gives a
 * blank row, and the list starts one month before the first entry. `scrolled_offset` and
 * `champion_date_text` are checked against fixed tables. `ChampionsWindow` is opened from the same
 * file and driven by sending messages: activation, the scroll buttons and timer ticks. The last
 * test checks that destroying the window clears its handle and leaves no explosions behind.
 */
#include "hof/champions_list.h"
#include "hof_fixture.h"
#include "records/champions.h"

#include <gtest/gtest.h>

#include <climits>

class ChampionsListTest : public HofTest {};

TEST_F(ChampionsListTest, FinishedMonthsThenTheHeading) {
    // The fixture's data directory starts empty, so the first call below sees no file at all.
    const std::string path = data_path("ZACH.DAT");
    EXPECT_EQ(champion_lines(path, 2026, 12).size(), 1u);  // no file: the heading alone
    ASSERT_TRUE(write_champions_entry(path, {9, 1998, "Kim", "Ann"}));
    // The missing month between two entries is deliberate; the expected table shows it as a blank
    // row rather than a skipped one.
    ASSERT_TRUE(write_champions_entry(path, {11, 1998, "Ann", ""}));  // October 1998 is a gap
    ASSERT_TRUE(write_champions_entry(path, {1, 1999, "Pat", "Kim"}));
    // The month passed in is the one still running and is not listed, so the last dated row is the
    // month before it.
    const std::vector<ChampionLine> lines = champion_lines(path, 1999, 1);  // January 1999 still runs
    // Rows in the order the function returns them: a blank month before the first entry, each
    // month up to the one before the current, then the heading last.
    const struct {
        const char *winner, *runner_up, *date;
    } expected[] = {
        {"", "", ""},  // August 1998: nothing
        {"Kim", "Ann", "September, 1998"},
        {"", "", ""},  // the gap is a blank line
        {"Ann", "", "November, 1998"},
        {"", "", ""},  // December 1998
        {"WINNER", "RUNNER UP", ""},
    };
    // Uses ASSERT rather than EXPECT so the loop below never indexes past either array.
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].winner, expected[i].winner) << i;
        EXPECT_EQ(lines[i].runner_up, expected[i].runner_up) << i;
        EXPECT_EQ(lines[i].date, expected[i].date) << i;
    }
    // Moving the current month on by one turns the running month into a finished one, so exactly
    // one row is added.
    EXPECT_EQ(champion_lines(path, 1999, 2).size(), lines.size() + 1);  // once January is over
}

// Offsets are zero or negative. A positive step scrolls up and clamps at 0, so -2 + 4 gives 0,
// while -10 + 4 gives -6. A negative step has no lower limit except the int range: INT_MIN + 2 - 4
// stops at INT_MIN instead of overflowing.
TEST(ChampionsScroll, UpStopsAtTheTopDownHasNoLimit) {
    const struct {
        int offset, step, expected;
    } cases[] = {
        {0, 4, 0}, {-2, 4, 0}, {-4, 4, 0}, {-10, 4, -6},
        {0, -4, -4}, {-100000, -4, -100004}, {INT_MIN + 2, -4, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(scrolled_offset(c.offset, c.step), c.expected) << c.offset << " " << c.step;
    // Month 0 yields empty text, which is what the blank rows carry as their date.
    EXPECT_EQ(champion_date_text(0, 2000), "");
    EXPECT_EQ(champion_date_text(12, 2026), "December, 2026");
}

#include "effects/explosions.h"
#include "hof/champions_window.h"
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"

TEST_F(ChampionsListTest, WindowOpensOnceScrollsAndStopsItsFireworksWhenInactive) {
    const std::string path = data_path("ZACH.DAT");
    ASSERT_TRUE(write_champions_entry(path, {9, 1998, "Kim", "Ann"}));
    ChampionsWindow w;
    // With the current month set to the one after the only entry, the list is the blank month
    // before it, the entry's month and the heading. The expected `length_base` of 300 equals those
    // three rows times the 100 passed here.
    open_champions_window(&w, path, 1998, 10, 100, nullptr);
    ASSERT_NE(w.hwnd, nullptr);
    const HWND first = w.hwnd;
    // A second open while the window exists keeps the same handle instead of creating another
    // window.
    open_champions_window(&w, path, 1998, 10, 100, nullptr);
    EXPECT_EQ(w.hwnd, first);
    EXPECT_EQ(w.lines.size(), 3u);  // August (blank), September, the heading
    EXPECT_EQ(w.length_base, 300);
    SendMessage(w.hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    // Pumping lets the work queued by activation run before `effect_running` is checked.
    PumpWaitingMessages();
    EXPECT_TRUE(w.effect_running);
    SendMessage(w.hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    // Deactivation is checked without pumping, so the fireworks must stop while the message is
    // handled.
    EXPECT_FALSE(w.effect_running);
    SendMessage(w.hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(w.effect_running);

    // Holding "scroll down" moves the list up with no limit and stops the
    // fireworks; letting go starts them again. Up stops at the top.
    HWND down = GetDlgItem(w.hwnd, kChampionsScrollDownId);
    ASSERT_NE(down, nullptr);
    // A pressed state of 1 marks the button as held down; pumping delivers the window's reaction
    // to it.
    SendMessage(down, BM_SETSTATE, 1, 0);
    PumpWaitingMessages();
    EXPECT_FALSE(w.effect_running);
    for (int i = 0; i < 50; ++i) SendMessage(w.hwnd, WM_TIMER, kTimerChampionsScroll, 0);
    // Fifty timer ticks give -200, so each tick moves the list by 4.
    EXPECT_EQ(w.offset, -200);
    SendMessage(down, BM_SETSTATE, 0, 0);
    PumpWaitingMessages();
    EXPECT_TRUE(w.effect_running);
    HWND up = GetDlgItem(w.hwnd, kChampionsScrollUpId);
    SendMessage(up, BM_SETSTATE, 1, 0);
    PumpWaitingMessages();
    // Eighty ticks upward from -200 would reach +120 without a limit; the offset stops at 0
    // instead.
    for (int i = 0; i < 80; ++i) SendMessage(w.hwnd, WM_TIMER, kTimerChampionsScroll, 0);
    EXPECT_EQ(w.offset, 0);
    SendMessage(up, BM_SETSTATE, 0, 0);
    PumpWaitingMessages();
    DestroyWindow(w.hwnd);
    // Destroying the window resets the stored handle, and the global explosions list is left
    // empty.
    EXPECT_EQ(w.hwnd, nullptr);
    EXPECT_EQ(g_explosions.head, nullptr);
}
