// The saver's window procedure: start of the run, the timers, the arrow
// keys, the repaint and the end of the run.
#include "saver/saver.h"

#include "effects/explosions.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/host.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "records/record_area.h"
#include "records/records_config.h"
#include "saver/categories.h"
#include "saver/marker.h"
#include "saver/orbit.h"
#include "saver/record_hooks.h"
#include "saver/particles.h"
#include "saver/replay.h"
#include "saver/ring.h"
#include "saver/scene.h"
#include "saver/scoreboard.h"
#include "saver/settings.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

Saver g_saver;

namespace {

const char* const kDesktopKey = "Control Panel\\Desktop";
constexpr int kFrameworkStringIds[4] = {1001, 1002, 1009, 1008};
constexpr DWORD kReplayLabelBlinkMs = 500;

// Each id is loaded into framework_strings at the same index, through a 256-byte buffer.
void load_framework_strings() {
    char buf[256];
    for (int i = 0; i < 4; ++i) {
        LoadString(kFrameworkStringIds[i], buf, sizeof buf);
        g_saver.framework_strings[i] = buf;
    }
}

void load_bitmaps() {
    SaverBitmaps& b = g_saver.bitmaps;
    b.frame = LoadBitmap(kBitmapFrame);
    for (int i = 0; i < kDigitBitmaps; ++i) b.digits[i] = LoadBitmap(kBitmapDigitsFirst + i);
    for (int i = 0; i < kStarBitmaps; ++i) b.stars[i] = LoadBitmap(kBitmapStarFirst + i);
    for (int i = 0; i < kDisplayBitmaps; ++i) b.display[i] = LoadBitmap(kDisplayBitmapIds[i]);
}

// Deletes each handle and then resets the struct. on_destroy calls this even when load_bitmaps
// never ran, as in preview or after a refused start.
void free_bitmaps() {
    SaverBitmaps& b = g_saver.bitmaps;
    DeleteObject(b.frame);
    for (HBITMAP& h : b.digits) DeleteObject(h);
    for (HBITMAP& h : b.stars) DeleteObject(h);
    for (HBITMAP& h : b.display) DeleteObject(h);
    b = SaverBitmaps();
}

// Converts the client rectangle to hundredths of a millimetre. Example: HORZSIZE 320 mm over
// HORZRES 1280 pixels turns a right edge of 1280 into 1280 * 320 * 100 / 1280 = 32000. The frame
// is left as it was when the resolution cannot be read.
void compute_metafile_frame() {
    Saver& s = g_saver;
    int hsize = GetDeviceCaps(s.screen_dc, HORZSIZE), vsize = GetDeviceCaps(s.screen_dc, VERTSIZE);
    int hres = GetDeviceCaps(s.screen_dc, HORZRES), vres = GetDeviceCaps(s.screen_dc, VERTRES);
    if (hres <= 0 || vres <= 0) return;
    s.metafile_frame.left = s.client.left * hsize * 100 / hres;
    s.metafile_frame.top = s.client.top * vsize * 100 / vres;
    s.metafile_frame.right = s.client.right * hsize * 100 / hres;
    s.metafile_frame.bottom = s.client.bottom * vsize * 100 / vres;
}

// A replay must be leavable without the screen password; the setting comes
// back at the end of the run.
void suspend_screen_password() {
    // The value is kept only when it can be read. password_saved then lets on_destroy restore it,
    // which it does only for a replay run.
    DWORD use = 0;
    if (!reg_get_dword(kDesktopKey, "ScreenSaveUsePassword", &use)) return;
    g_saver.password_saved = true;
    g_saver.saved_use_password = static_cast<int32_t>(use);
    if (use != 0) reg_set_dword(kDesktopKey, "ScreenSaveUsePassword", 0);
}

void set_up_replay_mapping() {
    Saver& s = g_saver;
    // The zoomed replay needs MM_ISOTROPIC. The previous mode is kept so on_destroy can restore
    // it.
    s.previous_map_mode = SetMapMode(s.screen_dc, g_settings.replay_scale == 1 ? MM_ISOTROPIC : MM_TEXT);
    SetWindowOrgEx(s.screen_dc, 0, 0, nullptr);
    SetWindowExtEx(s.screen_dc, s.client.right, s.client.bottom, nullptr);
    // The isotropic mode takes its viewport only after the window extent.
    reset_viewport();
}

void create_drawing_objects() {
    Saver& s = g_saver;
    s.big_font = CreateFont(-18, FW_NORMAL, false, "MS Sans Serif");
    s.small_font = CreateFont(-12, FW_NORMAL, false, "MS Sans Serif");
    s.previous_font = SelectObject(s.screen_dc, s.small_font);
    TEXTMETRIC tm;
    // line_height keeps its earlier value when the metrics cannot be read.
    if (GetTextMetrics(s.screen_dc, &tm)) s.line_height = tm.tmHeight;
    SetTextColor(s.screen_dc, RGB(0, 255, 0));
    SetBkColor(s.screen_dc, RGB(0, 0, 0));
    s.previous_brush = SelectObject(s.screen_dc, GetStockObject(NULL_BRUSH));
    s.green_pen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    s.grey_dotted_pen = CreatePen(PS_DOT, 1, RGB(128, 128, 128));
    s.previous_pen = SelectObject(s.screen_dc, s.green_pen);
}

// The previous objects go back into the DC first, because GDI does not delete an object that is
// still selected.
void free_drawing_objects() {
    Saver& s = g_saver;
    if (s.screen_dc) {
        if (s.previous_font) SelectObject(s.screen_dc, s.previous_font);
        if (s.previous_pen) SelectObject(s.screen_dc, s.previous_pen);
        if (s.previous_brush) SelectObject(s.screen_dc, s.previous_brush);
    }
    DeleteObject(s.big_font);
    DeleteObject(s.small_font);
    DeleteObject(s.green_pen);
    DeleteObject(s.grey_dotted_pen);
    s.big_font = s.small_font = s.green_pen = s.grey_dotted_pen = nullptr;
    s.previous_font = s.previous_pen = s.previous_brush = nullptr;
}

// On a wide screen the rest of the screen is black around the framed play area.
void blacken_whole_screen() {
    Saver& s = g_saver;
    POINT org;
    GetViewportOrgEx(s.screen_dc, &org);
    RECT whole = s.client;
    // The viewport origin is subtracted so the fill covers the whole client area, whatever origin
    // the play area's mapping has set. An origin of (100, 0) turns client x 0..1024 into
    // -100..924.
    whole.left -= org.x;
    whole.right -= org.x;
    whole.top -= org.y;
    whole.bottom -= org.y;
    FillRect(s.screen_dc, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Says in one line why the saver cannot start (it may be run by a daemon
// that logs what we print).
bool data_directory_usable() {
    std::string error;
    // A failure to find the windows directory is only printed and does not stop the start. Only a
    // missing data directory does, and an empty directory name fails without a message.
    if (windows_directory(&error).empty()) std::fprintf(stderr, "zarvi32: %s\n", error.c_str());
    if (directory_exists(g_settings.data_directory)) return true;
    if (!g_settings.data_directory.empty()) {
        std::fprintf(stderr, "zarvi32: the data directory %s does not exist\n", g_settings.data_directory.c_str());
    }
    return false;
}

// The record code keeps its own copy of what it needs of the settings.
void share_settings_with_records() {
    g_records_config.data_directory = g_settings.data_directory;
    g_records_config.user_name = g_settings.name;
    g_records_config.initials = g_settings.initials;
}

void on_destroy(HWND hwnd);

// Returns -1 to refuse the window. Settings are loaded and copied to the record code before
// anything reads them. A preview sets up the client area, the record data and the animation timer
// only, with no bitmaps, drawing objects or records. The state starts as Replaying when a replay
// kind is set, and as Starting otherwise.
LRESULT on_create(HWND hwnd) {
    Saver& s = g_saver;
    s.preview = fChildPreview ? 1 : 0;
    SetPriorityClass(IDLE_PRIORITY_CLASS);
    s.version = "3.17";
    tzset();  // local time follows the system's zone, or TZ when the user set one
    load_framework_strings();
    load_settings(s.preview != 0);
    share_settings_with_records();
    fill_category_names();
    s.stat_name = "STAT" + g_settings.initials;
    // A full run is refused here, before anything has been done that would need undoing.
    if (!s.preview && !data_directory_usable()) return -1;
    if (!s.preview) {
        write_setting_dword("Zarvi Running", 1);
        s.last_launch_path = path_join(windows_directory(), "ZALAUNCH.DAT");
        load_bitmaps();
    }
    random_seed_with_time();
    s.window = hwnd;
    GetClientRect(hwnd, &s.client);
    set_play_area(s.client);
    if (!allocate_record_data()) {
        // A refused window gets no WM_DESTROY: undo what creation did so far.
        on_destroy(hwnd);
        return -1;
    }
    s.screen_dc = GetDC(hwnd);
    compute_metafile_frame();
    reset_viewport();
    s.saver_state = g_settings.replay_kind != 0 ? Replaying : Starting;
    if (!s.preview && s.saver_state == Replaying) {
        set_up_replay_mapping();
        suspend_screen_password();
        prepare_replay();
    }
    if (!s.preview) {
        create_drawing_objects();
        // A replay reads no category records; it starts the label's blink deadline instead.
        if (s.saver_state != Replaying) load_category_records();
        else s.replay_label_deadline = GetTickCount() + kReplayLabelBlinkMs;
        SYSTEMTIME now;
        GetLocalTime(&now);
        // wMonth runs from 1 to 12, so month_at_start runs from 0 to 11.
        s.month_at_start = now.wMonth - 1;
        clear_standings_display();
        start_user_records();
    }
    s.animation_timer = SetTimer(hwnd, kAnimationTimer, kAnimationPeriodMs);
    return 0;
}

// Each tick advances the animation. During a tournament flight the live scoreboard and the peak
// loopiness are refreshed. During a replay the bar is redrawn on each tick, but the label only
// every 500 ms, which makes it blink.
void on_animation_tick() {
    Saver& s = g_saver;
    step_animation();
    if (s.saver_state == Flying && !s.preview && g_settings.tournament_mode) {
        refresh_live_scoreboard();
        update_peak_loopiness();
    } else if (s.saver_state == Replaying) {
        draw_replay_progress(replay_recorded_pixels(), flight_pixel_count());
        DWORD now = GetTickCount();
        // The signed difference keeps the deadline working when the tick count wraps.
        if (static_cast<int32_t>(now - s.replay_label_deadline) >= 0) {
            s.replay_label_deadline = now + kReplayLabelBlinkMs;
            draw_replay_label();
        }
    }
}

// The pause timer is killed first so it fires only once. Then the next orbit flies from
// launch_star.
void on_pause_over(HWND hwnd) {
    Saver& s = g_saver;
    if (s.pause_timer) {
        KillTimer(hwnd, kPauseTimer);
        s.pause_timer = 0;
    }
    s.saver_state = Flying;
    next_orbit(s.launch_star);
}

// The arrow keys hold the orbit while the ticker is read.
void on_arrow_down(UINT key) {
    Saver& s = g_saver;
    // Holding works only while flying and only when the ticker has text. The key is remembered so
    // that only its own release resumes the flight.
    if (s.saver_state != Flying || !ticker_has_text()) return;
    s.saver_state = Held;
    s.left_held = key == VK_LEFT ? 1 : 0;
    s.right_held = key == VK_RIGHT ? 1 : 0;
}

bool on_arrow_up(UINT key) {
    Saver& s = g_saver;
    // Returns true only when the released key is the one holding the orbit. Then the message is
    // handled here and not passed on to DefScreenSaverProc.
    bool releases = (key == VK_LEFT && s.left_held) || (key == VK_RIGHT && s.right_held);
    if (!releases) return false;
    s.saver_state = Flying;
    s.left_held = s.right_held = 0;
    return true;
}

// The damage is in client pixels; the window's DC keeps the play area's
// mapping, which must not move the fill.
void blacken_damage(HDC dc, const RECT& damage) {
    // SaveDC and RestoreDC keep the play area's map mode and origins unchanged around the fill.
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    FillRect(dc, &damage, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RestoreDC(dc, saved);
}

// A partial repaint only blackens the damage; a full one paints a new scene.
void on_erase_background(HWND hwnd) {
    Saver& s = g_saver;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // Any paint rectangle whose size differs from the client's counts as partial. A 1024 by 768
    // client with a 1024 by 100 damage only blackens that strip.
    bool partial = rect_width(ps.rcPaint) != rect_width(s.client) || rect_height(ps.rcPaint) != rect_height(s.client);
    if (partial) {
        blacken_damage(dc, ps.rcPaint);
        EndPaint(hwnd, &ps);
        return;
    }
    if (s.wide_screen) {
        blacken_whole_screen();
        draw_play_area_frame();
    }
    // The overlays on the old picture went with it; erasing them now would
    // leave their ghosts on the new one.
    forget_drawn_ring();
    forget_marker();
    forget_particles();
    // The crossing map is rebuilt before the new constellation is painted.
    make_crossing_map();
    paint_new_constellation();
    EndPaint(hwnd, &ps);
}

void kill_saver_timers(HWND hwnd) {
    Saver& s = g_saver;
    if (s.animation_timer) KillTimer(hwnd, kAnimationTimer);
    if (s.pause_timer) KillTimer(hwnd, kPauseTimer);
    if (s.ticker_timer) KillTimer(hwnd, kTickerTimer);
    s.animation_timer = s.pause_timer = s.ticker_timer = 0;
}

// Also runs from on_create when creation fails, so each step must handle what creation never made.
// The password setting is restored only in a replay state, and only if it had been read.
void on_destroy(HWND hwnd) {
    Saver& s = g_saver;
    ClipCursor(nullptr);
    remove_all_particles();
    free_bitmaps();
    free_drawing_objects();
    kill_saver_timers(hwnd);
    free_ticker_text();
    free_category_buffers();
    free_record_data();
    if (s.screen_dc) release_explosion_palette(s.screen_dc);
    free_path_recordings();
    if (s.screen_dc && s.previous_map_mode) SetMapMode(s.screen_dc, s.previous_map_mode);
    free_crossing_map();
    if (!s.preview) write_setting_dword("Zarvi Running", 0);
    if ((s.saver_state == Replaying || s.saver_state == ReplayShown) && s.password_saved) {
        reg_set_dword(kDesktopKey, "ScreenSaveUsePassword", static_cast<DWORD>(s.saved_use_password));
    }
}

}  // namespace

// The play area is the client clipped to kPlayAreaMaxWidth by kPlayAreaMaxHeight, except in
// preview, where it is the whole client. wide_screen depends on the client width alone, in preview
// as well.
void set_play_area(const RECT& client) {
    Saver& s = g_saver;
    s.client = client;
    s.wide_screen = s.client.right > kPlayAreaMaxWidth ? 1 : 0;
    s.play_area = s.client;
    if (!s.preview) {
        if (s.play_area.right > kPlayAreaMaxWidth) s.play_area.right = kPlayAreaMaxWidth;
        if (s.play_area.bottom > kPlayAreaMaxHeight) s.play_area.bottom = kPlayAreaMaxHeight;
    }
}

// Returns at once when there is no map, and clears the handles so a second call does nothing.
void free_crossing_map() {
    Saver& s = g_saver;
    if (!s.crossing_map) return;
    SelectObject(s.crossing_map, s.crossing_previous_bitmap);
    DeleteObject(s.crossing_bitmap);
    DeleteDC(s.crossing_map);
    s.crossing_map = nullptr;
    s.crossing_bitmap = nullptr;
    s.crossing_previous_bitmap = nullptr;
}

// The extended area is the play area grown by kFlightMargin on each side, and the bitmap has that
// size. The window origin of -kFlightMargin maps logical (0, 0) to bitmap pixel (kFlightMargin,
// kFlightMargin), so coordinates down to -kFlightMargin stay inside. A preview gets the extended
// area but no bitmap.
void make_crossing_map() {
    Saver& s = g_saver;
    free_crossing_map();
    s.extended_area = s.play_area;
    s.extended_area.left -= kFlightMargin;
    s.extended_area.top -= kFlightMargin;
    s.extended_area.right += kFlightMargin;
    s.extended_area.bottom += kFlightMargin;
    if (s.preview) return;
    int w = rect_width(s.play_area) + 2 * kFlightMargin;
    int h = rect_height(s.play_area) + 2 * kFlightMargin;
    s.crossing_map = CreateCompatibleDC(s.screen_dc);
    s.crossing_bitmap = CreateCompatibleBitmap(s.screen_dc, w, h);
    s.crossing_previous_bitmap = SelectObject(s.crossing_map, s.crossing_bitmap);
    SetWindowOrgEx(s.crossing_map, -kFlightMargin, -kFlightMargin, nullptr);
}

// A WM_CREATE that fails returns -1, which refuses the window. Left and right key-downs are always
// handled here, and key-ups only when they release a hold. WM_ERASEBKGND returns 1 to report the
// background as erased. All other messages, handled or not, go on to DefScreenSaverProc.
LRESULT ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        if (on_create(hwnd) == -1) return -1;
        break;
    case WM_TIMER:
        if (wp == kAnimationTimer) on_animation_tick();
        else if (wp == kPauseTimer) on_pause_over(hwnd);
        else if (wp == kTickerTimer) ticker_step();
        break;
    case WM_KEYDOWN:
        if (wp == VK_LEFT || wp == VK_RIGHT) {
            on_arrow_down(static_cast<UINT>(wp));
            return 0;
        }
        break;
    case WM_KEYUP:
        if (on_arrow_up(static_cast<UINT>(wp))) return 0;
        break;
    case WM_ERASEBKGND:
        on_erase_background(hwnd);
        return 1;
    case WM_DESTROY:
        on_destroy(hwnd);
        break;
    default:
        break;
    }
    return DefScreenSaverProc(hwnd, msg, wp, lp);
}

void reset_saver() { g_saver = Saver(); }
