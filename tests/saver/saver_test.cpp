/*
 * Drives whole saver runs through ScreenSaverProc on a windowed virtual host. The tests cover the
 * data-directory check at start, the running flag and password setting in the registry, preview
 * mode, wide-screen framing, arrow-key holding and the pause timer. They also cover damaged-region
 * repaints, replay mapping, records read at start and the log line format. SaverTest creates the
 * window with the fixture's Saver as user data and dispatches only the messages due at the current
 * virtual time; tests move time with clock_advance_ms. Tests that start several runs call
 * renew_saver between them so the fixture's references stay bound to a fresh Saver.
 */
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/host.h"
#include "platform/registry.h"
#include "platform/window.h"
#include "records/log.h"
#include "records/formats.h"
#include "records/record_area.h"
#include "records/records_config.h"
#include "records/records_run.h"
#include "saver/scene/particles.h"
#include "saver/app/saver.h"
#include "saver/scene/scene.h"
#include "saver/boards/boards.h"
#include "saver/config/settings.h"
#include "support/test_env.h"
#include "saver_fixture.h"

namespace {

class SaverTest : public PlatformTest, public SaverParts {
protected:
    // Records state and config are reset, and fChildPreview cleared, so each test starts a
    // full-screen run unless it asks for a preview.
    void SetUp() override {
        PlatformTest::SetUp();
        reset_records_state();
        reset_records_config();
        register_saver_bitmaps();
        fChildPreview = 0;
    }

    // The result is nullptr when the saver refuses to start, as with a missing data directory.
    HWND create_saver(int width = 800, int height = 600) {
        WindowDesc d;
        d.proc = ScreenSaverProc;
        d.user_data = &saver;
        d.mode = WindowMode::Windowed;
        d.width = width;
        d.height = height;
        return CreateWindowFromDesc(d);
    }

    void pump() {
        // The loop stops once nothing is due by now, so a timer set further ahead fires only after
        // the clock is advanced.
        MSG m;
        while (GetMessageUntil(&m, clock_monotonic_ms()) == 1) DispatchMessage(&m);
    }

    // SendMessage runs the window procedure synchronously and returns its result, so the state can
    // be checked straight after.
    LRESULT key(HWND hwnd, UINT msg, UINT vk) { return SendMessage(hwnd, msg, vk, 0); }

