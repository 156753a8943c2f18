/*
 * Tests scene drawing: star pictures loaded from resources, tinted and opaque star drawing,
 * erasing, heavy and preview stars, zoomed replay stars, viewport reset, and the background
 * starfield and its twinkle. The constellation change-over is covered too: every style leaves no
 * trace, stops on waiting input or the end of the run, and follows the bounce timing, ground line
 * and shrink-grow rules. SceneTest opens a saver window but never dispatches messages, so only the
 * test's own calls draw. at() reads through the DC in play-area coordinates; screen() gives the
 * raw surface in device pixels.
 */
#include "effects/explosions.h"
#include "platform/gdi.h"
#include "platform/host.h"
#include "platform/png.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "saver/scene/changeover.h"
#include "saver/sim/constellation.h"
#include "saver/app/saver.h"
#include "saver/scene/scene.h"
#include "saver/config/settings.h"
#include "saver/app/orbit.h"
#include "support/test_env.h"
#include "saver_fixture.h"

#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

// Widths and heights of the star pictures for size classes 0 to 5, used both to check the bitmaps
// and to bound the box an erase blanks.
constexpr int kPictureWidths[6] = {10, 8, 11, 15, 16, 19};
constexpr int kPictureHeights[6] = {10, 8, 10, 14, 16, 19};

// A saver window whose scene the test paints itself: the queued first
// repaint is never dispatched, so nothing else draws.
class SceneTest : public PlatformTest, public SaverParts {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        reset_explosions();
        fChildPreview = 0;
        register_saver_bitmaps();
        // With tournament mode off, no standings band is taken from the play area unless a test
        // asks for one.
        reg_set_dword(kSettingsKey, "Tournament Mode", 0);
    }
    void TearDown() override {
        // Only tests that called open leave a window to destroy.
        if (hwnd) DestroyWindow(hwnd);
        reset_explosions();
        PlatformTest::TearDown();
    }

    void open(int width, int height, int32_t stars = 20, int32_t animation_speed = 12) {
        // The settings are written before the window is created so that startup reads them. The
        // random seed is set afterwards, so draws made after open repeat from run to run.
        reg_set_dword(kSettingsKey, "Number of Stars", static_cast<DWORD>(stars));
        reg_set_dword(kSettingsKey, "Animation Speed", static_cast<DWORD>(animation_speed));
        WindowDesc d;
        d.proc = ScreenSaverProc;
        d.user_data = &saver;
        d.mode = WindowMode::Windowed;
        d.width = width;
        d.height = height;
        hwnd = CreateWindowFromDesc(d);
        ASSERT_NE(hwnd, nullptr);
        random_seed(1);
    }

    Surface& screen() { return *GetDCSurface(scene.screen.dc); }
    void make_constellation() { ::make_constellation(scene, sim, bottom_text_band_height(saver)); }
    void paint_scene() { ::paint_scene(saver); }
    // Pixels in play-area coordinates.
    COLORREF at(int x, int y) { return GetPixel(scene.screen.dc, x, y); }
    // The rectangle is the play area in play-area coordinates, so on a wide screen the fill lands
    // at the centred offset.
    void fill_play_area(COLORREF colour) {
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(scene.screen.dc, &sim.play_area, brush);
        DeleteObject(brush);
    }
    int count_pixels(COLORREF colour) {
        int n = 0;
        for (uint32_t p : screen().pixels) n += p == colour;
        return n;
    }

    // Everything beyond the frame around the centred play area.
    void paint_outside_the_frame(COLORREF colour) {
        // The limits assume the 1024 x 768 screen with the area at (112, 84). They leave the
        // frame, x 110 to 912 and y 82 to 684, and the play area untouched, so any change-over
        // drawing beyond the frame would show as changed pixels.
        Surface& s = screen();
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                if (x < 110 || x > 912 || y < 82 || y > 684) s.at(x, y) = colour;
            }
        }
    }

    // The state of a change-over's start: the painted stars are erased and
    // kept as the old constellation, and a new one is drawn up unseen.
    void prepare_change_over() {
        Constellation& c = sim.constellation;
        for (int i = 0; i < c.count; ++i) {
            // Drawing in colour 0 erases the star's box.
            draw_star(scene, sim, c.stars[i], 0);
            c.old_stars[i] = c.stars[i];
        }
        c.old_count = c.count;
        // painted is false while the new constellation is made, so make_constellation starts no
        // change-over of its own; see ChangeOverRunsOnlyWhenItShould.
        c.painted = false;
        make_constellation();
        c.painted = true;
    }

    HWND hwnd = nullptr;
};

