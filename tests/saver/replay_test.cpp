/*
 * Tests replaying stored records. ReplayTest flies a real orbit on the headless screen, keeps its
 * recorded pixels, writes its launch data into a slot of a world-record file and blackens the
 * screen. Replay settings are then set, prepare_replay is called, and the animation is stepped
 * until the state leaves Replaying. The usual order is fly_and_store_record, request_replay,
 * run_replay. The tests cover a replay matching the flight, writing and instantly playing the
 * pixel file, empty slots and missing bounds, fitting large paths to the screen by zoom, a zoomed
 * replay's fading tail, pixel-file entry colours, damaged pixel files, and the progress bar and
 * blinking label.
 */
#include "saver/tournament/replay.h"

#include "flight_fixture.h"
#include "platform/gdi.h"
#include "records/formats.h"
#include "records/record_area.h"
#include "records/record_writer.h"
#include "saver/scene/scene.h"
#include "saver/sim/last_launch.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

// The slot number used for the stored record and for naming its pixel file.
constexpr int kRecordNumber = 5;

// Enumeration callback that appends every Pixel record to the vector passed as context and skips
// the rest.
bool collect(const MetaRecord& record, void* context) {
    if (record.kind == MetaRecordKind::Pixel) static_cast<std::vector<MetaRecord>*>(context)->push_back(record);
    return true;
}

// A record flown for real on the headless screen, stored in a world-record
// file, and then replayed.
class ReplayTest : public FlightTest {
protected:
    void SetUp() override {
        FlightTest::SetUp();
        // Both the record file and the saver's data directory point to the test environment's
        // directory, so the saver finds the file it was given.
        record_path = env->datadir() + "/ZAWR2612.DAT";
        sim.settings.data_directory = env->datadir();
        sim.settings.trail = 0;  // the XOR trail would change path pixels under test
    }

    // A light launch star, a heavy star the comet falls into.
    void place_record_stars() {
        Constellation& c = sim.constellation;
        c.count = 2;
        set_star(&c.stars[0], 100, 100, 150);
        set_star(&c.stars[1], 400, 300, 3000);
        // Derived values are computed after both stars are set.
        derive_star_values(sim.constellation);
    }

    // Flies the orbit once and stores it as record kRecordNumber.
    void fly_and_store_record() {
        place_record_stars();
        start.x0 = 250.5;
        start.y0 = 300.25;
        start.vx0 = 0;
        start.vy0 = 1.5;
        start.launch_star = 0;
        // Starts at (250.5, 300.25) moving straight down at 1.5 between the two stars.
        put_comet(start.x0, start.y0, start.vx0, start.vy0);
        set_comet_colour(sim.comet, 255, 128, 0);
        // The flight must end within ten million steps and leave more than 100 pixels, so there is
        // a real path to compare.
        ASSERT_NE(fly(10000000), kStillFlying);
        flown_pixels = sim.comet.pixel_count;
        ASSERT_GT(flown_pixels, 100u);
        // The recordings are closed first so the orbit metafile can be read into flown.
        close_path_recordings(saver);
        EnumEnhMetaFile(sim.launch.hmfOrbit, collect, &flown);

        RecordSlot slot;
        slot.key = 0x77;
        for (int i = 0; i < sim.constellation.count; ++i) slot.launch.stars[i] = sim.constellation.stars[i];
        slot.launch.star_count = static_cast<uint16_t>(sim.constellation.count);
        // 255 + 256 * 128 packs the orange of (255, 128, 0), with red in the low byte and green
        // above it.
        slot.launch.comet_colour = 255 + 256.0 * 128;
        // The flight's pixel count is stored as the step counter; replays are checked against it.
        slot.launch.step_counter = flown_pixels;
        slot.launch.min_x = sim.comet.min_x;
        slot.launch.max_x = sim.comet.max_x;
        slot.launch.min_y = sim.comet.min_y;
        slot.launch.max_y = sim.comet.max_y;
        // Covers -400 to 1200 by -300 to 900, twice the 800 by 600 area in each direction, so a
        // zoomed replay is needed.
        if (stored_box_too_large) {  // a path as large as the flight's limits
            slot.launch.min_x = -400;
            slot.launch.max_x = 1200;
            slot.launch.min_y = -300;
            slot.launch.max_y = 900;
        }
        slot.comet = start;
        // The caption is stored scrambled with the slot's key.
        store_scrambled(slot.caption1.data(), slot.caption1.size(), "World record", slot.key);
        slot.value = 1234;
        ASSERT_TRUE(store_record_slot(record_path, kRecordNumber, slot));
        // The replay is drawn on a black screen, so any lit pixel afterwards comes from it.
        blacken();
    }

