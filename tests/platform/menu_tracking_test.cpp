/*
 * Drives the menu tracker with headless key, character and pointer input against an owner window
 * whose bar holds File, Replay, a rating board with two submenus, and Help. Every input helper
 * pumps the queue afterwards, so each assertion sees the tracker's state after all the messages
 * that input led to. The tests read that state through menu_tracking(): the highlighted bar item,
 * the stack of open levels and the deepest level's selection. owner_proc records notifications and
 * chosen commands in g_log, and SetUp resets g_log for each test. A second fixture attaches a bar
 * to a dialog and runs a loop that calls IsDialogMessage, to check which keys go to the menus and
 * which go to the dialog.
 */
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/menu.h"
#include "platform/menu_bar.h"
#include "platform/menu_look.h"
#include "platform/menu_popup.h"
#include "platform/menu_tracking.h"
#include "platform/window_internal.h"
#include "support/test_env.h"

#include <string>
#include <vector>

namespace {

// Command ids the owner receives. Record items are kRecordBase plus an offset, for example 10007.
enum : UINT {
    kOpen = 116,
    kExit = 101,
    kFit = 110,
    kActual = 112,
    kHelp = 103,
    kSortNumber = 125,
    kSortLeaders = 129,
    kAbout = 100,
    kRecordBase = 10000,
};

// Counts what the owner saw: chosen commands, popups initialised, menu-loop entries and exits, and
// characters that reached the window.
struct OwnerLog {
    std::vector<UINT> commands;
    std::vector<HMENU> popups_initialised;
    int enter = 0;
    int exit = 0;
    int chars = 0;
    HMENU destroy_on_init = nullptr;  // the owner rebuilds this popup when it opens
};
// A global because owner_proc is a plain window procedure. SetUp resets it before each test.
OwnerLog g_log;

LRESULT owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    // The command id is the low 16 bits of wParam.
    case WM_COMMAND: g_log.commands.push_back(static_cast<UINT>(wp & 0xFFFF)); return 0;
    case WM_INITMENUPOPUP:
        g_log.popups_initialised.push_back(reinterpret_cast<HMENU>(wp));
        // Destroys the popup from inside its own open notification, which checks that the tracker
        // copes with a menu that vanishes mid-open.
        if (g_log.destroy_on_init && reinterpret_cast<HMENU>(wp) == g_log.destroy_on_init) DestroyMenu(g_log.destroy_on_init);
        return 0;
    case WM_ENTERMENULOOP: ++g_log.enter; return 0;
    case WM_CHAR: ++g_log.chars; return 0;
    case WM_EXITMENULOOP: ++g_log.exit; return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

class MenuTrackingTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_log = OwnerLog();
        WindowDesc d;
        d.proc = owner_proc;
        d.width = 640;
        d.height = 400;
        owner = CreateWindowFromDesc(d);
        ASSERT_NE(owner, nullptr);

