// The "Zarvi Statistics" window: the rating per 1000 orbits table.
#pragma once

#include "hof/statistics_table.h"
#include "platform/window.h"

#include <string>

struct StatisticsWindow {
    std::string folder;  // of the statistics files
    StatisticsTable table;
    HWND hwnd = nullptr;
};

// Opens the window, or brings it to the front when it is open.
void open_statistics_window(StatisticsWindow* w, const std::string& statistics_folder, HBITMAP icon);

// "Zarvi Statistics - Total Rating per 1000 orbits since <date>".
std::string statistics_title(uint32_t start_time);
