/*
 * Checks how menu popups and bars are laid out and painted, by painting onto a plain surface and
 * reading the pixels back. ink_in finds the horizontal extent of pixels that differ from the
 * background in a band of rows, so text, marks and rules can be located without knowing the font.
 * MenuDrawTest::paint makes a surface of the popup layout's size and paints into it. snapshot
 * saves that surface as a PNG only when the snapshot directory variable is set.
 */
#include "platform/headless/headless_backend.h"
#include "platform/menu.h"
#include "platform/menu_draw.h"
#include "platform/menu_look.h"
#include "platform/png.h"
#include "support/test_env.h"

#include <cstdlib>
#include <string>

namespace {

// Horizontal extent of the pixels in a band of rows that differ from the
// background, between x0 and x1.
struct Ink {
    int left = -1;
    int right = -1;  // exclusive
};

// If the only pixels unlike the background in the band lie at x = 5 to 7, the result is left 5 and
// right 8; if there are none, both stay -1.
Ink ink_in(const Surface& s, const RECT& band, int x0, int x1, COLORREF background) {
    Ink ink;
    for (int y = band.top; y < band.bottom; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (s.at(x, y) == background) continue;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            if (x + 1 > ink.right) ink.right = x + 1;
        }
    }
    return ink;
}

class MenuDrawTest : public PlatformTest {
protected:
    void paint(const Menu& menu, const MenuPopupLayout& layout, const MenuPopupPaint& state) {
        // The surface starts filled with 0 and is exactly the layout's size.
        surface = Surface(layout.width, layout.height, 0);
        HDC dc = CreateSurfaceDC(&surface);
        paint_menu_popup(dc, menu, layout, state);
        // A DC made over a surface is deleted once painting is done.
        DeleteDC(dc);
    }
    void snapshot(const char* name) {
        if (const char* dir = std::getenv("ZARVI_MENU_SNAPSHOT_DIR")) {
            EXPECT_TRUE(save_png(surface, std::string(dir) + "/" + name));
        }
    }
    Surface surface;
};

TEST_F(MenuDrawTest, TheRightColumnIsRightAlignedAndTheLeftOneStartsTogether) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 1, "Pat:\t59990");
    AppendMenu(popup, MF_STRING, 2, "Alexandra Longname:\t7 (ext)");
    AppendMenu(popup, MF_STRING, 3, "Kim:\t12345678");
    AppendMenu(popup, MF_STRING, 4, "No right column");
    const Menu& menu = *menu_from_handle(popup);
    const MenuPopupLayout layout = layout_menu_popup(menu, 0);
    paint(menu, layout, MenuPopupPaint());
    const COLORREF face = menu_look().popup_face;

    // Where the gap between the columns is: after the widest left text.
    const Ink widest_left = ink_in(surface, layout.items[1], 0, layout.width / 2, face);
    ASSERT_GT(widest_left.right, 0);
    int right_edge = -1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const RECT& r = layout.items[static_cast<size_t>(i)];
        const Ink left = ink_in(surface, r, 1, widest_left.right, face);
        // The search for the right column starts 8 pixels past that gap so that left-column ink is
        // not counted, and it leaves out the outermost pixel column on each side.
        const Ink right = ink_in(surface, r, widest_left.right + 8, layout.width - 1, face);
        EXPECT_NEAR(left.left, layout.left_column, 2);
        ASSERT_GT(right.right, 0);
        EXPECT_NEAR(right.right, layout.right_column_end, 2);
        if (right_edge < 0) right_edge = right.right;
        // Every right-column text ends within a pixel of the first one, which is what right
        // alignment means here.
        EXPECT_NEAR(right.right, right_edge, 1);
        EXPECT_GT(right.left, left.right);  // the columns never touch
    }
    const Ink only = ink_in(surface, layout.items[3], widest_left.right + 8, layout.width - 1, face);
    // The item without a tab has no ink where the right column would be.
    EXPECT_LT(only.left, 0);
    snapshot("popup_columns.png");
}