        bar = CreateMenu();
        file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, kOpen, "&Open...");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_STRING, kExit, "E&xit");
        replay = CreatePopupMenu();
        AppendMenu(replay, MF_STRING | MF_CHECKED, kFit, "&Fit To Screen");
        AppendMenu(replay, MF_STRING, kActual, "&Actual Size");
        board = CreatePopupMenu();
        pat_records = CreatePopupMenu();
        AppendMenu(pat_records, MF_STRING, kRecordBase + 0, "900\tLongest Orbit");
        AppendMenu(pat_records, MF_STRING, kRecordBase + 7, "650\tFastest Orbit");
        AppendMenu(board, MF_POPUP, reinterpret_cast<uintptr_t>(pat_records), "Pat:\t1550  (77%)");
        AppendMenu(board, MF_STRING | MF_GRAYED, 1, "Lee:\t0  (0%)");
        AppendMenu(board, MF_SEPARATOR, 0, nullptr);
        sort = CreatePopupMenu();
        AppendMenu(sort, MF_STRING | MF_CHECKED, kSortNumber, "&Number");
        AppendMenu(sort, MF_STRING, kSortLeaders, "&Leader Board");
        AppendMenu(board, MF_POPUP, reinterpret_cast<uintptr_t>(sort), "&Sort");
        help = CreatePopupMenu();
        AppendMenu(help, MF_STRING, kHelp, "&Hall Of Fame\tF1");
        AppendMenu(help, MF_STRING, kAbout, "&About Hall Of Fame...");
        AppendMenu(help, MF_STRING, 300, "&Hints");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(replay), "&Replay");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(board), "R&ating");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(help), "&Help");
        ASSERT_TRUE(SetMenu(owner, bar));
    }

    // Input as the desktop delivers it, then every message it leads to.
    void press(UINT vk, UINT modifiers = 0) {
        headless_press(owner, vk, modifiers);
        PumpWaitingMessages();
    }
    void alt_with(UINT vk) { press(vk, MOD_ALT); }
    void type(const char* text) {
        headless_type(owner, text);
        PumpWaitingMessages();
    }
    // The pointer at a point of the screen: to the window holding the
    // capture (the open menus), else to the owner (its strip lies above its
    // client area).
    void mouse(UINT msg, POINT screen) {
        HWND target = GetCapture() ? GetCapture() : owner;
        ScreenToClient(target, &screen);
        headless_mouse(target, msg, screen.x, screen.y);
        PumpWaitingMessages();
    }
    void click(POINT screen) {
        mouse(WM_MOUSEMOVE, screen);
        mouse(WM_LBUTTONDOWN, screen);
        mouse(WM_LBUTTONUP, screen);
    }
    void pump() { PumpWaitingMessages(); }

    const MenuTracking& t() const { return menu_tracking(); }
    size_t open_levels() const { return t().levels.size(); }
    HMENU deepest() const { return t().levels.empty() ? nullptr : t().levels.back().menu; }
    // Returns -2 when no level is open, so it cannot be mistaken for -1, the tracker's "nothing
    // selected".
    int selected() const { return t().levels.empty() ? -2 : t().levels.back().selected; }

    // The centre of a bar item or of an item of an open level, on the screen.
    POINT bar_item_point(int item) {
        // Item rectangles are relative to the bar strip. For example, an item spanning 10..50 in a
        // strip starting at x = 40 gives x = 70.
        const MenuBarLayout layout = menu_bar_layout(owner);
        const RECT strip = menu_bar_screen_rect(owner);
        const RECT& r = layout.items[static_cast<size_t>(item)];
        POINT p;
        p.x = strip.left + (r.left + r.right) / 2;
        p.y = strip.top + (r.top + r.bottom) / 2;
        return p;
    }
    POINT level_item_point(size_t level, int item) {
        const MenuLevel& l = t().levels[level];
        const RECT& r = l.layout.items[static_cast<size_t>(item)];
        POINT p;
        p.x = l.rect.left + (r.left + r.right) / 2;
        // Items are laid out as if unscrolled, so the scroll offset is subtracted. In a scrolling
        // popup, arrow_height − 4 is also added for the band above the first item.
        p.y = l.rect.top + (r.top + r.bottom) / 2 - l.scroll +
              (l.layout.scrolls ? l.layout.arrow_height - 4 : 0);
        return p;
    }

    HWND owner = nullptr;
    HMENU bar = nullptr, file = nullptr, replay = nullptr, board = nullptr, pat_records = nullptr, sort = nullptr,
          help = nullptr;
};

// F10 only highlights the first bar item. Down opens that menu and sends exactly one
// WM_INITMENUPOPUP. Return chooses the selected item and destroys the popup window.
TEST_F(MenuTrackingTest, F10HighlightsTheBarArrowsOpenAndEnterChooses) {
    press(VK_F10);
    ASSERT_TRUE(menu_tracking_active());
    EXPECT_EQ(t().bar_item, 0);
    EXPECT_EQ(open_levels(), 0u);
    EXPECT_EQ(g_log.enter, 1);

    press(VK_RIGHT);
    EXPECT_EQ(t().bar_item, 1);
    EXPECT_EQ(open_levels(), 0u);
    press(VK_DOWN);
    ASSERT_EQ(open_levels(), 1u);
    EXPECT_EQ(deepest(), replay);
    EXPECT_EQ(selected(), 0);
    ASSERT_EQ(g_log.popups_initialised.size(), 1u);
    EXPECT_EQ(g_log.popups_initialised[0], replay);
    EXPECT_TRUE(IsWindow(t().levels[0].window));

    press(VK_DOWN);
    EXPECT_EQ(selected(), 1);
    HWND popup_window = t().levels[0].window;
    press(VK_RETURN);
    EXPECT_FALSE(menu_tracking_active());
    EXPECT_FALSE(IsWindow(popup_window));
    EXPECT_EQ(g_log.exit, 1);
    // The command arrives only after this extra pump, so it is queued rather than sent while
    // tracking ends.
    pump();
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], kActual);
}

