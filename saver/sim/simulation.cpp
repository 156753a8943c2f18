/*
 * Lays out where the comet may fly: the play area cut from the client rectangle, the extended area
 * a fixed margin around it, and the crossing map, an off-screen bitmap covering that extended
 * area. make_crossing_map frees any earlier map before building a new one, and preview runs get
 * the extended area but no map.
 */
#include "saver/sim/simulation.h"

#include "platform/gdi.h"

RECT play_area_for(const RECT& client, bool preview) {
    RECT area = client;
    if (!preview) {
        // Only the right and bottom edges are clipped; left and top stay as the client gives them.
        if (area.right > kPlayAreaMaxWidth) area.right = kPlayAreaMaxWidth;
        if (area.bottom > kPlayAreaMaxHeight) area.bottom = kPlayAreaMaxHeight;
    }
    return area;
}

RECT extended_area_of(const RECT& play_area) {
    RECT e = play_area;
    e.left -= kFlightMargin;
    e.top -= kFlightMargin;
    e.right += kFlightMargin;
    e.bottom += kFlightMargin;
    return e;
}

void free_crossing_map(Simulation& sim) {
    CrossingMap& m = sim.crossing;
    if (!m.dc) return;
    // The bitmap is selected out before it is deleted, since GDI does not delete a bitmap still
    // selected into a device context.
    SelectObject(m.dc, m.previous_bitmap);
    DeleteObject(m.bitmap);
    DeleteDC(m.dc);
    // Resetting to empty handles lets the next call return early at the dc test.
    m = CrossingMap();
}

void make_crossing_map(Simulation& sim, HDC reference) {
    free_crossing_map(sim);
    sim.extended_area = extended_area_of(sim.play_area);
    if (sim.preview) return;
    const int w = rect_width(sim.play_area) + 2 * kFlightMargin;
    const int h = rect_height(sim.play_area) + 2 * kFlightMargin;
    CrossingMap& m = sim.crossing;
    m.dc = CreateCompatibleDC(reference);
    m.bitmap = CreateCompatibleBitmap(reference, w, h);
    m.previous_bitmap = SelectObject(m.dc, m.bitmap);
    // Shifting the origin by the margin lets the map take play-area coordinates directly: point
    // (-500, -500) lands on bitmap pixel (0, 0).
    SetWindowOrgEx(m.dc, -kFlightMargin, -kFlightMargin, nullptr);
}
