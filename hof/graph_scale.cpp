/*
 * Works out the standings graph's geometry from a history of record counts: the top of the count
 * scale, the band height, a month's local start, and x positions along a time axis clamped to the
 * plot.
 */
#include "hof/graph_scale.h"

#include <algorithm>
#include <ctime>

int graph_scale_maximum(const StandingsHistory& history, uint32_t reference_time) {
    if (!history.readable) return kGraphScaleWithoutHistory;
    // A reference time at or before the start gives a span of 0, so every entry after the start
    // counts. With start 1000 and reference 21000 the span is 20000 and the cut-off is 2000;
    // entries at 2000 or before are ignored.
    const double span = reference_time > history.start_time ? double(reference_time - history.start_time) : 0.0;
    const double after = double(history.start_time) + span * 0.05;
    int maximum = 0;
    for (const StandingsHistoryEntry& e : history.entries)
        if (double(e.time) > after) maximum = std::max<int>(maximum, e.records_held);
    return maximum;
}

int graph_band_height(int client_height, int scale_maximum) {
    // Height 540 with maximum 25 gives 540 / 27 = 20; a negative maximum counts as 0.
    return std::max(1, client_height / (std::max(0, scale_maximum) + 2));
}

uint32_t graph_month_start(uint32_t t) {
    const time_t when = static_cast<time_t>(t);
    struct tm local {};
    if (!localtime_r(&when, &local)) return t;
    local.tm_mday = 1;
    local.tm_hour = local.tm_min = local.tm_sec = 0;
    local.tm_isdst = -1;
    const time_t start = mktime(&local);
    // If mktime fails with -1 or lands after t, t itself is returned, so the result is never later
    // than t.
    return start < 0 || static_cast<uint64_t>(start) > t ? t : static_cast<uint32_t>(start);
}

int GraphAxis::x(uint32_t t) const {
    if (end <= start || right <= left || t <= start) return left;
    if (t >= end) return right;
    // With left 15, right 415, start 0, end 1000 and t 250: 15 + 250 * 400 / 1000 = 115.
    return left + static_cast<int>(double(t - start) * double(right - left) / double(end - start));
}

GraphAxis make_graph_axis(uint32_t start, uint32_t end, int client_width, int margin) {
    GraphAxis a;
    a.start = start;
    a.end = end;
    a.left = margin + 5;
    a.right = std::max(a.left, client_width - margin - 5);
    return a;
}

uint32_t graph_record_time(uint32_t time, uint32_t previous) { return std::max(time, previous); }
