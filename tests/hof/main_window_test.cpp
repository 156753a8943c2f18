/*
 * Drives the main Hall of Fame window through the headless backend. `HofWindowTest` creates the
 * window, lets virtual time pass with `run_for` and clicks controls at the centre of their layout
 * rectangles. Tests cover the cell texts and colours, blinking and acknowledgement of new records,
 * automatic refresh with its sound, and starting the fake saver with replay settings in the
 * registry. Others cover the menu-bar boards, button faces, keyboard focus, and a check that the
 * data folder is left byte for byte as it was.
 */
#include "hof_fixture.h"

#include "effects/sounds.h"
#include "hof/main_window.h"
#include "platform/clock.h"
#include "platform/choosers.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/menu.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/sound.h"

#include <filesystem>
#include <map>

namespace {

class HofWindowTest : public FakeSaverTest {
protected:
    void open_window() {
        register_record_sounds();
        hwnd = create_hof_window(&window, 0);
        ASSERT_NE(hwnd, nullptr);
        // Activating the window and pumping for 10 ms lets startup and activation messages be
        // handled before the test looks at any state.
        SetActiveWindow(hwnd);
        run_for(10);
    }
    void TearDown() override {
        // Some tests destroy the window themselves, so `IsWindow` guards against destroying it
        // twice.
        if (IsWindow(hwnd)) DestroyWindow(hwnd);
        FakeSaverTest::TearDown();
    }
    // Lets virtual time pass with the messages it brings.
    void run_for(int64_t ms) {
        // The end is on the monotonic clock, so timers due within the span fire as their messages
        // are dispatched.
        const int64_t end = clock_monotonic_ms() + ms;
        MSG msg;
        while (GetMessageUntil(&msg, end) > 0) DispatchMessage(&msg);
    }
    const Control& control(int id) {
        const Control* c = window.layout.find(id);
        EXPECT_NE(c, nullptr) << id;
        // A missing id still returns a valid reference, to a static empty control, while the
        // EXPECT above records the failure.
        static Control none;
        return c ? *c : none;
    }
    void click(int id) {
        const RECT& r = control(id).rect;
        // Move, press and release all happen at the centre. A press released off the control does
        // nothing, as a later test shows.
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        SendMessage(hwnd, WM_MOUSEMOVE, 0, at);
        SendMessage(hwnd, WM_LBUTTONDOWN, 0, at);
        SendMessage(hwnd, WM_LBUTTONUP, 0, at);
    }
    HofWindow window;
    HWND hwnd = nullptr;
};

}  // namespace

TEST_F(HofWindowTest, CellsShowTheMonthAndReplayButtonsFollowTheirValues) {
    write_month(RecordFile().slot(0, {"Kim", 5000, 1000, 20}).slot(18, {"Kim", 3, 300, 0}).user("Kim", 3000));
    // Storing the same values under W0 and W18 marks these records as already seen, so they do not
    // count as new.
    reg_set_dword(kHofKey, "W0", 5000);
    reg_set_dword(kHofKey, "W18", 3);
    open_window();
    EXPECT_EQ(control(kWorldValueCellBase + 0).text, "5000 *****(20)");
    EXPECT_EQ(control(kWorldHolderCellBase + 0).text, "Kim");
    // The holder cell is yellow because Kim leads.
    EXPECT_EQ(control(kWorldHolderCellBase + 0).colour, kYellow) << "Kim leads";
    EXPECT_TRUE(control(kWorldReplayButtonBase + 0).enabled);
    EXPECT_TRUE(control(kWorldReplayButtonBase + 18).enabled);
    // Slot 1 holds nothing and no best record exists, so those replay buttons are disabled.
    EXPECT_FALSE(control(kWorldReplayButtonBase + 1).enabled);
    EXPECT_FALSE(control(kBestReplayButtonBase + 0).enabled);
    EXPECT_EQ(control(kIdWorldHeader).text, "WORLD RECORD");
    EXPECT_EQ(GetWindowText(hwnd), "Zarvi Hall Of Fame");
}

