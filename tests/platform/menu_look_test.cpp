// A window with a bar and open menus as a user sees them: the owner and its
// popup windows put together on one screen picture.
#include "platform/headless/headless_backend.h"
#include "platform/menu.h"
#include "platform/menu_tracking.h"
#include "platform/png.h"
#include "platform/theme.h"
#include "platform/window_internal.h"
#include "support/test_env.h"

#include <cstdlib>
#include <string>

namespace {

// Paints the whole client area one flat colour, so the snapshot shows only the non-client strip
// and the popups drawn over it. All other messages go to DefWindowProc.
LRESULT face_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        theme_fill(dc, r, RGB(0, 0, 0));
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

// Copies a window's surface onto the screen picture, placing it at the window's screen rectangle.
// Pixels that fall outside the picture are dropped, and a window with no surface is skipped. Each
// call overwrites what earlier calls drew, so the owner is copied first and then the levels in
// order, which leaves each submenu on top of its parent.
void blit_window(Surface* screen, HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    const Surface* s = window_surface(hwnd);
    if (!s) return;
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x)
            if (screen->contains(r.left + x, r.top + y)) screen->at(r.left + x, r.top + y) = s->at(x, y);
}

class MenuLookTest : public PlatformTest {};

TEST_F(MenuLookTest, BarWithAnOpenPopupAndSubmenu) {
    WindowDesc d;
    d.proc = face_proc;
    d.x = 40;
    d.y = 30;
    d.width = 620;
    d.height = 360;
    HWND owner = CreateWindowFromDesc(d);
    ASSERT_NE(owner, nullptr);
    HMENU bar = CreateMenu();
    // Each popup starts with one placeholder item whose command is 100 + i. For example, the
    // fourth popup's item gets command 103.
    const char* names[] = {"&File", "&Replay", "&Orbits Left", "R&ating", "Re&cords", "&Who Is", "&Help"};
    HMENU popups[7];
    for (int i = 0; i < 7; ++i) {
        popups[i] = CreatePopupMenu();
        AppendMenu(popups[i], MF_STRING, 100 + i, "Item");
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(popups[i]), names[i]);
    }
    HMENU rating = popups[3];
    // Index 3 is "R&ating". Its placeholder is deleted by position, so that popup ends up holding
    // only the rows built below.
    DeleteMenu(rating, 0, MF_BYPOSITION);
    HMENU pat = CreatePopupMenu();
    AppendMenu(pat, MF_STRING, 10000, "1000\tLongest Orbit");
    AppendMenu(pat, MF_STRING, 10007, "860\tFastest Orbit");
    AppendMenu(pat, MF_STRING, 10018, "420\tLuckiest Orbit");
    // "&&" is a literal ampersand rather than a mnemonic, and the tab splits the text into a left
    // and a right column.
    AppendMenu(rating, MF_POPUP, reinterpret_cast<uintptr_t>(pat), "Pat && Co:\t2280  (76%)");
    AppendMenu(rating, MF_STRING | MF_GRAYED, 1, "Lee:\t0  (0%)");
    AppendMenu(rating, MF_STRING | MF_GRAYED, 2, "Alexandra:\t0  (0%)");
    AppendMenu(rating, MF_SEPARATOR, 0, nullptr);
    HMENU sort = CreatePopupMenu();
    AppendMenu(sort, MF_STRING | MF_CHECKED, 134, "&Number");
    AppendMenu(sort, MF_STRING, 136, "&Leader Board");
    AppendMenu(rating, MF_POPUP, reinterpret_cast<uintptr_t>(sort), "&Sort");
    ASSERT_TRUE(SetMenu(owner, bar));
    PumpWaitingMessages();

    // Alt+A opens "R&ating" by its mnemonic with item 0 selected. Right then opens that item's
    // submenu, and Down moves the selection inside it, which leaves two levels open.
    headless_press(owner, 'A', MOD_ALT);
    headless_press(owner, VK_RIGHT);
    headless_press(owner, VK_DOWN);
    PumpWaitingMessages();
    const MenuTracking& t = menu_tracking();
    ASSERT_EQ(t.levels.size(), 2u);
    RECT client_on_screen;
    GetWindowRect(owner, &client_on_screen);
    // The popup hangs from its bar item; the submenu sits beside its item.
    EXPECT_EQ(t.levels[0].rect.top, client_on_screen.top + GetWindowNonClientTop(owner) - 1);
    // A submenu may overlap its parent by at most 4 pixels.
    EXPECT_GE(t.levels[1].rect.left, t.levels[0].rect.right - 4);

    // Without the environment variable, the test checks only the geometry and writes no image.
    if (const char* dir = std::getenv("ZARVI_MENU_SNAPSHOT_DIR")) {
        // The owner at (40,30), 620 wide and 360 high, ends at (660,390). That leaves a margin of
        // background inside this 720×440 picture.
        Surface screen(720, 440, RGB(90, 96, 110));
        blit_window(&screen, owner);
        for (const MenuLevel& l : t.levels) blit_window(&screen, l.window);
        EXPECT_TRUE(save_png(screen, std::string(dir) + "/menus_open.png"));
    }
}

}  // namespace

namespace {

TEST_F(MenuLookTest, ALeaderBoardTallerThanTheScreenScrolls) {
    WindowDesc d;
    d.proc = face_proc;
    d.x = 40;
    d.y = 30;
    d.width = 500;
    d.height = 300;
    HWND owner = CreateWindowFromDesc(d);
    ASSERT_NE(owner, nullptr);
    HMENU bar = CreateMenu();
    HMENU board = CreatePopupMenu();
    // Sixty grayed rows with values 60000 − 37·i; for example, row 59 shows 57817. Rows 3, 10, 17
    // and so on (i % 7 == 3) get a suffix, so row widths vary. A separator follows row 0, which
    // makes 61 items.
    for (int i = 0; i < 60; ++i) {
        const std::string line = "Player " + std::to_string(i) + ":\t" + std::to_string(60000 - 37 * i) +
                                 (i % 7 == 3 ? " (ext)" : "");
        AppendMenu(board, MF_STRING | MF_GRAYED, static_cast<uintptr_t>(i), line.c_str());
        if (i == 0) AppendMenu(board, MF_SEPARATOR, 0, nullptr);
    }
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(board), "&Orbits Left");
    ASSERT_TRUE(SetMenu(owner, bar));
    PumpWaitingMessages();
    headless_press(owner, 'O', MOD_ALT);
    // Grayed rows can still be selected. The first Down skips the separator at position 1, so five
    // Downs move the selection from position 0 to position 6.
    for (int i = 0; i < 5; ++i) headless_press(owner, VK_DOWN);
    PumpWaitingMessages();
    const MenuTracking& t = menu_tracking();
    ASSERT_EQ(t.levels.size(), 1u);
    EXPECT_TRUE(t.levels[0].layout.scrolls);
    // The bottom bound used here is 600, the screen height assumed for the headless desktop.
    RECT screen_area{0, 0, 800, 600};
    EXPECT_LE(t.levels[0].rect.bottom, screen_area.bottom);
    if (const char* dir = std::getenv("ZARVI_MENU_SNAPSHOT_DIR")) {
        Surface screen(800, 600, RGB(90, 96, 110));
        blit_window(&screen, owner);
        for (const MenuLevel& l : t.levels) blit_window(&screen, l.window);
        EXPECT_TRUE(save_png(screen, std::string(dir) + "/menus_long.png"));
    }
}

}  // namespace