TEST_F(SceneTest, StarPicturesGlowWhiteFromTheCentre) {
    // Each class k is the bitmap kBitmapStarFirst + k. Its centre is white, its corner black,
    // every pixel grey with equal R, G and B, and brightness falls along the diagonal from the
    // centre.
    for (int k = 0; k < 6; ++k) {
        HBITMAP bmp = LoadBitmap(kBitmapStarFirst + k);
        ASSERT_NE(bmp, nullptr);
        const Surface& s = *GetBitmapSurface(bmp);
        ASSERT_EQ(s.width, kPictureWidths[k]);
        ASSERT_EQ(s.height, kPictureHeights[k]);
        EXPECT_EQ(s.at(s.width / 2, s.height / 2), RGB(255, 255, 255)) << "class " << k;
        EXPECT_EQ(s.at(0, 0), 0u) << "class " << k;
        for (uint32_t p : s.pixels) ASSERT_TRUE(GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p));
        // Brightness falls off outwards.
        EXPECT_GT(GetRValue(s.at(s.width / 2 + 1, s.height / 2 + 1)), GetRValue(s.at(s.width / 2 + 2, s.height / 2 + 2)));
        DeleteObject(bmp);
    }
}

TEST_F(SceneTest, StarIsTintedAndLetsTheBackgroundShowThrough) {
    open(1024, 768);
    const COLORREF background = RGB(10, 20, 30);
    fill_play_area(background);
    StarRecord s;
    // The background colour differs from black, so pixels the star does not cover show up as
    // untouched.
    set_star(&s, 400, 300, 190);  // class 5, 19 x 19
    ASSERT_EQ(s.size_class, 5);
    draw_star(scene, sim, s, RGB(255, 0, 0));
    // The play area sits centred on the screen.
    EXPECT_EQ(screen().at(112 + 400, 84 + 300), RGB(255, 0, 0));
    EXPECT_EQ(at(400 - 9, 300 - 9), background);
    int tinted = 0;
    for (int y = 300 - 9; y <= 300 + 9; ++y) {
        for (int x = 400 - 9; x <= 400 + 9; ++x) {
            const COLORREF p = at(x, y);
            if (p == background) continue;
            ++tinted;
            // Every covered pixel is a shade of the tint; more than 100 of the 19 x 19 = 361 box
            // pixels are covered.
            EXPECT_TRUE(GetGValue(p) == 0 && GetBValue(p) == 0 && GetRValue(p) > 0) << x << "," << y;
        }
    }
    EXPECT_GT(tinted, 100);
    // While a change is animated the picture is copied whole.
    scene.opaque_stars = 1;
    draw_star(scene, sim, s, RGB(0, 255, 0));
    EXPECT_EQ(at(400 - 9, 300 - 9), RGB(0, 0, 0));
    EXPECT_EQ(at(400, 300), RGB(0, 255, 0));
}

