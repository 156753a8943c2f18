// The geometry of the standings graph: the scale of record counts, the band
// height, the day axis of the month and the x of a moment, kept inside the
// plot whatever the files say.
#pragma once

#include "records/standings_history.h"

#include <cstdint>

constexpr int kGraphScaleWithoutHistory = 25;

// The largest count held after the first 5 % of the span from the file's
// start to the reference time; 25 without a readable file.
int graph_scale_maximum(const StandingsHistory& history, uint32_t reference_time);

// Client height / (maximum + 2), never below 1.
int graph_band_height(int client_height, int scale_maximum);

// Local midnight of the first day of the month of t.
uint32_t graph_month_start(uint32_t t);

struct GraphAxis {
    uint32_t start = 0, end = 0;  // the month's first midnight, the reference time
    int left = 0, right = 0;      // the plot's ends in pixels
    // A moment before the start is drawn at the left end, one after the end
    // at the right; a zero-length span draws everything at the left.
    int x(uint32_t t) const;
};
GraphAxis make_graph_axis(uint32_t start, uint32_t end, int client_width, int margin);

// Records earlier than their predecessor count at the predecessor's time.
uint32_t graph_record_time(uint32_t time, uint32_t previous);
