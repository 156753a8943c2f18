/*
 * Checks that an accelerator table turns key presses into WM_COMMAND messages only for an exact
 * key and modifier match, that character entries match typed characters, and that menu state and
 * bad or destroyed tables hold commands back. Each test gets a window whose procedure records the
 * wParam of every WM_COMMAND in a global vector, plus a four-entry table. The test queues input
 * through the headless backend, then drains the queue with a loop that offers each message to
 * TranslateAccelerator before dispatching it.
 */
#include "platform/accelerators.h"
#include "platform/headless/headless_backend.h"
#include "platform/menu.h"
#include "support/test_env.h"

#include <vector>

namespace {

// wParam of each WM_COMMAND that reached the test window, in arrival order; it is global so the
// plain window procedure can reach it, and it is cleared before each case so counts start from
// zero.
std::vector<WPARAM> g_commands;

// Commands are recorded and answered with 0; every other message gets default handling.
LRESULT command_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COMMAND) {
        g_commands.push_back(wp);
        return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
}

class AcceleratorTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_commands.clear();
        WindowDesc d;
        d.proc = command_proc;
        window = CreateWindowFromDesc(d);
        ASSERT_NE(window, nullptr);
        // F1 maps to 103, Ctrl+O to 116 and Ctrl+Shift+O to 117; the last entry has no FVIRTKEY,
        // so it matches the typed character '?' and gives 120. The count 4 passed below must equal
        // the array length.
        const ACCEL entries[] = {
            {FVIRTKEY, VK_F1, 103},
            {FVIRTKEY | FCONTROL, 'O', 116},
            {FVIRTKEY | FSHIFT | FCONTROL, 'O', 117},
            {0, '?', 120},
        };
        table = CreateAcceleratorTable(entries, 4);
        ASSERT_NE(table, nullptr);
    }

    // The message loop of a program with accelerators: the table first.
    int run_keys() {
        // Counts only the messages the table consumed, which are never dispatched; the loop ends
        // as soon as the queue is empty, so input must be queued before the call.
        int translated = 0;
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAccelerator(window, table, &m)) {
                ++translated;
                continue;
            }
            DispatchMessage(&m);
        }
        return translated;
    }

    HWND window = nullptr;
    HACCEL table = nullptr;
};

TEST_F(AcceleratorTest, KeysWithTheirExactModifiersBecomeCommands) {
    struct Case {
        UINT vk;
        UINT modifiers;
        WPARAM expected;  // 0: no command
    };
    // expected is the full wParam, with high word 1 as for accelerator commands; an extra or
    // missing modifier (Shift+F1, plain O, Ctrl+Alt+O) or a key with no entry (VK_F1 + 1) must
    // give nothing.
    const Case cases[] = {
        {VK_F1, 0, MAKEWPARAM(103, 1)},
        {VK_F1, MOD_SHIFT, 0},
        {'O', MOD_CONTROL, MAKEWPARAM(116, 1)},
        {'O', MOD_CONTROL | MOD_SHIFT, MAKEWPARAM(117, 1)},
        {'O', 0, 0},
        {'O', MOD_ALT | MOD_CONTROL, 0},
        {VK_F1 + 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vk " << c.vk << " modifiers " << c.modifiers);
        g_commands.clear();
        headless_press(window, c.vk, c.modifiers);
        const int translated = run_keys();
        if (c.expected) {
            EXPECT_EQ(translated, 1);
            ASSERT_EQ(g_commands.size(), 1u);
            EXPECT_EQ(g_commands[0], c.expected);
        } else {
            EXPECT_EQ(translated, 0);
            EXPECT_TRUE(g_commands.empty());
        }
    }
}

TEST_F(AcceleratorTest, CharacterEntriesMatchTypedCharacters) {
    // Both characters are queued, but only '?' has an entry, so exactly one message is translated
    // and the command is 120 with high word 1.
    headless_type(window, "a?");
    EXPECT_EQ(run_keys(), 1);
    ASSERT_EQ(g_commands.size(), 1u);
    EXPECT_EQ(g_commands[0], MAKEWPARAM(120, 1));
}

// While the menu item with the same id 103 is grayed, F1 is still consumed (run_keys returns 1)
// but no command is sent; once the item is enabled, the same key gives one command.
TEST_F(AcceleratorTest, ACommandDisabledInTheMenuIsNotSent) {
    HMENU bar = CreateMenu();
    HMENU help = CreatePopupMenu();
    AppendMenu(help, MF_STRING | MF_GRAYED, 103, "&Contents\tF1");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(help), "&Help");
    SetMenu(window, bar);
    headless_press(window, VK_F1);
    EXPECT_EQ(run_keys(), 1);
    EXPECT_TRUE(g_commands.empty());
    EnableMenuItem(bar, 103, MF_BYCOMMAND | MF_ENABLED);
    headless_press(window, VK_F1);
    run_keys();
    EXPECT_EQ(g_commands.size(), 1u);
}

TEST_F(AcceleratorTest, AnOpenMenuKeepsItsKeys) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 116, "&Open...\tCtrl+O");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "&File");
    SetMenu(window, bar);
    // F10 opens the menu bar; while it is open, F1 is neither translated nor sent, and after
    // Escape closes it F1 works again.
    headless_press(window, VK_F10);
    headless_press(window, VK_F1);
    EXPECT_EQ(run_keys(), 0);
    EXPECT_TRUE(g_commands.empty());
    headless_press(window, VK_ESCAPE);
    headless_press(window, VK_F1);
    EXPECT_EQ(run_keys(), 1);
    EXPECT_EQ(g_commands.size(), 1u);
}

TEST_F(AcceleratorTest, BadTablesAndDestroyedTablesTranslateNothing) {
    // A null entry array or a zero count gives no table.
    EXPECT_EQ(CreateAcceleratorTable(nullptr, 3), nullptr);
    ACCEL one[] = {{FVIRTKEY, VK_F1, 1}};
    EXPECT_EQ(CreateAcceleratorTable(one, 0), nullptr);
    // The first destroy succeeds and the second fails; the dead handle then translates nothing,
    // and table is cleared afterwards because the handle is no longer valid.
    EXPECT_TRUE(DestroyAcceleratorTable(table));
    EXPECT_FALSE(DestroyAcceleratorTable(table));
    headless_press(window, VK_F1);
    EXPECT_EQ(run_keys(), 0);
    EXPECT_TRUE(g_commands.empty());
    table = nullptr;
}

}  // namespace
