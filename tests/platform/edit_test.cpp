// Single-line edits: limits in bytes that never cut a character, filters,
// selection by keyboard and mouse, the clipboard, notifications.
#include "platform/controls.h"
#include "platform/headless/headless_backend.h"
#include "platform/window.h"
#include "support/test_env.h"

#include <string>
#include <vector>

namespace {

// HIWORD of each WM_COMMAND reaching the parent, that is, the edit's notification codes, in order.
std::vector<UINT> g_codes;

LRESULT parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) g_codes.push_back(HIWORD(wp));
    return DefWindowProc(hwnd, msg, wp, lp);
}

// Every test gets a 300 x 100 top-level window whose procedure records notifications, and edits
// are created as its children.
class EditTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_codes.clear();
        WindowDesc d;
        d.proc = parent_proc;
        d.width = 300;
        d.height = 100;
        top = CreateWindowFromDesc(d);
        ASSERT_NE(top, nullptr);
    }
    // Creates an edit with id 7 and focuses it. g_codes is cleared after SetFocus, so
    // notifications from creation and focusing are not counted.
    HWND make(DWORD style, const char* text = "") {
        HWND e = CreateControl(ControlKind::Edit, text, style | WS_VISIBLE | WS_TABSTOP, 10, 10, 200, 22, top, 7);
        SetFocus(e);
        g_codes.clear();
        return e;
    }
    void type(HWND e, const char* text) {
        headless_type(e, text);
        PumpWaitingMessages();
    }
    void press(HWND e, UINT vk, UINT mods = 0) {
        headless_press(e, vk, mods);
        PumpWaitingMessages();
    }
    // Returns the start and end of the selection as byte offsets, as EM_GETSEL reports them.
    static std::pair<DWORD, DWORD> selection(HWND e) {
        DWORD a = 0, b = 0;
        SendMessage(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
        return {a, b};
    }
    HWND top = nullptr;
};

// Limits count UTF-8 bytes, and a character that would not fit whole is dropped. é takes 2 bytes
// and € takes 3. In the last case "Ünïcödé " is 12 bytes and "nàmé " is 7, so 19 is full and the
// digits are dropped.
TEST_F(EditTest, ALimitInBytesNeverCutsACharacter) {
    struct Case {
        size_t limit;
        const char* typed;
        const char* kept;
    } cases[] = {
        {4, "abcdef", "abcd"},
        {3, "aé", "aé"},               // 1 + 2 bytes fit exactly
        {2, "aé", "a"},                // the second byte of é would not fit
        {5, "ab€c", "ab€"},            // € is three bytes
        {4, "ab€", "ab"},
        {19, "Ünïcödé nàmé 12345", "Ünïcödé nàmé "},  // 19 bytes exactly
    };
    for (const Case& c : cases) {
        // A fresh edit for each case, so neither the text nor the limit carries over.
        HWND e = make(0);
        SendMessage(e, EM_LIMITTEXT, c.limit, 0);
        type(e, c.typed);
        EXPECT_EQ(GetWindowText(e), c.kept) << c.limit << " " << c.typed;
        EXPECT_LE(GetWindowText(e).size(), c.limit);
        DestroyWindow(e);
    }
}

// ES_NUMBER drops the letters from the pasted "1a2b3c4", the 3-byte limit keeps "123", and the
// parent receives EN_MAXTEXT.
TEST_F(EditTest, PastingRespectsTheLimitAndTheFilters) {
    HWND e = make(ES_NUMBER);
    SendMessage(e, EM_LIMITTEXT, 3, 0);
    SetClipboardText("1a2b3c4");
    press(e, 'V', MOD_CONTROL);
    EXPECT_EQ(GetWindowText(e), "123");
    bool told = false;
    for (UINT code : g_codes) told |= code == EN_MAXTEXT;
    EXPECT_TRUE(told);
}

// ES_UPPERCASE also applies beyond ASCII, ES_NUMBER drops letters even when combined with it, and
// with no style the tab is dropped.
TEST_F(EditTest, DigitsOnlyAndUpperCase) {
    struct Case {
        DWORD style;
        const char* typed;
        const char* kept;
    } cases[] = {
        {ES_NUMBER, "1a2-3.4", "1234"},
        {ES_UPPERCASE, "ab Cd", "AB CD"},
        {ES_UPPERCASE, "éà", "ÉÀ"},
        {ES_NUMBER | ES_UPPERCASE, "x9", "9"},
        {0, "tab\there", "tabhere"},
    };
    for (const Case& c : cases) {
        HWND e = make(c.style);
        type(e, c.typed);
        EXPECT_EQ(GetWindowText(e), c.kept) << c.typed;
        DestroyWindow(e);
    }
}

