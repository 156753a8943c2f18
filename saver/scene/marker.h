// The off-screen marker: a small triangle on the screen edge that shows
// where a comet beyond the screen is, fading as the comet goes further.
// Drawn by XOR, so drawing it again erases it.
#pragma once

#include "platform/types.h"

#include <cstdint>

enum MarkerEdge : int32_t { MarkerTop = 0, MarkerRight = 1, MarkerBottom = 2, MarkerLeft = 3 };

// Beyond this distance from the play area a marker is black (the comet
// escapes there).
constexpr int32_t kMarkerFadeDistance = 500;

struct OffScreenMarker {
    int32_t shown = 0;
    int32_t tip_x = 0, tip_y = 0;  // screen pixels
    int32_t direction = MarkerTop;
    COLORREF colour = 0;
};

struct Scene;
struct Simulation;

// Shows on the screen edge where a comet outside the screen is, or takes
// the marker away once it is back on the screen. (px, py) is the comet's
// pixel in play-area coordinates.
void update_marker(Scene& sc, const Simulation& sim, int32_t px, int32_t py);
// Erases the marker (end of an orbit).
void erase_marker(Scene& sc);
// A new orbit: no marker is on the screen.
void forget_marker(Scene& sc);
