// The screen the saver draws on: its window, device and client rectangle,
// the fonts, pens and bitmaps it draws with, and the window's timers.
#pragma once

#include "platform/types.h"

#include <cstdint>

enum : UINT {
    kAnimationTimer = 200,
    kPauseTimer = 401,
    kTickerTimer = 7654,
};

constexpr int kAnimationPeriodMs = 10;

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

struct Screen {
    HWND window = nullptr;
    HDC dc = nullptr;
    RECT client{};
    int32_t wide_screen = 0;  // wider than the play area: it is centred and framed
    RECT metafile_frame{};    // hundredths of a millimetre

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
};

// Registers the star pictures (bitmap resources 192 to 197) and the other
// bitmaps the saver loads.
void register_saver_bitmaps();
