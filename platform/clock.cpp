/*
 * Supplies the program's tick count, wall clock and local calendar from one shared state that
 * reads either the real system clocks or a pair of virtual counters. Every reader goes through
 * clock_monotonic_ms or epoch_ms_now, which use the virtual values while is_virtual is set, so
 * switching modes redirects all callers at once. The virtual counters move only through
 * clock_advance_ms, which moves both by the same step, and clock_set_epoch_ms, which moves only
 * the wall clock. GetTickCount measures from start_monotonic_ms, and each mode switch or restart
 * resets that start, so the tick count begins again at 0.
 */
#include "platform/clock.h"

#include <time.h>

namespace {

struct ClockState {
    bool is_virtual = false;
    int64_t virtual_monotonic_ms = 0;
    int64_t virtual_epoch_ms = 0;
    // -1 means not started; GetTickCount starts it on its first call.
    int64_t start_monotonic_ms = -1;
};

ClockState g_clock;

int64_t real_monotonic_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Whole milliseconds; the nanoseconds are truncated.
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t real_epoch_ms() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int64_t epoch_ms_now() {
    return g_clock.is_virtual ? g_clock.virtual_epoch_ms : real_epoch_ms();
}

}  // namespace

int64_t clock_monotonic_ms() {
    return g_clock.is_virtual ? g_clock.virtual_monotonic_ms : real_monotonic_ms();
}

DWORD GetTickCount() {
    // Started lazily, so the first call returns 0 unless a mode switch set the start; the DWORD
    // cast wraps after 2^32 ms.
    if (g_clock.start_monotonic_ms < 0) g_clock.start_monotonic_ms = clock_monotonic_ms();
    return static_cast<DWORD>(clock_monotonic_ms() - g_clock.start_monotonic_ms);
}

int64_t clock_time_seconds() {
    int64_t ms = epoch_ms_now();
    // Floors toward minus infinity: -1500 ms gives -2, not -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

struct tm clock_local_tm(int64_t epoch_seconds) {
    time_t t = static_cast<time_t>(epoch_seconds);
    struct tm out {};
    localtime_r(&t, &out);
    return out;
}

void GetLocalTime(SYSTEMTIME* st) {
    int64_t ms = epoch_ms_now();
    struct tm t = clock_local_tm(clock_time_seconds());
    st->wYear = static_cast<uint16_t>(t.tm_year + 1900);
    st->wMonth = static_cast<uint16_t>(t.tm_mon + 1);
    st->wDayOfWeek = static_cast<uint16_t>(t.tm_wday);
    st->wDay = static_cast<uint16_t>(t.tm_mday);
    st->wHour = static_cast<uint16_t>(t.tm_hour);
    st->wMinute = static_cast<uint16_t>(t.tm_min);
    st->wSecond = static_cast<uint16_t>(t.tm_sec);
    // A non-negative remainder: -1500 ms gives 500, matching the floored second -2.
    st->wMilliseconds = static_cast<uint16_t>(((ms % 1000) + 1000) % 1000);
}

int64_t clock_from_local(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // -1 lets mktime work out daylight saving; mktime also normalises out-of-range fields.
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

void clock_use_virtual(bool on) {
    // Repeating the current mode changes nothing, not even the tick count's start.
    if (on == g_clock.is_virtual) return;
    if (on) {
        // Continue from the real clock so nothing jumps backwards.
        g_clock.virtual_monotonic_ms = real_monotonic_ms();
        g_clock.virtual_epoch_ms = real_epoch_ms();
    }
    g_clock.is_virtual = on;
    // Resetting the start after the switch makes the tick count begin at 0 either way.
    g_clock.start_monotonic_ms = clock_monotonic_ms();
}

void clock_restart_virtual() {
    g_clock.is_virtual = true;
    // Unlike a switch, the monotonic counter itself restarts at 0.
    g_clock.virtual_monotonic_ms = 0;
    g_clock.virtual_epoch_ms = real_epoch_ms();
    g_clock.start_monotonic_ms = 0;
}

bool clock_is_virtual() { return g_clock.is_virtual; }

void clock_set_local(int year, int month, int day, int hour, int minute, int second) {
    clock_set_epoch_ms(clock_from_local(year, month, day, hour, minute, second) * 1000);
}

void clock_set_epoch_ms(int64_t epoch_ms) {
    if (!g_clock.is_virtual) clock_use_virtual(true);
    g_clock.virtual_epoch_ms = epoch_ms;
}

void clock_advance_ms(int64_t ms) {
    // Ignored on the real clock and for steps of zero or less, so virtual time never moves
    // backwards.
    if (!g_clock.is_virtual || ms <= 0) return;
    g_clock.virtual_monotonic_ms += ms;
    g_clock.virtual_epoch_ms += ms;
}
