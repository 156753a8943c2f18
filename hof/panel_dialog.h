// The look the viewer's small dialogs share with its main window: a dark
// panel, green labels over it, and push-button faces for their buttons.
#pragma once

#include "hof/art.h"
#include "platform/dialog.h"

#include <array>

constexpr COLORREF kDialogTextColour = RGB(96, 255, 128);

struct PanelDialogLook {
    std::array<HBITMAP, kButtonStates> ok{};
    HFONT bold = nullptr;  // the labels' bold dialog font
};

void create_panel_look(PanelDialogLook* look);
void delete_panel_look(PanelDialogLook* look);

// Gives the OK button its face size and the labels the bold font.
void dress_panel_dialog(HWND dlg, const PanelDialogLook& look);

// Handles the messages of the look (background, label colours, the OK
// face); nonzero when it did.
INT_PTR panel_dialog_message(HWND dlg, const PanelDialogLook& look, UINT msg, WPARAM wp, LPARAM lp);
