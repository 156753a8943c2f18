// List boxes, trackbars and owner-drawn buttons, driven as a user would.
#include "platform/controls.h"
#include "platform/headless/headless_backend.h"
#include "platform/window.h"
#include "support/test_env.h"

#include <string>
#include <vector>

namespace {

// What parent_proc has been told by its child controls, in the order it arrived.
struct Heard {
    std::vector<UINT> commands;  // notification codes
    std::vector<std::pair<UINT, int>> scrolls;  // TB_ code, position
    // The itemState of each WM_DRAWITEM.
    std::vector<UINT> draw_states;
};
// A global, because parent_proc is a plain window procedure with nowhere else to record; SetUp
// resets it for each test.
Heard g_heard;

// Records notifications for the tests. WM_COMMAND keeps the notification code from the high word
// of wp. WM_HSCROLL keeps the scroll code and asks the trackbar, whose handle arrives in lp, for
// its position at that moment. WM_DRAWITEM keeps the item state, fills the item dark when selected
// and orange otherwise, and returns 1.
LRESULT parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_COMMAND: g_heard.commands.push_back(HIWORD(wp)); return 0;
    case WM_HSCROLL:
        g_heard.scrolls.push_back({LOWORD(wp), static_cast<int>(SendMessage(reinterpret_cast<HWND>(lp), TBM_GETPOS, 0, 0))});
        return 0;
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        g_heard.draw_states.push_back(dis->itemState);
        HBRUSH b = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(9, 9, 9) : RGB(200, 100, 0));
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
        return 1;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

class ControlsTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Reset before the window is made, so nothing from an earlier test is counted.
        g_heard = Heard();
        WindowDesc d;
        d.proc = parent_proc;
        d.width = 400;
        d.height = 300;
        top = CreateWindowFromDesc(d);
        ASSERT_NE(top, nullptr);
    }
    HWND list(DWORD style) {
        // Every list is 150x100 at (10, 10) with control id 3, visible and a tab stop, on top of
        // the given styles.
        return CreateControl(ControlKind::ListBox, "", style | WS_VISIBLE | WS_TABSTOP, 10, 10, 150, 100, top, 3);
    }
    // Every trackbar has the range 0 to 800, a page of 100 and a tick every 100; the trackbar
    // tests' numbers rely on these.
    HWND trackbar() {
        HWND t = CreateControl(ControlKind::Trackbar, "", TBS_AUTOTICKS | WS_VISIBLE, 10, 150, 220, 30, top, 4);
        SendMessage(t, TBM_SETRANGE, 1, MAKELPARAM(0, 800));
        SendMessage(t, TBM_SETPAGESIZE, 0, 100);
        SendMessage(t, TBM_SETTICFREQ, 100, 0);
        return t;
    }
    // Pumping after the key lets the resulting notifications reach parent_proc before the test
    // checks them.
    void press(HWND w, UINT vk) {
        headless_press(w, vk);
        PumpWaitingMessages();
    }
    static std::vector<std::string> texts(HWND l) {
        std::vector<std::string> out;
        const int n = static_cast<int>(SendMessage(l, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) out.push_back(ListBoxText(l, i));
        return out;
    }
    // Passes a C string as an LPARAM, the form the list messages take.
    static LPARAM text(const char* s) { return reinterpret_cast<LPARAM>(s); }
    HWND top = nullptr;
};

