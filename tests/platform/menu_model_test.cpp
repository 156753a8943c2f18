/*
 * Tests the menu model without any tracking: building bars and popups, inserting, deleting,
 * removing and modifying items by position or by command, and reading back item states, ids and
 * text. Ownership rules run through every case. Each popup has at most one parent, and cycles are
 * refused. Deleting an item destroys its popup, while removing it hands the popup back to the
 * caller, and destroying a bar destroys its whole tree. Most tests start from the fixture's bar of
 * seven one-item popups with commands 100 to 106. The final cases cover attaching a bar and a
 * system menu to a window, and splitting item text into columns and a mnemonic.
 */
#include "platform/menu.h"
#include "platform/menu_internal.h"
#include "support/test_env.h"

#include <string>
#include <vector>

namespace {

// Reads into a 128-byte buffer, so longer text would be cut. For an unknown item, GetMenuString
// empties the buffer (see the string test), so buf is still a terminated string here.
std::string item_text(HMENU menu, UINT item, UINT flags = MF_BYPOSITION) {
    char buf[128];
    GetMenuString(menu, item, buf, sizeof buf, flags);
    return buf;
}

// The texts of a menu's items, separators as "-".
std::vector<std::string> texts(HMENU menu) {
    std::vector<std::string> out;
    // Checks the separator flag first, because a separator has no text to read.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        out.push_back((state & MF_SEPARATOR) ? "-" : item_text(menu, static_cast<UINT>(i)));
    }
    return out;
}

// An entry with null text becomes a separator, and its id is then ignored.
HMENU popup_with(std::vector<std::pair<UINT, const char*>> items) {
    HMENU p = CreatePopupMenu();
    for (auto& it : items) {
        if (it.second) AppendMenu(p, MF_STRING, it.first, it.second);
        else AppendMenu(p, MF_SEPARATOR, 0, nullptr);
    }
    return p;
}

// A bar shaped like a viewer's: seven popups, the middle four rebuilt often.
class MenuModelTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        bar = CreateMenu();
        const char* names[] = {"&File", "&Replay", "&Orbits Left", "R&ating", "Re&cords", "&Who Is", "&Help"};
        // Ids follow bar order: File's only item is 100, Rating's is 103 and Help's is 106.
        UINT id = 100;
        for (const char* name : names) {
            AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(popup_with({{id, "Item"}})), name);
            ++id;
        }
    }
    HMENU bar = nullptr;
};

// DeleteMenu destroys the old popup, and InsertMenu at the same position slots the new one in. The
// six other bar items keep their order.
TEST_F(MenuModelTest, ReplacingAPopupAtAPositionKeepsTheOrderAndFreesTheOldOne) {
    HMENU old = GetSubMenu(bar, 3);
    ASSERT_TRUE(IsMenu(old));
    HMENU fresh = popup_with({{10000, "900\tLongest Orbit"}, {0, nullptr}, {134, "&Number"}});
    ASSERT_TRUE(DeleteMenu(bar, 3, MF_BYPOSITION));
    ASSERT_TRUE(InsertMenu(bar, 3, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(fresh), "R&ating"));
    EXPECT_FALSE(IsMenu(old));
    EXPECT_EQ(GetSubMenu(bar, 3), fresh);
    std::vector<std::string> expected = {"&File", "&Replay", "&Orbits Left", "R&ating", "Re&cords", "&Who Is", "&Help"};
    EXPECT_EQ(texts(bar), expected);
    std::vector<std::string> inner = {"900\tLongest Orbit", "-", "&Number"};
    EXPECT_EQ(texts(fresh), inner);
}

