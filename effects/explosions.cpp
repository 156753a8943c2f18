/*
 * Keeps a doubly linked list of explosions, newest at the head, in g_explosions along with the
 * palette they draw with. SetupExplosionPalette builds seven 32-entry colour bands, loads them
 * into the DC and switches it to XOR. AddStar then launches particles evenly spaced around a
 * circle. Each animate_explosions call advances every explosion by up to five frames, erasing each
 * particle's last pixel and drawing the new one, until an explosion's frames run out and it is
 * erased and freed. clear_explosions erases what is left and restores the drawing mode,
 * release_explosion_palette deletes the palette, and reset_explosions drops everything without
 * touching the screen.
 */
#include "effects/explosions.h"

#include "platform/random.h"
#include "records/log.h"

#include <cmath>
#include <new>

Explosions g_explosions;

namespace {

constexpr double kPi = 3.14159265358;
constexpr int kPaletteEntries = 256;
// Scales the square root of an entry's place in its band to a brightness: entry 31 gives
// trunc(5.568 × 45.8) = 255, entry 4 gives 91, and entry 0 stays black.
constexpr double kBrightnessPerRootStep = 45.8;
// A particle ends its flight at six times its launch velocity away from the centre.
constexpr double kSpreadFactor = 6.0;
constexpr int kExplodingSizeClasses = 6;
// Indexed by size class 0 to 5; classes outside the table get no particles.
constexpr int32_t kParticlesBySizeClass[kExplodingSizeClasses] = {20, 36, 52, 68, 84, 148};

// Our layer keeps no error code for failed drawing calls.
unsigned long last_system_error() { return 0; }

// Which channels of each band light up (red, green, blue), in the order of
// the star colours.
constexpr bool kBandChannels[kExplosionBands][3] = {
    {true, true, true},    // white
    {false, true, false},  // green
    {true, true, false},   // yellow
    {false, true, true},   // cyan
    {true, false, true},   // magenta
    {true, false, false},  // red
    {false, false, true},  // blue
};

void fill_explosion_palette(LOGPALETTE* lp) {
    // 0x300 is the version LOGPALETTE expects. All 256 entries are zeroed first, so the 32 entries
    // after the seven bands (224 to 255) stay black.
    lp->palVersion = 0x300;
    lp->palNumEntries = kPaletteEntries;
    for (PALETTEENTRY& e : lp->palPalEntry) e = PALETTEENTRY();
    for (int band = 0; band < kExplosionBands; ++band) {
        for (int j = 0; j < kExplosionBandSize; ++j) {
            lp->palPalEntry[band * kExplosionBandSize + j] = explosion_palette_entry(band, j);
        }
    }
}

void free_palette_memory() {
    delete g_explosions.lpExplodePaletteMem;
    g_explosions.lpExplodePaletteMem = nullptr;
}

void restore_drawing_mode(HDC hdc) {
    // 0 means SetupExplosionPalette never switched the mode, so there is nothing to put back;
    // clearing it afterwards makes a second call do nothing.
    if (g_explosions.previous_rop2 == 0) return;
    SetROP2(hdc, g_explosions.previous_rop2);
    g_explosions.previous_rop2 = 0;
}

// A pixel drawn twice with the same index vanishes: XOR.
void xor_particle(HDC hdc, int x, int y, uint16_t index) { SetPixel(hdc, x, y, PALETTEINDEX(index)); }

// The index darkens from the band's brightest entry at the start to its
// darkest at the end.
uint16_t particle_index(const Explosion& e) {
    // Scales the frame to 0..32 over the explosion's length and rounds. With 64 frames, frame 10
    // gives 10 / 2 + 0.5 → 5, so index base + 26; frame 62 gives 31.5 → 31, the band's darkest
    // entry. The clamps keep the result within the band.
    double g = std::trunc(e.frame / (e.frames / 32.0) + 0.5);
    if (g > kExplosionBandSize - 1) g = kExplosionBandSize - 1;
    if (g < 0) g = 0;
    return static_cast<uint16_t>(e.palette_base + kExplosionBandSize - 1 - static_cast<int>(g));
}

void draw_frame(HDC hdc, Explosion* e) {
    const uint16_t index = particle_index(*e);
    for (int i = 0; i < e->count; ++i) {
        ExplosionParticle& p = e->particles[i];
        // Positions are recomputed from the centre each frame rather than accumulated, so they
        // land on centre + 6 × velocity × frame / frames without drift.
        p.x = e->centre_x + p.vx * kSpreadFactor * e->frame / e->frames;
        p.y = e->centre_y + p.vy * kSpreadFactor * e->frame / e->frames;
        const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
        const bool first = e->frame == 0;
        // A pixel already on screen at the same place with the same index is left alone, since
        // XORing it away and back would cost two draws for nothing.
        if (!first && x == p.drawn_x && y == p.drawn_y && index == p.drawn_index) continue;
        // From the second frame on, the old pixel is XORed off before the new one is drawn; on
        // frame 0 nothing has been drawn yet.
        if (!first) xor_particle(hdc, p.drawn_x, p.drawn_y, p.drawn_index);
        xor_particle(hdc, x, y, index);
        p.drawn_x = x;
        p.drawn_y = y;
        p.drawn_index = index;
    }
}

void unlink(Explosion* e) {
    // With no predecessor the explosion is the head, so the head moves on to its successor.
    if (e->previous) e->previous->next = e->next;
    else g_explosions.head = e->next;
    if (e->next) e->next->previous = e->previous;
}

void free_explosion(Explosion* e) {
    delete[] e->particles;
    delete e;
}

// Erases what the explosion has on the screen (nothing before its first
// frame), unlinks and frees it; returns the next one.
Explosion* remove_explosion(HDC hdc, Explosion* e) {
    // frame counts the draws done, so an explosion that was added but never animated has nothing
    // on screen to erase.
    if (e->frame > 0) {
        for (int i = 0; i < e->count; ++i) {
            const ExplosionParticle& p = e->particles[i];
            xor_particle(hdc, p.drawn_x, p.drawn_y, p.drawn_index);
        }
    }
    // The successor is read before the node is freed, so the caller can keep walking the list.
    Explosion* next = e->next;
    unlink(e);
    free_explosion(e);
    return next;
}

void launch_particles(Explosion* e, int size_class) {
    // Integer arithmetic: class 0 gives 2000, and class 5 gives 5 × 40 / 5 × 1000 + 2000 = 42000.
    // Speeds therefore run from 0 up to just under 42, in steps of 0.001.
    const int speed_range = size_class * 40 / 5 * 1000 + 2000;
    for (int j = 0; j < e->count; ++j) {
        ExplosionParticle& p = e->particles[j];
        p.x = e->centre_x;
        p.y = e->centre_y;
        const double speed = static_cast<double>(random_next() % speed_range) / 1000;
        // Directions are evenly spaced around the circle and only the speeds are random: 20
        // particles sit 18 degrees apart.
        const double direction = j * 2 * kPi / e->count;
        p.vx = std::cos(direction) * speed;
        p.vy = std::sin(direction) * speed;
    }
}

}  // namespace