TEST_F(ControlsTest, ASortedListStaysSortedWithItsDataAttached) {
    HWND l = list(LBS_STANDARD);
    // The item data 100 to 104 follows this order: Mia 100, alex 101, Zed 102, bo 103 and Alex
    // 104.
    const char* names[] = {"Mia", "alex", "Zed", "bo", "Alex"};
    for (int i = 0; i < 5; ++i) {
        // LB_ADDSTRING returns the index where the item landed in sorted order, so the data is set
        // at that index and not at i.
        const LRESULT at = SendMessage(l, LB_ADDSTRING, 0, text(names[i]));
        ASSERT_GE(at, 0);
        SendMessage(l, LB_SETITEMDATA, static_cast<WPARAM>(at), 100 + i);
    }
    // Sorting ignores case.
    EXPECT_EQ(texts(l), (std::vector<std::string>{"alex", "Alex", "bo", "Mia", "Zed"}));
    const struct {
        const char* name;
        LRESULT data;
    } expect[] = {{"Mia", 100}, {"Zed", 102}, {"bo", 103}};
    for (const auto& e : expect) {
        const LRESULT i = SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text(e.name));
        ASSERT_GE(i, 0) << e.name;
        EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, static_cast<WPARAM>(i), 0), e.data);
    }
    EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 1, 0), 104);  // "Alex" comes after the equal "alex"
    // Deleting keeps data with its item and the selection on its item.
    SendMessage(l, LB_SETCURSEL, 3, 0);  // Mia
    // Deleting alex at index 0 moves Mia from 3 to 2, and the selection moves with it.
    SendMessage(l, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 2, 0), 100);
    // Deleting the selected item leaves nothing selected.
    SendMessage(l, LB_DELETESTRING, 2, 0);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_GETITEMDATA, 9, 0), LB_ERR);
    // An unsorted list keeps the order given; insert puts at the index.
    HWND plain = list(LBS_NOTIFY);
    SendMessage(plain, LB_ADDSTRING, 0, text("b"));
    SendMessage(plain, LB_ADDSTRING, 0, text("a"));
    // Inserting at index 1 places c between b and a.
    SendMessage(plain, LB_INSERTSTRING, 1, text("c"));
    EXPECT_EQ(texts(plain), (std::vector<std::string>{"b", "c", "a"}));
    SendMessage(plain, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(plain, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ControlsTest, ListTextAndFinding) {
    HWND l = list(LBS_SORT);
    // Sorted without regard to case, this becomes Apple, orange, Orbit, since "ora" comes before
    // "orb".
    for (const char* s : {"Orbit", "orange", "Apple"}) SendMessage(l, LB_ADDSTRING, 0, text(s));
    char buffer[16];
    EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 1, 0), 6);
    EXPECT_EQ(SendMessage(l, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 6);
    EXPECT_STREQ(buffer, "orange");
    // A prefix search that ignores case; a start of -1 searches from the top.
    EXPECT_EQ(SendMessage(l, LB_FINDSTRING, static_cast<WPARAM>(-1), text("OR")), 1);
    EXPECT_EQ(SendMessage(l, LB_FINDSTRING, 1, text("or")), 2);  // starts after the given index
    // An exact search needs the whole text, so a prefix alone finds nothing.
    EXPECT_EQ(SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text("or")), LB_ERR);
    EXPECT_EQ(SendMessage(l, LB_GETTEXTLEN, 7, 0), LB_ERR);
}

TEST_F(ControlsTest, ListKeysMouseAndNotifications) {
    HWND l = list(LBS_NOTIFY | LBS_NOINTEGRALHEIGHT);
    // Thirty items are more than fit, so showing the last one requires scrolling.
    for (int i = 0; i < 30; ++i) SendMessage(l, LB_ADDSTRING, 0, text(("item " + std::to_string(i)).c_str()));
    SetFocus(l);
    g_heard.commands.clear();
    // With nothing selected yet, the first Down selects item 0.
    press(l, VK_DOWN);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 0);
    press(l, VK_END);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 29);
    EXPECT_GT(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);  // scrolled to show it
    press(l, VK_HOME);
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 0);
    // One LBN_SELCHANGE for each of the three keys.
    EXPECT_EQ(std::count(g_heard.commands.begin(), g_heard.commands.end(), static_cast<UINT>(LBN_SELCHANGE)), 3);
    // Setting the selection from the program says nothing.
    g_heard.commands.clear();
    SendMessage(l, LB_SETCURSEL, 5, 0);
    EXPECT_TRUE(g_heard.commands.empty());
    // A click selects the line under it, a double click is told.
    const int h = static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
    SendMessage(l, LB_SETTOPINDEX, 0, 0);
    // Clicks the middle of the third line: one pixel above the first line, the inset the height
    // test's r.bottom - 2 also allows for, then two lines and half of another.
    headless_click(l, 20, 1 + h * 2 + h / 2);
    PumpWaitingMessages();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 2);
    headless_mouse(l, WM_LBUTTONDBLCLK, 20, 1 + h / 2);
    headless_mouse(l, WM_LBUTTONUP, 20, 1 + h / 2);
    PumpWaitingMessages();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(g_heard.commands.back(), static_cast<UINT>(LBN_DBLCLK));
    // The wheel scrolls without changing the selection.
    headless_mouse(l, WM_MOUSEWHEEL, 20, 20, MAKEWPARAM(0, static_cast<uint16_t>(-120)));
    PumpWaitingMessages();
    EXPECT_EQ(SendMessage(l, LB_GETTOPINDEX, 0, 0), 3);
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 0);
    // A typed letter jumps to the next item starting with it.
    SendMessage(l, LB_ADDSTRING, 0, text("zebra"));
    // The list is unsorted, so zebra was appended at index 30.
    headless_type(l, "z");
    PumpWaitingMessages();
    EXPECT_EQ(SendMessage(l, LB_GETCURSEL, 0, 0), 30);
}