TEST_F(SceneTest, ErasingBlanksTheWholePictureBox) {
    open(800, 600);
    const COLORREF white = RGB(255, 255, 255);
    for (int k = 0; k < 6; ++k) {
        fill_play_area(white);
        StarRecord s;
        // Masses 100 + 101 / 6 x k + 1 step through the classes: k 0 gives 101 and class 0, k 3
        // gives 151.5 and class 3.
        set_star(&s, 200, 150, 100 + 101.0 / 6 * k + 1);
        ASSERT_EQ(s.size_class, k);
        draw_star(scene, sim, s, 0);
        const int hw = kPictureWidths[k] / 2, hh = kPictureHeights[k] / 2;
        // The box checked runs from x - w/2 to x + w/2; for class 2, width 11 gives x 195 to 205.
        // Pixels one beyond each side stay white.
        for (int y = 150 - hh; y <= 150 + hh; ++y) {
            for (int x = 200 - hw; x <= 200 + hw; ++x) ASSERT_EQ(at(x, y), 0u) << "class " << k;
        }
        EXPECT_EQ(at(200 - hw - 1, 150), white) << "class " << k;
        EXPECT_EQ(at(200 + hw + 1, 150), white) << "class " << k;
        EXPECT_EQ(at(200, 150 - hh - 1), white) << "class " << k;
        EXPECT_EQ(at(200, 150 + hh + 1), white) << "class " << k;
    }
}

TEST_F(SceneTest, HeavyStarIsATwoByTwoBlock) {
    open(800, 600);
    const COLORREF white = RGB(255, 255, 255);
    fill_play_area(white);
    StarRecord s;
    // A mass of 4000 is drawn as a 64, 64, 64 block of 2 x 2 pixels at (300..301, 200..201),
    // whatever colour is passed; erasing blacks those four and nothing else.
    set_star(&s, 300, 200, 4000);
    draw_star(scene, sim, s, RGB(0, 0, 255));
    EXPECT_EQ(count_pixels(RGB(64, 64, 64)), 4);
    EXPECT_EQ(at(301, 201), RGB(64, 64, 64));
    draw_star(scene, sim, s, 0);
    EXPECT_EQ(count_pixels(0), 4);
    EXPECT_EQ(at(300, 200), 0u);
    EXPECT_EQ(at(301, 201), 0u);
    EXPECT_EQ(at(302, 200), white);
    EXPECT_EQ(at(299, 200), white);
}

TEST_F(SceneTest, PreviewStarsArePixelPatterns) {
    fChildPreview = 1;
    open(152, 112);
    // In a preview, classes 0 to 5 are plotted as 5, 9, 13, 17, 21 and 37 pixels, all centred on
    // the star. Erasing removes every one of them, and a heavy star is still the four-pixel grey
    // block.
    const int points[6] = {5, 9, 13, 17, 21, 37};
    for (int k = 0; k < 6; ++k) {
        fill_play_area(0);
        StarRecord s;
        set_star(&s, 60, 50, 100 + 101.0 / 6 * k + 1);
        draw_star(scene, sim, s, RGB(0, 255, 0));
        EXPECT_EQ(count_pixels(RGB(0, 255, 0)), points[k]) << "class " << k;
        EXPECT_EQ(at(60, 50), RGB(0, 255, 0));
        draw_star(scene, sim, s, 0);
        EXPECT_EQ(count_pixels(RGB(0, 255, 0)), 0) << "class " << k;
    }
    EXPECT_EQ(at(60 + 4, 50), 0u);
    StarRecord heavy;
    set_star(&heavy, 60, 50, 4000);
    draw_star(scene, sim, heavy, RGB(0, 255, 0));
    EXPECT_EQ(count_pixels(RGB(64, 64, 64)), 4);
}

// Zoomed, a star is drawn at the pixel the zoom takes it to, in the plain
// mapping, and not at all when that lies outside the play area.
TEST_F(SceneTest, ZoomedReplayStarsKeepTheirPixelSize) {
    // The test maps x through x * 400 / 800 + 100 and y through y * 300 / 600 + 50. (200, 100)
    // lands on (200, 100) and is plotted as 5 pixels; x 1500 gives 750 + 100 = 850, past the
    // 800-wide area, so nothing is drawn. Afterwards the viewport extent and origin are back to
    // the unzoomed mapping.
    open(800, 600);
    fill_play_area(0);
    HDC dc = scene.screen.dc;
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 800, 600, nullptr);
    reset_viewport(scene, sim);
    scene.zoom.active = 1;
    scene.zoom.extent = SIZE{400, 300};
    scene.zoom.offset = POINT{100, 50};
    StarRecord s;
    set_star(&s, 200, 100, 100);  // lands on (200, 100)
    draw_star(scene, sim, s, RGB(255, 0, 0));
    EXPECT_EQ(count_pixels(RGB(255, 0, 0)), 5);
    EXPECT_EQ(screen().at(200, 100), RGB(255, 0, 0));
    set_star(&s, 1500, 100, 100);  // lands at x 850, beyond the area
    draw_star(scene, sim, s, RGB(0, 0, 255));
    EXPECT_EQ(count_pixels(RGB(0, 0, 255)), 0);
    SIZE ext;
    GetViewportExtEx(dc, &ext);
    EXPECT_EQ(ext.cx, 800);
    POINT org;
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(org.x, 0);
}