TEST_F(MenuTrackingTest, ArrowsWrapSkipSeparatorsAndMoveBetweenBarMenus) {
    press(VK_F10);
    press(VK_DOWN);
    // File's separator sits at position 1 between its two commands, so the selection moves over
    // positions 0 and 2 only.
    ASSERT_EQ(deepest(), file);
    press(VK_DOWN);
    EXPECT_EQ(selected(), 2);  // the separator is skipped
    press(VK_DOWN);
    EXPECT_EQ(selected(), 0);  // and it wraps
    press(VK_UP);
    EXPECT_EQ(selected(), 2);
    // Left wraps to the last bar menu and opens it with its first item selected, since a popup was
    // already open.
    press(VK_LEFT);  // from the first bar menu to the last
    EXPECT_EQ(t().bar_item, 3);
    EXPECT_EQ(deepest(), help);
    EXPECT_EQ(selected(), 0);
    press(VK_RIGHT);
    EXPECT_EQ(deepest(), file);
    press(VK_END);
    EXPECT_EQ(selected(), 2);
    press(VK_HOME);
    EXPECT_EQ(selected(), 0);
}

// Right opens a submenu only when the selected item has one. Left closes only the deepest level,
// and each Esc backs out one step.
TEST_F(MenuTrackingTest, SubmenusOpenWithRightCloseWithLeftAndEscBacksOutOneStepAtATime) {
    press(VK_F10);
    press(VK_RIGHT);
    press(VK_RIGHT);
    press(VK_DOWN);
    ASSERT_EQ(deepest(), board);
    EXPECT_EQ(selected(), 0);
    press(VK_RIGHT);  // "Pat" has a submenu of records
    ASSERT_EQ(open_levels(), 2u);
    EXPECT_EQ(deepest(), pat_records);
    EXPECT_EQ(selected(), 0);
    // The submenu opens beside its item, not over it.
    EXPECT_GE(t().levels[1].rect.left, t().levels[0].rect.right - 4);
    press(VK_LEFT);
    EXPECT_EQ(open_levels(), 1u);
    EXPECT_EQ(t().bar_item, 2);
    // Right reopens the records submenu at item 0, and Down moves to item 1, which has command
    // kRecordBase + 7.
    press(VK_RIGHT);
    press(VK_DOWN);
    press(VK_RETURN);
    pump();
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], kRecordBase + 7);

    press(VK_F10);
    press(VK_DOWN);
    press(VK_RIGHT);  // "&Open..." has no submenu: on to the next bar menu
    EXPECT_EQ(deepest(), replay);
    // The first Esc closes the popup but keeps the bar highlight; the second ends tracking.
    press(VK_ESCAPE);
    EXPECT_TRUE(menu_tracking_active());
    EXPECT_EQ(open_levels(), 0u);
    EXPECT_EQ(t().bar_item, 1);
    press(VK_ESCAPE);
    EXPECT_FALSE(menu_tracking_active());
    pump();
    EXPECT_EQ(g_log.commands.size(), 1u);
}

TEST_F(MenuTrackingTest, DisabledItemsCanBeReachedButNotChosen) {
    // Two Lefts from File wrap through Help to the board at index 2. Down then selects its grayed
    // second row, which Return cannot choose.
    press(VK_F10);
    press(VK_LEFT);
    press(VK_LEFT);
    press(VK_DOWN);
    ASSERT_EQ(deepest(), board);
    press(VK_DOWN);
    EXPECT_EQ(selected(), 1);
    press(VK_RETURN);
    EXPECT_TRUE(menu_tracking_active());
    pump();
    EXPECT_TRUE(g_log.commands.empty());
}

TEST_F(MenuTrackingTest, AltAloneEntersAndLeavesMenuMode) {
    // Pressing Alt on its own toggles menu mode on and then off again.
    press(VK_MENU);
    ASSERT_TRUE(menu_tracking_active());
    EXPECT_EQ(t().bar_item, 0);
    EXPECT_EQ(open_levels(), 0u);
    press(VK_MENU);
    EXPECT_FALSE(menu_tracking_active());

    // Alt used with another key is no menu key.
    press(VK_LEFT, MOD_ALT);
    EXPECT_FALSE(menu_tracking_active());

    // Nor an Alt that comes while another window is the active one (the
    // release of Alt+Tab).
    WindowDesc d;
    d.proc = DefWindowProc;
    SetActiveWindow(CreateWindowFromDesc(d));
    press(VK_MENU);
    EXPECT_FALSE(menu_tracking_active());
}