TEST_F(ControlsTest, ListHeightFitsWholeLines) {
    HWND l = list(0);
    RECT r;
    GetClientRect(l, &r);
    const int h = static_cast<int>(SendMessage(l, LB_GETITEMHEIGHT, 0, 0));
    // Without LBS_NOINTEGRALHEIGHT the list shrinks until its client height minus 2 is a whole
    // number of lines, and it is never taller than the 100 pixels asked for.
    EXPECT_EQ((r.bottom - 2) % h, 0);
    EXPECT_LE(r.bottom, 100);
}

TEST_F(ControlsTest, TrackbarKeysStayInTheRangeAndReport) {
    HWND t = trackbar();
    // Starting at 308 leaves room to move both ways before reaching either end.
    SendMessage(t, TBM_SETPOS, 1, 308);
    SetFocus(t);
    // Arrows move 1 and Page Up and Page Down move the page of 100. End and Home go to 800 and 0.
    // A move past an end stays there, as Page Down at 800 and Page Up or Up at 0 show.
    struct Step {
        UINT key;
        int pos;
        UINT code;
    } steps[] = {
        {VK_RIGHT, 309, TB_LINEDOWN}, {VK_LEFT, 308, TB_LINEUP},  {VK_NEXT, 408, TB_PAGEDOWN},
        {VK_PRIOR, 308, TB_PAGEUP},   {VK_END, 800, TB_BOTTOM},   {VK_NEXT, 800, TB_PAGEDOWN},
        {VK_HOME, 0, TB_TOP},         {VK_PRIOR, 0, TB_PAGEUP},   {VK_UP, 0, TB_LINEUP},
    };
    for (const Step& s : steps) {
        g_heard.scrolls.clear();
        press(t, s.key);
        EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), s.pos) << s.key;
        // Each key brings two WM_HSCROLL messages: first the move with its new position, then
        // TB_ENDTRACK.
        ASSERT_EQ(g_heard.scrolls.size(), 2u) << s.key;
        EXPECT_EQ(g_heard.scrolls[0], std::make_pair(s.code, s.pos));
        EXPECT_EQ(g_heard.scrolls[1].first, static_cast<UINT>(TB_ENDTRACK));
    }
}

TEST_F(ControlsTest, TrackbarRangeClampsThePosition) {
    HWND t = trackbar();
    SendMessage(t, TBM_SETPOS, 1, 900);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 800);
    SendMessage(t, TBM_SETPOS, 1, -5);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 0);
    SendMessage(t, TBM_SETPOS, 1, 700);
    SendMessage(t, TBM_SETRANGE, 1, MAKELPARAM(0, 500));
    // Narrowing the range to 0..500 pulls the position of 700 down to 500.
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 500);
    // A minimum of 600, above the maximum of 500, raises the maximum to at least 600 and moves the
    // position up to 600.
    SendMessage(t, TBM_SETRANGEMIN, 1, 600);
    EXPECT_EQ(SendMessage(t, TBM_GETRANGEMIN, 0, 0), 600);
    EXPECT_GE(SendMessage(t, TBM_GETRANGEMAX, 0, 0), 600);
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 600);
    // TBM_SETPAGESIZE returns the page size it replaced.
    EXPECT_EQ(SendMessage(t, TBM_SETPAGESIZE, 0, 50), 100);
    EXPECT_EQ(SendMessage(t, TBM_GETPAGESIZE, 0, 0), 50);
}