TEST_F(MenuDrawTest, CheckedSelectedDisabledAndSeparatorItemsLookDifferent) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING | MF_CHECKED, 1, "&Number");
    AppendMenu(popup, MF_STRING, 2, "&Leader Board");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING | MF_GRAYED, 3, "Lee:\t0");
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, 9, "x");
    AppendMenu(popup, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "Pat:\t900");
    const Menu& menu = *menu_from_handle(popup);
    const MenuPopupLayout layout = layout_menu_popup(menu, 0);
    MenuPopupPaint state;
    state.selected = 1;
    paint(menu, layout, state);
    const MenuLook& look = menu_look();

    // A check mark in the check column of the checked item only.
    RECT check_col = layout.items[0];
    // The check column is everything left of left_column, leaving out the outermost pixel column.
    EXPECT_GE(ink_in(surface, check_col, 1, layout.left_column, look.popup_face).left, 0);
    RECT unchecked = layout.items[3];
    EXPECT_LT(ink_in(surface, unchecked, 1, layout.left_column, look.popup_face).left, 0);
    // The selected item sits on the accent colour.
    const RECT& sel = layout.items[1];
    // 8 pixels in from the right edge, clear of any text, the background is the selected face.
    EXPECT_EQ(surface.at(layout.width - 8, (sel.top + sel.bottom) / 2), look.popup_selected_face);
    // The separator is a rule, not text.
    const RECT& sep = layout.items[2];
    EXPECT_EQ(surface.at(layout.width / 2, (sep.top + sep.bottom) / 2), look.popup_separator);
    // Disabled text uses the disabled colour and nothing darker.
    int disabled = 0, normal = 0;
    for (int y = layout.items[3].top; y < layout.items[3].bottom; ++y)
        for (int x = 1; x < layout.width - 1; ++x) {
            disabled += surface.at(x, y) == look.popup_disabled_text;
            normal += surface.at(x, y) == look.popup_text;
        }
    EXPECT_GT(disabled, 0);
    // Not one pixel of the grayed item has the normal text colour.
    EXPECT_EQ(normal, 0);
    // The submenu arrow sits at the right end of its item.
    const RECT& pat = layout.items[4];
    RECT arrow_band = pat;
    // Past right_column_end only the submenu arrow can leave ink, because the item's right text
    // ends at that point.
    EXPECT_GE(ink_in(surface, arrow_band, layout.right_column_end, layout.width - 1, look.popup_face).left, 0);
    snapshot("popup_states.png");
}

TEST_F(MenuDrawTest, ABarShowsItsItemsLeftToRightWithTheHotOneHighlighted) {
    HMENU bar = CreateMenu();
    const char* names[] = {"&File", "&Replay", "&Orbits Left", "R&ating", "Re&cords", "&Who Is", "&Help"};
    // Each bar item opens its own empty popup.
    for (const char* name : names) AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(CreatePopupMenu()), name);
    const Menu& menu = *menu_from_handle(bar);
    const MenuBarLayout layout = layout_menu_bar(menu, 640);
    ASSERT_EQ(layout.items.size(), 7u);
    // The items touch: each one starts where the previous one ends.
    for (size_t i = 1; i < layout.items.size(); ++i) EXPECT_EQ(layout.items[i].left, layout.items[i - 1].right);
    EXPECT_EQ(layout.height, menu_bar_height());
    surface = Surface(640, layout.height, 0);
    HDC dc = CreateSurfaceDC(&surface);
    RECT strip{0, 0, 640, layout.height};
    // Item 2 is painted as the hot item.
    paint_menu_bar(dc, menu, layout, strip, 2, true, true);
    DeleteDC(dc);
    const RECT& hot = layout.items[2];
    EXPECT_EQ(surface.at(hot.left + 2, layout.height / 2), menu_look().bar_open_face);
    EXPECT_EQ(surface.at(layout.items[4].left + 2, layout.height / 2), menu_look().bar_face);
    POINT p;
    p.x = (hot.left + hot.right) / 2;
    p.y = 3;
    EXPECT_EQ(menu_bar_item_at(layout, p), 2);
    p.x = 639;
    // x = 639 lies past the last item, so no item is hit.
    EXPECT_EQ(menu_bar_item_at(layout, p), -1);
    snapshot("bar.png");
}

TEST_F(MenuDrawTest, MenusGrowWithTheDisplaysResolution) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING | MF_CHECKED, 1, "&Number\t12");
    const int bar_96 = menu_bar_height();
    const MenuPopupLayout at_96 = layout_menu_popup(*menu_from_handle(popup), 0);
    HeadlessOptions o;
    o.dpi = 192;
    // From here on the headless backend reports 192 dpi; the tolerances allow for rounding as the
    // sizes double.
    set_backend(make_headless_backend(o));
    const int bar_192 = menu_bar_height();
    const MenuPopupLayout at_192 = layout_menu_popup(*menu_from_handle(popup), 0);
    EXPECT_NEAR(bar_192, 2 * bar_96, 3);
    EXPECT_NEAR(at_192.height, 2 * at_96.height, 4);
    EXPECT_NEAR(at_192.width, 2 * at_96.width, 8);
}

}  // namespace