    void blacken() {
        for (uint32_t& p : screen.pixels) p = 0;
    }

    void request_replay(char kind, int number, int32_t scale, int32_t instant) {
        Settings& s = sim.settings;
        s.replay_file = record_path;
        s.replay_kind = kind;
        s.replay_number = static_cast<uint16_t>(number);
        s.replay_scale = scale;
        s.instant_replay = instant;
        // Only a 'W' replay checks for a missing pixel file; others always get 0.
        s.replay_pixels_missing = kind == 'W' && !std::filesystem::exists(pixel_path()) ? 1 : 0;
        // The state is set before prepare_replay, which reads the settings above.
        sim.state = Replaying;
        prepare_replay(tournament.replay, scene);
    }

    // Paints the scene and runs the animation until the replay is shown.
    void run_replay() {
        paint_new_constellation(saver);
        // Capped at 100000 ticks so a replay that never finishes cannot hang the test.
        for (int tick = 0; tick < 100000 && sim.state == Replaying; ++tick) step_animation(saver);
    }

    std::string pixel_path() { return pixel_file_name(record_path, kRecordNumber); }

    // Left and top bounds are inclusive, right and bottom exclusive.
    bool any_pixel_in(int left, int top, int right, int bottom, COLORREF colour) {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (screen.at(x, y) == colour) return true;
            }
        }
        return false;
    }

    // The screen's mapping as the saver sets it up for a zoomed replay.
    void use_zoomable_mapping() {
        HDC dc = scene.screen.dc;
        // An isotropic mapping with an 800 by 600 window, which the viewport code can then scale
        // for zoom.
        SetMapMode(dc, MM_ISOTROPIC);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        SetWindowExtEx(dc, 800, 600, nullptr);
        reset_viewport(scene, sim);
    }

    std::string record_path;
    // Set before fly_and_store_record to store the oversized box instead of the flight's extremes.
    bool stored_box_too_large = false;
    CometBlock start;
    uint32_t flown_pixels = 0;
    std::vector<MetaRecord> flown;
};

TEST_F(ReplayTest, ARealTimeReplayFliesTheRecordAgainPixelForPixel) {
    fly_and_store_record();
    request_replay('W', kRecordNumber, 0, 0);
    run_replay();
    EXPECT_EQ(sim.state, ReplayShown);
    // The replay flies the same number of pixels and records them all.
    EXPECT_EQ(sim.comet.pixel_count, flown_pixels);
    EXPECT_EQ(replay_recorded_pixels(tournament.replay), flown_pixels);
    EXPECT_EQ(sim.constellation.count, 2);
    // Every pixel of the original flight is lit again.
    for (const MetaRecord& p : flown) EXPECT_NE(screen.at(p.x, p.y), 0u) << p.x << "," << p.y;
    // The full progress bar and the steady red label.
    EXPECT_EQ(screen.at(730, 30), RGB(255, 0, 0));
    EXPECT_EQ(screen.at(789, 30), RGB(255, 0, 0));
    EXPECT_EQ(screen.at(720, 25), RGB(255, 255, 255));
    EXPECT_TRUE(any_pixel_in(720, 0, 800, 20, RGB(255, 0, 0)));
}

