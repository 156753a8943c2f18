// The record ring: while the orbit in flight beats a record, a ring circles
// a scoreboard gauge, shrinking by a pixel every 100 ms from dark to bright,
// red for a world record and green for a personal best. Drawn by XOR, so
// drawing it again erases it.
#pragma once

#include "platform/types.h"

#include <cstdint>

constexpr DWORD kRingStepMs = 100;

struct RecordRing {
    int32_t centre_x = 0, centre_y = 0;
    int32_t radius = 0;        // the r given; the ring runs from r + 10 down to r + 2
    int32_t inner = 0, outer = 0;
    int32_t current = 0;       // radius of the next ring drawn
    int32_t red = 0, green = 0;  // full brightness: 255 or 0
    int32_t kind = 0;          // 'W' world record, 'P' personal best
    int32_t active = 0;
    DWORD next_step = 0;       // tick count of the next step

    // The ring on the screen, to erase it.
    int32_t drawn = 0;
    int32_t drawn_radius = 0;
    COLORREF drawn_colour = 0;
};

// Starts a ring of kind 'W' or 'P' around (x, y) outside radius r; the
// first ring is drawn 100 ms later. A ring still on the screen goes first.
void start_ring(RecordRing& ring, HDC hdc, int32_t x, int32_t y, int32_t kind, int32_t r);
// Advances the ring when its time has come (every 1750 sub-steps in flight).
void step_ring(RecordRing& ring, HDC hdc);
// Erases the ring and stops it (end of an orbit).
void stop_ring(RecordRing& ring, HDC hdc);
// A full repaint wiped the screen: the ring shown there is gone already.
void forget_drawn_ring(RecordRing& ring);