TEST_F(MenuTrackingTest, OnTheBarLettersOpenMenusAndUpOpensAtTheBottom) {
    press(VK_F10);
    // On the bar, a letter opens the menu whose mnemonic it is; here that is "&Help".
    press('H');
    EXPECT_EQ(deepest(), help);
    EXPECT_EQ(selected(), 0);
    press(VK_ESCAPE);
    EXPECT_EQ(open_levels(), 0u);
    EXPECT_EQ(t().bar_item, 3);
    press(VK_LEFT);
    press(VK_LEFT);
    press(VK_LEFT);
    // Up opens a bar menu with its last item selected.
    press(VK_UP);
    EXPECT_EQ(deepest(), file);
    EXPECT_EQ(selected(), 2);  // "Exit", the last
    // F10 while tracking ends menu mode.
    press(VK_F10);
    EXPECT_FALSE(menu_tracking_active());
}

TEST_F(MenuTrackingTest, AltMnemonicOpensABarMenuAndLettersChooseInIt) {
    alt_with('R');
    ASSERT_TRUE(menu_tracking_active());
    EXPECT_EQ(deepest(), replay);
    // Opening by keyboard sets keyboard mode. A letter that only one item has chooses that item at
    // once.
    EXPECT_TRUE(t().keyboard);
    press('A');
    EXPECT_FALSE(menu_tracking_active());
    pump();
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], kActual);

    // A letter no bar item has is left to the window.
    alt_with('Q');
    EXPECT_FALSE(menu_tracking_active());
}

TEST_F(MenuTrackingTest, ALetterSharedByTwoItemsMovesBetweenThem) {
    // Help has two items with the mnemonic h (positions 0 and 2), so h moves between them instead
    // of choosing.
    alt_with('H');
    ASSERT_EQ(deepest(), help);
    EXPECT_EQ(selected(), 0);
    // A key and the character it types act once.
    press('H');
    type("h");
    EXPECT_EQ(selected(), 2);
    // A character alone (an input method) is a mnemonic too.
    type("h");
    EXPECT_EQ(selected(), 0);
    // A letter that no item has leaves the menu open, and its character is swallowed.
    type("z");
    EXPECT_TRUE(menu_tracking_active());
    EXPECT_EQ(g_log.chars, 0);  // no character reached the window
    press('A');
    EXPECT_FALSE(menu_tracking_active());
    pump();
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], kAbout);
}

TEST_F(MenuTrackingTest, ClickOpensHoverMovesAndAClickChooses) {
    // Opening by mouse selects nothing and gives the capture to the tracker's mouse holder.
    click(bar_item_point(1));
    ASSERT_TRUE(menu_tracking_active());
    EXPECT_EQ(deepest(), replay);
    EXPECT_EQ(selected(), -1);  // the mouse selects nothing yet
    EXPECT_FALSE(t().keyboard);
    EXPECT_EQ(GetCapture(), t().mouse_holder);

    // Moving over another bar item switches which menu is open. Hovering an item with a submenu
    // opens it, and hovering a sibling closes it.
    mouse(WM_MOUSEMOVE, bar_item_point(2));
    EXPECT_EQ(deepest(), board);
    mouse(WM_MOUSEMOVE, level_item_point(0, 0));
    ASSERT_EQ(open_levels(), 2u);  // hovering "Pat" opens the records
    EXPECT_EQ(deepest(), pat_records);
    mouse(WM_MOUSEMOVE, level_item_point(0, 1));
    EXPECT_EQ(open_levels(), 1u);
    mouse(WM_MOUSEMOVE, level_item_point(0, 0));
    ASSERT_EQ(open_levels(), 2u);
    click(level_item_point(1, 1));
    EXPECT_FALSE(menu_tracking_active());
    EXPECT_EQ(GetCapture(), nullptr);
    pump();
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], kRecordBase + 7);
}

