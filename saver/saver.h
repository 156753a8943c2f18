// The saver's spine: its window procedure, its states and the process-wide
// saver record that every part of the saver shares.
#pragma once

#include "platform/types.h"
#include "platform/window.h"

#include <cstdint>
#include <string>

enum SaverState : int32_t {
    Flying = 0,       // an orbit is integrated and drawn
    Held = 1,         // nothing is integrated (pause, arrow key, stopped for good)
    ReplayShown = 2,  // a replay has finished; its picture stays
    Replaying = 3,    // a stored record orbit is being flown again
    Starting = 4,     // before the first paint decides between resuming and a new constellation
};

enum : UINT {
    kAnimationTimer = 200,
    kPauseTimer = 401,
    kTickerTimer = 7654,
};

constexpr int kAnimationPeriodMs = 10;
constexpr int kPlayAreaMaxWidth = 800;
constexpr int kPlayAreaMaxHeight = 600;
constexpr int kFlightMargin = 500;  // the comet may fly this far beyond the play area

// Bitmap resources the saver loads at start.
constexpr int kBitmapFrame = 134;
constexpr int kBitmapDigitsFirst = 135;  // 135 to 144
constexpr int kBitmapStarFirst = 192;    // 192 to 197, one per size class
constexpr int kDigitBitmaps = 10;
constexpr int kStarBitmaps = 6;
constexpr int kDisplayBitmapIds[] = {145, 163, 164, 179, 186, 187};
constexpr int kDisplayBitmaps = 6;

struct SaverBitmaps {
    HBITMAP frame = nullptr;  // 134
    HBITMAP digits[kDigitBitmaps] = {};
    HBITMAP stars[kStarBitmaps] = {};
    HBITMAP display[kDisplayBitmaps] = {};  // 145, 163, 164, 179, 186, 187
};

struct Saver {
    SaverState saver_state = Starting;
    int32_t left_held = 0;
    int32_t right_held = 0;
    int32_t preview = 0;
    HWND window = nullptr;
    HDC screen_dc = nullptr;
    RECT client;
    int32_t wide_screen = 0;
    RECT play_area;
    RECT extended_area;
    RECT metafile_frame;  // hundredths of a millimetre
    UINT animation_timer = 0;
    UINT pause_timer = 0;
    UINT ticker_timer = 0;
    int32_t launch_star = -1;
    int32_t orbits_in_constellation = 0;
    int32_t month_at_start = 0;
    int32_t resumed = 0;

    std::string version;
    std::string framework_strings[4];
    std::string stat_name;          // "STAT" + initials
    std::string last_launch_path;   // the Windows directory's "ZALAUNCH.DAT"

    SaverBitmaps bitmaps;
    HFONT big_font = nullptr;    // "MS Sans Serif" -18
    HFONT small_font = nullptr;  // "MS Sans Serif" -12
    HPEN green_pen = nullptr;
    HPEN grey_dotted_pen = nullptr;
    HGDIOBJ previous_font = nullptr;
    HGDIOBJ previous_pen = nullptr;
    HGDIOBJ previous_brush = nullptr;
    int previous_map_mode = 0;
    int32_t line_height = 0;

    HDC crossing_map = nullptr;
    HBITMAP crossing_bitmap = nullptr;
    HGDIOBJ crossing_previous_bitmap = nullptr;

    // The screen password setting suspended for a replay, restored at exit.
    bool password_saved = false;
    int32_t saved_use_password = 0;
    DWORD replay_label_deadline = 0;
};

extern Saver g_saver;

LRESULT ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The play area from the client rectangle: clipped to 800 x 600 outside
// preview, where it is centred on a wide screen.
void set_play_area(const RECT& client);
// The crossing map (the play area and the margin the comet may fly in) and
// the extended area, made anew at each full repaint; no map in preview.
void make_crossing_map();
void free_crossing_map();

// Forgets everything (tests).
void reset_saver();
