// The main window's template: every cell, header and button by control id,
// placed in dialog units of the 527 x 325 template and turned into pixels
// with the base units of its 8-point font.
#pragma once

#include "platform/types.h"

#include <string>
#include <vector>

enum class CellKind { Text, Header, PushButton, ReplayButton, OptionButton, OptionLabel };

// Commands of the bottom buttons and the replay-kind options.
enum : int {
    kIdOk = 1, kIdRefresh = 2, kIdHelp = 3, kIdRunZarvi = 4, kIdGraph = 5, kIdChamps = 6, kIdSettings = 7,
    kIdInstantOption = 1201, kIdRealTimeOption = 1202,
    kIdCategoryHeader = 1203, kIdWorldHeader = 1204, kIdBestHeader = 1205,
    kIdInstantLabel = 1207, kIdRealTimeLabel = 1209,
};

struct Control {
    int id = 0;
    CellKind kind = CellKind::Text;
    RECT rect;  // client pixels
    std::string text;
    COLORREF colour = 0xFFFFFF;
    bool visible = true;
    bool enabled = true;
};

struct DialogUnits {
    int base_x = 6;   // average letter width of the template's font
    int base_y = 13;  // its line height
    int x(int units) const { return units * base_x / 4; }
    int y(int units) const { return units * base_y / 8; }
};
// The base units of "MS Sans Serif" at 8 points at the display's resolution.
DialogUnits measure_dialog_units();

struct HofLayout {
    DialogUnits units;
    std::vector<Control> controls;
    int width = 0, height = 0;  // client size
    RECT strip;                 // the bottom strip
    Control* find(int id);
    const Control* find(int id) const;
    // The enabled button (push, replay, option or option label) under a point, or 0.
    int button_at(int x, int y) const;
};

HofLayout make_hof_layout(const DialogUnits& du);

// Where the highlight band goes behind the world-record cells of category k.
RECT highlight_band_rect(const HofLayout& layout, int category);
