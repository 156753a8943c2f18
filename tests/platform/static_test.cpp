// Static controls: pictures, text in the parent's colours and over a
// picture, the pointer's shape, and subclassing a control.
#include "platform/controls.h"
#include "platform/headless/headless_backend.h"
#include "platform/window.h"
#include "support/test_env.h"

#include <vector>

namespace {

// Holds what parent_proc returns for WM_CTLCOLORSTATIC. SetUp resets it before each test, to red
// text and no background brush.
struct Colours {
    bool transparent = false;
    COLORREF text = RGB(200, 0, 0);
    HBRUSH background = nullptr;
};
Colours g_colours;

// Parent window procedure. On WM_ERASEBKGND it fills the whole client area grey and then still
// passes the message to DefWindowProc. On WM_CTLCOLORSTATIC it sets the text colour and returns
// the null stock brush when transparent, otherwise g_colours.background.
LRESULT parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ERASEBKGND) {
        // Like a dialog: the whole client area, whatever part was asked for.
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH grey = CreateSolidBrush(RGB(50, 50, 50));
        FillRect(GetDC(hwnd), &r, grey);
        DeleteObject(grey);
    }
    if (msg == WM_CTLCOLORSTATIC) {
        HDC dc = reinterpret_cast<HDC>(wp);
        SetTextColor(dc, g_colours.text);
        // The null brush paints nothing, so whatever lies beneath, such as a picture, shows around
        // the text.
        if (g_colours.transparent) return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        return reinterpret_cast<LRESULT>(g_colours.background);
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

class StaticTest : public PlatformTest {
protected:
    // Calls the base SetUp first. It then makes a 200 by 120 parent window and a 60 by 40 all-blue
    // 32-bit bitmap that the picture tests share.
    void SetUp() override {
        PlatformTest::SetUp();
        g_colours = Colours();
        WindowDesc d;
        d.proc = parent_proc;
        d.width = 200;
        d.height = 120;
        top = CreateWindowFromDesc(d);
        const std::vector<uint32_t> blue(60 * 40, RGB(0, 0, 255));
        picture_bitmap = CreateBitmap(60, 40, 32, blue.data());
    }
    void TearDown() override {
        // The window, with any picture controls that hold the bitmap handle, is destroyed before
        // the bitmap is deleted.
        DestroyWindow(top);
        DeleteObject(picture_bitmap);
        PlatformTest::TearDown();
    }
    // Pixels of the surface within r that are neither of the given colours.
    int other_pixels(const RECT& r, COLORREF a, COLORREF b) {
        // Children draw onto the parent's surface, so rectangles here are in the parent's client
        // coordinates.
        Surface* s = GetDCSurface(GetDC(top));
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (s->at(x, y) != a && s->at(x, y) != b) ++n;
        return n;
    }
    // Returns true at the first pixel in r that equals c, and false when none does.
    bool has_colour(const RECT& r, COLORREF c) {
        Surface* s = GetDCSurface(GetDC(top));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (s->at(x, y) == c) return true;
        return false;
    }
    HWND top = nullptr;
    HBITMAP picture_bitmap = nullptr;
};

TEST_F(StaticTest, APictureTakesTheSizeOfItsBitmap) {
    // The control is created at 5 by 5. After STM_SETIMAGE it should be 60 by 40, so it covers
    // 10..70 by 10..50, and the point (40, 30), outside the first size, turns blue.
    HWND pic = CreateControl(ControlKind::Static, "", SS_BITMAP | WS_VISIBLE, 10, 10, 5, 5, top, 1);
    SendMessage(pic, STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(picture_bitmap));
    PumpWaitingMessages();
    RECT r;
    GetClientRect(pic, &r);
    EXPECT_EQ(r.right, 60);
    EXPECT_EQ(r.bottom, 40);
    EXPECT_EQ(GetPixel(GetDC(top), 40, 30), RGB(0, 0, 255));
    EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessage(pic, STM_GETIMAGE, 0, 0)), picture_bitmap);
}

TEST_F(StaticTest, TextTakesTheParentsColours) {
    HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
    g_colours.background = yellow;
    // The label covers 10..110 by 10..30. The pixel (108, 28), near its bottom-right corner, shows
    // the yellow background brush, while the red text colour must appear somewhere in the area.
    CreateControl(ControlKind::Static, "Wide text", SS_LEFT | WS_VISIBLE, 10, 10, 100, 20, top, 1);
    PumpWaitingMessages();
    const RECT area{10, 10, 110, 30};
    EXPECT_EQ(GetPixel(GetDC(top), 108, 28), RGB(255, 255, 0));
    EXPECT_TRUE(has_colour(area, RGB(200, 0, 0)));  // the text colour, at full strength somewhere
    DeleteObject(yellow);
}