PALETTEENTRY explosion_palette_entry(int band, int j) {
    const uint8_t v = static_cast<uint8_t>(std::trunc(std::sqrt(static_cast<double>(j)) * kBrightnessPerRootStep));
    const bool* lit = kBandChannels[band];
    PALETTEENTRY e;
    e.peRed = lit[0] ? v : 0;
    e.peGreen = lit[1] ? v : 0;
    e.peBlue = lit[2] ? v : 0;
    return e;
}

int LoadPalette(HDC hdc, const LOGPALETTE* palette) {
    HPALETTE pal = CreatePalette(palette);
    if (!pal) {
        zarvi_log("LoadPalette: Couldn't create hPal: Error %lu\n", last_system_error());
        return 0;
    }
    if (!SelectPalette(hdc, pal, 0)) {
        zarvi_log("LoadPalette: Couldn't SelectPalette: Error %lu\n", last_system_error());
        DeleteObject(pal);
        return 0;
    }
    // The palette of an earlier setup is out of the DC now.
    if (g_explosions.hPal) DeleteObject(g_explosions.hPal);
    g_explosions.hPal = pal;
    // Unrealizing before RealizePalette makes the palette be mapped into the system palette
    // afresh.
    if (!UnrealizeObject(pal)) {
        zarvi_log("LoadPalette: Couldn't UnrealizeObject: Error %lu\n", last_system_error());
        return 0;
    }
    if (RealizePalette(hdc) == GDI_ERROR) {
        zarvi_log("LoadPalette: Couldn't RealizePalette: Error %lu\n", last_system_error());
        return 0;
    }
    return 1;
}

