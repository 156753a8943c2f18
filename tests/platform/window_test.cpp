/*
 * Tests the window layer's message loop under a virtual clock: timers, paint order, peeking,
 * scripted input and refused creation. Each test gets a full-screen window whose procedure,
 * recording_proc, appends one text line per handled message to the shared g_seen, which SetUp
 * resets so that tests don't see each other's events. run_until dispatches messages until the
 * virtual tick count reaches a given value, so expected event lists can name exact ticks.
 */
#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "platform/window.h"
#include "support/test_env.h"

#include <string>
#include <vector>

namespace {

struct Seen {
    std::vector<std::string> events;
    DWORD last_tick = 0;
};
Seen g_seen;

LRESULT recording_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_TIMER:
        // Timer lines read "timer ID @TICK", the form the expected lists are written in.
        g_seen.events.push_back("timer " + std::to_string(wp) + " @" + std::to_string(GetTickCount()));
        return 0;
    case WM_ERASEBKGND: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        g_seen.events.push_back("erase");
        // Returning 1 from WM_ERASEBKGND reports the background as erased.
        return 1;
    }
    case WM_KEYDOWN:
        g_seen.events.push_back("key " + std::to_string(wp));
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

class WindowTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        g_seen = Seen();
        WindowDesc d;
        d.proc = recording_proc;
        d.mode = WindowMode::FullScreen;
        hwnd = CreateWindowFromDesc(d);
        ASSERT_NE(hwnd, nullptr);
    }

    // Dispatches everything until the virtual clock reaches the tick.
    void run_until(DWORD tick) {
        MSG m;
        // The deadline is in the monotonic clock's milliseconds: now plus the ticks still to go,
        // in 64 bits so a tick already passed gives a past deadline instead of wrapping; at tick
        // 20, run_until(65) waits 45 ms.
        int64_t deadline = clock_monotonic_ms() + (static_cast<int64_t>(tick) - GetTickCount());
        while (GetMessageUntil(&m, deadline) == 1) DispatchMessage(&m);
    }

    HWND hwnd = nullptr;
};

// A 1 ms timer is due before run_until(1) ends, yet the first recorded event must be the erase of
// the first paint.
TEST_F(WindowTest, FirstPaintComesBeforeAnyTimer) {
    SetTimer(hwnd, 7, 1);
    run_until(1);
    ASSERT_FALSE(g_seen.events.empty());
    EXPECT_EQ(g_seen.events.front(), "erase");
}

TEST_F(WindowTest, TimersFireInVirtualTimeInOrder) {
    SetTimer(hwnd, 1, 30);
    SetTimer(hwnd, 2, 20);
    run_until(65);
    // Skips the first event, the initial erase.
    std::vector<std::string> timers(g_seen.events.begin() + 1, g_seen.events.end());
    // Timer 2 (20 ms) fires at 20, 40 and 60 and timer 1 (30 ms) at 30 and 60; at the shared tick
    // 60 timer 1 comes first, and nothing is due between 60 and 65.
    std::vector<std::string> expected = {"timer 2 @20", "timer 1 @30", "timer 2 @40", "timer 1 @60", "timer 2 @60"};
    EXPECT_EQ(timers, expected);
}

TEST_F(WindowTest, RunningTimerHasAtMostOneMessagePending) {
    SetTimer(hwnd, 5, 10);
    clock_advance_ms(1000);  // a hundred periods pass while nobody looks
    int timers = 0;
    MSG m;
    // After 1000 ms with a 10 ms period only one WM_TIMER is pending, and taking it leaves none
    // while no time passes; the break after 5 stops the loop if messages did pile up.
    while (PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
        ++timers;
        if (timers > 5) break;
        clock_advance_ms(0);
        // Removing the pending one lets the next come only after a period.
        EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    }
    EXPECT_EQ(timers, 1);
}

// KillTimer also drops a WM_TIMER that is already pending, not only future ones.
TEST_F(WindowTest, KilledTimerLeavesNoMessageBehind) {
    SetTimer(hwnd, 5, 10);
    clock_advance_ms(20);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    KillTimer(hwnd, 5);
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
}

// PM_NOREMOVE leaves the key message queued so it can be peeked twice, PM_REMOVE takes it, and a
// mouse range never matches a key message.
TEST_F(WindowTest, InputCanBePeekedWithoutRemovingIt) {
    PostMessage(hwnd, WM_KEYDOWN, VK_SPACE, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN));
    ASSERT_TRUE(PeekMessage(&m, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessage(&m, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_FALSE(PeekMessage(&m, hwnd, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessage(&m, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
}

// Input scheduled for tick 50 is not delivered by tick 49 but is by 51; VK_RETURN is 13, hence
// "key 13".
TEST_F(WindowTest, ScriptedInputArrivesAtItsTime) {
    headless_schedule_input(50, WM_KEYDOWN, VK_RETURN, 0);
    run_until(49);
    EXPECT_EQ(std::count(g_seen.events.begin(), g_seen.events.end(), "key 13"), 0);
    run_until(51);
    EXPECT_EQ(std::count(g_seen.events.begin(), g_seen.events.end(), "key 13"), 1);
}

TEST_F(WindowTest, PartialInvalidationPaintsOnlyThatRectangle) {
    // Lets the first full paint finish so that the only pending region is the one invalidated
    // below.
    run_until(1);
    RECT r;
    r.left = 10;
    r.top = 20;
    r.right = 30;
    r.bottom = 40;
    InvalidateRect(hwnd, &r, 1);
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.bottom, 40);
    EndPaint(hwnd, &ps);
}

// Returning -1 from WM_CREATE refuses creation; the test checks that no WM_DESTROY follows.
LRESULT refusing_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) return -1;
    if (msg == WM_DESTROY) g_seen.events.push_back("destroy");
    return DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(WindowTest, RefusedCreationGivesNoWindowAndNoDestroy) {
    WindowDesc d;
    d.proc = refusing_proc;
    EXPECT_EQ(CreateWindowFromDesc(d), nullptr);
    EXPECT_TRUE(g_seen.events.empty());
}

}  // namespace