TEST_F(HofWindowTest, NewRecordsBlinkAndRefreshStopsThem) {
    write_month(RecordFile().slot(4, {"Kim", 77, 900}));
    open_window();
    // The slot 4 record has no acknowledgement stored, so it counts as new and the title says so.
    EXPECT_EQ(GetWindowText(hwnd), "Zarvi Hall Of Fame - NEW WORLD RECORDS");
    const int cell = kWorldValueCellBase + 4;
    EXPECT_TRUE(control(cell).visible);
    run_for(510);
    // A new record's cell is hidden 500 ms after opening and shown again 200 ms later.
    EXPECT_FALSE(control(cell).visible) << "hidden after 500 ms";
    run_for(210);
    EXPECT_TRUE(control(cell).visible) << "shown again after 200 ms";
    click(kIdRefresh);
    DWORD acked = 0;
    // Refresh stores the current value under W4, acknowledging the record, so blinking stops and
    // the title loses its suffix.
    ASSERT_TRUE(reg_get_dword(kHofKey, "W4", &acked));
    EXPECT_EQ(acked, 77u);
    run_for(2000);
    EXPECT_TRUE(control(cell).visible);
    EXPECT_EQ(GetWindowText(hwnd), "Zarvi Hall Of Fame");
}

TEST_F(HofWindowTest, AutoRefreshPlaysBreakUnlessTheSaverRuns) {
    // An interval of 1 makes the window refresh by itself once a minute.
    reg_set_dword(kZarviSettingsKey, "Auto Refresh Interval", 1);
    open_window();
    write_month(RecordFile().slot(4, {"Kim", 77, 900}));
    run_for(50 * 1000);
    // At 50 s the cell still shows the empty slot's text; after 70 s the new record has been read.
    EXPECT_EQ(control(kWorldValueCellBase + 4).text, "0 ") << "not yet a minute";
    run_for(20 * 1000);
    EXPECT_EQ(control(kWorldValueCellBase + 4).text, "77 *****(20)");
    ASSERT_EQ(sounds_played().size(), 1u);
    EXPECT_EQ(sounds_played()[0], "BREAK");

    // With the saver marked as running, the next refresh still updates the cells but plays no
    // sound.
    reg_set_dword(kZarviSettingsKey, "Zarvi Running", 1);
    write_month(RecordFile().slot(4, {"Kim", 77, 900}).slot(5, {"Kim", 78, 900}));
    run_for(70 * 1000);
    EXPECT_EQ(control(kWorldValueCellBase + 5).text, "78 *****(20)");
    EXPECT_EQ(sounds_played().size(), 1u);
}

TEST_F(HofWindowTest, ReplayButtonStartsTheSaverWithTheRequest) {
    write_month(RecordFile().slot(5, {"Kim", 321, 900}));
    // The `.A05` file beside the month file makes instant replay data exist for slot 5; without it
    // a message box appears instead, as a later test shows.
    write_data("ZAWR2612.A05", std::string(8, '\0'));
    open_window();
    click(kWorldReplayButtonBase + 5);
    EXPECT_EQ(started(), bin + "/zarvi32 /s");
    // The replay request is passed to the saver through registry settings before it is started
    // with `/s`.
    EXPECT_EQ(setting("Replay File"), data_path("ZAWR2612.DAT"));
    EXPECT_EQ(setting("Replay Num"), "W5");
    EXPECT_EQ(setting("Replay Scale"), "1");
    EXPECT_EQ(setting("Instant Replay"), "1");
}

TEST_F(HofWindowTest, TheReplayKindLabelActsLikeItsButton) {
    open_window();
    // Clicking the label toggles instant replay off just as its option button would.
    click(kIdRealTimeLabel);
    EXPECT_EQ(window.model.settings.instant_replay, 0u);
    click(kIdInstantOption);
    EXPECT_EQ(window.model.settings.instant_replay, 1u);
    click(kIdRealTimeOption);
    DestroyWindow(hwnd);
    EXPECT_EQ(setting("Instant Replay"), "0") << "kept for the next start";
    // On destroy the replay kind and the window position are written back to the settings.
    EXPECT_EQ(setting("HOF X"), "0");
}

TEST_F(HofWindowTest, APressMovedOffTheButtonDoesNothing) {
    write_month(RecordFile().slot(4, {"Kim", 77, 900}));
    open_window();
    const RECT& r = control(kIdRefresh).rect;
    SendMessage(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + 2, r.top + 2));
    // The press starts inside Refresh, but the release 40 pixels outside it is not a click, so no
    // acknowledgement is written.
    SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(r.left - 40, r.top - 40));
    DWORD acked = 0;
    EXPECT_FALSE(reg_get_dword(kHofKey, "W4", &acked));
}