TEST_F(MenuTrackingTest, ClickingOutsideOrOnTheOpenBarItemCloses) {
    // (600,380) lies outside the open menu. A click on the open menu's bar item also closes it.
    click(bar_item_point(0));
    ASSERT_TRUE(menu_tracking_active());
    POINT outside;
    outside.x = 600;
    outside.y = 380;
    click(outside);
    EXPECT_FALSE(menu_tracking_active());
    click(bar_item_point(0));
    ASSERT_TRUE(menu_tracking_active());
    click(bar_item_point(0));
    EXPECT_FALSE(menu_tracking_active());
    // A click on a disabled item or a separator chooses nothing.
    click(bar_item_point(2));
    click(level_item_point(0, 1));
    click(level_item_point(0, 2));
    EXPECT_TRUE(menu_tracking_active());
    pump();
    EXPECT_TRUE(g_log.commands.empty());
}

TEST_F(MenuTrackingTest, OnTheBarAloneThePointerStillLeadsAndAClickElsewhereEnds) {
    // With only the bar highlighted, moving the pointer moves the highlight without opening a
    // menu.
    press(VK_F10);
    ASSERT_TRUE(menu_tracking_active());
    mouse(WM_MOUSEMOVE, bar_item_point(2));
    EXPECT_EQ(t().bar_item, 2);
    EXPECT_EQ(open_levels(), 0u);
    POINT outside;
    outside.x = 300;
    outside.y = 300;
    click(outside);
    EXPECT_FALSE(menu_tracking_active());
    EXPECT_EQ(GetCapture(), nullptr);
    pump();
    EXPECT_TRUE(g_log.commands.empty());
}

TEST_F(MenuTrackingTest, AnotherWindowTakingThePointerEndsMenuMode) {
    alt_with('F');
    ASSERT_TRUE(menu_tracking_active());
    WindowDesc d;
    d.proc = DefWindowProc;
    // Capture taken by another window ends tracking at once, with no pump needed.
    SetCapture(CreateWindowFromDesc(d));
    EXPECT_FALSE(menu_tracking_active());
}

TEST_F(MenuTrackingTest, MenusCloseWhenTheOwnerIsNoLongerActive) {
    press(VK_F10);  // the bar alone, no popup open
    ASSERT_TRUE(menu_tracking_active());
    WindowDesc d;
    d.proc = DefWindowProc;
    HWND other = CreateWindowFromDesc(d);
    SetActiveWindow(other);
    MSG m;
    // Loss of activation is handled through messages, so the loop dispatches messages for up to
    // one second until tracking ends.
    const int64_t until = clock_monotonic_ms() + 1000;
    while (menu_tracking_active() && GetMessageUntil(&m, until) == 1) DispatchMessage(&m);
    EXPECT_FALSE(menu_tracking_active());
}

TEST_F(MenuTrackingTest, DestroyingTheOwnerEndsMenuModeAndFreesTheBar) {
    alt_with('R');
    ASSERT_TRUE(menu_tracking_active());
    HWND popup = t().levels[0].window;
    // Destroying the owner ends tracking and destroys the popup windows, the bar and the bar's
    // popups.
    DestroyWindow(owner);
    EXPECT_FALSE(menu_tracking_active());
    EXPECT_FALSE(IsWindow(popup));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(replay));
}

TEST_F(MenuTrackingTest, APopupTheOwnerDestroysWhileOpenClosesQuietly) {
    press(VK_F10);
    press(VK_RIGHT);
    press(VK_RIGHT);
    press(VK_DOWN);
    press(VK_RIGHT);
    ASSERT_EQ(open_levels(), 2u);
    // A refresh rebuilds the board under the open menus.
    HMENU fresh = CreatePopupMenu();
    AppendMenu(fresh, MF_STRING | MF_GRAYED, 1, "Kim:\t10  (1%)");
    // Deleting the board under the two open levels closes them both. The Down, Return and Escs
    // that follow act on the new board, whose only row is grayed, so no command is chosen.
    ASSERT_TRUE(DeleteMenu(bar, 2, MF_BYPOSITION));
    ASSERT_TRUE(InsertMenu(bar, 2, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(fresh), "R&ating"));
    EXPECT_EQ(open_levels(), 0u);
    press(VK_DOWN);
    press(VK_RETURN);
    press(VK_ESCAPE);
    press(VK_ESCAPE);
    EXPECT_FALSE(menu_tracking_active());

    // An owner that drops the popup while it is being opened.
    g_log.destroy_on_init = file;
    press(VK_F10);
    press(VK_DOWN);
    EXPECT_EQ(open_levels(), 0u);
    press(VK_ESCAPE);
    pump();
    EXPECT_TRUE(g_log.commands.empty());
}

