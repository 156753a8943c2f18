/*
 * Scatters the background stars over the free area once, then recolours them in turns.
 * make_starfield places each star, avoiding the occupied rectangles where it can. twinkle walks
 * the star list from next, recolours a batch each call and returns the indexes to redraw.
 */
#include "hof/starfield.h"

#include "platform/random.h"

namespace {

constexpr COLORREF kStarColours[3] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};

bool inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

bool free_at(const std::vector<RECT>& occupied, int x, int y) {
    for (const RECT& r : occupied)
        if (inside(r, x, y)) return false;
    return true;
}

}  // namespace

COLORREF star_colour(uint8_t index) { return kStarColours[index % 3]; }

Starfield make_starfield(const RECT& area, const std::vector<RECT>& occupied) {
    Starfield field;
    const int w = area.right - area.left, h = area.bottom - area.top;
    if (w <= 0 || h <= 0) return field;
    for (int i = 0; i < kBackgroundStars; ++i) {
        Starfield::Star star;
        // A few tries for a free place; a star that finds none sits where it fell.
        for (int attempt = 0; attempt < 20; ++attempt) {
            // Each coordinate comes from two draws, one doubled and one adding its low bit. The
            // sum is then reduced into the area's width here, and into its height on the next
            // line.
            star.x = static_cast<int16_t>(area.left + (random_next() * 2 + random_next() % 2) % w);
            star.y = static_cast<int16_t>(area.top + (random_next() * 2 + random_next() % 2) % h);
            if (free_at(occupied, star.x, star.y)) break;
        }
        star.colour = static_cast<uint8_t>(random_next() % 3);
        field.stars.push_back(star);
    }
    return field;
}

std::array<int, kStarsPerTwinkle> twinkle(Starfield* field) {
    std::array<int, kStarsPerTwinkle> changed{};
    const int count = static_cast<int>(field->stars.size());
    for (int i = 0; i < kStarsPerTwinkle; ++i) {
        // An empty field reports -1 in every slot and leaves next unchanged.
        if (count == 0) {
            changed[i] = -1;
            continue;
        }
        const int index = (field->next + i) % count;
        field->stars[index].colour = static_cast<uint8_t>(random_next() % 3);
        changed[i] = index;
    }
    // Example: with 800 stars the first call recolours 0 to 399 and sets next to 400, and the
    // second recolours 400 to 799 and resets next to 0. With 300 stars one call covers 0 to 299
    // and then 0 to 99, and next becomes 100.
    if (count > 0) field->next = (field->next + kStarsPerTwinkle) % count;
    return changed;
}