int SetupExplosionPalette(HDC hdc) {
    free_palette_memory();
    g_explosions.lpExplodePaletteMem = new (std::nothrow) LOGPALETTE;
    if (!g_explosions.lpExplodePaletteMem) {
        zarvi_log("SetupExplosionPalette: Allocating lpExplodePaletteMem failed.\n");
        return 0;
    }
    fill_explosion_palette(g_explosions.lpExplodePaletteMem);
    LoadPalette(hdc, g_explosions.lpExplodePaletteMem);
    // Every SetPixel from here on XORs its colour into the screen, which is what lets each
    // particle erase itself.
    const int previous = SetROP2(hdc, R2_XORPEN);
    // Only the mode from before the first setup is kept. On a repeated setup SetROP2 returns XOR
    // itself, which must not overwrite the mode that clear_explosions restores.
    if (g_explosions.previous_rop2 == 0) g_explosions.previous_rop2 = previous;
    return 1;
}

int32_t explosion_particle_count(int size_class) {
    if (size_class < 0 || size_class >= kExplodingSizeClasses) return 0;
    return kParticlesBySizeClass[size_class];
}

void AddStar(int size_class, int x, int y, int frames, int band) {
    const int32_t count = explosion_particle_count(size_class);
    if (count == 0) return;  // heavy stars do not explode
    Explosion* e = new (std::nothrow) Explosion;
    if (!e) {
        zarvi_log("AddStar: Allocating NewStar failed.\n");
        return;
    }
    // The particle array and the explosion are separate allocations, so a failure of the second
    // frees the first.
    e->particles = new (std::nothrow) ExplosionParticle[count];
    if (!e->particles) {
        zarvi_log("AddStar: Allocating NewStar->Particle failed.\n");
        delete e;
        return;
    }
    e->count = count;
    // Band b uses palette entries 32b to 32b + 31, in the order of kBandChannels.
    e->palette_base = band * kExplosionBandSize;
    e->centre_x = x;
    e->centre_y = y;
    e->frames = frames > 0 ? frames : 1;  // a non-positive length would never end
    launch_particles(e, size_class);
    // Pushed at the head, so the list runs newest first; the new node's previous stays null.
    e->next = g_explosions.head;
    if (e->next) e->next->previous = e;
    g_explosions.head = e;
}

int animate_explosions(HDC hdc) {
    // Up to five frames per call, stopping early once no explosion remains.
    for (int step = 0; step < kFramesPerExplosionStep && g_explosions.head; ++step) {
        Explosion* e = g_explosions.head;
        while (e) {
            draw_frame(hdc, e);
            e->frame += 1;
            // The last frame is drawn and then the explosion is erased at once, so nothing of it
            // stays on the screen.
            e = e->frame >= e->frames ? remove_explosion(hdc, e) : e->next;
        }
    }
    return g_explosions.head ? 1 : 0;
}

void clear_explosions(HDC hdc) {
    // Only the LOGPALETTE memory is freed here; the palette object in the DC stays until
    // release_explosion_palette.
    free_palette_memory();
    while (g_explosions.head) remove_explosion(hdc, g_explosions.head);
    restore_drawing_mode(hdc);
}

void release_explosion_palette(HDC hdc) {
    if (!g_explosions.hPal) return;
    // The stock palette is selected first, so hPal is no longer in the DC when it is deleted.
    SelectPalette(hdc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0);
    DeleteObject(g_explosions.hPal);
    g_explosions.hPal = nullptr;
}

void reset_explosions() {
    while (g_explosions.head) {
        Explosion* e = g_explosions.head;
        // Unlinked and freed without erasing, since no DC is at hand.
        unlink(e);
        free_explosion(e);
    }
    free_palette_memory();
    // Resetting to a default Explosions also clears hPal and previous_rop2.
    g_explosions = Explosions();
}
