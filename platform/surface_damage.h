// Which parts of a window's surface changed since the display last showed
// them. Kept in 16 x 16 tiles, so marking a pixel is a single store and the
// display uploads a few small rectangles instead of the whole frame.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class SurfaceDamage {
public:
    // A new size: everything counts as changed.
    void reset(int width, int height);
    void mark_all() { whole_ = true; }
    // Surface coordinates; parts outside the surface are ignored.
    void mark(int x, int y) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        tiles_[static_cast<size_t>(y >> kShift) * static_cast<size_t>(columns_) + static_cast<size_t>(x >> kShift)] = 1;
        any_ = true;
    }
    void mark_rect(int left, int top, int right, int bottom);
    bool changed() const { return whole_ || any_; }
    // Hands out what changed and starts afresh. True when the whole surface
    // is to be shown (rects then stays empty).
    bool take(std::vector<RECT>* rects);

private:
    static constexpr int kShift = 4;
    static constexpr int kTile = 1 << kShift;
    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<uint8_t> tiles_;
    bool whole_ = true;
    bool any_ = false;
};