TEST_F(StaticTest, TransparentTextStandsOverAPictureAndRepaintsCleanly) {
    g_colours.transparent = true;
    g_colours.text = RGB(255, 255, 255);
    // The picture covers 10..70 by 10..50, and the label at 12..62 by 12..32 lies inside it. White
    // text goes over blue.
    HWND pic = CreateControl(ControlKind::Static, "", SS_BITMAP | WS_VISIBLE, 10, 10, 60, 40, top, 1);
    SendMessage(pic, STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(picture_bitmap));
    HWND label = CreateControl(ControlKind::Static, "WWWW", SS_LEFT | WS_VISIBLE, 12, 12, 50, 20, top, 2);
    PumpWaitingMessages();
    const RECT area{12, 12, 62, 32};
    EXPECT_TRUE(has_colour(area, RGB(255, 255, 255)));
    // This pixel lies inside the label's rectangle, where the null brush lets the picture show.
    EXPECT_EQ(GetPixel(GetDC(top), 60, 30), RGB(0, 0, 255));  // the picture shows through
    // New text replaces the old: nothing of "WWWW" stays on the picture.
    SetWindowText(label, "");
    PumpWaitingMessages();
    // Both colours passed are blue, so any pixel in the label area that is not blue counts, such
    // as white left over from "WWWW".
    EXPECT_EQ(other_pixels(area, RGB(0, 0, 255), RGB(0, 0, 255)), 0);
}

TEST_F(StaticTest, PlainLabelsLetTheMouseThrough) {
    HWND label = CreateControl(ControlKind::Static, "Label", SS_LEFT | WS_VISIBLE, 10, 10, 50, 20, top, 1);
    HWND link = CreateControl(ControlKind::Static, "Link", SS_LEFT | SS_NOTIFY | WS_VISIBLE, 10, 40, 50, 20, top, 2);
    // The label without SS_NOTIFY is passed over and the parent is found. The label with SS_NOTIFY
    // is found at (15, 45).
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 15}), top);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 45}), link);
    (void)label;
}

TEST_F(StaticTest, TheCursorFollowsTheWindowUnderThePointer) {
    HWND edit = CreateControl(ControlKind::Edit, "", WS_VISIBLE, 10, 10, 80, 20, top, 1);
    HWND link = CreateControl(ControlKind::Static, "Link", SS_NOTIFY | WS_VISIBLE, 10, 40, 50, 20, top, 2);
    SetWindowCursor(link, LoadCursor(IDC_HAND));
    const struct {
        HWND over;
        int which;
    } cases[] = {{edit, IDC_IBEAM}, {link, IDC_HAND}, {top, IDC_ARROW}};
    for (const auto& c : cases) {
        // (5, 5) lies inside each control. (150, 100) lies in the parent, clear of the edit at
        // 10..90 by 10..30 and the link at 10..60 by 40..60.
        headless_mouse(c.over, WM_MOUSEMOVE, c.over == top ? 150 : 5, c.over == top ? 100 : 5);
        PumpWaitingMessages();
        EXPECT_EQ(GetCursor(), LoadCursor(c.which)) << c.which;
    }
}

// Holds the edit's previous procedure, as returned by SetWindowProc, which counting_edit forwards
// to.
WNDPROC g_original = nullptr;
int g_killfocus_seen = 0;

LRESULT counting_edit(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KILLFOCUS) ++g_killfocus_seen;
    // Returning without forwarding means the edit never inserts 'x', so typing "axb" leaves "ab".
    if (msg == WM_CHAR && wp == 'x') return 0;  // swallowed
    return CallWindowProc(g_original, hwnd, msg, wp, lp);
}

TEST_F(StaticTest, ASubclassedControlSeesItsMessagesFirst) {
    HWND edit = CreateControl(ControlKind::Edit, "", WS_VISIBLE, 10, 10, 80, 20, top, 1);
    g_killfocus_seen = 0;
    g_original = SetWindowProc(edit, counting_edit);
    // The replaced procedure must be the built-in edit procedure.
    EXPECT_EQ(g_original, control_procedure(ControlKind::Edit));
    SetFocus(edit);
    headless_type(edit, "axb");
    PumpWaitingMessages();
    EXPECT_EQ(GetWindowText(edit), "ab");
    SetFocus(top);
    // Moving focus to the parent must send exactly one WM_KILLFOCUS through the subclass.
    EXPECT_EQ(g_killfocus_seen, 1);
}

}  // namespace

namespace {

// Relabelling a transparent label over one picture must leave the second picture, at 100..160 by
// 60..100, drawn. The parent's erase fills its whole client area grey, so if the erase reached
// (130, 80) and picture2 were not redrawn, that pixel would be grey rather than blue.
TEST_F(StaticTest, RelabellingOverAPictureLeavesTheOtherControlsDrawn) {
    g_colours.transparent = true;
    HWND pic = CreateControl(ControlKind::Static, "", SS_BITMAP | WS_VISIBLE, 10, 10, 60, 40, top, 1);
    SendMessage(pic, STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(picture_bitmap));
    HWND label = CreateControl(ControlKind::Static, "A", SS_LEFT | WS_VISIBLE, 12, 12, 50, 20, top, 2);
    HWND picture2 = CreateControl(ControlKind::Static, "", SS_BITMAP | WS_VISIBLE, 100, 60, 60, 40, top, 3);
    SendMessage(picture2, STM_SETIMAGE, 0, reinterpret_cast<LPARAM>(picture_bitmap));
    PumpWaitingMessages();
    SetWindowText(label, "B");
    PumpWaitingMessages();
    EXPECT_EQ(GetPixel(GetDC(top), 130, 80), RGB(0, 0, 255));
}

}  // namespace
