// The 800 background stars of the main window, placed once at random over
// the space the cells leave free, and twinkling 400 at a time.
#pragma once

#include "platform/types.h"

#include <array>
#include <vector>

constexpr int kBackgroundStars = 800;
constexpr int kStarsPerTwinkle = 400;

struct Starfield {
    struct Star {
        int16_t x = 0, y = 0;
        uint8_t colour = 0;  // index into the three star colours
    };
    std::vector<Star> stars;
    int next = 0;  // the first star of the next twinkle
};

COLORREF star_colour(uint8_t index);  // grey, silver or white

// Places the stars inside `area`, outside every rectangle in `occupied`.
Starfield make_starfield(const RECT& area, const std::vector<RECT>& occupied);
// Gives the next 400 stars (wrapping) new random colours and returns their indexes.
std::array<int, kStarsPerTwinkle> twinkle(Starfield* field);