// "aéb" is 4 bytes. From the end, one Shift+Left selects b (3 to 4) and the next adds the whole é
// (1 to 4). Home extends the selection to 0, and a plain Right collapses it to its end at 4.
// Typing over a full selection replaces it.
TEST_F(EditTest, ShiftArrowsSelectByCharactersNotBytes) {
    HWND e = make(0, "aéb");
    press(e, VK_END);
    press(e, VK_LEFT, MOD_SHIFT);
    EXPECT_EQ(selection(e), std::make_pair(DWORD{3}, DWORD{4}));
    press(e, VK_LEFT, MOD_SHIFT);
    EXPECT_EQ(selection(e), std::make_pair(DWORD{1}, DWORD{4}));  // é is one step, two bytes
    press(e, VK_HOME, MOD_SHIFT);
    EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{4}));
    press(e, VK_RIGHT);  // collapses to the end of the selection
    EXPECT_EQ(selection(e), std::make_pair(DWORD{4}, DWORD{4}));
    press(e, VK_HOME);
    press(e, VK_END, MOD_SHIFT);
    type(e, "z");
    EXPECT_EQ(GetWindowText(e), "z");
}

// "x€y" is 5 bytes. Backspace just before y removes all three bytes of €, and Delete at the start
// removes x.
TEST_F(EditTest, BackspaceAndDeleteRemoveWholeCharacters) {
    HWND e = make(0, "x€y");
    press(e, VK_END);
    press(e, VK_LEFT);
    press(e, VK_BACK);
    EXPECT_EQ(GetWindowText(e), "xy");
    press(e, VK_HOME);
    press(e, VK_DELETE);
    EXPECT_EQ(GetWindowText(e), "y");
}

// Bytes 0 to 5 are "hello". Cut leaves " world" (6 bytes), pasting at the end makes 11 bytes, and
// Ctrl+A selects all of them.
TEST_F(EditTest, ClipboardCutCopyPaste) {
    HWND e = make(0, "hello world");
    SendMessage(e, EM_SETSEL, 0, 5);
    press(e, 'C', MOD_CONTROL);
    EXPECT_EQ(GetClipboardText(), "hello");
    press(e, 'X', MOD_CONTROL);
    EXPECT_EQ(GetWindowText(e), " world");
    press(e, VK_END);
    press(e, 'V', MOD_CONTROL);
    EXPECT_EQ(GetWindowText(e), " worldhello");
    press(e, 'A', MOD_CONTROL);
    EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{11}));
}

// Typing, Backspace and the delete half of Ctrl+X are all refused, but the cut still puts the
// selected text on the clipboard. EM_SETSEL with 0 and -1 selects everything.
TEST_F(EditTest, ReadOnlyKeepsItsTextButCopies) {
    HWND e = make(0, "fixed");
    SendMessage(e, EM_SETREADONLY, 1, 0);
    type(e, "x");
    press(e, VK_BACK);
    SendMessage(e, EM_SETSEL, 0, -1);
    press(e, 'X', MOD_CONTROL);
    EXPECT_EQ(GetWindowText(e), "fixed");
    EXPECT_EQ(GetClipboardText(), "fixed");
}

// Each accepted character sends one EN_CHANGE, so "ab" gives 2. Moving the focus to the parent
// sends only EN_KILLFOCUS.
TEST_F(EditTest, ChangesAndFocusAreNotified) {
    HWND e = make(0);
    type(e, "ab");
    EXPECT_EQ(std::count(g_codes.begin(), g_codes.end(), static_cast<UINT>(EN_CHANGE)), 2);
    g_codes.clear();
    SetFocus(top);
    EXPECT_EQ(g_codes, std::vector<UINT>{EN_KILLFOCUS});
    // Typing nothing the field accepts changes nothing and says nothing.
    HWND digits = make(ES_NUMBER);
    type(digits, "x");
    EXPECT_TRUE(g_codes.empty());
}

// The focus is first moved away so the test can check that the button press takes it back.
// Dragging from x 2 to x 190 across the 200-wide edit selects all six bytes.
TEST_F(EditTest, MouseDragSelects) {
    HWND e = make(0, "abcdef");
    SetFocus(top);
    headless_mouse(e, WM_MOUSEMOVE, 2, 10);
    headless_mouse(e, WM_LBUTTONDOWN, 2, 10);
    headless_mouse(e, WM_MOUSEMOVE, 190, 10);
    headless_mouse(e, WM_LBUTTONUP, 190, 10);
    PumpWaitingMessages();
    EXPECT_EQ(GetFocus(), e);
    EXPECT_EQ(selection(e), std::make_pair(DWORD{0}, DWORD{6}));
}

}  // namespace

namespace {

// Input goes to the top-level window and must reach the focused edit. A WM_CHAR that arrives while
// Alt is held is a command and is not typed. A character typed with AltGr (VK_RMENU) is text, so
// only € ends up in the edit.
TEST_F(EditTest, TextTypedWithAltHeldIsACommandNotText) {
    HWND e = make(0);
    HWND top_level = GetParent(e);
    backend_input(top_level, WM_KEYDOWN, VK_MENU, 1);
    backend_input(top_level, WM_KEYDOWN, 'N', 1);
    backend_input(top_level, WM_CHAR, 'n', 1);  // some desktops type it too
    backend_input(top_level, WM_KEYUP, 'N', 1);
    backend_input(top_level, WM_KEYUP, VK_MENU, 1);
    // AltGr types.
    backend_input(top_level, WM_KEYDOWN, VK_RMENU, 1);
    backend_input(top_level, WM_CHAR, 0x20AC, 1);
    backend_input(top_level, WM_KEYUP, VK_RMENU, 1);
    PumpWaitingMessages();
    EXPECT_EQ(GetWindowText(e), "€");
}

}  // namespace