// Each pixel-file entry is 8 bytes; y is a little-endian int16 at bytes 4 and 5, and x is one at
// bytes 6 and 7.
TEST_F(ReplayTest, AMissingPixelFileIsWrittenFromTheReplayAndPlaysInstantly) {
    fly_and_store_record();
    ASSERT_FALSE(std::filesystem::exists(pixel_path()));
    request_replay('W', kRecordNumber, 0, 0);
    ASSERT_EQ(sim.settings.replay_pixels_missing, 1);
    run_replay();
    ASSERT_TRUE(std::filesystem::exists(pixel_path()));
    const std::string bytes = read_file(pixel_path());
    ASSERT_GE(bytes.size(), flown.size() * 8);
    const uint8_t* first = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(static_cast<int16_t>(first[6] | first[7] << 8), flown[0].x);
    EXPECT_EQ(static_cast<int16_t>(first[4] | first[5] << 8), flown[0].y);

    // A second replay paints the stored pixels without flying.
    free_path_recordings(sim.launch);
    blacken();
    sim.comet = Comet();
    request_replay('W', kRecordNumber, 0, 1);
    ASSERT_EQ(sim.settings.replay_pixels_missing, 0);
    run_replay();
    EXPECT_EQ(sim.state, ReplayShown);
    EXPECT_EQ(sim.comet.pixel_count, flown_pixels);
    std::map<std::pair<int, int>, COLORREF> last;  // a pixel flown over twice shows its later colour
    for (const MetaRecord& p : flown) last[{p.x, p.y}] = p.colour;
    for (const auto& [at, colour] : last) EXPECT_EQ(screen.at(at.first, at.second), colour);
    EXPECT_EQ(read_file(pixel_path()), bytes);  // an instant replay rewrites nothing
}

// Without its pixel file an instant replay has nothing to play, so no flown pixel shows its
// colour.
TEST_F(ReplayTest, AnInstantReplayWithoutItsFileEndsAtOnceAndWritesNothing) {
    fly_and_store_record();
    request_replay('W', kRecordNumber, 0, 1);
    run_replay();
    EXPECT_EQ(sim.state, ReplayShown);
    EXPECT_FALSE(std::filesystem::exists(pixel_path()));
    for (const MetaRecord& p : flown) EXPECT_NE(screen.at(p.x, p.y), p.colour);
}

TEST_F(ReplayTest, AnEmptySlotHasNoOrbitToReplay) {
    fly_and_store_record();
    // The slot after the stored one is empty.
    request_replay('W', kRecordNumber + 1, 0, 0);
    sim.comet = Comet();
    run_replay();
    EXPECT_EQ(sim.state, ReplayShown);
    EXPECT_EQ(sim.constellation.count, 0);
    EXPECT_TRUE(any_pixel_in(0, 0, 200, 20, RGB(255, 0, 0)));  // "No orbit to replay!"
    // One more step after the message must not fly anything.
    step_animation(saver);  // nothing flies afterwards
    EXPECT_EQ(sim.comet.pixel_count, 0u);
}

TEST_F(ReplayTest, ZoomWithoutBoundsHasNoScaleInformation) {
    fly_and_store_record();
    std::string bytes = read_file(record_path);
    // Clear the four bounds of the stored launch block.
    const size_t block = static_cast<size_t>(kSlotSize) * kRecordNumber + kSlotLaunch;
    // Two runs of four zero bytes, at the offsets given in the loop, clear the stored bounds.
    for (size_t offset : {526u, 540u}) bytes.replace(block + offset, 4, 4, '\0');
    ASSERT_TRUE(write_file(record_path, bytes));
    // A scale of 1 asks for zoom, which needs the bounds; the replay ends with no stars and a red
    // message.
    request_replay('W', kRecordNumber, 1, 0);
    run_replay();
    EXPECT_EQ(sim.state, ReplayShown);
    EXPECT_EQ(sim.constellation.count, 0);
    EXPECT_TRUE(any_pixel_in(0, 0, 300, 20, RGB(255, 0, 0)));
}

