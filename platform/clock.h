// Time: the tick count, the wall clock and the local calendar.
//
// In headless runs the clock is virtual: it starts at a fixed date, moves
// only when the message loop waits for a timer or a test advances it, so a
// test can jump to 23:59 on the last day of a month in an instant. Local time
// follows the system time zone (and TZ when the user set it).
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <ctime>

struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;      // 1..12
    uint16_t wDayOfWeek = 0;  // 0 = Sunday
    uint16_t wDay = 0;        // 1..31
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// Milliseconds since the program started (wraps after 49 days).
DWORD GetTickCount();
// Seconds since 1970-01-01 UTC.
int64_t clock_time_seconds();
// The local calendar now, and a conversion of any epoch second.
void GetLocalTime(SYSTEMTIME* st);
struct tm clock_local_tm(int64_t epoch_seconds);
// Local calendar fields to epoch seconds (like mktime; -1 when invalid).
int64_t clock_from_local(int year, int month, int day, int hour, int minute, int second);

// Virtual clock control (headless backend and tests).
void clock_use_virtual(bool on);
// Virtual clock from scratch: the tick count starts again at 0.
void clock_restart_virtual();
bool clock_is_virtual();
// Sets the virtual wall clock to a local date and time; the tick count keeps
// running from where it was.
void clock_set_local(int year, int month, int day, int hour, int minute, int second);
void clock_set_epoch_ms(int64_t epoch_ms);
void clock_advance_ms(int64_t ms);
// Milliseconds on the monotonic clock the tick count counts (real or virtual).
int64_t clock_monotonic_ms();
