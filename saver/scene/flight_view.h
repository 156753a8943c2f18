// How the orbit in flight shows on the screen: each new pixel of its path
// in its speed colour (or the near-pass highlight), the path style's
// points around it, and the off-screen marker.
#pragma once

#include "saver/scene/path_style.h"

struct Scene;
struct Simulation;
struct SubStep;

// The path pixel a sub-step moved onto, at the comet's speed.
PathPixel path_pixel_of(const Simulation& sim, const SubStep& step);
// Draws the pixel a sub-step of the orbit in flight moved onto.
void draw_flying_pixel(Scene& sc, Simulation& sim, const SubStep& step);
