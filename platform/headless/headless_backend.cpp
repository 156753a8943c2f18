// No display: windows are plain surfaces, time is virtual, input is a script.
#include "platform/headless/headless_backend.h"

#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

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

HeadlessState g_headless;

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(const HeadlessOptions& options) : options_(options) {
        g_headless = HeadlessState();
    }

    const char* name() const override { return "headless"; }

    bool open_window(HWND, const WindowDesc& desc, int* width, int* height, std::string*) override {
        if (desc.mode == WindowMode::Windowed) {
            *width = desc.width;
            *height = desc.height;
        } else {
            *width = options_.screen_width;
            *height = options_.screen_height;
        }
        return true;
    }

    void close_window(HWND) override {}

    void present(HWND, const Surface&) override { ++g_headless.presents; }

    void poll() override {
        DWORD now = GetTickCount();
        auto& in = g_headless.inputs;
        auto due = std::stable_partition(in.begin(), in.end(),
                                         [&](const ScheduledInput& s) { return s.at_tick <= now; });
        std::vector<ScheduledInput> ready(in.begin(), due);
        in.erase(in.begin(), due);
        HWND target = backend_main_window();
        for (const ScheduledInput& s : ready) {
            if (target) backend_input(target, s.msg, s.wp, s.lp);
        }
    }

    void wait(int64_t deadline_ms) override {
        int64_t target = earliest(deadline_ms, next_input_ms());
        if (target < 0) return;
        int64_t now = clock_monotonic_ms();
        if (target <= now) return;
        if (options_.turbo) {
            clock_advance_ms(target - now);
            return;
        }
        // Real time drives the virtual clock, in small steps.
        int64_t step = std::min<int64_t>(target - now, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(step));
        clock_advance_ms(step);
    }

    void play_sound(const char*, const uint8_t*, size_t) override {}

    void screen_size(int* width, int* height) override {
        *width = options_.screen_width;
        *height = options_.screen_height;
    }

private:
    static int64_t earliest(int64_t a, int64_t b) {
        if (a < 0) return b;
        if (b < 0) return a;
        return std::min(a, b);
    }

    static int64_t next_input_ms() {
        if (g_headless.inputs.empty()) return -1;
        DWORD first = g_headless.inputs.front().at_tick;
        for (const ScheduledInput& s : g_headless.inputs) first = std::min(first, s.at_tick);
        int64_t now_tick = GetTickCount();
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