TEST_F(SceneTest, ResetViewportCentresThePlayAreaAgain) {
    const struct {
        int w, h;
        POINT origin;
    } cases[] = {{1024, 768, {112, 84}}, {640, 480, {0, 0}}};
    for (const auto& c : cases) {
        // A 640 x 480 screen is smaller than the play area, so its origin is (0, 0) rather than a
        // centring offset.
        open(c.w, c.h);
        SetViewportOrgEx(scene.screen.dc, 7, 9, nullptr);
        reset_viewport(scene, sim);
        POINT org;
        GetViewportOrgEx(scene.screen.dc, &org);
        EXPECT_EQ(org.x, c.origin.x);
        EXPECT_EQ(org.y, c.origin.y);
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
}

TEST_F(SceneTest, StarfieldScattersInsideThePlayAreaAndTwinkles) {
    // A full screen scatters 400 points and a preview 100. Each lies inside the play area and is
    // grey at 128, 192 or 255, and each level covers more than a fifth of the points.
    const struct {
        bool preview;
        int w, h, points;
    } cases[] = {{false, 1024, 768, 400}, {true, 152, 112, 100}};
    for (const auto& c : cases) {
        fChildPreview = c.preview ? 1 : 0;
        open(c.w, c.h);
        draw_starfield(scene, sim);
        ASSERT_EQ(scene.point_count, c.points);
        int greys[3] = {0, 0, 0};
        for (int i = 0; i < c.points; ++i) {
            const StarfieldPoint& p = scene.points[i];
            ASSERT_GE(p.x, sim.play_area.left);
            ASSERT_LT(p.x, sim.play_area.right);
            ASSERT_GE(p.y, sim.play_area.top);
            ASSERT_LT(p.y, sim.play_area.bottom);
            const int level = GetRValue(p.colour);
            ASSERT_TRUE(p.colour == RGB(level, level, level) && (level == 128 || level == 192 || level == 255));
            greys[level == 128 ? 0 : level == 192 ? 1 : 2] += 1;
        }
        for (int g : greys) EXPECT_GT(g, c.points / 5);
        // The twinkle re-plots one point after the other and starts over.
        for (int i = 0; i < c.points; ++i) {
            const StarfieldPoint& p = scene.points[i];
            ASSERT_EQ(scene.next_point, i);
            // The odd colour is overwritten only when the twinkle re-plots this point, and
            // next_point advances one point per call, returning to 0 after the last.
            SetPixel(scene.screen.dc, p.x, p.y, RGB(1, 2, 3));
            twinkle_starfield(scene, sim);
            EXPECT_EQ(at(p.x, p.y), scene.points[i].colour);
        }
        EXPECT_EQ(scene.next_point, 0);
        DestroyWindow(hwnd);
        hwnd = nullptr;
    }
}

// Whatever the style, the change-over leaves nothing of its own behind and
// never draws outside the play area of a wide screen.
TEST_F(SceneTest, EveryChangeStyleLeavesNoTrace) {
    // Background stars are off, so only the change-over draws. The snapshot is taken after
    // prepare_change_over: old stars erased, new ones not yet shown. A style passes when it plays
    // frames yet returns every pixel to that state, copy mode and transparent star drawing
    // included; show_constellation then draws the new stars before the next style.
    open(1024, 768);
    sim.settings.background_stars = 0;
    paint_scene();
    for (int style = 0; style < kChangeStyles; ++style) {
        prepare_change_over();
        paint_outside_the_frame(RGB(9, 9, 9));
        const Surface before = screen();
        play_change_style(scene, sim, style);
        EXPECT_GT(scene.change_over.frames_shown, 0) << "style " << style;
        EXPECT_FALSE(scene.change_over.stopped_by_input);
        EXPECT_EQ(screen().pixels, before.pixels) << "style " << style;
        EXPECT_EQ(GetROP2(scene.screen.dc), R2_COPYPEN);
        EXPECT_EQ(scene.opaque_stars, 0);
        show_constellation(scene, sim);
    }
}

TEST_F(SceneTest, ExplosionsGiveTheStarfieldBack) {
    // 25 stars at speed 40. The explosions must leave the starfield pixels as they were and free
    // both the explosion list and the palette memory.
    open(1024, 768, 25, 40);
    paint_scene();
    prepare_change_over();
    const Surface before = screen();
    play_change_style(scene, sim, kExplodeChange);
    EXPECT_GT(scene.change_over.frames_shown, 0);
    EXPECT_EQ(screen().pixels, before.pixels);
    EXPECT_EQ(g_explosions.head, nullptr);
    EXPECT_EQ(g_explosions.lpExplodePaletteMem, nullptr);
}

TEST_F(SceneTest, WaitingInputStopsTheChangeBeforeItsFirstFrame) {
    open(800, 600);
    paint_scene();
    const UINT inputs[] = {WM_KEYDOWN, WM_MOUSEMOVE, WM_LBUTTONDOWN};
    for (UINT input : inputs) {
        // The posted input stays in the queue through all the styles, so each style finds it
        // waiting, shows no frame and reports being stopped by input.
        PostMessage(hwnd, input, 'A', 0);
        for (int style = 0; style < kChangeStyles; ++style) {
            prepare_change_over();
            const Surface before = screen();
            play_change_style(scene, sim, style);
            EXPECT_EQ(scene.change_over.frames_shown, 0) << "style " << style;
            EXPECT_TRUE(scene.change_over.stopped_by_input) << "style " << style;
            EXPECT_EQ(screen().pixels, before.pixels) << "style " << style;
            show_constellation(scene, sim);
        }
        MSG m;
        ASSERT_TRUE(PeekMessage(&m, hwnd, input, input, PM_REMOVE)) << "the input stays for the host";
    }
}

// A termination signal turns into a waiting WM_CLOSE: a long change-over
// must not keep the run from ending.
TEST_F(SceneTest, TheEndOfTheRunStopsTheChangeAtOnce) {
    open(800, 600);
    paint_scene();
    // The speed would make every style long, so a style that failed to notice the posted WM_CLOSE
    // or WM_QUIT would show frames. Stopping for the end of the run is kept apart from stopping
    // for input.
    sim.settings.animation_speed = 1000000;  // would play for minutes on a display
    const UINT ends[] = {WM_CLOSE, WM_QUIT};
    for (UINT end : ends) {
        if (end == WM_QUIT) PostQuitMessage(0);
        else PostMessage(hwnd, end, 0, 0);
        for (int style = 0; style < kChangeStyles; ++style) {
            prepare_change_over();
            const Surface before = screen();
            play_change_style(scene, sim, style);
            EXPECT_EQ(scene.change_over.frames_shown, 0) << "style " << style;
            EXPECT_FALSE(scene.change_over.stopped_by_input) << "style " << style;
            EXPECT_EQ(screen().pixels, before.pixels) << "style " << style;
            show_constellation(scene, sim);
        }
        MSG m;
        ASSERT_TRUE(PeekMessage(&m, nullptr, end, end, PM_REMOVE)) << "the end stays for the host";
    }
}

TEST(BounceFramesTest, MoreStarsBounceLongerAndTheCountNeverOverflows) {
    const struct {
        int32_t stars, setting;
        int frames;
    } cases[] = {
        {15, 100, 100}, {20, 100, 125}, {25, 100, 150}, {40, 100, 225}, {5, 100, 50},
        {20, 0, 0},     {20, -7, 0},    {40, INT32_MAX, INT_MAX},        {20, INT32_MIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bounce_frame_count(c.stars, c.setting), c.frames) << c.stars << " stars, " << c.setting;
    }
}

TEST_F(SceneTest, ChangeOverRunsOnlyWhenItShould) {
    open(800, 600);
    const struct {
        bool painted;
        int32_t speed;
        bool resumed_count;
        bool animates;
    } cases[] = {
        {false, 12, false, false}, {true, 0, false, false}, {true, 12, true, false}, {true, 12, false, true}};
    for (const auto& c : cases) {
        sim.constellation.painted = c.painted;
        sim.settings.animation_speed = c.speed;
        sim.constellation.count_changed_by_resume = c.resumed_count;
        // -1 marks that no change-over ran. The cases show one runs only when the old
        // constellation was painted, the speed is non-zero and the count was not changed by a
        // resume; the resume flag is cleared either way.
        scene.change_over.frames_shown = -1;
        make_constellation();
        EXPECT_EQ(scene.change_over.frames_shown != -1, c.animates) << c.painted << c.speed << c.resumed_count;
        EXPECT_FALSE(sim.constellation.count_changed_by_resume);
    }
}

// A star whose old and new places coincide still drops to the ground line
// (its erased box blanks what lies there) and rises back, never above.
TEST_F(SceneTest, BouncingStarTouchesTheGroundAndComesBack) {
    // One class-3 star, mass 150, whose old and new places are both (300, 200). The black pixel at
    // (300, 598) shows it reached the ground. (300, 190), just above its box of rows 193 to 207,
    // stays white, so it never rose higher. (320, 400) beside its path stays white, so it moved
    // straight down.
    open(800, 600, 1, 50);
    fill_play_area(RGB(255, 255, 255));
    Constellation& c = sim.constellation;
    c.count = c.old_count = 1;
    set_star(&c.stars[0], 300, 200, 150);
    c.old_stars[0] = c.stars[0];
    c.painted = true;
    play_change_style(scene, sim, kBounceChange);
    EXPECT_GT(scene.change_over.frames_shown, 10);
    EXPECT_EQ(at(300, 598), 0u);
    EXPECT_EQ(at(300, 190), RGB(255, 255, 255));
    EXPECT_EQ(at(320, 400), RGB(255, 255, 255));
}

// The ground lies under the full-size play area, less the standings line,
// even where the screen ends higher up.
TEST_F(SceneTest, BouncingGroundLineIsFixed) {
    // The ground line is 600, less one line of standings when tournament mode is on, whatever the
    // screen or preview size.
    const struct {
        bool preview, tournament;
        int w, h;
        bool less_standings;
    } cases[] = {
        {false, false, 800, 600, false},
        {false, false, 640, 480, false},
        {true, false, 152, 112, false},
        {false, true, 1024, 768, true},
        {false, true, 640, 480, true},
    };
    for (const auto& c : cases) {
        fChildPreview = c.preview ? 1 : 0;
        reg_set_dword(kSettingsKey, "Tournament Mode", c.tournament ? 1 : 0);
        open(c.w, c.h);
        const int32_t standings = c.less_standings ? scene.screen.line_height : 0;
        if (c.less_standings) {
            EXPECT_GT(standings, 0);
        }
        EXPECT_EQ(bounce_ground_line(bottom_text_band_height(saver)), 600 - standings) << c.w << "x" << c.h;
        DestroyWindow(hwnd);
        hwnd = nullptr;
        // The tournament setting is read at start, so each case needs a fresh Saver.
        renew_saver();
    }
}

// Shrinking into the centre and growing out of it, every star keeps a
// picture (classes 0 to 5) and its colour, frame by frame; the line it
// moves along and its interpolated mass stay those of the glide.
TEST_F(SceneTest, ShrinkingAndGrowingStarsKeepTheirPicturesAndColours) {
    // For four masses, one of them negative, each of the 40 frames of a shrinking and a growing
    // star gets its position and mass from the glide. Its class stays within 0 to 5, and matches
    // the glide's class while the mass is 100 or more in size. Each frame is drawn in its colour
    // and never as the grey heavy block: 4 x 40 x 2 = 320 frames.
    open(800, 600);
    const RECT area = sim.play_area;
    const COLORREF grey_block = RGB(64, 64, 64);
    int drawn = 0;
    for (double mass : {100.0, 150.0, 199.0, -150.0}) {
        MovingStar leaving, arriving;
        leaving.from = arriving.to = star_at(300, 200, mass);
        leaving.to = arriving.from = star_at(400, 300, 0.0);  // the centre, massless
        leaving.colour = arriving.colour = RGB(0, 255, 255);
        for (int f = 1; f <= 40; ++f) {
            const double p = f / 40.0;
            for (const MovingStar* m : {&leaving, &arriving}) {
                const StarRecord s = mover_place(kShrinkGrowChange, *m, p, area);
                const StarRecord glide = mover_place(kGlideChange, *m, p, area);
                EXPECT_LE(s.size_class, 5) << "mass " << mass << " frame " << f;
                EXPECT_EQ(s.x, glide.x);
                EXPECT_EQ(s.y, glide.y);
                EXPECT_EQ(s.mass, glide.mass);
                if (std::fabs(glide.mass) >= 100) {
                    EXPECT_EQ(s.size_class, glide.size_class);
                }
                fill_play_area(0);
                draw_star(scene, sim, s, m->colour);
                EXPECT_EQ(count_pixels(grey_block), 0) << "mass " << mass << " frame " << f;
                drawn += count_pixels(RGB(0, 255, 255)) > 0;
            }
        }
    }
    EXPECT_EQ(drawn, 4 * 40 * 2) << "every frame shows the star in its colour";
    if (const char* path = std::getenv("ZARVI_SHRINK_SNAPSHOT")) {
        // Top row: as the glide would draw the shrinking star; bottom row: as it is drawn.
        fill_play_area(0);
        // The env var switches on a picture for inspection: 11 frames spaced 60 pixels apart, the
        // glide row on top and the shrink row below.
        MovingStar m;
        m.from = star_at(0, 0, 180.0);
        m.to = star_at(0, 0, 0.0);
        for (int f = 0; f <= 10; ++f) {
            for (int row = 0; row < 2; ++row) {
                StarRecord s = mover_place(row == 0 ? kGlideChange : kShrinkGrowChange, m, f / 10.0, area);
                s.x = static_cast<int16_t>(40 + 60 * f);
                s.y = static_cast<int16_t>(250 + 100 * row);
                draw_star(scene, sim, s, RGB(255, 0, 255));
            }
        }
        EXPECT_TRUE(save_png(screen(), path));
    }
}

TEST_F(SceneTest, FreshSceneOnAWideScreen) {
    open(1024, 768);
    paint_scene();
    EXPECT_TRUE(sim.constellation.painted);
    // The green frame runs two pixels before and one pixel after the play area on both axes.
    EXPECT_EQ(at(-2, 300), RGB(0, 255, 0));
    EXPECT_EQ(at(800, 300), RGB(0, 255, 0));
    EXPECT_EQ(at(300, -2), RGB(0, 255, 0));
    EXPECT_EQ(at(300, 600), RGB(0, 255, 0));
    int centres = 0;
    for (int i = 0; i < sim.constellation.count; ++i) {
        const StarRecord& s = sim.constellation.stars[i];
        // Heavy stars are skipped because they are grey blocks. Up to two other centres may differ
        // from their star's colour.
        if (!star_is_heavy(s) && at(s.x, s.y) == sim.constellation.colour[i]) ++centres;
    }
    EXPECT_GE(centres, sim.constellation.count - 2);
    if (const char* path = std::getenv("ZARVI_SCENE_SNAPSHOT")) {
        EXPECT_TRUE(save_png(screen(), path));
    }
}

}  // namespace