    // The result is false when the value was never written.
    bool running_flag(DWORD* value) { return reg_get_dword(kSettingsKey, "Zarvi Running", value); }
};

TEST_F(SaverTest, MissingDataDirectoryRefusesToStartAndWritesNothing) {
    reg_set_string(kSettingsKey, "Data Directory", env->root() + "/gone");
    EXPECT_EQ(create_saver(), nullptr);
    // The 7 would be overwritten by a successful read; the test checks only that nothing was
    // written.
    DWORD running = 7;
    EXPECT_FALSE(running_flag(&running));
}

TEST_F(SaverTest, RunningFlagIsSetWhileTheSaverRuns) {
    HWND hwnd = create_saver();
    ASSERT_NE(hwnd, nullptr);
    DWORD running = 0;
    ASSERT_TRUE(running_flag(&running));
    EXPECT_EQ(running, 1u);
    // Dispatching the first queued messages brings the simulation into flight.
    pump();
    EXPECT_EQ(sim.state, Flying);
    DestroyWindow(hwnd);
    ASSERT_TRUE(running_flag(&running));
    EXPECT_EQ(running, 0u);
    // The record buffer is released when the window is destroyed.
    EXPECT_EQ(g_record_buffer.pRecordData, nullptr);
}

TEST_F(SaverTest, PreviewTouchesNoFilesAndStillAnimates) {
    // A preview still starts with the data directory missing: it reads no files, uses 6 stars and
    // no tournament, loads no star bitmaps, and never writes the running flag.
    fChildPreview = 1;
    reg_set_string(kSettingsKey, "Data Directory", env->root() + "/gone");
    HWND hwnd = create_saver(152, 112);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(sim.settings.number_of_stars, 6);
    EXPECT_EQ(sim.settings.tournament_mode, 0);
    EXPECT_NE(saver.animation_timer, 0u);
    EXPECT_EQ(scene.screen.bitmaps.stars[0], nullptr);
    DestroyWindow(hwnd);
    DWORD running = 0;
    EXPECT_FALSE(running_flag(&running));
}

TEST_F(SaverTest, WideScreenCentresTheFramedPlayArea) {
    HWND hwnd = create_saver(1024, 768);
    ASSERT_NE(hwnd, nullptr);
    // An 800 x 600 play area on a 1024 x 768 screen sits at (112, 84).
    EXPECT_EQ(scene.screen.wide_screen, 1);
    EXPECT_EQ(sim.play_area.right, 800);
    EXPECT_EQ(sim.play_area.bottom, 600);
    POINT org;
    GetViewportOrgEx(scene.screen.dc, &org);
    EXPECT_EQ(org.x, 112);
    EXPECT_EQ(org.y, 84);
    pump();
    // The frame runs two pixels left of and one pixel right of the play area.
    EXPECT_EQ(GetPixel(scene.screen.dc, -2, 100), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(scene.screen.dc, 800, 100), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(scene.screen.dc, -1, 100), RGB(0, 0, 0));
    DestroyWindow(hwnd);
}

TEST_F(SaverTest, ArrowKeysHoldOnlyWhileTheTickerHasText) {
    HWND hwnd = create_saver();
    pump();
    ASSERT_EQ(sim.state, Flying);
    // With an empty ticker the arrow key returns 0 and leaves the comet flying.
    EXPECT_EQ(key(hwnd, WM_KEYDOWN, VK_RIGHT), 0);
    EXPECT_EQ(sim.state, Flying);
    EXPECT_TRUE(IsWindow(hwnd));

    boards.ticker.text = "NEWS";
    key(hwnd, WM_KEYDOWN, VK_RIGHT);
    EXPECT_EQ(sim.state, Held);
    EXPECT_EQ(boards.ticker.right_held, 1);
    EXPECT_EQ(boards.ticker.left_held, 0);
    // Only the release of the key that is held ends the hold.
    key(hwnd, WM_KEYUP, VK_LEFT);  // the other key does not release
    EXPECT_EQ(sim.state, Held);
    key(hwnd, WM_KEYUP, VK_RIGHT);
    EXPECT_EQ(sim.state, Flying);
    EXPECT_EQ(boards.ticker.right_held, 0);
    pump();
    EXPECT_TRUE(IsWindow(hwnd));
    DestroyWindow(hwnd);
}

TEST_F(SaverTest, PauseTimerResumesFlying) {
    HWND hwnd = create_saver();
    pump();
    sim.state = Held;
    // The timer is set directly so the test can watch it fire at exactly 500 ms: at 499 nothing
    // happens. Once it fires, the state returns to Flying and pause_timer is cleared.
    saver.pause_timer = SetTimer(hwnd, kPauseTimer, 500);
    clock_advance_ms(499);
    pump();
    EXPECT_EQ(sim.state, Held);
    clock_advance_ms(1);
    pump();
    EXPECT_EQ(sim.state, Flying);
    EXPECT_EQ(saver.pause_timer, 0u);
    DestroyWindow(hwnd);
}

TEST_F(SaverTest, PartialRepaintOnlyBlackensTheDamage) {
    HWND hwnd = create_saver();
    pump();
    HDC dc = scene.screen.dc;
    // A white line across x 0 to 99 on row 50 shows where the repaint stops.
    for (int x = 0; x < 100; ++x) SetPixel(dc, x, 50, RGB(255, 255, 255));
    RECT damage;
    damage.left = 10;
    damage.top = 40;
    damage.right = 20;
    damage.bottom = 60;
    // The right and bottom edges are exclusive, so only x 10 to 19 turn black.
    InvalidateRect(hwnd, &damage, 1);
    pump();
    EXPECT_EQ(GetPixel(dc, 9, 50), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 10, 50), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 19, 50), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 20, 50), RGB(255, 255, 255));
    DestroyWindow(hwnd);
}

