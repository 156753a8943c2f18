// The animated change from one constellation to the next: the stars of the
// old constellation make way for the new ones in one of six styles, one
// frame per frame of the display, and the animation gives way at once to
// waiting keyboard or mouse input and to the end of the run.
#pragma once

#include "platform/types.h"
#include "records/formats.h"
#include "saver/config/settings.h"

#include <cstdint>

struct Constellation;
struct Scene;
struct Simulation;

enum ChangeStyle : int32_t {
    kSlideChange = 0,       // old stars slide out sideways, new ones slide in
    kGlideChange = 1,       // each star glides to its new place and mass
    kSpiralChange = 2,      // as the glide, turning about the centre
    kShrinkGrowChange = 3,  // old stars shrink into the centre, new ones grow out
    kExplodeChange = 4,     // old stars explode, then the new ones appear
    kBounceChange = 5,      // stars fall, bounce and rise into their new places
    kChangeStyles = 6,
};

// A star on the move: where it starts and ends (position and mass) and how
// it stands on the screen now.
struct MovingStar {
    StarRecord from, to;
    COLORREF colour = 0;
    StarRecord drawn;
    bool shown = false;
};

constexpr int kMaxMovingStars = 2 * kMaxStars;

struct ChangeOver {
    MovingStar movers[kMaxMovingStars];
    int32_t mover_count = 0;
    int32_t frames_shown = 0;        // frames drawn by the last change-over
    bool stopped_by_input = false;   // the last change-over gave way to input
    int saved_dc = 0;                // the screen DC's state while animating
    int32_t ground_line = 600;       // where the bouncing stars bounce
};

// Picks a style at random and plays it from the kept old stars to the new
// constellation; the bouncing stars bounce above the text band.
void play_change_over(Scene& sc, Simulation& sim, int32_t text_band);
void play_change_style(Scene& sc, Simulation& sim, int32_t style);

// ---- what the styles share ----

// Keyboard or mouse input waits for the saver window.
bool input_waiting(const Scene& sc);
// True when the change-over must give way: to waiting input (it is then
// `stopped_by_input`) or to the end of the run (WM_CLOSE or WM_QUIT waits).
bool change_over_must_stop(Scene& sc);
// Counts a finished frame and waits for its turn on the display.
void frame_shown(Scene& sc);
// Clipping and opaque pictures for the time of an animation.
void begin_animation(Scene& sc, const Simulation& sim);
// Erases what the animation left on the screen and puts back the frame.
void end_animation(Scene& sc, const Simulation& sim);
// Starts a mover list.
void clear_movers(ChangeOver& co);
MovingStar* add_mover(ChangeOver& co, const StarRecord& from, const StarRecord& to, COLORREF colour);
// A star at an interpolated place and mass.
StarRecord star_at(int x, int y, double mass);
// Where a mover of a moving style (slide, glide, spiral, shrink and grow)
// stands at a progress from 0 to 1, and how it is drawn there.
StarRecord mover_place(int32_t style, const MovingStar& m, double progress, const RECT& play_area);
// Takes a mover off the screen, and puts it at its new state.
void erase_mover(Scene& sc, const Simulation& sim, MovingStar* m);
void show_mover(Scene& sc, const Simulation& sim, MovingStar* m, const StarRecord& now);
// Pairs old star i with new star i for styles that carry a star from its
// old to its new place; heavy stars take no part.
void add_paired_movers(ChangeOver& co, const Constellation& c, const StarRecord* old_stars, int32_t old_count);

// The line the bouncing stars bounce on: fixed under the full-size play
// area, whatever the screen, above the text band.
int32_t bounce_ground_line(int32_t text_band);

// Change style 5: the old stars fall to the ground line and bounce up into
// their new places.
void bouncing_change(Scene& sc, Simulation& sim, const StarRecord* old_stars, int32_t old_count, int32_t frames);
// Frames of the bouncing change: more stars bounce longer; never beyond int.
int bounce_frame_count(int32_t star_count, int32_t frames_setting);