TEST_F(HofWindowTest, ShowAllTimeRecordsChangesHeadersAndFiles) {
    write_data("ZARVIWR.DAT", RecordFile().slot(0, {"Ann", 9999, 1000}).bytes());
    open_window();
    hof_command(&window, kCmdShowAllTime);
    // All-time view reads `ZARVIWR.DAT` and changes both headers.
    EXPECT_EQ(control(kIdWorldHeader).text, "ALL TIME WORLD RECORDS");
    EXPECT_EQ(control(kIdBestHeader).text, "ALL TIME PBs");
    EXPECT_EQ(control(kWorldHolderCellBase).text, "Ann");
    hof_command(&window, kCmdShowCurrent);
    EXPECT_EQ(control(kIdWorldHeader).text, "WORLD RECORD");
    // Back in the current view, the month file is missing, so the holder cell is empty.
    EXPECT_EQ(control(kWorldHolderCellBase).text, "");
}

TEST_F(HofWindowTest, AfterRunningTheSaverANewNameIsTakenOnActivation) {
    write_month(RecordFile().slot(2, {"Pat", 50, 900}).slot(3, {"Patricia", 60, 900}));
    open_window();
    // A record whose holder matches the settings' name is marked as the user's own.
    EXPECT_TRUE(window.model.grid.world[2].own);
    click(kIdRunZarvi);
    EXPECT_EQ(started(), bin + "/zarvi32 /s");
    EXPECT_EQ(setting("Replay Num"), "<none>") << "a plain run carries no request";
    SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    reg_set_string(kZarviSettingsKey, "Name", "Patricia");
    // Reactivating the window re-reads the name from the registry and recomputes which records are
    // the user's own.
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(window.model.settings.name, "Patricia");
    EXPECT_FALSE(window.model.grid.world[2].own);
    EXPECT_TRUE(window.model.grid.world[3].own);
}

TEST_F(HofWindowTest, DeactivationShowsBlinkingCellsAndStopsTheStars) {
    write_month(RecordFile().slot(4, {"Kim", 77, 900}));
    open_window();
    run_for(510);
    ASSERT_FALSE(control(kWorldValueCellBase + 4).visible);
    SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    // On deactivation a hidden blinking cell is shown at once and stays visible while the window
    // is inactive.
    EXPECT_TRUE(control(kWorldValueCellBase + 4).visible);
    run_for(2000);
    EXPECT_TRUE(control(kWorldValueCellBase + 4).visible) << "no blinking while inactive";
}

TEST_F(HofWindowTest, UnseenRecordsFlashTheIconOnlyWhileInactive) {
    write_month(RecordFile().slot(4, {"Kim", 77, 900}));
    reg_set_dword(kZarviSettingsKey, "Auto Refresh Interval", 1);
    open_window();
    SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
    write_month(RecordFile().slot(4, {"Kim", 77, 900}).slot(6, {"Kim", 5, 900}));
    run_for(61 * 1000);  // the automatic refresh finds it while the window is inactive
    // The taskbar icon flashes only because the refresh found an unseen record while the window
    // was inactive; activation stops the flashing.
    EXPECT_TRUE(window.flashing);
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(window.flashing);
    EXPECT_FALSE(IsWindowFlashed(hwnd));
}

namespace {

int remember_box(const MessageBoxRecord& box, void* context) {
    *static_cast<MessageBoxRecord*>(context) = box;
    return IDOK;
}

}  // namespace

