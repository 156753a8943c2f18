/*
 * Tests the exploding-star effect on a 200 by 150 in-memory surface. SetupExplosionPalette builds
 * a 256-entry palette, selects it into the DC and turns on XOR drawing. AddStar queues an
 * explosion in the global g_explosions list, and animate_explosions draws frames, returning
 * nonzero while explosions remain. clear_explosions erases whatever is still shown and frees the
 * palette memory. Because every pixel is drawn with XOR, drawing it a second time restores it, so
 * several tests check that the surface comes back unchanged. Each test starts and ends with
 * reset_explosions so that no list carries over into the next.
 */
#include "effects/explosions.h"
#include "platform/gdi.h"
#include "platform/random.h"
#include "records/log.h"
#include "support/test_env.h"

#include <cmath>
#include <string>

namespace {

class ExplosionTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        reset_explosions();
        surface = Surface(200, 150, 0);
        // A busy background: the explosion must give every pixel back.
        for (int y = 0; y < surface.height; ++y) {
            // The colours change with x and y, so any pixel an explosion leaves altered differs
            // from its neighbours.
            for (int x = 0; x < surface.width; ++x) surface.at(x, y) = RGB(x * 7, y * 13, (x ^ y) & 0xFF);
        }
        dc = CreateSurfaceDC(&surface);
    }
    void TearDown() override {
        reset_explosions();
        PlatformTest::TearDown();
    }

    // Runs the explosions out the way the change-over does.
    void run_out() {
        int calls = 0;
        while (animate_explosions(dc) && calls < 10000) ++calls;
        ASSERT_LT(calls, 10000) << "the explosions never ended";
    }

    Surface surface;
    HDC dc = nullptr;
};

TEST_F(ExplosionTest, PaletteHasSevenBandsInTheStarHues) {
    ASSERT_EQ(SetupExplosionPalette(dc), 1);
    // Entries run in bands of 32. Band 0 ramps from black to white, and bands 1 to 6 ramp toward
    // green, yellow, cyan, magenta, red and blue, as the sampled cases show. The last 32 entries
    // stay black.
    const LOGPALETTE* lp = g_explosions.lpExplodePaletteMem;
    ASSERT_NE(lp, nullptr);
    EXPECT_EQ(lp->palVersion, 0x300);
    EXPECT_EQ(lp->palNumEntries, 256);
    struct Case {
        int entry;
        COLORREF colour;
    };
    const Case cases[] = {
        {0, RGB(0, 0, 0)},          {1, RGB(45, 45, 45)},       {4, RGB(91, 91, 91)},
        {31, RGB(255, 255, 255)},   {32 + 9, RGB(0, 137, 0)},   {64 + 31, RGB(255, 255, 0)},
        {96 + 16, RGB(0, 183, 183)}, {128 + 31, RGB(255, 0, 255)}, {160 + 2, RGB(64, 0, 0)},
        {192 + 31, RGB(0, 0, 255)}, {224, RGB(0, 0, 0)},        {255, RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        const PALETTEENTRY& e = lp->palPalEntry[c.entry];
        EXPECT_EQ(RGB(e.peRed, e.peGreen, e.peBlue), c.colour) << "entry " << c.entry;
        // The palette is in the DC: palette indexes draw in these colours.
        EXPECT_EQ(ResolveColour(dc, PALETTEINDEX(c.entry)), c.colour) << "entry " << c.entry;
    }
    // Setup leaves the DC in XOR mode, and clearing must restore copy mode as well as free the
    // palette memory.
    EXPECT_EQ(GetROP2(dc), R2_XORPEN);
    clear_explosions(dc);
    EXPECT_EQ(g_explosions.lpExplodePaletteMem, nullptr);
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    release_explosion_palette(dc);
    EXPECT_EQ(g_explosions.hPal, nullptr);
}

// Draws of the one generator between two of its states.
int draws_between(uint32_t from, uint32_t to) {
    // This relies on seeding setting the state to the given value. Counting next calls until the
    // state equals to then gives the number of draws made in between; 1000 comes back if to is
    // never reached.
    random_seed(from);
    int n = 0;
    while (random_state() != to && n < 1000) {
        random_next();
        ++n;
    }
    return n;
}

TEST_F(ExplosionTest, ParticlesBySizeClassAndOneRandomDrawEach) {
    // Classes 0 to 4 give 20 plus 16 per class, class 5 jumps to 148, and class 6 and above add no
    // explosion and draw nothing.
    const struct {
        int size_class, particles;
    } cases[] = {{0, 20}, {1, 36}, {2, 52}, {3, 68}, {4, 84}, {5, 148}, {6, 0}, {7, 0}, {231, 0}};
    for (const auto& c : cases) {
        const uint32_t before = random_state();
        AddStar(c.size_class, 50, 50, 40, 1);
        const uint32_t after = random_state();
        EXPECT_EQ(draws_between(before, after), c.particles) << "size class " << c.size_class;
        if (c.particles == 0) {
            EXPECT_EQ(g_explosions.head, nullptr);
        } else {
            ASSERT_NE(g_explosions.head, nullptr);
            EXPECT_EQ(g_explosions.head->count, c.particles);
            // Band 1 starts at palette entry 32.
            EXPECT_EQ(g_explosions.head->palette_base, 32);
        }
        // Emptying the list lets the next case find only its own star at head.
        reset_explosions();
    }
}

// Particle j of c flies out at j x 2 pi / c with a speed of
// (rand mod (8000 x size class + 2000)) / 1000.
TEST_F(ExplosionTest, ParticlesFanOutEvenlyAtRandomSpeeds) {
    // The speed ranges follow 8000 x class + 2000. Class 2 gives 18000, for example, so its speeds
    // run from 0 up to just under 18.
    const struct {
        int size_class, band, speed_range;
    } cases[] = {{0, 0, 2000}, {2, 3, 18000}, {5, 6, 42000}};
    for (const auto& c : cases) {
        random_seed(7);
        AddStar(c.size_class, 50, 60, 40, c.band);
        const Explosion* e = g_explosions.head;
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->palette_base, 32 * c.band);
        EXPECT_EQ(e->centre_x, 50);
        EXPECT_EQ(e->centre_y, 60);
        EXPECT_EQ(e->frames, 40);
        EXPECT_EQ(e->frame, 0);
        // Reseeding with 7 replays the draws AddStar made, one per particle and in order.
        random_seed(7);
        for (int j = 0; j < e->count; ++j) {
            const double speed = static_cast<double>(random_next() % c.speed_range) / 1000;
            const double direction = j * 2 * 3.14159265358 / e->count;
            const ExplosionParticle& p = e->particles[j];
            // The exact double comparison needs the same pi constant and the same order of
            // operations as the code under test.
            EXPECT_EQ(p.vx, std::cos(direction) * speed) << "class " << c.size_class << " particle " << j;
            EXPECT_EQ(p.vy, std::sin(direction) * speed) << "class " << c.size_class << " particle " << j;
            EXPECT_EQ(p.x, 50);
            EXPECT_EQ(p.y, 60);
        }
        // One call draws frames 0 to 4; frame f puts a particle at
        // centre + v x 6 x f / frames.
        ASSERT_EQ(SetupExplosionPalette(dc), 1);
        ASSERT_EQ(animate_explosions(dc), 1);
        for (int j = 0; j < e->count; ++j) {
            const ExplosionParticle& p = e->particles[j];
            // With 40 frames and frame 4 drawn last, a particle sits 6 x 4 / 40 = 0.6 of its
            // velocity away from the centre.
            EXPECT_EQ(p.x, 50 + p.vx * 6 * 4 / 40) << "particle " << j;
            EXPECT_EQ(p.y, 60 + p.vy * 6 * 4 / 40) << "particle " << j;
            // The drawn position is the float position truncated by the int cast.
            EXPECT_EQ(p.drawn_x, static_cast<int>(p.x));
            EXPECT_EQ(p.drawn_y, static_cast<int>(p.y));
        }
        clear_explosions(dc);
    }
}

