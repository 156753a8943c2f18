// The fixed parts of the picture: the play area on the screen, the star
// pictures, the background starfield and its twinkle.
#pragma once

#include "platform/types.h"
#include "records/formats.h"

// Draws one star in its picture and colour; colour 0 erases it.
void draw_star(const StarRecord& star, COLORREF colour);
// Scatters and plots the background starfield.
void draw_starfield();
// Re-plots the next background point (the twinkle), cycling through them.
void twinkle_starfield();
// Restores the viewport origin that centres the play area.
void reset_viewport();
// Registers the star pictures (bitmap resources 192 to 197) and the other
// bitmaps the saver loads.
void register_saver_bitmaps();