TEST_F(MenuTrackingTest, AnOpenPopupThatGrowsIsLaidOutAgainOnce) {
    alt_with('F');
    ASSERT_EQ(deepest(), file);
    const int height = rect_height(t().levels[0].rect);
    // File grows from 3 to 8 items while it is open.
    for (int i = 0; i < 5; ++i) AppendMenu(file, MF_STRING, 500 + i, "A much longer item than before\tCtrl+F12");
    press(VK_END);  // the new last item is reachable before the new layout
    EXPECT_EQ(selected(), 7);
    pump();
    ASSERT_EQ(t().levels[0].layout.items.size(), 8u);
    EXPECT_GT(rect_height(t().levels[0].rect), height);
    RECT placed;
    GetWindowRect(t().levels[0].window, &placed);
    EXPECT_EQ(rect_height(placed), rect_height(t().levels[0].rect));
    // Position 7 is the fifth appended item, so its command is 500 + 4.
    press(VK_RETURN);
    ASSERT_EQ(g_log.commands.size(), 1u);
    EXPECT_EQ(g_log.commands[0], 504u);
}

TEST_F(MenuTrackingTest, PopupsNearTheScreensEdgeStayOnIt) {
    RECT w;
    GetWindowRect(owner, &w);
    // The owner now spans x 560..800, so a submenu on the right would pass the screen's edge.
    // Alt+A opens "R&ating", and Right opens its records submenu.
    MoveWindow(owner, 560, 0, 240, rect_height(w), 1);  // the screen is 800 wide
    pump();
    alt_with('A');
    press(VK_RIGHT);
    ASSERT_EQ(open_levels(), 2u);
    const RECT screen = menu_screen_area();
    for (const MenuLevel& l : t().levels) {
        EXPECT_LE(l.rect.right, screen.right);
        EXPECT_GE(l.rect.left, screen.left);
    }
    // No room on the right: the submenu opens on the left of its parent.
    EXPECT_LE(t().levels[1].rect.right, t().levels[0].rect.left + 4);
}

// Eighty grayed rows make a popup taller than the screen, so it scrolls. End scrolls to the
// maximum offset and Home back to 0. A wheel message with no notches moves nothing, while
// menu_track_wheel with -1 scrolls down.
TEST_F(MenuTrackingTest, ALongPopupScrollsToKeepTheSelectionInView) {
    HMENU longer = CreatePopupMenu();
    for (int i = 0; i < 80; ++i) {
        const std::string text = "Player " + std::to_string(i) + ":\t" + std::to_string(60000 - i);
        AppendMenu(longer, MF_STRING | MF_GRAYED, static_cast<uintptr_t>(i), text.c_str());
    }
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(longer), "&Orbits Left");
    alt_with('O');
    ASSERT_EQ(deepest(), longer);
    const MenuLevel& l = t().levels[0];
    EXPECT_TRUE(l.layout.scrolls);
    const RECT screen = menu_screen_area();
    EXPECT_LE(l.rect.bottom, screen.bottom);
    EXPECT_GE(l.rect.top, menu_bar_screen_rect(owner).bottom - 1);  // below the bar, not over it
    EXPECT_EQ(l.scroll, 0);
    press(VK_END);
    EXPECT_EQ(selected(), 79);
    EXPECT_EQ(t().levels[0].scroll, menu_popup_max_scroll(t().levels[0].layout));
    press(VK_HOME);
    EXPECT_EQ(t().levels[0].scroll, 0);
    mouse(WM_MOUSEWHEEL, level_item_point(0, 3));  // no notches: nothing moves
    EXPECT_EQ(t().levels[0].scroll, 0);
    menu_track_wheel(level_item_point(0, 3), -1);
    const int after_wheel = t().levels[0].scroll;
    EXPECT_GT(after_wheel, 0);

    // Resting on the lower arrow scrolls on by itself.
    POINT arrow;
    // Three pixels above the popup's bottom edge, which is inside the lower arrow band.
    arrow.x = (l.rect.left + l.rect.right) / 2;
    arrow.y = l.rect.bottom - 3;
    mouse(WM_MOUSEMOVE, arrow);
    MSG m;
    // The arrow scrolls on timed messages, so the loop dispatches them for half a second.
    const int64_t until = clock_monotonic_ms() + 500;
    while (GetMessageUntil(&m, until) == 1) DispatchMessage(&m);
    EXPECT_GT(t().levels[0].scroll, after_wheel);
    EXPECT_TRUE(menu_tracking_active());
}

