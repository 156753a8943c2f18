// The Hall Of Fame main window: the grid of the month's records over a
// twinkling star field, the bottom buttons, blinking of new records, icon
// flashing, the periodic refresh, and the commands of its buttons and menus.
#pragma once

#include "hof/art.h"
#include "hof/hof_model.h"
#include "hof/layout.h"
#include "hof/starfield.h"
#include "platform/window.h"

#include <array>
#include <functional>
#include <string>

// Timers.
enum : UINT {
    kTimerShowBlink = 102,
    kTimerHideBlink = 104,
    kTimerStars = 105,
    kTimerCheck = 106,
    kTimerFlashIcon = 183,
};

// Menu commands of the main window.
enum : UINT {
    kCmdAbout = 100,
    kCmdExit = 101,
    kCmdHelp = 103,
    kCmdRefresh = 107,
    kCmdFitToScreen = 110,
    kCmdActualSize = 112,
    kCmdRunZarvi = 115,
    kCmdOpen = 116,
    kCmdHofSettings = 118,
    kCmdShowCurrent = 142,
    kCmdShowAllTime = 200,
    kCmdShowStatistics = 201,
};

constexpr const char* kHofCaption = "Zarvi Hall of Fame";

struct HofPictures {
    std::array<std::array<HBITMAP, kButtonStates>, 8> push{};  // by button id 1..7
    std::array<std::array<HBITMAP, kButtonStates>, 2> replay{};
    std::array<HBITMAP, kOptionImages> option{};
    HBITMAP instant_label = nullptr, real_time_label = nullptr;
    HBITMAP band = nullptr, strip = nullptr;
    HBITMAP icon = nullptr, icon_alternate = nullptr;
};

// What the window asks of the program around it: the windows of the graph,
// champions and statistics, the About box and the settings dialog. Unset
// hooks do nothing.
struct HofHooks {
    std::function<void(HWND)> open_graph, open_champions, open_statistics, about, hof_settings;
    // The leader boards were rebuilt (the menu bar shows them).
    std::function<void(HWND, const HofBoards&)> boards_rebuilt;
};

struct HofWindow {
    HofModel model;
    HofHooks hooks;
    HofLayout layout;
    HofPictures pictures;
    Starfield stars;
    HFONT row_font = nullptr, header_font = nullptr;
    HWND hwnd = nullptr;
    int hover = 0;          // the button under the pointer
    int pressed = 0;        // the button the left button went down on
    int focus = 0;          // the button Tab moved the keyboard focus to (0: none)
    bool blink_hidden = false;
    bool blinking = false;
    bool flashing = false;
    bool active = false;
    HofBoards boards;       // as last built
    struct AcceleratorTable* accelerators = nullptr;  // F1
};

// The window procedure; WM_CREATE's lParam is the HofWindow.
LRESULT HofWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Creates the main window (the model is initialised in WM_CREATE); nullptr
// when it cannot be made. extra_top: room the menu bar takes above the client.
HWND create_hof_window(HofWindow* window, int extra_top);

// Commands as the menus and buttons send them.
void hof_command(HofWindow* w, int id);

// Shows a record file chosen by the user (what "&Open..." does after the chooser).
void hof_open_file(HofWindow* w, const std::string& path);

// Shows every blinking cell at once (for a picture of the window).
void show_blinking_cells(HofWindow* w);

// Paints the whole client area now (also what WM_PAINT does).
void paint_hof_window(HofWindow* w, HDC hdc);
