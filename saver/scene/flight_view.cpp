/*
 * Turns each sub-step of the orbit in flight into a path pixel and plots it in its speed colour,
 * or the near-pass highlight, before the path style adds its points. Pixels beyond the play area
 * are drawn only on a wide screen, flagged as outside. Nothing is plotted while only a trail is
 * shown.
 */
#include "saver/scene/flight_view.h"

#include "platform/gdi.h"
#include "saver/scene/scene.h"
#include "saver/sim/flight.h"

#include <cmath>

namespace {

// Half-open: the right and bottom edges lie outside.
bool inside(const RECT& r, int32_t px, int32_t py) {
    return px >= r.left && py >= r.top && px < r.right && py < r.bottom;
}

void plot_on_screen(Scene& sc, Simulation& sim, PathPixel p, COLORREF colour, bool highlighted, bool outside_area) {
    p.colour = colour;
    p.highlighted = highlighted;
    p.outside_area = outside_area;
    // The flags are set first so the style shades and records with them.
    SetPixel(sc.screen.dc, p.x, p.y, colour);
    draw_path_style(sc, sim, p);
}

}  // namespace

PathPixel path_pixel_of(const Simulation& sim, const SubStep& step) {
    const Comet& c = sim.comet;
    PathPixel p;
    p.x = step.px;
    p.y = step.py;
    // The speed comes from the comet's current velocity, not from the sub-step.
    p.speed = std::sqrt(c.vx * c.vx + c.vy * c.vy);
    p.ax = step.pull.ax;
    p.ay = step.pull.ay;
    return p;
}

void draw_flying_pixel(Scene& sc, Simulation& sim, const SubStep& step) {
    const Comet& c = sim.comet;
    const PathPixel p = path_pixel_of(sim, step);
    const COLORREF colour = speed_colour(c, p.speed);
    const bool shown = sim.settings.only_show_a_trail == 0;
    if (!inside(sim.play_area, p.x, p.y)) {
        if (shown && sc.screen.wide_screen) plot_on_screen(sc, sim, p, colour, false, true);
    } else if (shown) {
        if (c.near_flag) plot_on_screen(sc, sim, p, near_highlight_colour(c), true, false);
        else plot_on_screen(sc, sim, p, colour, false, false);
    }
    // This runs even when nothing was plotted, so the off-screen marker keeps following the comet.
    update_marker(sc, sim, p.x, p.y);
}