TEST_F(HofWindowTest, AMissingInstantReplayIsToldAndNothingStarts) {
    write_month(RecordFile().slot(5, {"Kim", 321, 900}));
    open_window();
    MessageBoxRecord box;
    set_message_box_hook(remember_box, &box);
    click(kWorldReplayButtonBase + 5);
    set_message_box_hook(nullptr, nullptr);
    EXPECT_EQ(box.text, "There is no instant replay data for this orbit!\n\nDo a real-time replay, then try again.");
    EXPECT_EQ(box.caption, "Zarvi Hall of Fame");
    EXPECT_EQ(box.flags & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    // With no instant replay file, nothing is stored and the saver is not started.
    EXPECT_EQ(setting("Replay Num"), "<none>");
}

namespace {

// Types a path into the chooser and presses OK; remembers the caption.
struct ChooserScript {
    std::string path;
    std::string caption;
    bool done = false;
};

void choose_path(HWND dlg, void* context) {
    auto* script = static_cast<ChooserScript*>(context);
    // The idle hook can run many times during the modal chooser; the `done` flag makes it type the
    // path and press OK only once.
    if (script->done) return;
    script->done = true;
    script->caption = GetWindowText(dlg);
    SetDlgItemText(dlg, CHOOSER_PATH, script->path.c_str());
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

TEST_F(HofWindowTest, OpenShowsAMonthChosenInTheFileChooser) {
    write_data("ZAWR2611.DAT", RecordFile().slot(0, {"Kim", 4242, 900}).user("Kim", 3000).bytes());
    open_window();
    ChooserScript script;
    script.path = data_path("ZAWR2611.DAT");
    set_modal_idle_hook(choose_path, &script);
    hof_command(&window, kCmdOpen);
    set_modal_idle_hook(nullptr, nullptr);
    EXPECT_EQ(script.caption, "Open Record File");
    // An opened file shows its file name as the header and is not treated as the current month.
    EXPECT_EQ(control(kIdWorldHeader).text, "ZAWR2611.DAT");
    EXPECT_EQ(control(kWorldValueCellBase).text, "4242 *****(20)");
    EXPECT_FALSE(window.model.view.current_month);
}

namespace {

std::string menu_text(HMENU menu, UINT position) {
    // The buffer is zeroed, so the returned string is empty if the item has no text.
    char text[128] = {};
    GetMenuString(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

}  // namespace

TEST_F(HofWindowTest, TheBoardsSitOnTheMenuBarAndSurviveAMonthWithoutUsers) {
    write_month(RecordFile().slot(0, {"Kim", 100, 500}).user("Kim", 3000).user("Ann", 3000));
    open_window();
    HMENU bar = GetMenu(hwnd);
    ASSERT_NE(bar, nullptr);
    const char* titles[] = {"&File", "&Replay", "&Orbits Left", "R&ating", "Re&cords", "&Who Is", "&Help"};
    for (UINT i = 0; i < 7; ++i) EXPECT_EQ(menu_text(bar, i), titles[i]);
    HMENU rating = GetSubMenu(bar, kRatingPosition);
    ASSERT_NE(rating, nullptr);
    EXPECT_EQ(menu_text(rating, 0), "Kim:\t500  (50%)");
    // Fit to screen is checked by default; choosing Actual Size moves the check and stores Scale
    // 0.
    EXPECT_EQ(GetMenuState(bar, kCmdFitToScreen, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));

    hof_command(&window, kCmdActualSize);
    EXPECT_EQ(GetMenuState(bar, kCmdActualSize, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(setting("Scale"), "0");

    hof_command(&window, kCmdSortRatingBoard);
    EXPECT_EQ(setting("Sort Rating By Number"), "0");

    // A month without users keeps the boards as they were.
    write_month(RecordFile());
    hof_command(&window, kCmdRefresh);
    // Refreshing onto a month with no users leaves the rating board's first line as it was.
    EXPECT_EQ(menu_text(GetSubMenu(GetMenu(hwnd), kRatingPosition), 0), "Kim:\t500  (50%)");
}

TEST_F(HofWindowTest, ARatingItemReplaysItsWorldRecord) {
    write_month(RecordFile().slot(7, {"Kim", 100, 500}).user("Kim", 3000));
    // Real-time replay is chosen here, so no instant replay file is needed for the saver to start.
    reg_set_dword(kZarviSettingsKey, "Instant Replay", 0);
    open_window();
    HMENU kim = GetSubMenu(GetSubMenu(GetMenu(hwnd), kRatingPosition), 0);
    ASSERT_NE(kim, nullptr);
    const UINT id = GetMenuItemID(kim, 0);
    // The command is 10000 plus slot 7.
    EXPECT_EQ(id, 10007u);
    SendMessage(hwnd, WM_COMMAND, id, 0);
    EXPECT_EQ(started(), bin + "/zarvi32 /s");
    EXPECT_EQ(setting("Replay Num"), "W7");
    EXPECT_EQ(setting("Instant Replay"), "0");
}

namespace {

// The pixels of a control's rectangle as the window shows them.
std::vector<uint32_t> pixels_of(HWND hwnd, const RECT& r) {
    HDC hdc = GetDC(hwnd);
    std::vector<uint32_t> out;
    // Pixels are collected row by row, so two vectors compare equal only when every pixel matches.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.push_back(GetPixel(hdc, x, y));
    ReleaseDC(hwnd, hdc);
    return out;
}

}  // namespace

TEST_F(HofWindowTest, ButtonsShowHoverPressedAndDisabledFaces) {
    write_month(RecordFile().slot(0, {"Kim", 5000, 900}));
    open_window();
    const RECT refresh = control(kIdRefresh).rect;
    const LPARAM centre = MAKELPARAM((refresh.left + refresh.right) / 2, (refresh.top + refresh.bottom) / 2);
    const auto normal = pixels_of(hwnd, refresh);
    SendMessage(hwnd, WM_MOUSEMOVE, 0, centre);
    const auto hover = pixels_of(hwnd, refresh);
    // Hovering, then pressing, each change the button's face.
    EXPECT_NE(hover, normal);
    SendMessage(hwnd, WM_LBUTTONDOWN, 0, centre);
    const auto pressed = pixels_of(hwnd, refresh);
    EXPECT_NE(pressed, hover);
    SendMessage(hwnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(pixels_of(hwnd, refresh), normal) << "leaving the window clears the highlight";
    // Releasing at (0, 0), off the button, ends the press without triggering Refresh.
    SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));
    EXPECT_NE(pixels_of(hwnd, control(kWorldReplayButtonBase + 0).rect),
              pixels_of(hwnd, control(kWorldReplayButtonBase + 1).rect))
        << "an enabled replay button looks unlike a disabled one";
}

TEST_F(HofWindowTest, TabMovesAmongTheEnabledButtonsAndSpacePressesThem) {
    // Tab skips disabled controls, so with every replay button disabled focus starts at the
    // instant option.
    open_window();  // no records: every replay button is disabled
    SendMessage(hwnd, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(window.focus, kIdInstantOption);
    SendMessage(hwnd, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(window.focus, kIdRealTimeOption);
    // Space presses the focused real-time option, turning instant replay off.
    SendMessage(hwnd, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(window.model.settings.instant_replay, 0u);
    SendMessage(hwnd, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_EQ(window.focus, kIdSettings);
    window.focus = kIdInstantOption;
    headless_press(hwnd, VK_TAB, MOD_SHIFT);
    // `headless_press` goes through the message queue, so a pump of 1 ms is needed before focus is
    // checked.
    run_for(1);
    EXPECT_EQ(window.focus, kIdOk) << "Shift+Tab wraps round";
}

namespace {

// Every file of a folder with its bytes.
std::map<std::string, std::string> folder_contents(const std::string& dir) {
    std::map<std::string, std::string> files;
    // The map is keyed by file name, so folders compare regardless of listing order, and contents
    // are compared byte for byte.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = read_file(entry.path().string());
    return files;
}

}  // namespace

TEST_F(HofWindowTest, TheViewerOnlyLooksAtTheDataFolder) {
    write_month(RecordFile().slot(0, {"Kim", 100, 500}).slot(1, {"Ann", 100, 500}).user("Kim", 3000).user("Ann", 3000));
    // A four-byte history file checks that reading a short history file changes nothing in the
    // folder.
    write_data("ZASH2612.DAT", std::string(4, '\0'));  // a history without its holding-time table
    write_data("ZANM2612.DAT", initials_file({{"KM", "Kim"}}));
    reg_set_dword(kZarviSettingsKey, "Auto Refresh Interval", 1);
    const auto before = folder_contents(env->datadir());
    open_window();
    // Three minutes with a one-minute interval means several automatic refreshes before the manual
    // actions.
    run_for(3 * 60 * 1000);
    click(kIdRefresh);
    hof_command(&window, kCmdShowAllTime);
    hof_command(&window, kCmdShowCurrent);
    DestroyWindow(hwnd);
    // No file may be created, changed or removed by anything the window did.
    EXPECT_EQ(folder_contents(env->datadir()), before);
}
