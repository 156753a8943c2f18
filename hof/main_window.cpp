/*
 * Runs the Hall Of Fame main window: the procedure takes the HofWindow stored at WM_CREATE and
 * hands messages to small handlers that share its model, layout and the hover, pressed, focus,
 * blinking and flashing state. Buttons, menus and keys all reach hof_command. Every refresh keeps
 * one order: blinking stops, the model rereads the files, then cells, title, flashing and blinking
 * are set and the grid is invalidated, with the boards rebuilt before or after. Timers drive the
 * stars, the two-phase blink, the icon flash and the periodic check.
 */
#include "hof/main_window.h"

#include "hof/menus.h"
#include "hof/window_paint.h"
#include "platform/choosers.h"
#include "platform/clock.h"
#include "platform/help.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "records/help_topics.h"

#include <algorithm>
#include <vector>

namespace {

// Every star changes colour every 80 ms, as with 40 stars every 4 ms, but the
// window is shown 25 times a second instead of 250 (a third of the CPU).
constexpr UINT kStarPeriodMs = 40;
// The check timer fires every 10 s, but auto_refresh_due decides whether anything is reread.
constexpr UINT kCheckPeriodMs = 10000;
// A blinking cell is shown for 500 ms and hidden for 200 ms, a 700 ms cycle made of two one-shot
// timers that start each other.
constexpr UINT kBlinkShownMs = 500;
constexpr UINT kBlinkHiddenMs = 200;
// Each tick of this period calls FlashWindow to invert the flash state once.
constexpr UINT kFlashPeriodMs = 400;

// The wait cursor for the time of one operation (reading the shared files
// may take a while on a slow network folder).
class WaitCursor {
public:
    // The cursor that was showing is kept so the destructor puts it back, even when the operation
    // returns early.
    WaitCursor() : old_(SetCursor(LoadCursor(IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(old_); }
    // Copying is forbidden so the old cursor is restored exactly once.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR old_;
};

// Null before WM_CREATE stores the pointer and after WM_DESTROY clears it; the procedure checks
// for that.
HofWindow* window_of(HWND hwnd) { return static_cast<HofWindow*>(GetWindowUserData(hwnd)); }

void show_error(HofWindow* w, const char* text) { MessageBox(w->hwnd, text, kHofCaption, MB_OK | MB_ICONERROR); }

// ---- cells ----

void set_cell(HofWindow* w, int id, const std::string& text, COLORREF colour) {
    // An id with no control in the layout is skipped without notice.
    if (Control* c = w->layout.find(id)) {
        c->text = text;
        c->colour = colour;
    }
}

void set_enabled(HofWindow* w, int id, bool enabled) {
    if (Control* c = w->layout.find(id)) c->enabled = enabled;
}

// Copies each category's world, best and name texts into the layout's controls. Only the world
// cells' colours depend on the leaders and the user's name; the best cells are always green. A
// replay button is enabled only when replay_enabled accepts its cell's value text. Nothing is
// painted here: callers invalidate the grid afterwards.
void fill_cells(HofWindow* w) {
    const HofModel& m = w->model;
    for (int k = 0; k < kCategoryCount; ++k) {
        const WorldRow& row = m.grid.world[k];
        auto colour = [&](WorldCell cell) { return world_cell_colour(row, cell, m.leaders, m.settings.name); };
        set_cell(w, kWorldValueCellBase + k, row.value_text, colour(WorldCell::Value));
        set_cell(w, kWorldHolderCellBase + k, row.holder, colour(WorldCell::Holder));
        set_cell(w, kWorldDateCellBase + k, row.date, colour(WorldCell::Date));
        set_cell(w, kBestValueCellBase + k, m.grid.best[k].value_text, kGreen);
        set_cell(w, kBestDateCellBase + k, m.grid.best[k].date, kGreen);
        set_cell(w, kNameCellBase + k, kCategoryNames[k], kWhite);
        set_enabled(w, kWorldReplayButtonBase + k, replay_enabled(row.value_text));
        set_enabled(w, kBestReplayButtonBase + k, replay_enabled(m.grid.best[k].value_text));
    }
    set_cell(w, kIdCategoryHeader, "CATEGORY", kWhite);
    set_cell(w, kIdWorldHeader, m.view.world_header, kRed);
    set_cell(w, kIdBestHeader, m.view.best_header, kGreen);
}

// ---- blinking ----

void set_blink_cells_visible(HofWindow* w, bool visible) {
    // Paints only the blink cells whose visibility changes, straight through a window DC, so a
    // toggle does not repaint the grid and stars. blink_hidden is updated even when no cell
    // changed.
    HDC hdc = GetDC(w->hwnd);
    for (const BlinkCell& cell : w->model.grid.blink) {
        Control* c = w->layout.find(cell.control_id);
        if (!c || c->visible == visible) continue;
        c->visible = visible;
        paint_control(w, hdc, *c);
    }
    ReleaseDC(w->hwnd, hdc);
    w->blink_hidden = !visible;
}

// Both timers die before the cells are shown, so neither can fire later and hide them again.
void stop_blinking(HofWindow* w) {
    KillTimer(w->hwnd, kTimerHideBlink);
    KillTimer(w->hwnd, kTimerShowBlink);
    set_blink_cells_visible(w, true);
    w->blinking = false;
}

void start_blinking(HofWindow* w) {
    // Blinking is only for the current month and only when there are blink cells; it begins with
    // the cells shown, hiding them after 500 ms.
    if (!w->model.view.current_month || w->model.grid.blink.empty()) return;
    w->blinking = true;
    SetTimer(w->hwnd, kTimerHideBlink, kBlinkShownMs);
}

// ---- icon flashing ----

void stop_flashing(HofWindow* w) {
    // The flag makes a second stop do nothing; FlashWindow with 0 returns the caption to its
    // normal look.
    if (!w->flashing) return;
    KillTimer(w->hwnd, kTimerFlashIcon);
    FlashWindow(w->hwnd, 0);
    w->flashing = false;
}

void start_flashing(HofWindow* w) {
    // While already flashing no new SetTimer is issued, so the period is not restarted.
    if (w->flashing) return;
    w->flashing = true;
    SetTimer(w->hwnd, kTimerFlashIcon, kFlashPeriodMs);
}

// ---- refresh ----

void rebuild_boards(HofWindow* w) {
    // The descriptions are built from the model, swapped into the menu bar, then passed to the
    // hook, when set, so another window can show the same boards.
    w->boards = build_boards(w->model);
    install_boards(w->hwnd, w->boards);
    if (w->hooks.boards_rebuilt) w->hooks.boards_rebuilt(w->hwnd, w->boards);
}

void invalidate_grid(HofWindow* w) {
    // Only the area above the bottom strip is invalidated, where the grid and stars are; the strip
    // is not repainted.
    RECT above_strip{0, 0, w->layout.width, w->layout.strip.top};
    InvalidateRect(w->hwnd, &above_strip, 1);
}

// Everything the window shows after the model read the files again.
void show_refreshed(HofWindow* w) {
    fill_cells(w);
    SetWindowText(w->hwnd, hof_title(w->model).c_str());
    // New world records not yet seen flash the icon only for an inactive window; activation stops
    // the flash in on_activate.
    if (w->model.grid.unseen_new_world_records && !w->active) start_flashing(w);
    // before_refresh stopped the blinking, so it restarts only for an active window;
    // start_blinking checks the month itself.
    if (w->active) start_blinking(w);
    invalidate_grid(w);
}

// Blinking cells show again and the blink timers stop before a refresh.
void before_refresh(HofWindow* w) { stop_blinking(w); }

// Rereads the records and updates the cells but keeps the boards; refresh_with_boards also
// rebuilds them, used when the user's name changed.
void refresh(HofWindow* w) {
    WaitCursor wait;
    before_refresh(w);
    refresh_records(&w->model);
    show_refreshed(w);
}

void refresh_with_boards(HofWindow* w) {
    refresh(w);
    rebuild_boards(w);
}

// Unlike refresh, the boards are rebuilt before show_refreshed, from the standings of the newly
// chosen view.
void view_changed(HofWindow* w) {
    WaitCursor wait;
    before_refresh(w);
    view_change_refresh(&w->model);
    rebuild_boards(w);  // from the new view's standings
    show_refreshed(w);
}

// Runs on each check tick but works only when auto_refresh_due agrees; the sound chosen by
// auto_refresh_check plays last, after the window and boards show the new state.
void periodic_check(HofWindow* w) {
    const int64_t now = clock_monotonic_ms();
    if (!auto_refresh_due(w->model, now)) return;
    WaitCursor wait;
    before_refresh(w);
    AutoRefreshResult r = auto_refresh_check(&w->model, now);
    show_refreshed(w);
    rebuild_boards(w);
    if (r.sound) PlaySoundResource(r.sound);
}

// ---- commands ----

void run_saver(HofWindow* w, ReplayId replay, const char* run_switch) {
    // The focus goes to OK, so a second Enter cannot start the saver again.
    const int old_focus = w->focus;
    w->focus = kIdOk;
    paint_controls_now(w, {old_focus, kIdOk});
    // Only the two failure outcomes are reported; any other outcome shows nothing.
    const RunOutcome outcome = run_screen_saver(make_run_request(w->model, replay, run_switch));
    if (outcome == RunOutcome::NoInstantReplayData) show_error(w, kNoInstantReplayMessage);
    if (outcome == RunOutcome::StartFailed) show_error(w, kCouldNotRunMessage);
}

void show_help(HofWindow* w) {
    std::string error;
    bool opened = false;
    {
        WaitCursor wait;
        opened = ::open_help(kHelpFile, kHelpViewerContext, &error);
    }
    if (!opened) show_error(w, error.c_str());
}

void set_replay_kind(HofWindow* w, DWORD instant) {
    // The replay kind is kept only in the model here; on_destroy writes it to the settings.
    w->model.settings.instant_replay = instant;
    paint_controls_now(w, {kIdInstantOption, kIdRealTimeOption});
}

// Unlike the replay kind, the scale is written at once and the Replay menu's checks follow it.
void set_scale(HofWindow* w, DWORD scale) {
    w->model.settings.scale = scale;
    write_hof_setting("Scale", scale);
    check_scale(w->hwnd, scale);
}

// The chooser starts in the data directory with the view's last filter; a cancelled chooser
// changes nothing.
void open_record_file_command(HofWindow* w) {
    OpenFileRequest request;
    request.title = kOpenRecordFileTitle;
    request.start_folder = w->model.settings.data_directory;
    request.filters = file_filters_from_string(kRecordFileFilters);
    request.filter_index = w->model.view.filter_index;
    request.must_exist = true;
    if (ChooseFileToOpen(w->hwnd, &request)) hof_open_file(w, request.path);
}

// A window of the viewer that this build may not have yet is said so,
// rather than a button that does nothing.
void call_hook(HofWindow* w, const std::function<void(HWND)>& hook, const char* what) {
    if (hook) {
        hook(w->hwnd);
        return;
    }
    const std::string text = std::string(what) + " is not available in this version of the Hall Of Fame.";
    MessageBox(w->hwnd, text.c_str(), kHofCaption, MB_OK | MB_ICONINFORMATION);
}

// Maps the world and best replay buttons and the Records board's world-record commands to a replay
// of that category, 'W' for the world cell and 'P' for the best cell. For example
// kBestReplayButtonBase + 3 replays the best of category 3. Ids in none of the ranges return false
// so hof_command can try the sort commands.
bool replay_button_command(HofWindow* w, int id) {
    if (id >= kWorldReplayButtonBase && id < kWorldReplayButtonBase + kCategoryCount) {
        run_saver(w, {'W', id - kWorldReplayButtonBase}, kRunSwitch);
        return true;
    }
    if (id >= kBestReplayButtonBase && id < kBestReplayButtonBase + kCategoryCount) {
        run_saver(w, {'P', id - kBestReplayButtonBase}, kRunSwitch);
        return true;
    }
    // 10000 is also the Orbit Hours user base; this window reads the range as world-record replays
    // only.
    if (id >= static_cast<int>(kCmdReplayWorldRecordFirst) &&
        id < static_cast<int>(kCmdReplayWorldRecordFirst) + kCategoryCount) {
        run_saver(w, {'W', id - static_cast<int>(kCmdReplayWorldRecordFirst)}, kRunSwitch);
        return true;
    }
    return false;
}

// ---- mouse ----

void set_hover(HofWindow* w, int id) {
    // Repaints only when the hovered button changes, and then both the old and the new one.
    if (id == w->hover) return;
    const int old = w->hover;
    w->hover = id;
    // An option's label lights its button too.
    paint_controls_now(w, {old, id, kIdInstantOption, kIdRealTimeOption});
}

// Clicking an option's label counts as clicking its option button.
int command_of_button(int id) {
    if (id == kIdInstantLabel) return kIdInstantOption;
    if (id == kIdRealTimeLabel) return kIdRealTimeOption;
    return id;
}

// A button fires only when released over the same button it went down on; released elsewhere it is
// just repainted unpressed. The press is cleared and capture released before the command runs.
void mouse_up(HofWindow* w, int x, int y) {
    const int pressed = w->pressed;
    w->pressed = 0;
    ReleaseCapture();
    if (pressed == 0) return;
    paint_controls_now(w, {pressed});
    if (w->layout.button_at(x, y) == pressed) hof_command(w, command_of_button(pressed));
}

// ---- life ----

void save_position(HofWindow* w) {
    // Nothing is written when the rectangle cannot be read; create_hof_window clamps the stored
    // position at 0.
    RECT r{};
    if (!GetWindowRect(w->hwnd, &r)) return;
    write_hof_setting("HOF X", static_cast<DWORD>(r.left));
    write_hof_setting("HOF Y", static_cast<DWORD>(r.top));
}

void on_create(HofWindow* w, HWND hwnd) {
    w->hwnd = hwnd;
    // The cells' fonts grow with the template's font on a large screen.
    const int line = w->layout.units.base_y;
    w->row_font = CreateFont(line, FW_BOLD, false, "MS Sans Serif");
    w->header_font = CreateFont(line + 2, FW_BOLD, false, "MS Sans Serif");
    install_hof_menus(hwnd, w->model.settings.scale);
    create_pictures(&w->pictures, w->layout);
    SetWindowIcons(hwnd, w->pictures.icon, w->pictures.icon_alternate);
    // The stars avoid every control's rectangle and stay above the bottom strip.
    std::vector<RECT> occupied;
    for (const Control& c : w->layout.controls) occupied.push_back(c.rect);
    random_seed_with_time();
    w->stars = make_starfield(RECT{0, 0, w->layout.width, w->layout.strip.top}, occupied);
    // The cells are filled from the initial model first, then again by show_refreshed once the
    // files are read.
    fill_cells(w);
    refresh_records(&w->model);
    show_refreshed(w);
    // Needs the menu bar from install_hof_menus, whose empty popups at positions 2 to 5 the boards
    // replace.
    rebuild_boards(w);
    // Stars tick every 40 ms and the check every 10 s from here on.
    SetTimer(hwnd, kTimerCheck, kCheckPeriodMs);
    SetTimer(hwnd, kTimerStars, kStarPeriodMs);
}

// Saves the position while the window still has its rectangle, kills every timer so no tick
// arrives after the user data is cleared, calls acknowledge on the model, writes the replay kind,
// then frees pictures and fonts.
void on_destroy(HofWindow* w) {
    save_position(w);
    for (UINT t : {kTimerShowBlink, kTimerHideBlink, kTimerStars, kTimerCheck, kTimerFlashIcon}) KillTimer(w->hwnd, t);
    acknowledge(&w->model);
    write_hof_setting("Instant Replay", w->model.settings.instant_replay);
    delete_pictures(&w->pictures);
    DeleteObject(w->row_font);
    DeleteObject(w->header_font);
    w->row_font = w->header_font = nullptr;
    // Ends the message loop once the window is gone.
    PostQuitMessage(0);
}

// Deactivation stops the star timer and, for the current month, the blinking. Activation stops the
// flash and, after Run Zarvi or Settings set the flag, rereads the user name once: a changed name
// refreshes with boards, an unchanged one only refreshes the records.
void on_activate(HofWindow* w, bool active) {
    w->active = active;
    if (!active) {
        KillTimer(w->hwnd, kTimerStars);
        if (w->model.view.current_month) stop_blinking(w);
        return;
    }
    stop_flashing(w);
    if (w->model.reread_name_on_activation) {
        w->model.reread_name_on_activation = false;
        const std::string name = read_user_name();
        if (name != w->model.settings.name) {
            w->model.settings.name = name;
            refresh_with_boards(w);
        } else {
            refresh(w);
        }
    }
    SetTimer(w->hwnd, kTimerStars, kStarPeriodMs);
    if (w->model.view.current_month) start_blinking(w);
}

void on_timer(HofWindow* w, UINT id) {
    switch (id) {
    // twinkle returns the stars that changed; negative entries are skipped.
    case kTimerStars: {
        HDC hdc = GetDC(w->hwnd);
        for (int index : twinkle(&w->stars))
            if (index >= 0) paint_star(w, hdc, index);
        ReleaseDC(w->hwnd, hdc);
        break;
    }
    // Each blink timer kills itself, toggles the cells and starts the other, giving 500 ms shown
    // and 200 ms hidden.
    case kTimerHideBlink:
        KillTimer(w->hwnd, kTimerHideBlink);
        set_blink_cells_visible(w, false);
        SetTimer(w->hwnd, kTimerShowBlink, kBlinkHiddenMs);
        break;
    case kTimerShowBlink:
        KillTimer(w->hwnd, kTimerShowBlink);
        set_blink_cells_visible(w, true);
        SetTimer(w->hwnd, kTimerHideBlink, kBlinkShownMs);
        break;
    case kTimerFlashIcon:
        FlashWindow(w->hwnd, 1);
        break;
    case kTimerCheck:
        periodic_check(w);
        break;
    default:
        break;
    }
}

// Tab order: the replay buttons row by row, the replay kinds, the bottom buttons.
bool takes_focus(const Control& c) {
    return c.enabled && (c.kind == CellKind::ReplayButton || c.kind == CellKind::PushButton ||
                         c.kind == CellKind::OptionButton);
}

// Builds the tab order from the layout's enabled buttons each time, so disabled replay buttons are
// skipped. With no focus yet, Tab lands on the first and Shift+Tab on the last.
void move_focus(HofWindow* w, bool backwards) {
    std::vector<int> order;
    for (const Control& c : w->layout.controls)
        if (takes_focus(c)) order.push_back(c.id);
    if (order.empty()) return;
    auto at = std::find(order.begin(), order.end(), w->focus);
    int index = at == order.end() ? (backwards ? 0 : -1) : static_cast<int>(at - order.begin());
    const int n = static_cast<int>(order.size());
    // The wrap keeps the index in range: with n = 5 and index 0 backwards, ((0 - 1) % 5 + 5) % 5 =
    // 4; with no focus forwards, -1 steps to 0.
    index = ((index + (backwards ? -1 : 1)) % n + n) % n;
    const int old = w->focus;
    w->focus = order[static_cast<size_t>(index)];
    paint_controls_now(w, {old, w->focus});
}

// Enter and Space press the focused button; without one Enter means OK.
void press_focused(HofWindow* w, WPARAM key) {
    const Control* c = w->layout.find(w->focus);
    // A disabled focused button is treated as no focus: Space does nothing and Enter means OK.
    if (c && c->enabled) {
        hof_command(w, c->id);
    } else if (key == VK_RETURN) {
        hof_command(w, kIdOk);
    }
}

// WM_SYSKEYDOWN gives the virtual-key code, which for letters is the upper-case ASCII code, so 'S'
// matches Alt+S. 0 means no button.
int mnemonic_button(WPARAM key) {
    const struct {
        char letter;
        int id;
    } keys[] = {{'S', kIdSettings}, {'C', kIdChamps}, {'G', kIdGraph}, {'Z', kIdRunZarvi},
                {'H', kIdHelp},     {'R', kIdRefresh}};
    for (const auto& k : keys)
        if (static_cast<WPARAM>(k.letter) == key) return k.id;
    return 0;
}

}  // namespace

// The view is pointed at the file, then redrawn with boards as for any view change.
void hof_open_file(HofWindow* w, const std::string& path) {
    open_record_file(&w->model.view, path, w->model.settings.data_directory, w->model.windows_directory);
    view_changed(w);
}

void show_blinking_cells(HofWindow* w) { set_blink_cells_visible(w, true); }

// Button ids, menu commands and accelerator ids arrive alike, so a button and its menu twin share
// a case. Anything unmatched is tried as a replay command, then as a sort command; the boards are
// rebuilt only when the sort setting actually changed.
void hof_command(HofWindow* w, int id) {
    switch (id) {
    case kIdOk:
    case kCmdExit:
        // WM_DESTROY follows, which saves the settings and quits.
        DestroyWindow(w->hwnd);
        return;
    case kIdRefresh:
    case kCmdRefresh: {
        WaitCursor wait;  // acknowledging and reading
        before_refresh(w);
        refresh_command(&w->model);
        show_refreshed(w);
        // The button's refresh also rebuilds the boards, after the cells are shown.
        rebuild_boards(w);
        return;
    }
    case kIdHelp:
    case kCmdHelp:
        show_help(w);
        return;
    case kIdRunZarvi:
    case kCmdRunZarvi:
        run_saver(w, {}, kRunSwitch);
        // The saver may change the user's name, so it is reread when the window is next activated.
        w->model.reread_name_on_activation = true;
        return;
    case kIdSettings:
        // The configure switch opens the saver's settings; the name is reread afterwards here too.
        run_saver(w, {}, kConfigureSwitch);
        w->model.reread_name_on_activation = true;
        return;
    case kIdGraph:
        call_hook(w, w->hooks.open_graph, "The standings graph");
        return;
    case kIdChamps:
        call_hook(w, w->hooks.open_champions, "The Hall Of Champions");
        return;
    case kCmdShowStatistics:
        call_hook(w, w->hooks.open_statistics, "The statistics window");
        return;
    case kCmdAbout:
        call_hook(w, w->hooks.about, "The About box");
        return;
    case kCmdHofSettings:
        call_hook(w, w->hooks.hof_settings, "The Hall Of Fame settings");
        return;
    case kCmdFitToScreen:
        // 1 means fit to screen and 0 actual size, as check_scale reads them.
        set_scale(w, 1);
        return;
    case kCmdActualSize:
        set_scale(w, 0);
        return;
    case kIdInstantOption:
        // 1 is instant replay, 0 real time.
        set_replay_kind(w, 1);
        return;
    case kIdRealTimeOption:
        set_replay_kind(w, 0);
        return;
    case kCmdOpen:
        open_record_file_command(w);
        return;
    case kCmdShowCurrent:
        show_current_records(&w->model.view);
        view_changed(w);
        return;
    case kCmdShowAllTime:
        show_all_time_records(&w->model.view, w->model.windows_directory);
        view_changed(w);
        return;
    default:
        break;
    }
    if (replay_button_command(w, id)) return;
    if (apply_sort_command(static_cast<UINT>(id), &w->model.settings)) rebuild_boards(w);
}

LRESULT HofWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The HofWindow comes through the creation data and is stored before on_create, so every later
    // handler can look it up.
    if (msg == WM_CREATE) {
        auto* w = reinterpret_cast<HofWindow*>(lp);
        SetWindowUserData(hwnd, w);
        on_create(w, hwnd);
        return 0;
    }
    HofWindow* w = window_of(hwnd);
    // Messages before WM_CREATE or after WM_DESTROY find no window and take the default path.
    if (!w) return DefWindowProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND:  // WM_PAINT draws the ground with everything else
        return DefWindowProc(hwnd, msg, wp, lp);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint_hof_window(w, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_TIMER:
        on_timer(w, static_cast<UINT>(wp));
        return 0;
    case WM_COMMAND:
        // Only the low word is used, so menu, accelerator and button ids are handled alike.
        hof_command(w, static_cast<int>(LOWORD(wp)));
        return 0;
    case WM_ACTIVATE:
        // Any state other than WA_INACTIVE, including activation by a click, counts as active.
        on_activate(w, wp != WA_INACTIVE);
        return 0;
    case WM_MOUSEMOVE: {
        const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
        set_hover(w, w->layout.button_at(x, y));
        return 0;
    }
    case WM_MOUSELEAVE:
        set_hover(w, 0);
        return 0;
    case WM_LBUTTONDOWN: {
        const int id = w->layout.button_at(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        if (id == 0) return 0;
        w->pressed = id;
        // Capture keeps the release coming to this window even when the pointer leaves it, so
        // mouse_up always clears the press.
        SetCapture(hwnd);
        paint_controls_now(w, {id});
        return 0;
    }
    case WM_LBUTTONUP:
        mouse_up(w, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_KEYDOWN:
        // GetKeyState is negative while Shift is held, which turns Tab backwards.
        if (wp == VK_TAB) move_focus(w, GetKeyState(VK_SHIFT) < 0);
        if (wp == VK_RETURN || wp == VK_SPACE) press_focused(w, wp);
        return 0;
    case WM_SYSKEYDOWN:
        if (int id = mnemonic_button(wp)) {
            hof_command(w, id);
            return 0;
        }
        // Other Alt keys take the default path so the menu bar's own mnemonics still work.
        return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY:
        on_destroy(w);
        // Cleared so messages after destruction find no window.
        SetWindowUserData(hwnd, nullptr);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}

// The model and layout are made before the window because WM_CREATE uses both at once; the stored
// position is clamped at 0 and the height gains extra_top for the menu bar.
HWND create_hof_window(HofWindow* w, int extra_top) {
    init_hof_model(&w->model);
    w->layout = make_hof_layout(measure_dialog_units());
    WindowDesc desc;
    desc.title = "Zarvi Hall Of Fame";
    desc.proc = HofWindowProc;
    desc.x = std::max(0, w->model.settings.hof_x);
    desc.y = std::max(0, w->model.settings.hof_y);
    desc.width = w->layout.width;
    desc.height = w->layout.height + extra_top;
    desc.user_data = w;
    return CreateWindowFromDesc(desc);
}
