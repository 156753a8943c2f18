// The saver's window procedure: start of the run, the timers, the arrow
// keys, the repaint and the end of the run.
#include "saver/app/saver.h"

#include "effects/explosions.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "records/record_area.h"
#include "records/records_config.h"
#include "records/tournament_seat.h"
#include "saver/app/orbit.h"
#include "saver/sim/measures.h"
#include "saver/tournament/record_hooks.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const char* const kDesktopKey = "Control Panel\\Desktop";
constexpr int kFrameworkStringIds[4] = {1001, 1002, 1009, 1008};
constexpr DWORD kReplayLabelBlinkMs = 500;

void load_framework_strings(Saver& s) {
    char buf[256];
    for (int i = 0; i < 4; ++i) {
        LoadString(kFrameworkStringIds[i], buf, sizeof buf);
        s.framework_strings[i] = buf;
    }
}

void load_bitmaps(SaverBitmaps& b) {
    b.frame = LoadBitmap(kBitmapFrame);
    for (int i = 0; i < kDigitBitmaps; ++i) b.digits[i] = LoadBitmap(kBitmapDigitsFirst + i);
    for (int i = 0; i < kStarBitmaps; ++i) b.stars[i] = LoadBitmap(kBitmapStarFirst + i);
    for (int i = 0; i < kDisplayBitmaps; ++i) b.display[i] = LoadBitmap(kDisplayBitmapIds[i]);
}

void free_bitmaps(SaverBitmaps& b) {
    DeleteObject(b.frame);
    for (HBITMAP& h : b.digits) DeleteObject(h);
    for (HBITMAP& h : b.stars) DeleteObject(h);
    for (HBITMAP& h : b.display) DeleteObject(h);
    b = SaverBitmaps();
}

void compute_metafile_frame(Screen& s) {
    int hsize = GetDeviceCaps(s.dc, HORZSIZE), vsize = GetDeviceCaps(s.dc, VERTSIZE);
    int hres = GetDeviceCaps(s.dc, HORZRES), vres = GetDeviceCaps(s.dc, VERTRES);
    if (hres <= 0 || vres <= 0) return;
    s.metafile_frame.left = s.client.left * hsize * 100 / hres;
    s.metafile_frame.top = s.client.top * vsize * 100 / vres;
    s.metafile_frame.right = s.client.right * hsize * 100 / hres;
    s.metafile_frame.bottom = s.client.bottom * vsize * 100 / vres;
}

// A replay must be leavable without the screen password; the setting comes
// back at the end of the run.
void suspend_screen_password(Saver& s) {
    DWORD use = 0;
    if (!reg_get_dword(kDesktopKey, "ScreenSaveUsePassword", &use)) return;
    s.password_saved = true;
    s.saved_use_password = static_cast<int32_t>(use);
    if (use != 0) reg_set_dword(kDesktopKey, "ScreenSaveUsePassword", 0);
}

void set_up_replay_mapping(Saver& saver) {
    Screen& s = saver.scene.screen;
    s.previous_map_mode = SetMapMode(s.dc, saver.sim.settings.replay_scale == 1 ? MM_ISOTROPIC : MM_TEXT);
    SetWindowOrgEx(s.dc, 0, 0, nullptr);
    SetWindowExtEx(s.dc, s.client.right, s.client.bottom, nullptr);
    // The isotropic mode takes its viewport only after the window extent.
    reset_viewport(saver.scene, saver.sim);
}

void create_drawing_objects(Screen& s) {
    s.big_font = CreateFont(-18, FW_NORMAL, false, "MS Sans Serif");
    s.small_font = CreateFont(-12, FW_NORMAL, false, "MS Sans Serif");
    s.previous_font = SelectObject(s.dc, s.small_font);
    TEXTMETRIC tm;
    if (GetTextMetrics(s.dc, &tm)) s.line_height = tm.tmHeight;
    SetTextColor(s.dc, RGB(0, 255, 0));
    SetBkColor(s.dc, RGB(0, 0, 0));
    s.previous_brush = SelectObject(s.dc, GetStockObject(NULL_BRUSH));
    s.green_pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    s.grey_dotted_pen = CreatePen(PS_DOT, 1, RGB(128, 128, 128));
    s.previous_pen = SelectObject(s.dc, s.green_pen);
}

