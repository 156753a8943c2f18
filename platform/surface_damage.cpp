/*
 * Tracks changed pixels as one byte per 16-pixel tile, set by mark and mark_rect, and take turns
 * the tiles into rectangles and clears them. reset sizes the tile array and must come before
 * marking. Until then the zero size makes marks fall outside the surface, and the whole-surface
 * flag asks for a full upload.
 */
#include "platform/surface_damage.h"

#include <algorithm>
#include <cstring>

namespace {

// Beyond this many rectangles one upload of everything is cheaper.
constexpr size_t kMostRects = 256;

}  // namespace

void SurfaceDamage::reset(int width, int height) {
    // Negative sizes become zero, which gives an empty tile grid.
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    // Ceiling division: a width of 33 gives 3 columns, the last one covering a single pixel.
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
    whole_ = true;
    any_ = false;
}

void SurfaceDamage::mark_rect(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width_);
    bottom = std::min(bottom, height_);
    if (left >= right || top >= bottom) return;
    // right and bottom are exclusive, so right - 1 picks the last tile. For left 10 and right 40
    // that is columns 0 through 2.
    const int c0 = left >> kShift, c1 = (right - 1) >> kShift;
    for (int r = top >> kShift; r <= (bottom - 1) >> kShift; ++r)
        std::memset(&tiles_[static_cast<size_t>(r) * static_cast<size_t>(columns_) + static_cast<size_t>(c0)], 1,
                    static_cast<size_t>(c1 - c0 + 1));
    any_ = true;
}

// Runs of changed tiles in a row become rectangles; a run that repeats the
// one just above it grows that rectangle instead.
bool SurfaceDamage::take(std::vector<RECT>* rects) {
    rects->clear();
    bool whole = whole_;
    if (!whole && any_) {
        size_t row_start = 0;  // first rectangle of the row above
        for (int r = 0; r < rows_ && !whole; ++r) {
            // Only rectangles from earlier rows, before above_end, may grow, so runs pushed in
            // this row never merge with each other.
            const size_t above_end = rects->size();
            const uint8_t* row = &tiles_[static_cast<size_t>(r) * static_cast<size_t>(columns_)];
            for (int c = 0; c < columns_;) {
                if (!row[c]) {
                    ++c;
                    continue;
                }
                int end = c;
                while (end < columns_ && row[end]) ++end;
                // The last column and row are clipped to the surface, so edge tiles give partial
                // rectangles.
                const RECT run{c * kTile, r * kTile, std::min(end * kTile, width_), std::min((r + 1) * kTile, height_)};
                auto grown = std::find_if(rects->begin() + static_cast<long>(row_start),
                                          rects->begin() + static_cast<long>(above_end), [&](const RECT& a) {
                                              // A rectangle grows only when it spans exactly the
                                              // same columns and ends where this row begins.
                                              return a.left == run.left && a.right == run.right && a.bottom == run.top;
                                          });
                if (grown != rects->begin() + static_cast<long>(above_end))
                    grown->bottom = run.bottom;
                else
                    rects->push_back(run);
                c = end;
            }
            // Rectangles that did not grow into this row are finished.
            row_start = 0;
            // The next row searches from the first rectangle that reaches this row's bottom.
            // Earlier ones ended higher and cannot match.
            for (size_t i = 0; i < rects->size(); ++i)
                if ((*rects)[i].bottom == std::min((r + 1) * kTile, height_)) {
                    row_start = i;
                    break;
                }
            // Past 256 rectangles the row loop stops and the whole surface is reported instead.
            if (rects->size() > kMostRects) whole = true;
        }
    }
    // Tiles and flags are cleared in every case, the whole-surface one included.
    std::fill(tiles_.begin(), tiles_.end(), 0);
    whole_ = false;
    any_ = false;
    // Partial rectangles are dropped so the caller gets an empty list with true.
    if (whole) rects->clear();
    return whole;
}