TEST_F(ReplayTest, APathInsideThePlayAreaIsShownAtRealSizeEvenWhenZoomed) {
    fly_and_store_record();
    // 'P' with zoom asked for; the flight's own box lies inside the play area, so no zoom is
    // applied.
    request_replay('P', kRecordNumber, 1, 0);
    run_replay();
    EXPECT_EQ(scene.zoom.active, 0);
    EXPECT_DOUBLE_EQ(tournament.replay.zoom_factor, 1.0);
    EXPECT_EQ(sim.comet.pixel_count, flown_pixels);
    for (const MetaRecord& p : flown) EXPECT_NE(screen.at(p.x, p.y), 0u);
    EXPECT_FALSE(std::filesystem::exists(pixel_path()));  // personal bests have none
}

TEST(ReplayZoomTest, APathTwiceTheRoomGetsFactorTwoAndIsCentred) {
    const RECT area{0, 0, 800, 600};
    // The room is 800 less two 20-unit margins, that is 760, so a 1520-wide box needs factor 2.
    // The extent is the screen halved, 400 by 300.
    const ReplayFit fit = fit_replay_zoom(area, SIZE{800, 600}, -360, 1160, 100, 300);
    EXPECT_DOUBLE_EQ(fit.factor, 2.0);
    EXPECT_EQ(fit.offset.x, 200);  // -360 / 2 + 200 = 20: the margin
    EXPECT_EQ(fit.offset.y, 200);  // 100 / 2 + 200 = 250 = (600 - 100) / 2
    EXPECT_EQ(fit.extent.cx, 400);
    EXPECT_EQ(fit.extent.cy, 300);
}

// Once a zoomed replay has ended the screen is back at real size; its tail
// fades where it was drawn. Every tail pixel on the screen at the end is
// erased in the end, and no other pixel changes.
TEST_F(ReplayTest, AZoomedReplaysTailFadesWhereItWasDrawn) {
    // The oversized stored box forces a zoomed replay. Trail density 10 leaves particles on the
    // screen when the replay ends.
    stored_box_too_large = true;
    fly_and_store_record();
    Settings& s = sim.settings;
    s.trail = 1;
    s.trail_density = 10;
    derive_trail_figures(&s);
    s.background_stars = 0;  // the twinkle would change pixels as well
    request_replay('P', kRecordNumber, 1, 0);
    use_zoomable_mapping();
    run_replay();
    ASSERT_EQ(sim.state, ReplayShown);
    ASSERT_EQ(scene.zoom.active, 1);
    ASSERT_GT(scene.particles.count, 0);

    // Expected end screen: each drawn particle's colour is XORed once more at its device position
    // under the zoomed mapping, which removes it if it is still showing. Particles of age 0 are
    // left out.
    Surface expected = screen;
    HDC dc = scene.screen.dc;
    {
        ScreenMapping zoomed(scene, sim, ScreenMapping::Zoomed);
        for (const CometParticle* p = scene.particles.head; p; p = p->next) {
            if (p->age == 0) continue;
            POINT d{p->drawn_x, p->drawn_y};
            LPtoDP(dc, &d, 1);
            if (expected.contains(d.x, d.y)) expected.at(d.x, d.y) ^= p->drawn_colour;
        }
    }
    // Stepped until every particle is gone.
    for (int tick = 0; tick < 10000 && scene.particles.count > 0; ++tick) step_animation(saver);
    ASSERT_EQ(scene.particles.count, 0);
    int differing = 0;
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) differing += screen.at(x, y) != expected.at(x, y);
    }
    EXPECT_EQ(differing, 0);
    // Back to the text mapping for what follows in the test.
    SetMapMode(dc, MM_TEXT);
}

// A recorded box that does not fit, taken through the screen's real zoomed
// mapping: where it lands against the play area's place on the screen.
struct ZoomCase {
    const char* what;
    SIZE screen;
    RECT box;
    double factor;
    bool height_limited;
};