// The damage is where the screen was damaged, wherever the play area sits.
TEST_F(SaverTest, PartialRepaintBlackensTheDamageOnEveryScreen) {
    // The damage rectangle is in window pixels. On the wide screen it covers play-area pixels 18
    // to 37 across and 16 to 25 down. Exactly 20 x 10 non-white pixels means the repaint touched
    // nothing outside it, frame included, and the viewport origin is unchanged afterwards.
    const struct {
        int w, h;
    } screens[] = {{800, 600}, {1024, 768}};
    const COLORREF white = RGB(255, 255, 255);
    for (const auto& c : screens) {
        HWND hwnd = create_saver(c.w, c.h);
        pump();
        Surface& screen = *GetDCSurface(scene.screen.dc);
        std::fill(screen.pixels.begin(), screen.pixels.end(), white);
        POINT origin;
        GetViewportOrgEx(scene.screen.dc, &origin);
        const RECT damage{130, 100, 150, 110};
        InvalidateRect(hwnd, &damage, 1);
        pump();
        int black = 0;
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                const bool inside = x >= 130 && x < 150 && y >= 100 && y < 110;
                if (screen.at(x, y) != white) ++black;
                if (inside) {
                    EXPECT_EQ(screen.at(x, y), 0u) << c.w << ": " << x << "," << y;
                }
            }
        }
        EXPECT_EQ(black, 20 * 10) << c.w;
        POINT after;
        GetViewportOrgEx(scene.screen.dc, &after);
        EXPECT_EQ(after.x, origin.x);
        EXPECT_EQ(after.y, origin.y);
        DestroyWindow(hwnd);
        // The next screen size needs a fresh Saver; renewing in place keeps sim, scene and the
        // other references valid.
        renew_saver();
    }
}

// A full repaint wipes the comet's tail with the rest of the picture; the
// next erase of the tail must not XOR it back onto the new one.
TEST_F(SaverTest, FullRepaintForgetsTheOverlaysOfTheOldPicture) {
    // Tournament mode is turned off before the run starts.
    reg_set_dword(kSettingsKey, "Tournament Mode", 0);
    HWND hwnd = create_saver();
    pump();
    // The clock advances 10 ms at a time, at most 20 times, until the comet's tail has particles.
    for (int i = 0; i < 20 && scene.particles.head == nullptr; ++i) {
        clock_advance_ms(10);
        pump();
    }
    ASSERT_NE(scene.particles.head, nullptr);
    InvalidateRect(hwnd, nullptr, 1);
    // Erasing the whole background throws away the particle list, so the next tail erase does not
    // XOR old particles onto the new picture.
    SendMessage(hwnd, WM_ERASEBKGND, 0, 0);
    EXPECT_EQ(scene.particles.head, nullptr);
    DestroyWindow(hwnd);
}

TEST_F(SaverTest, ReplayRequestStartsReplayingAndSuspendsThePassword) {
    // A replay request turns the password setting off for the run and restores the stored 1 when
    // the window is destroyed. The 9 is overwritten by a successful read.
    reg_set_dword("Control Panel\\Desktop", "ScreenSaveUsePassword", 1);
    reg_set_string(kSettingsKey, "Replay File", env->datadir() + "/ZAWR2612.DAT");
    reg_set_string(kSettingsKey, "Replay Num", "W3");
    HWND hwnd = create_saver();
    ASSERT_NE(hwnd, nullptr);
    DWORD use = 9;
    ASSERT_TRUE(reg_get_dword("Control Panel\\Desktop", "ScreenSaveUsePassword", &use));
    EXPECT_EQ(use, 0u);
    DestroyWindow(hwnd);
    ASSERT_TRUE(reg_get_dword("Control Panel\\Desktop", "ScreenSaveUsePassword", &use));
    EXPECT_EQ(use, 1u);
}