void free_drawing_objects(Screen& s) {
    if (s.dc) {
        if (s.previous_font) SelectObject(s.dc, s.previous_font);
        if (s.previous_pen) SelectObject(s.dc, s.previous_pen);
        if (s.previous_brush) SelectObject(s.dc, s.previous_brush);
    }
    DeleteObject(s.big_font);
    DeleteObject(s.small_font);
    DeleteObject(s.green_pen);
    DeleteObject(s.grey_dotted_pen);
    s.big_font = s.small_font = s.green_pen = s.grey_dotted_pen = nullptr;
    s.previous_font = s.previous_pen = s.previous_brush = nullptr;
}

// On a wide screen the rest of the screen is black around the framed play area.
void blacken_whole_screen(const Screen& s) {
    POINT org;
    GetViewportOrgEx(s.dc, &org);
    RECT whole = s.client;
    whole.left -= org.x;
    whole.right -= org.x;
    whole.top -= org.y;
    whole.bottom -= org.y;
    FillRect(s.dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Says in one line why the saver cannot start (it may be run by a daemon
// that logs what we print).
bool data_directory_usable(const Settings& settings) {
    std::string error;
    if (windows_directory(&error).empty()) std::fprintf(stderr, "zarvi32: %s\n", error.c_str());
    // One trailing separator ("/" or "\") names the same folder.
    if (directory_exists(path_strip_one_separator(settings.data_directory))) return true;
    if (!settings.data_directory.empty()) {
        std::fprintf(stderr, "zarvi32: the data directory %s does not exist\n", settings.data_directory.c_str());
    }
    return false;
}

// The record code keeps its own copy of what it needs of the settings.
void share_settings_with_records(const Settings& settings) {
    g_records_config.data_directory = settings.data_directory;
    g_records_config.user_name = settings.name;
    g_records_config.initials = settings.initials;
}

// The process's generator, seeded as the process seeds it, unless the run
// was given one of its own.
void seed_random(Saver& s) {
    if (s.options.own_random) {
        s.own_random.seed(s.options.seed);
        s.sim.random = &s.own_random;
        return;
    }
    s.sim.random = &process_random();
    random_seed_with_time();
}

void on_destroy(Saver& s, HWND hwnd);

// Several monitors, several savers of one user: the first to start plays
// the tournament; a later one flies for the show. Only a run that would
// play the tournament asks (custom settings and replays touch no seat).
void take_seat_or_fly_for_show(Saver& s) {
    Settings& settings = s.sim.settings;
    if (settings.tournament_mode == 0 || settings.replay_kind != 0) return;
    const std::string windir = windows_directory();
    if (windir.empty()) return;
    if (take_tournament_seat(&s.seat, windir) == SeatRole::Sibling) {
        s.sibling = true;
        settings.tournament_mode = 0;
    }
}

LRESULT on_create(Saver& s, HWND hwnd) {
    Simulation& sim = s.sim;
    Screen& screen = s.scene.screen;
    sim.preview = fChildPreview ? 1 : 0;
    SetPriorityClass(IDLE_PRIORITY_CLASS);
    s.version = "3.17";
    tzset();  // local time follows the system's zone, or TZ when the user set one
    load_framework_strings(s);
    sim.settings = load_settings(sim.preview != 0);
    share_settings_with_records(sim.settings);
    s.tournament.categories = make_category_table();
    s.stat_name = "STAT" + sim.settings.initials;
    if (!sim.preview && !data_directory_usable(sim.settings)) return -1;
    if (!sim.preview) take_seat_or_fly_for_show(s);
    if (!sim.preview) {
        if (!s.sibling) {
            write_setting_dword("Zarvi Running", 1);
            sim.launch.last_launch_path = path_join(windows_directory(), "ZALAUNCH.DAT");
        }
        load_bitmaps(screen.bitmaps);
    }
    seed_random(s);
    screen.window = hwnd;
    RECT client;
    GetClientRect(hwnd, &client);
    set_play_area(s, client);
    if (!allocate_record_data()) {
        // A refused window gets no WM_DESTROY: undo what creation did so far.
        on_destroy(s, hwnd);
        return -1;
    }
    screen.dc = GetDC(hwnd);
    compute_metafile_frame(screen);
    reset_viewport(s.scene, sim);
    sim.state = sim.settings.replay_kind != 0 ? Replaying : Starting;
    if (!sim.preview && sim.state == Replaying) {
        set_up_replay_mapping(s);
        suspend_screen_password(s);
        prepare_replay(s.tournament.replay, s.scene);
    }
    if (!sim.preview) {
        create_drawing_objects(screen);
        if (sim.state == Replaying) s.replay_label_deadline = GetTickCount() + kReplayLabelBlinkMs;
        else if (!s.sibling) load_category_records(s.tournament, sim.settings);
        SYSTEMTIME now;
        GetLocalTime(&now);
        s.month_at_start = now.wMonth - 1;
        clear_standings_display(s.boards);
        if (!s.sibling) start_user_records(sim);
    }
    s.animation_timer = SetTimer(hwnd, kAnimationTimer, kAnimationPeriodMs);
    return 0;
}

void on_animation_tick(Saver& s) {
    Simulation& sim = s.sim;
    step_animation(s);
    if (sim.state == Flying && !sim.preview && sim.settings.tournament_mode) {
        refresh_live_scoreboard(s.boards, s.scene, sim, s.tournament.categories);
        update_peak_loopiness(sim.comet);
    } else if (sim.state == Replaying) {
        ReplayState& r = s.tournament.replay;
        draw_replay_progress(r, s.scene, sim, replay_recorded_pixels(r), sim.comet.pixel_count);
        DWORD now = GetTickCount();
        if (static_cast<int32_t>(now - s.replay_label_deadline) >= 0) {
            s.replay_label_deadline = now + kReplayLabelBlinkMs;
            draw_replay_label(r, s.scene, sim);
        }
    }
}

void on_pause_over(Saver& s, HWND hwnd) {
    if (s.pause_timer) {
        KillTimer(hwnd, kPauseTimer);
        s.pause_timer = 0;
    }
    s.sim.state = Flying;
    next_orbit(s, s.sim.launch.launch_star);
}

// The arrow keys hold the orbit while the ticker is read.
void on_arrow_down(Saver& s, UINT key) {
    if (s.sim.state != Flying || !ticker_has_text(s.boards)) return;
    Ticker& t = s.boards.ticker;
    s.sim.state = Held;
    t.left_held = key == VK_LEFT ? 1 : 0;
    t.right_held = key == VK_RIGHT ? 1 : 0;
}

bool on_arrow_up(Saver& s, UINT key) {
    Ticker& t = s.boards.ticker;
    bool releases = (key == VK_LEFT && t.left_held) || (key == VK_RIGHT && t.right_held);
    if (!releases) return false;
    s.sim.state = Flying;
    t.left_held = t.right_held = 0;
    return true;
}

// The damage is in client pixels; the window's DC keeps the play area's
// mapping, which must not move the fill.
void blacken_damage(HDC dc, const RECT& damage) {
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    FillRect(dc, &damage, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RestoreDC(dc, saved);
}

// A partial repaint only blackens the damage; a full one paints a new scene.
void on_erase_background(Saver& s, HWND hwnd) {
    Scene& sc = s.scene;
    const Screen& screen = sc.screen;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    bool partial = rect_width(ps.rcPaint) != rect_width(screen.client) ||
                   rect_height(ps.rcPaint) != rect_height(screen.client);
    if (partial) {
        blacken_damage(dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return;
    }
    if (screen.wide_screen) {
        blacken_whole_screen(screen);
        draw_play_area_frame(sc, s.sim);
    }
    // The overlays on the old picture went with it; erasing them now would
    // leave their ghosts on the new one.
    forget_drawn_ring(sc.ring);
    forget_marker(sc);
    forget_particles(sc);
    make_crossing_map(s.sim, screen.dc);
    paint_new_constellation(s);
    EndPaint(hwnd, &ps);
}

void kill_saver_timers(Saver& s, HWND hwnd) {
    UINT& ticker_timer = s.boards.ticker.timer;
    if (s.animation_timer) KillTimer(hwnd, kAnimationTimer);
    if (s.pause_timer) KillTimer(hwnd, kPauseTimer);
    if (ticker_timer) KillTimer(hwnd, kTickerTimer);
    s.animation_timer = s.pause_timer = ticker_timer = 0;
}

void on_destroy(Saver& s, HWND hwnd) {
    Simulation& sim = s.sim;
    Screen& screen = s.scene.screen;
    ClipCursor(nullptr);
    remove_all_particles(s.scene, sim);
    free_bitmaps(screen.bitmaps);
    free_drawing_objects(screen);
    kill_saver_timers(s, hwnd);
    free_ticker_text(s.boards);
    free_record_data();
    if (screen.dc) release_explosion_palette(screen.dc);
    free_path_recordings(sim.launch);
    if (screen.dc && screen.previous_map_mode) SetMapMode(screen.dc, screen.previous_map_mode);
    free_crossing_map(sim);
    if (!sim.preview && !s.sibling) write_setting_dword("Zarvi Running", 0);
    if ((sim.state == Replaying || sim.state == ReplayShown) && s.password_saved) {
        reg_set_dword(kDesktopKey, "ScreenSaveUsePassword", static_cast<DWORD>(s.saved_use_password));
    }
}

}  // namespace

void set_play_area(Saver& s, const RECT& client) {
    Screen& screen = s.scene.screen;
    screen.client = client;
    screen.wide_screen = client.right > kPlayAreaMaxWidth ? 1 : 0;
    s.sim.play_area = play_area_for(client, s.sim.preview != 0);
}

int32_t bottom_text_band_height(const Saver& s) { return standings_area_height(s.boards, s.scene, s.sim); }

Saver* saver_of(HWND hwnd) { return static_cast<Saver*>(GetWindowUserData(hwnd)); }

LRESULT ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        Saver* created = reinterpret_cast<Saver*>(lp);
        if (!created) return -1;
        SetWindowUserData(hwnd, created);
        if (on_create(*created, hwnd) == -1) return -1;
        return DefScreenSaverProc(hwnd, msg, wp, lp);
    }
    Saver* saver = static_cast<Saver*>(GetWindowUserData(hwnd));
    if (!saver) return DefScreenSaverProc(hwnd, msg, wp, lp);
    Saver& s = *saver;
    switch (msg) {
    case WM_TIMER:
        if (wp == kAnimationTimer) on_animation_tick(s);
        else if (wp == kPauseTimer) on_pause_over(s, hwnd);
        else if (wp == kTickerTimer) ticker_step(s.boards, s.scene, s.sim);
        break;
    case WM_KEYDOWN:
        if (wp == VK_LEFT || wp == VK_RIGHT) {
            on_arrow_down(s, static_cast<UINT>(wp));
            return 0;
        }
        break;
    case WM_KEYUP:
        if (on_arrow_up(s, static_cast<UINT>(wp))) return 0;
        break;
    case WM_ERASEBKGND:
        on_erase_background(s, hwnd);
        return 1;
    case WM_DESTROY:
        on_destroy(s, hwnd);
        break;
    default:
        break;
    }
    return DefScreenSaverProc(hwnd, msg, wp, lp);
}
