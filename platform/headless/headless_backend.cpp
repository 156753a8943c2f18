// No display: windows are plain surfaces, time is virtual, input is a script.
#include "platform/headless/headless_backend.h"

#include "platform/clock.h"
#include "platform/png.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// One scripted message with its wParam and lParam, and the tick count at which poll delivers it.
struct ScheduledInput {
    DWORD at_tick = 0;
    UINT msg = WM_NULL;
    WPARAM wp = 0;
    LPARAM lp = 0;
};

struct HeadlessState {
    std::vector<ScheduledInput> inputs;  // in the order they were scheduled
    int presents = 0;
};

// Shared by the backend and the free functions below. Constructing a backend resets it, so queued
// inputs and the present count start empty.
HeadlessState g_headless;

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const HeadlessOptions& options) : options_(options) {
        g_headless = HeadlessState();
    }

    const char* name() const override { return "headless"; }

    // Never fails, and leaves the error string untouched.
    bool open_window(HWND, const WindowDesc& desc, int* width, int* height, std::string*) override {
        // Popups (menus) have their own size too; only full-screen and
        // embedded windows take the screen's.
        if (desc.mode == WindowMode::Windowed || desc.mode == WindowMode::Popup) {
            *width = desc.width;
            *height = desc.height;
        } else {
            *width = options_.screen_width;
            *height = options_.screen_height;
        }
        return true;
    }

    void close_window(HWND) override {}

    // Only counts presents; no pixels are copied anywhere.
    void present(HWND, const Surface&) override { ++g_headless.presents; }

    void poll() override {
        DWORD now = GetTickCount();
        auto& in = g_headless.inputs;
        // stable_partition moves the due inputs to the front in the order they were scheduled, so
        // inputs due at the same tick arrive in that order. They are erased before delivery, so
        // each is delivered at most once.
        auto due = std::stable_partition(in.begin(), in.end(),
                                         [&](const ScheduledInput& s) { return s.at_tick <= now; });
        std::vector<ScheduledInput> ready(in.begin(), due);
        in.erase(in.begin(), due);
        HWND target = backend_main_window();
        for (const ScheduledInput& s : ready) {
            // If there is no main window, the due inputs are dropped.
            if (target) backend_input(target, s.msg, s.wp, s.lp);
        }
    }

    void wait(int64_t deadline_ms) override {
        // A negative value means no deadline. With neither a deadline nor a queued input, the call
        // returns at once.
        int64_t target = earliest(deadline_ms, next_input_ms());
        if (target < 0) return;
        int64_t now = clock_monotonic_ms();
        if (target <= now) return;
        // In turbo mode the virtual clock jumps straight to the target without sleeping.
        if (options_.turbo) {
            clock_advance_ms(target - now);
            return;
        }
        // Real time drives the virtual clock, in small steps.
        int64_t step = std::min<int64_t>(target - now, 20);
        // At most 20 ms per call. A 50 ms wait therefore returns after 20 ms of sleep and 20 ms of
        // clock advance, and the caller waits again.
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
        clock_advance_ms(step);
    }

    void play_sound(const char*, const uint8_t*, size_t) override {}
    // A dpi of zero or less falls back to 96.
    int dpi() override { return options_.dpi > 0 ? options_.dpi : 96; }

    void screen_size(int* width, int* height) override {
        *width = options_.screen_width;
        *height = options_.screen_height;
    }

private:
    // Negative stands for absent, so only present values are compared.
    static int64_t earliest(int64_t a, int64_t b) {
        if (a < 0) return b;
        if (b < 0) return a;
        return std::min(a, b);
    }

    static int64_t next_input_ms() {
        if (g_headless.inputs.empty()) return -1;
        // The queue is in scheduling order rather than time order, so the earliest tick has to be
        // searched for.
        DWORD first = g_headless.inputs.front().at_tick;
        for (const ScheduledInput& s : g_headless.inputs) first = std::min(first, s.at_tick);
        int64_t now_tick = GetTickCount();
        // The tick distance is turned into a monotonic deadline, and an input already due maps to
        // now.
        return clock_monotonic_ms() + std::max<int64_t>(0, static_cast<int64_t>(first) - now_tick);
    }

    HeadlessOptions options_;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const HeadlessOptions& options) {
    return std::make_unique<HeadlessBackend>(options);
}

void headless_schedule_input(DWORD at_tick, UINT msg, WPARAM wp, LPARAM lp) {
    ScheduledInput s;
    s.at_tick = at_tick;
    s.msg = msg;
    s.wp = wp;
    s.lp = lp;
    g_headless.inputs.push_back(s);
}

int headless_present_count() { return g_headless.presents; }

namespace {

void modifier_keys(HWND top, UINT modifiers, bool down) {
    const UINT msg = down ? WM_KEYDOWN : WM_KEYUP;
    // The key-up lParam sets bits 30 and 31 (previous state and transition) with a repeat count of
    // 1. Ctrl, Alt and Shift go down and come up in that same order.
    const LPARAM lp = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    if (modifiers & MOD_CONTROL) backend_input(top, msg, VK_CONTROL, lp);
    if (modifiers & MOD_ALT) backend_input(top, msg, VK_MENU, lp);
    if (modifiers & MOD_SHIFT) backend_input(top, msg, VK_SHIFT, lp);
}

}  // namespace

void headless_mouse(HWND window, UINT msg, int x, int y, WPARAM wp) {
    HWND top = window_top_level(window);
    if (!top) return;
    const POINT origin = window_origin_in_surface(window);
    // Client coordinates are shifted by the window's origin in its top-level surface, because
    // input is sent to the top-level window.
    backend_input(top, msg, wp, MAKELPARAM(x + origin.x, y + origin.y));
}

void headless_click(HWND window, int x, int y) {
    headless_mouse(window, WM_MOUSEMOVE, x, y);
    headless_mouse(window, WM_LBUTTONDOWN, x, y);
    headless_mouse(window, WM_LBUTTONUP, x, y);
}

void headless_press(HWND window, UINT vk, UINT modifiers) {
    HWND top = window_top_level(window);
    if (!top) return;
    modifier_keys(top, modifiers, true);
    // The sequence is: modifiers down, key down, a WM_CHAR for Backspace, Tab, Return or Escape,
    // key up, modifiers up.
    backend_input(top, WM_KEYDOWN, vk, 1);
    // Keys that type a control character, as a keyboard would.
    if (vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE) backend_input(top, WM_CHAR, vk, 1);
    backend_input(top, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
    modifier_keys(top, modifiers, false);
}

void headless_type(HWND window, const char* utf8) {
    HWND top = window_top_level(window);
    if (!top || !utf8) return;
    // UTF-8 is decoded by the length its lead byte implies, and each code point is sent as one
    // WM_CHAR. For C3 A9, 0xC3 & 0x1F = 3, then (3<<6)|0x29 = 0xE9.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        uint32_t code = *p;
        int extra = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
        if (extra) code &= 0x3Fu >> extra;
        ++p;
        // Decoding stops early at a byte that is not a continuation byte, and that byte then
        // starts the next character.
        for (; extra > 0 && (*p & 0xC0) == 0x80; --extra, ++p) code = (code << 6) | (*p & 0x3Fu);
        backend_input(top, WM_CHAR, code, 1);
    }
}

bool headless_write_png(HWND window, const std::string& path) {
    // Takes the top-level surface alone, without popups. With no surface it returns false without
    // writing.
    Surface* surface = window_surface(window_top_level(window));
    return surface && save_png(*surface, path);
}