// Before the first paint a replay maps the play area one to one onto the
// centre of the screen, in the mode the request asks for.
TEST_F(SaverTest, ReplayMappingIsSetUpAtStart) {
    // Replay Scale 1 selects MM_ISOTROPIC and 0 selects MM_TEXT. Either way (0, 0) maps to (112,
    // 84) and (800, 600) to (912, 684): 800 by 600 device pixels, one to one.
    const struct {
        DWORD scale;
        int mode;
    } cases[] = {{1, MM_ISOTROPIC}, {0, MM_TEXT}};
    for (const auto& c : cases) {
        reg_set_string(kSettingsKey, "Replay File", env->datadir() + "/ZAWR2612.DAT");
        reg_set_string(kSettingsKey, "Replay Num", "W3");
        reg_set_dword(kSettingsKey, "Replay Scale", c.scale);
        HWND hwnd = create_saver(1024, 768);
        ASSERT_NE(hwnd, nullptr);
        ASSERT_EQ(sim.state, Replaying);
        EXPECT_EQ(GetMapMode(scene.screen.dc), c.mode) << "scale " << c.scale;
        POINT corners[2] = {{0, 0}, {800, 600}};
        LPtoDP(scene.screen.dc, corners, 2);
        EXPECT_EQ(corners[0].x, 112) << "scale " << c.scale;
        EXPECT_EQ(corners[0].y, 84) << "scale " << c.scale;
        EXPECT_EQ(corners[1].x, 912) << "scale " << c.scale;
        EXPECT_EQ(corners[1].y, 684) << "scale " << c.scale;
        DestroyWindow(hwnd);
        renew_saver();
    }
}

// The holder name is scrambled with the slot's own key, so reading "Kim" back shows that start
// unscrambles with the key stored in the slot.
RecordSlot slot_held_by(const std::string& holder, uint32_t value) {
    RecordSlot slot;
    slot.key = 0x37;
    store_scrambled(slot.holder.data(), slot.holder.size(), holder, slot.key);
    slot.value = value;
    return slot;
}

TEST_F(SaverTest, StartReadsTheMonthsWorldRecordsAndPersonalBests) {
    // The personal-best file written below is named with these initials, and the saver finds Pat's
    // 300 there.
    reg_set_string(kSettingsKey, "Initials", "PT");
    ASSERT_TRUE(store_record_slot(env->windir() + "/ZAWR2612.DAT", 5, slot_held_by("Kim", 777)));
    ASSERT_TRUE(store_record_slot(env->windir() + "/PTPB2612.DAT", 5, slot_held_by("Pat", 300)));
    HWND hwnd = create_saver();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_STREQ(tournament.categories[5].name, "Loopiest Orbit");
    EXPECT_EQ(tournament.categories[5].world_record, 777u);
    EXPECT_STREQ(tournament.categories[5].world_record_holder, "Kim");
    EXPECT_EQ(tournament.categories[5].personal_best, 300u);
    // Empty slots are not all zero: category 0 reads 1, category 18 reads 0, and category 17 reads
    // 10000.
    EXPECT_EQ(tournament.categories[0].world_record, 1u);   // an empty slot
    EXPECT_EQ(tournament.categories[18].world_record, 0u);  // an empty "Luckiest Orbit" slot
    // An empty "Slowest Orbit" slot stands as 10000, so real values beat it.
    EXPECT_EQ(tournament.categories[17].world_record, 10000u);
    EXPECT_EQ(tournament.categories[17].personal_best, 10000u);
    DestroyWindow(hwnd);
}

// Each entry is prefixed with the local time, the hour without a leading zero and the minutes and
// seconds with two digits. Arguments are formatted printf-style, and entries are appended in order
// to ZarviLog.txt in the Windows directory.
TEST(LogTest, EntriesCarryTheLocalTimeWithoutLeadingZeroHour) {
    TestEnv env;
    clock_restart_virtual();
    clock_set_local(2026, 12, 14, 9, 5, 7);
    zarvi_log("Zarvi aborted because HeapAlloc failed for pRecordData.\n");
    clock_set_local(2026, 12, 14, 13, 0, 59);
    zarvi_log("LoadPalette: Couldn't create hPal: Error %lu\n", 8ul);
    EXPECT_EQ(read_file(env.windir() + "/ZarviLog.txt"),
              "9:05:07> Zarvi aborted because HeapAlloc failed for pRecordData.\n"
              "13:00:59> LoadPalette: Couldn't create hPal: Error 8\n");
}

}  // namespace