TEST_F(ReplayTest, AZoomedBoxIsCentredWithATwentyUnitMargin) {
    const ZoomCase cases[] = {
        {"twice as wide as the room", {800, 600}, {-360, 100, 1160, 300}, 2.0, false},
        {"three times as tall", {800, 600}, {100, -560, 300, 1120}, 3.0, true},
        {"longest orbit limited by its height", {800, 600}, {-200, -300, 1000, 900}, 1200.0 / 560, true},
        {"wide, on a wide screen", {1024, 768}, {-360, 100, 1160, 300}, 2.0, false},
        {"tall, on a wide screen", {1920, 1080}, {-300, -400, 900, 1000}, 2.5, true},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        Screen& s = scene.screen;
        s.client = RECT{0, 0, c.screen.cx, c.screen.cy};
        // Screens wider than 800 are flagged as wide.
        s.wide_screen = c.screen.cx > 800 ? 1 : 0;
        SetMapMode(s.dc, MM_ISOTROPIC);
        SetWindowExtEx(s.dc, c.screen.cx, c.screen.cy, nullptr);
        const ReplayFit fit = fit_replay_zoom(sim.play_area, c.screen, c.box.left, c.box.right, c.box.top,
                                              c.box.bottom);
        EXPECT_NEAR(fit.factor, c.factor, 1e-9);
        scene.zoom.active = 1;
        scene.zoom.extent = fit.extent;
        scene.zoom.offset = fit.offset;
        reset_viewport(scene, sim);
        // Play-area corners in device pixels, taken before the zoom is applied.
        POINT area[2] = {{0, 0}, {800, 600}};
        LPtoDP(s.dc, area, 2);
        // The box corners are mapped after the zoom, so the margins compare the zoomed box with
        // the unzoomed area.
        apply_replay_zoom(scene);
        POINT box[2] = {{c.box.left, c.box.top}, {c.box.right, c.box.bottom}};
        LPtoDP(s.dc, box, 2);
        SetMapMode(s.dc, MM_TEXT);
        const int left = box[0].x - area[0].x, right = area[1].x - box[1].x;
        const int top = box[0].y - area[0].y, bottom = area[1].y - box[1].y;
        EXPECT_LE(std::abs(left - right), 1) << left << " " << right;
        EXPECT_LE(std::abs(top - bottom), 1) << top << " " << bottom;
        // The zoomed extent is whole pixels: the box may come out a little
        // smaller than the room, never larger.
        const int margin = c.height_limited ? top : left;
        EXPECT_GE(margin, 19);
        EXPECT_LE(margin, 23);
    }
}

TEST(ReplayZoomTest, APathThatFitsKeepsTheRealSize) {
    // The box fits in 800 by 600, so the factor is 1, the offset is 0 and the extent is the full
    // 1024-wide screen.
    const ReplayFit fit = fit_replay_zoom(RECT{0, 0, 800, 600}, SIZE{1024, 768}, 10, 790, 0, 600);
    EXPECT_DOUBLE_EQ(fit.factor, 1.0);
    EXPECT_EQ(fit.offset.x, 0);
    EXPECT_EQ(fit.offset.y, 0);
    EXPECT_EQ(fit.extent.cx, 1024);
}

TEST(ReplayZoomTest, ASmallPathOutsideIsMovedButNeverEnlarged) {
    const ReplayFit fit = fit_replay_zoom(RECT{0, 0, 800, 600}, SIZE{800, 600}, 900, 1000, 100, 200);
    EXPECT_DOUBLE_EQ(fit.factor, 1.0);
    // The box is 100 wide, so it fits without zoom; the offset (760 - 100) / 2 - 900 + 20 = -550
    // moves left 900 to 350 and centres the box at 400.
    EXPECT_EQ(fit.offset.x, (760 - 100) / 2 - 900 + 20);
    EXPECT_EQ(fit.extent.cx, 800);
}

TEST(PixelEntryTest, PaletteEntriesTakeOnlyTheCometsChannels) {
    // An entry with 0x01 in its top byte is a palette entry. Its low byte plus 64, modulo 256,
    // goes into each channel the comet colour uses, and zero into the rest: 0x10 is 16, giving 80
    // in red and blue. A plain RGB entry passes through unchanged.
    EXPECT_EQ(pixel_entry_colour(0x01000010, RGB(255, 0, 40)), RGB(80, 0, 80));
    EXPECT_EQ(pixel_entry_colour(0x010000F0, RGB(0, 9, 0)), RGB(0, 48, 0));  // (240 + 64) mod 256
    EXPECT_EQ(pixel_entry_colour(RGB(1, 2, 3), RGB(255, 255, 255)), RGB(1, 2, 3));
}

