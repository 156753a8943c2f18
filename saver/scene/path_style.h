// Path styles: the thin path is the flight's centre points alone; the fuzzy
// style scatters fainter points around each one, the tubular style puts a
// shaded ring around it lit from the side of the stars' pull. Whatever a
// style adds while flying is also recorded in black, so that the finished
// path can be erased by playing its recordings back.
#pragma once

#include "platform/types.h"

#include <cstdint>
#include <vector>

// A path pixel as the flight plotted it.
struct PathPixel {
    int32_t x = 0, y = 0;
    double speed = 0;
    double ax = 0, ay = 0;     // the stars' pull at this sub-step
    COLORREF colour = 0;       // the colour the centre point was drawn in
    bool highlighted = false;  // a pass near a star
    bool outside_area = false; // beyond the play area (on a wide screen; a replay: unzoomed only)
};

enum class PathStyleKind { Thin, Fuzzy, Tube };

// A centre point of a tubular path as it was drawn.
struct CentrePoint {
    int32_t x = 0, y = 0;
    COLORREF colour = 0;
};

struct PathStyle {
    // The centre line of the tubular orbit in flight. Later rings cover
    // earlier centre points, so erasing the rings alone would take most of
    // the line with them; it is drawn again after the rings are erased.
    std::vector<CentrePoint> centre_line;
};

struct Scene;
struct Settings;
struct Simulation;

// The style the settings ask for; fuzzy wins should both be set.
PathStyleKind path_style(const Settings& settings);

// Three points scattered around (x, y) in the shaded colours of speed,
// speed / 2 and speed / 3, each also written in black to the recording
// when one is given.
void fuzzy_points_shaded(Scene& sc, Simulation& sim, int32_t x, int32_t y, double speed, HDC recording);
// The same three points in one colour, on the given device.
void fuzzy_points_plain(Simulation& sim, HDC hdc, COLORREF colour, int32_t x, int32_t y, HDC recording);
// The eight points around the 2 x 2 block at (x, y), shaded by the
// direction of the pull (ax, ay); on the screen only.
void tube_ring_shaded(Scene& sc, const Simulation& sim, int32_t x, int32_t y, double speed, double ax, double ay);
// The eight ring points in one colour on the given device (the screen, or
// the style recording with black).
void tube_ring_plain(HDC hdc, COLORREF colour, int32_t x, int32_t y);
// The ring sector lit by a pull: 0 to 15, counter-clockwise on the screen
// from the positive x axis.
int32_t pull_sector(double ax, double ay);

// The style's points around a pixel of the orbit in flight, drawn on the
// screen and recorded in black into the style recording.
void draw_path_style(Scene& sc, Simulation& sim, const PathPixel& pixel);
// The style's points around a replayed pixel: nothing is recorded.
void draw_replay_path_style(Scene& sc, Simulation& sim, const PathPixel& pixel);

// Plays a recording onto the screen with every pixel in black.
void erase_recording(Scene& sc, HENHMETAFILE recording);
// Erases a finished orbit before the next launch: the path unless the style
// is tubular (its centre line stays until the next constellation), and
// whatever the style added.
void erase_path_recordings(Scene& sc, const Settings& settings, HENHMETAFILE path, HENHMETAFILE style);
// A new orbit starts its style recording: the last centre line is kept no more.
void forget_tube_centre_line(Scene& sc);
