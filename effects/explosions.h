// Explosions: stars blown apart into particles that fly out and fade
// through a palette band of their star's hue. Everything is drawn with XOR,
// so whatever lies underneath survives once an explosion has run out.
#pragma once

#include "platform/gdi.h"
#include "platform/types.h"

#include <cstdint>

constexpr int kExplosionBands = 7;
constexpr int kExplosionBandSize = 32;
constexpr int kFramesPerExplosionStep = 5;

struct ExplosionParticle {
    double x = 0, y = 0;    // current position
    double vx = 0, vy = 0;  // velocity at full scale
    int32_t drawn_x = 0, drawn_y = 0;
    uint16_t drawn_index = 0;  // palette index of the pixel on the screen
};

struct Explosion {
    ExplosionParticle* particles = nullptr;
    int32_t count = 0;
    int32_t palette_base = 0;  // band x 32
    int32_t centre_x = 0, centre_y = 0;
    int32_t frame = 0;   // frames done
    int32_t frames = 0;  // length of the explosion
    Explosion* previous = nullptr;
    Explosion* next = nullptr;
};

// Process-wide: the live explosions (newest first) and the palette they
// draw with.
struct Explosions {
    Explosion* head = nullptr;
    LOGPALETTE* lpExplodePaletteMem = nullptr;
    HPALETTE hPal = nullptr;
    int previous_rop2 = 0;  // 0: the drawing mode was not switched to XOR
};

extern Explosions g_explosions;

// Fills the palette memory with the seven bands and selects the palette into
// the DC, which is switched to XOR. Returns 0 when the memory is not there.
int SetupExplosionPalette(HDC hdc);
// Creates the palette from the given entries, selects and realizes it.
int LoadPalette(HDC hdc, const LOGPALETTE* palette);
// The colour of palette entry 32 x band + j.
PALETTEENTRY explosion_palette_entry(int band, int j);
// Particles of an explosion of a star of the given size class (0: none).
int32_t explosion_particle_count(int size_class);
// Starts one explosion at (x, y) in the given colour band.
void AddStar(int size_class, int x, int y, int frames, int band);
// Advances every explosion by five frames; 1 while any remains.
int animate_explosions(HDC hdc);
// Erases and frees every explosion and the palette memory, and puts back the
// drawing mode that was in use before the explosions.
void clear_explosions(HDC hdc);
// Takes the palette out of the DC and deletes it (end of the run).
void release_explosion_palette(HDC hdc);
// Forgets everything without drawing (tests).
void reset_explosions();