// RemoveMenu detaches File but leaves it alive, so the test destroys it itself at the end. With
// one item gone, Help moves from index 6 to index 5.
TEST_F(MenuModelTest, RemoveLeavesThePopupToTheCallerDeleteDestroysIt) {
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_TRUE(RemoveMenu(bar, 0, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(file));
    EXPECT_EQ(GetMenuItemCount(bar), 6);
    HMENU help = GetSubMenu(bar, 5);
    ASSERT_TRUE(DeleteMenu(bar, 5, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(help));
    EXPECT_TRUE(DestroyMenu(file));
}

// Destruction cascades bar → Rating → sub. The dead Rating handle then reports -1 items and
// refuses appends.
TEST_F(MenuModelTest, DestroyingTheBarDestroysItsPopupsAndSubmenus) {
    HMENU sub = popup_with({{10001, "x"}});
    HMENU rating = GetSubMenu(bar, 3);
    ASSERT_TRUE(AppendMenu(rating, MF_POPUP, reinterpret_cast<uintptr_t>(sub), "Pat:\t900  (90%)"));
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(rating));
    EXPECT_FALSE(IsMenu(sub));
    EXPECT_EQ(GetMenuItemCount(rating), -1);
    EXPECT_FALSE(AppendMenu(rating, MF_STRING, 1, "late"));
}

// A by-command insert on the bar searches into the popups. The new item goes before command 100
// inside File, not into the bar. A command found nowhere makes the call fail.
TEST_F(MenuModelTest, InsertByCommandFindsTheItemInsideAPopup) {
    HMENU file = GetSubMenu(bar, 0);  // holds command 100
    ASSERT_TRUE(InsertMenu(bar, 100, MF_BYCOMMAND | MF_STRING, 116, "&Open..."));
    std::vector<std::string> expected = {"&Open...", "Item"};
    EXPECT_EQ(texts(file), expected);
    EXPECT_FALSE(InsertMenu(bar, 4242, MF_BYCOMMAND | MF_STRING, 1, "nowhere"));
}

// Any position at or past the item count appends; both 99 and 0xFFFFFFFF land at the end.
TEST_F(MenuModelTest, PositionsPastTheEndAppend) {
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_TRUE(InsertMenu(file, 99, MF_BYPOSITION | MF_STRING, 101, "E&xit"));
    ASSERT_TRUE(InsertMenu(file, 0xFFFFFFFFu, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr));
    std::vector<std::string> expected = {"Item", "E&xit", "-"};
    EXPECT_EQ(texts(file), expected);
}

TEST_F(MenuModelTest, CheckAndEnableByCommandAndByPositionReturnThePreviousState) {
    // Replay already holds "Item" at position 0, so the two appended items sit at positions 1 and
    // 2.
    HMENU replay = GetSubMenu(bar, 1);
    AppendMenu(replay, MF_STRING | MF_CHECKED, 110, "&Fit To Screen");
    AppendMenu(replay, MF_STRING, 112, "&Actual Size");
    // By command from the bar: the search goes into the popups.
    EXPECT_EQ(CheckMenuItem(bar, 110, MF_BYCOMMAND | MF_UNCHECKED), static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(CheckMenuItem(bar, 112, MF_BYCOMMAND | MF_CHECKED), static_cast<UINT>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(replay, 2, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(replay, 1, MF_BYPOSITION) & MF_CHECKED, 0u);

    // Each call returns the flag that was set before the change: MF_ENABLED here, and MF_GRAYED on
    // the next line.
    EXPECT_EQ(EnableMenuItem(replay, 2, MF_BYPOSITION | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(bar, 112, MF_BYCOMMAND | MF_ENABLED), static_cast<UINT>(MF_GRAYED));
    // Position 3 on the bar is Rating's popup item. Graying it by position keeps its MF_POPUP
    // flag.
    EXPECT_EQ(EnableMenuItem(bar, 3, MF_BYPOSITION | MF_GRAYED), static_cast<UINT>(MF_ENABLED));
    EXPECT_NE(GetMenuState(bar, 3, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_NE(GetMenuState(bar, 3, MF_BYPOSITION) & MF_POPUP, 0u);

    // An unknown command, or a position past the end, returns MENU_ERROR rather than a state.
    EXPECT_EQ(CheckMenuItem(bar, 999, MF_BYCOMMAND | MF_CHECKED), MENU_ERROR);
    EXPECT_EQ(EnableMenuItem(replay, 17, MF_BYPOSITION | MF_GRAYED), MENU_ERROR);
}

// A popup replacement destroys the replaced popup. The by-command change on File rewrites id 100
// to 142 and also sets the text and the grayed flag.
TEST_F(MenuModelTest, ModifyReplacesTextFlagsAndPopup) {
    HMENU who = GetSubMenu(bar, 5);
    HMENU fresh = popup_with({{1, "Pat:\tPT"}});
    ASSERT_TRUE(ModifyMenu(bar, 5, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(fresh), "&Who Is"));
    EXPECT_FALSE(IsMenu(who));
    EXPECT_EQ(GetSubMenu(bar, 5), fresh);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_TRUE(ModifyMenu(file, 100, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 142, "&Show Current Records"));
    EXPECT_EQ(GetMenuItemID(file, 0), 142u);
    EXPECT_EQ(item_text(file, 0), "&Show Current Records");
    EXPECT_NE(GetMenuState(file, 0, MF_BYPOSITION) & MF_GRAYED, 0u);
}

// A popup item has no id (MENU_ERROR), a separator's id is 0, and a position past the end gives
// MENU_ERROR. GetSubMenu returns null for 7 (one past the last) and for -1.
TEST_F(MenuModelTest, ItemIdsOfPopupsSeparatorsAndCommands) {
    HMENU file = GetSubMenu(bar, 0);
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    EXPECT_EQ(GetMenuItemID(bar, 0), MENU_ERROR);  // a popup
    EXPECT_EQ(GetMenuItemID(file, 0), 100u);
    EXPECT_EQ(GetMenuItemID(file, 1), 0u);
    EXPECT_EQ(GetMenuItemID(file, 2), MENU_ERROR);
    EXPECT_EQ(GetSubMenu(bar, 7), nullptr);
    EXPECT_EQ(GetSubMenu(bar, -1), nullptr);
}

TEST_F(MenuModelTest, APopupCannotBeInsertedTwiceNorIntoItself) {
    HMENU file = GetSubMenu(bar, 0);
    // Already the bar's: a second owner would destroy it twice.
    EXPECT_FALSE(AppendMenu(GetSubMenu(bar, 1), MF_POPUP, reinterpret_cast<uintptr_t>(file), "again"));
    // b now belongs to a. Appending a into b, or a into a, would make a cycle, so both calls fail.
    HMENU a = CreatePopupMenu();
    HMENU b = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(a, MF_POPUP, reinterpret_cast<uintptr_t>(b), "b"));
    EXPECT_FALSE(AppendMenu(b, MF_POPUP, reinterpret_cast<uintptr_t>(a), "a"));
    EXPECT_FALSE(AppendMenu(a, MF_POPUP, reinterpret_cast<uintptr_t>(a), "a"));
    // A bar is not a popup.
    EXPECT_FALSE(AppendMenu(a, MF_POPUP, reinterpret_cast<uintptr_t>(CreateMenu()), "bar"));
    // Destroying a also destroys b, its only child.
    DestroyMenu(a);
    EXPECT_FALSE(IsMenu(b));
}

TEST_F(MenuModelTest, MenuStringIsCutWithoutSplittingACharacter) {
    HMENU file = GetSubMenu(bar, 0);
    // The two bytes after "Zo" form one character, so the whole text is 2 + 2 + ":" + tab + "12" =
    // 8 bytes.
    AppendMenu(file, MF_STRING, 7, "Zo\xC3\xAB:\t12");  // "Zoë:"
    char buf[4];
    // A 4-byte buffer has room for 3 bytes plus the terminator. The two-byte character would need
    // bytes 3 and 4, so the copy stops after "Zo" and returns 2.
    EXPECT_EQ(GetMenuString(file, 7, buf, sizeof buf, MF_BYCOMMAND), 2);
    EXPECT_STREQ(buf, "Zo");
    // With a null buffer the call returns the full length in bytes, 8.
    EXPECT_EQ(GetMenuString(file, 7, nullptr, 0, MF_BYCOMMAND), 8);
    char none[8] = "junk";
    // An unknown command returns 0 and leaves an empty string in the buffer.
    EXPECT_EQ(GetMenuString(file, 99, none, sizeof none, MF_BYCOMMAND), 0);
    EXPECT_STREQ(none, "");
}

// Only a bar can be a window's menu. The bar lives in the non-client top, so attaching it grows
// the window by that height and leaves the client area unchanged. The system menu is created once
// and then returned again. Asking for it with 1 gives null and invalidates the handle returned
// before. After DestroyWindow, GetMenu returns null.
TEST_F(MenuModelTest, AWindowHoldsItsBarAndItsSystemMenu) {
    WindowDesc d;
    d.proc = DefWindowProc;
    HWND w = CreateWindowFromDesc(d);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetMenu(w), nullptr);
    EXPECT_FALSE(SetMenu(w, GetSubMenu(bar, 0)));  // a popup is no bar
    RECT client_before, client_after, window;
    GetClientRect(w, &client_before);
    ASSERT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(GetMenu(w), bar);
    EXPECT_TRUE(DrawMenuBar(w));
    // The bar lies outside the client area, which keeps its size.
    GetClientRect(w, &client_after);
    GetWindowRect(w, &window);
    EXPECT_EQ(rect_height(client_after), rect_height(client_before));
    EXPECT_EQ(rect_width(client_after), rect_width(client_before));
    EXPECT_EQ(rect_height(window), rect_height(client_before) + GetWindowNonClientTop(w));
    EXPECT_GT(GetWindowNonClientTop(w), 0);
    ASSERT_TRUE(SetMenu(w, nullptr));
    EXPECT_EQ(GetWindowNonClientTop(w), 0);
    GetWindowRect(w, &window);
    EXPECT_EQ(rect_height(window), rect_height(client_before));
    ASSERT_TRUE(SetMenu(w, bar));

    HMENU sys = GetSystemMenu(w, 0);
    ASSERT_NE(sys, nullptr);
    EXPECT_EQ(GetSystemMenu(w, 0), sys);
    EXPECT_TRUE(AppendMenu(sys, MF_SEPARATOR, 0, nullptr));
    EXPECT_TRUE(AppendMenu(sys, MF_STRING, 115, "Run Zarvi..."));
    EXPECT_EQ(GetMenuItemCount(sys), 2);
    EXPECT_EQ(GetSystemMenu(w, 1), nullptr);
    EXPECT_FALSE(IsMenu(sys));

    DestroyWindow(w);
    EXPECT_EQ(GetMenu(w), nullptr);
}

// The left column ends at the first tab, and the right column keeps any later tabs ("x\ty"). The
// mnemonic is the lower-cased character after a single "&". "&&" is a literal ampersand, and a
// trailing "&" yields 0.
TEST(MenuTextTest, ColumnsAndMnemonics) {
    struct Case {
        const char* text;
        const char* left;
        const char* right;
        char mnemonic;
    };
    const Case cases[] = {
        {"&Open...", "&Open...", "", 'o'},
        {"R&ating", "R&ating", "", 'a'},
        {"Pat &&Co:\t12  (50%)", "Pat &&Co:", "12  (50%)", 0},
        {"A&&B&c\tx\ty", "A&&B&c", "x\ty", 'c'},
        {"900\tLongest Orbit", "900", "Longest Orbit", 0},
        {"trailing&", "trailing&", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MenuItemColumns cols = menu_item_columns(c.text);
        EXPECT_EQ(cols.left, c.left);
        EXPECT_EQ(cols.right, c.right);
        EXPECT_EQ(menu_item_mnemonic(c.text), c.mnemonic);
    }
}

}  // namespace