TEST_F(ControlsTest, TrackbarDragFollowsThePointer) {
    HWND t = trackbar();
    SendMessage(t, TBM_SETPOS, 1, 0);
    RECT r;
    GetClientRect(t, &r);
    // The thumb at position 0 sits at the channel's left end.
    const int left = 16 / 2 + 2, right = r.right - 16 / 2 - 2, y = 12;
    // Each step is taken before the next arrives, as a hand would.
    const struct {
        UINT msg;
        int x;
    } drag[] = {{WM_LBUTTONDOWN, left}, {WM_MOUSEMOVE, (left + right) / 2}, {WM_MOUSEMOVE, right + 50},
                {WM_LBUTTONUP, right + 50}};
    // Down at the left end, a move to the middle reported as TB_THUMBTRACK near 400, a move 50
    // pixels past the right end that clamps to 800, then a release that reports TB_THUMBPOSITION
    // at 800 and then TB_ENDTRACK.
    for (const auto& step : drag) {
        headless_mouse(t, step.msg, step.x, y);
        PumpWaitingMessages();
    }
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 800);
    ASSERT_GE(g_heard.scrolls.size(), 3u);
    EXPECT_EQ(g_heard.scrolls[0].first, static_cast<UINT>(TB_THUMBTRACK));
    EXPECT_NEAR(g_heard.scrolls[0].second, 400, 8);
    EXPECT_EQ(g_heard.scrolls[g_heard.scrolls.size() - 2], std::make_pair(static_cast<UINT>(TB_THUMBPOSITION), 800));
    EXPECT_EQ(g_heard.scrolls.back().first, static_cast<UINT>(TB_ENDTRACK));
    // The wheel moves a line a notch.
    headless_mouse(t, WM_MOUSEWHEEL, left, y, MAKEWPARAM(0, 240));
    PumpWaitingMessages();
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 798);
    SendMessage(t, TBM_SETPOS, 1, 800);
    // A click beside the thumb moves a page.
    g_heard.scrolls.clear();
    // With the thumb at the right end, a click 5 pixels in from the left end lands beside it on
    // the low side and moves down by a page of 100.
    headless_click(t, left + 5, y);
    PumpWaitingMessages();
    EXPECT_EQ(SendMessage(t, TBM_GETPOS, 0, 0), 700);
}

TEST_F(ControlsTest, OwnerDrawnButtonsAreToldTheirState) {
    HWND b = CreateControl(ControlKind::Button, "", BS_OWNERDRAW | WS_VISIBLE | WS_TABSTOP, 10, 10, 40, 20, top, 8);
    // Creating the button paints it once, in state 0.
    PumpWaitingMessages();
    ASSERT_FALSE(g_heard.draw_states.empty());
    EXPECT_EQ(g_heard.draw_states.back(), 0u);
    // Runs one action, pumps, and returns the last state drawn, or all bits set if nothing was
    // drawn.
    auto state_after = [&](auto&& act) {
        g_heard.draw_states.clear();
        act();
        PumpWaitingMessages();
        return g_heard.draw_states.empty() ? 0xFFFFFFFFu : g_heard.draw_states.back();
    };
    EXPECT_EQ(state_after([&] { headless_mouse(b, WM_MOUSEMOVE, 5, 5); }), static_cast<UINT>(ODS_HOTLIGHT));
    // Pressing gives focus as well as the pressed look.
    EXPECT_EQ(state_after([&] { headless_mouse(b, WM_LBUTTONDOWN, 5, 5); }),
              static_cast<UINT>(ODS_HOTLIGHT | ODS_SELECTED | ODS_FOCUS));
    // (80, 80) is outside the 40x20 button, so only focus remains while the button is still held.
    EXPECT_EQ(state_after([&] { headless_mouse(b, WM_MOUSEMOVE, 80, 80); }), static_cast<UINT>(ODS_FOCUS));
    state_after([&] { headless_mouse(b, WM_LBUTTONUP, 80, 80); });
    EXPECT_TRUE(g_heard.commands.empty());  // released outside: no click
    // A disabled button is drawn with ODS_DISABLED alone.
    EXPECT_EQ(state_after([&] { EnableWindow(b, 0); }), static_cast<UINT>(ODS_DISABLED));
    EnableWindow(b, 1);
    SetFocus(b);
    state_after([&] { headless_press(b, VK_SPACE); });
    // Space on the focused button clicks it exactly once.
    EXPECT_EQ(g_heard.commands, std::vector<UINT>{BN_CLICKED});
    // What the parent drew is what shows.
    HDC dc = GetDC(b);
    // This pixel comes from the orange fill that parent_proc drew for the unselected state.
    EXPECT_EQ(GetPixel(dc, 3, 3), RGB(200, 100, 0));
}

}  // namespace
