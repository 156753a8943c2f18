// The "Zarvi Hall Of Champions" window: the champions list over fireworks.
#pragma once

#include "hof/champions_list.h"
#include "platform/window.h"

#include <array>
#include <string>
#include <vector>

enum : UINT { kChampionsScrollUpId = 121, kChampionsScrollDownId = 119 };
enum : UINT { kTimerExplosions = 108, kTimerLaunch = 109, kTimerChampionsScroll = 110 };

struct ChampionsWindow {
    std::vector<ChampionLine> lines;
    int offset = 0;        // 0 or negative: pixels the list is scrolled up
    int scroll_step = 0;   // while a scroll button is held
    int length_base = 300; // explosion frames
    bool effect_running = false;
    HWND hwnd = nullptr;
    HDC dc = nullptr;
    RECT area{};           // where bursts go
    std::array<HBITMAP, 2> up_faces{}, down_faces{};  // normal, pressed
};

// Opens the window over the champions file (the running month is year and
// month), or brings it to the front. animation_speed: the saver's setting.
void open_champions_window(ChampionsWindow* w, const std::string& champions_file, int year, int month,
                           int animation_speed, HBITMAP icon);
