/*
 * Tests the graph scaling helpers. `graph_scale_maximum` takes the highest count in a standings
 * history but ignores entries inside the first five percent of the span. `graph_band_height` and
 * `make_graph_axis` map counts and times into the plot, and `graph_record_time` and
 * `graph_month_start` pick the times used on the graph.
 */
#include "hof/graph_scale.h"

#include <gtest/gtest.h>

namespace {

// Builds a readable history in which every entry is named Kim; each pair holds a count and then
// its timestamp in seconds.
StandingsHistory history(uint32_t start, std::initializer_list<std::pair<uint16_t, uint32_t>> entries) {
    StandingsHistory h;
    h.readable = true;
    h.start_time = start;
    for (const auto& e : entries) h.entries.push_back({"Kim", e.first, e.second});
    return h;
}

}  // namespace

TEST(GraphScale, MaximumIgnoresTheFirstFivePercent) {
    // A default-constructed history is not marked readable, so the function falls back to the
    // fixed scale instead of scanning entries.
    EXPECT_EQ(graph_scale_maximum(StandingsHistory{}, 1000), kGraphScaleWithoutHistory);
    // Span 1000 s: counts up to t = 1050 do not count.
    EXPECT_EQ(graph_scale_maximum(history(1000, {{20, 1010}, {4, 1051}, {7, 1900}}), 2000), 7);
    // The only entry falls inside the ignored first five percent, so the maximum is 0.
    EXPECT_EQ(graph_scale_maximum(history(1000, {{20, 1010}}), 2000), 0);
    // When the reference time lies before the history start, the entry still counts.
    EXPECT_EQ(graph_scale_maximum(history(5000, {{3, 6000}}), 1000), 3);  // reference before the start
}

TEST(GraphScale, BandsAndAxisStayInsideThePlot) {
    EXPECT_EQ(graph_band_height(500, 23), 20);
    EXPECT_EQ(graph_band_height(10, 25), 1);  // never 0
    const GraphAxis a = make_graph_axis(1000, 2000, 700, 20);
    const struct {
        uint32_t t;
        int x;
    } cases[] = {{1000, 25}, {500, 25}, {2000, 675}, {999999, 675}, {1500, 350}};
    for (const auto& c : cases) EXPECT_EQ(a.x(c.t), c.x) << c.t;
    // A zero-length span maps every time to the left edge instead of dividing by zero.
    const GraphAxis empty = make_graph_axis(1000, 1000, 700, 20);  // zero-length span
    EXPECT_EQ(empty.x(1500), 25);
    const GraphAxis narrow = make_graph_axis(1000, 2000, 10, 20);  // narrower than its margins
    EXPECT_EQ(narrow.x(1500), narrow.left);
    // The cases show the later of the two times being returned.
    EXPECT_EQ(graph_record_time(90, 100), 100u);
    EXPECT_EQ(graph_record_time(110, 100), 110u);
}

TEST(GraphScale, TheMonthStartsAtMidnightOfDayOne) {
    const uint32_t late = 1797000000;  // somewhere in December 2026
    const uint32_t start = graph_month_start(late);
    // Converted to `time_t` so `localtime_r` can check the local calendar fields of the result.
    const time_t s = start;
    struct tm local {};
    localtime_r(&s, &local);
    EXPECT_EQ(local.tm_mday, 1);
    EXPECT_EQ(local.tm_hour, 0);
    EXPECT_EQ(local.tm_min, 0);
    // The month start never lies after the time it was computed from.
    EXPECT_LE(start, late);
}