TEST_F(ReplayTest, ShortOrGarbagePixelFilesDoNotCrash) {
    const std::string name = env->datadir() + "/ZAWR2612.A07";
    EXPECT_EQ(play_pixel_file(scene, sim, scene.screen.dc, name, RGB(255, 0, 0)), 0u);  // missing
    ASSERT_TRUE(write_file(name, ""));
    EXPECT_EQ(play_pixel_file(scene, sim, scene.screen.dc, name, RGB(255, 0, 0)), 0u);
    // Eleven bytes hold one whole 8-byte entry and three bytes left over; only the whole entry is
    // played. Its pixel at (7, 5) gets the palette value in the comet's red channel only.
    ASSERT_TRUE(write_file(name, std::string("\x10\x00\x00\x01\x05\x00\x07\x00\xff\xff\xff", 11)));
    EXPECT_EQ(play_pixel_file(scene, sim, scene.screen.dc, name, RGB(255, 0, 0)), 1u);
    EXPECT_EQ(screen.at(7, 5), RGB(80, 0, 0));
    std::string garbage;
    for (int i = 0; i < 8 * 4000 + 5; ++i) garbage.push_back(static_cast<char>((i * 7919 + 13) & 0xFF));
    ASSERT_TRUE(write_file(name, garbage));
    // 8 * 4000 + 5 bytes play exactly 4000 entries; the trailing 5 bytes are ignored.
    EXPECT_EQ(play_pixel_file(scene, sim, scene.screen.dc, name, RGB(0, 255, 0)), 4000u);
    // A huge file planted under the name is not read into memory at all.
    ASSERT_EQ(truncate(name.c_str(), off_t(3) << 30), 0);
    EXPECT_EQ(play_pixel_file(scene, sim, scene.screen.dc, name, RGB(0, 255, 0)), 0u);
}

TEST_F(ReplayTest, TheProgressBarGrowsOnlyForwardAndSurvivesAnEmptyTotal) {
    // With nothing done yet only the frame is drawn, shown white at (720, 25), and no bar.
    draw_replay_progress(tournament.replay, scene, sim, 0, 10);
    EXPECT_EQ(screen.at(720, 25), RGB(255, 255, 255));
    EXPECT_EQ(screen.at(730, 30), 0u);
    // 50 of 100 ends the bar at 756, with 755 red and 756 still black.
    draw_replay_progress(tournament.replay, scene, sim, 100, 50);
    EXPECT_EQ(tournament.replay.progress_end, 756);
    EXPECT_EQ(screen.at(755, 30), RGB(255, 0, 0));
    EXPECT_EQ(screen.at(756, 30), 0u);
    // A smaller count later leaves the end where it was.
    draw_replay_progress(tournament.replay, scene, sim, 100, 20);
    EXPECT_EQ(tournament.replay.progress_end, 756);
    // 500 of 100 is beyond the total, and the end stops at 791.
    draw_replay_progress(tournament.replay, scene, sim, 100, 500);
    EXPECT_EQ(tournament.replay.progress_end, 791);
}

TEST_F(ReplayTest, TheLabelBlinksRedThenBlack) {
    draw_replay_label(tournament.replay, scene, sim);
    EXPECT_TRUE(any_pixel_in(720, 0, 800, 20, RGB(255, 0, 0)));
    // A second call toggles the label to black.
    draw_replay_label(tournament.replay, scene, sim);
    EXPECT_FALSE(any_pixel_in(720, 0, 800, 20, RGB(255, 0, 0)));
    // Passing true draws it red regardless of the toggle.
    draw_replay_label(tournament.replay, scene, sim, true);
    EXPECT_TRUE(any_pixel_in(720, 0, 800, 20, RGB(255, 0, 0)));
}

}  // namespace