// Hovering the bar without tracking repaints the item under the pointer in the hot face and leaves
// the others plain. The sampled pixel is 3 in from each item's left, at half the bar's height.
TEST_F(MenuTrackingTest, TheBarItemUnderThePointerLightsUp) {
    PumpWaitingMessages();
    const POINT p = bar_item_point(1);
    POINT in_window = p;
    ScreenToClient(owner, &in_window);
    headless_mouse(owner, WM_MOUSEMOVE, in_window.x, in_window.y);
    PumpWaitingMessages();
    const Surface* s = window_surface(owner);
    const MenuBarLayout layout = menu_bar_layout(owner);
    const int y = layout.height / 2;
    EXPECT_EQ(s->at(layout.items[1].left + 3, y), menu_look().bar_hot_face);
    EXPECT_EQ(s->at(layout.items[2].left + 3, y), menu_look().bar_face);
    EXPECT_FALSE(menu_tracking_active());
}

}  // namespace

namespace {

// The last command the dialog procedure received; the fixture's SetUp resets it.
UINT g_dialog_command = 0;

INT_PTR main_dialog_proc(HWND, UINT msg, WPARAM wp, LPARAM) {
    // 120 is the edit control's id, so its notifications are not recorded as commands.
    if (msg == WM_COMMAND && LOWORD(wp) != 120) {  // not the edit's notifications
        g_dialog_command = LOWORD(wp);
        return 1;
    }
    return 0;
}

// A main window made from a dialog template, with a bar, whose loop runs
// dialog navigation (the viewer's shape).
class DialogMenuTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_dialog_command = 0;
        DialogTemplate t;
        t.caption = "Main";
        t.cx = 200;
        t.cy = 100;
        t.items = {
            {120, ControlKind::Edit, "", WS_TABSTOP, 8, 8, 100, 12},
            {3, ControlKind::Button, "&Help", WS_TABSTOP, 8, 30, 50, 14},
            {IDOK, ControlKind::Button, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 70, 30, 50, 14},
        };
        dlg = CreateDialogParam(t, nullptr, main_dialog_proc, 0);
        ASSERT_NE(dlg, nullptr);
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 116, "&Open...");
        AppendMenu(file, MF_STRING, 101, "E&xit");
        HMENU help = CreatePopupMenu();
        AppendMenu(help, MF_STRING, 103, "&Hall Of Fame\tF1");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "&File");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(help), "&Help");
        ASSERT_TRUE(SetMenu(dlg, bar));
        run();
    }
    // Drains the queue the way a dialog loop does: IsDialogMessage sees each message first, and
    // only the ones it does not handle are dispatched.
    void run() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
            if (!IsDialogMessage(dlg, &m)) DispatchMessage(&m);
    }
    void press(UINT vk, UINT mods = 0) {
        headless_press(dlg, vk, mods);
        run();
    }
    HWND dlg = nullptr;
};

TEST_F(DialogMenuTest, AnOpenMenuKeepsArrowsEnterAndEscFromTheDialog) {
    press('F', MOD_ALT);
    ASSERT_TRUE(menu_tracking_active());
    // After the Esc only the bar is highlighted. Down then reopens File at item 0, and the second
    // Down moves to "E&xit" (101).
    press(VK_ESCAPE);  // closes the popup, does not cancel the dialog
    press(VK_DOWN);
    press(VK_DOWN);
    EXPECT_EQ(g_dialog_command, 0u);
    press(VK_RETURN);  // chooses "Exit", does not press OK
    EXPECT_FALSE(menu_tracking_active());
    EXPECT_EQ(g_dialog_command, 101u);
}

TEST_F(DialogMenuTest, TheDialogsOwnMnemonicsComeBeforeTheBars) {
    // Alt+H matches the dialog's "&Help" button (id 3) before the bar's "&Help". F10, Right and
    // Down then reach the bar's Help menu, whose item sends 103.
    press('H', MOD_ALT);
    EXPECT_FALSE(menu_tracking_active());
    EXPECT_EQ(g_dialog_command, 3u);
    g_dialog_command = 0;
    press(VK_F10);
    EXPECT_TRUE(menu_tracking_active());
    press(VK_RIGHT);
    press(VK_DOWN);
    press(VK_RETURN);
    EXPECT_EQ(g_dialog_command, 103u);
}

}  // namespace