// Whatever the length, an explosion ends, and every pixel it drew is gone.
TEST_F(ExplosionTest, RunningOutLeavesEveryPixelAsItWas) {
    const Surface before = surface;
    // Zero and negative lengths must still end within the call cap and leave the surface restored.
    for (int frames : {100, 31, 7, 1, 0, -5}) {
        ASSERT_EQ(SetupExplosionPalette(dc), 1);
        // Seven stars, one in each band 0 to 6, with size classes 0 to 5 and then 0 again.
        for (int i = 0; i < 7; ++i) AddStar(i % 6, 60 + 12 * i, 70 + (i % 3) * 5, frames, i);
        ASSERT_NE(g_explosions.head, nullptr);
        run_out();
        clear_explosions(dc);
        EXPECT_EQ(surface.pixels, before.pixels) << "frames " << frames;
    }
}

TEST_F(ExplosionTest, ClearingHalfWayErasesWhatIsShown) {
    const Surface before = surface;
    ASSERT_EQ(SetupExplosionPalette(dc), 1);
    AddStar(5, 100, 75, 100, 4);
    AddStar(3, 104, 78, 100, 6);
    for (int i = 0; i < 6; ++i) ASSERT_EQ(animate_explosions(dc), 1);
    // After six calls the explosions must have changed some pixels, or the restore check below
    // would prove nothing.
    EXPECT_NE(surface.pixels, before.pixels);
    clear_explosions(dc);
    EXPECT_EQ(g_explosions.head, nullptr);
    EXPECT_EQ(surface.pixels, before.pixels);
}

TEST_F(ExplosionTest, ParticlesDarkenAsTheySpreadOut) {
    surface = Surface(200, 150, 0);
    ASSERT_EQ(SetupExplosionPalette(dc), 1);
    // On a black surface an XOR-drawn pixel takes the drawn entry's colour, so any pixel left
    // behind shows as non-black at the end.
    AddStar(5, 100, 75, 10, 5);
    ASSERT_EQ(animate_explosions(dc), 1);  // frames 0 to 4 of 10
    const Explosion* e = g_explosions.head;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->frame, 5);
    double farthest = 0;
    for (int i = 0; i < e->count; ++i) {
        const ExplosionParticle& p = e->particles[i];
        farthest = std::max(farthest, std::hypot(p.x - 100, p.y - 75));
        // frame 4 of 10: g = trunc(4 / 0.3125 + 0.5) = 13, index 160 + 31 - 13
        EXPECT_EQ(p.drawn_index, 160 + 18);
    }
    // By frame 4 the particles have spread more than 10 pixels from the centre, while their index
    // has fallen 13 steps from the band's brightest entry, 191.
    EXPECT_GT(farthest, 10.0);
    run_out();
    EXPECT_EQ(surface.pixels, Surface(200, 150, 0).pixels);
}

TEST_F(ExplosionTest, PaletteFailuresAreLogged) {
    ASSERT_EQ(LoadPalette(nullptr, nullptr), 0);
    LOGPALETTE lp;
    lp.palNumEntries = 256;
    // Together the two failing calls must log both the creation message and the selection message.
    ASSERT_EQ(LoadPalette(nullptr, &lp), 0);
    const std::string log = read_file(log_file_path());
    EXPECT_NE(log.find("> LoadPalette: Couldn't create hPal: Error 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("> LoadPalette: Couldn't SelectPalette: Error 0\n"), std::string::npos) << log;
}

}  // namespace
