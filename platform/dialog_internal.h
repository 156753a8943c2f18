// Dialog state shared by the dialog files. Layer-internal.
#pragma once

#include "platform/dialog.h"
#include "platform/window_internal.h"

struct DialogState : WindowExtra {
    ~DialogState() override {
        if (font) DeleteObject(font);
    }
    DLGPROC proc = nullptr;
    HFONT font = nullptr;  // owned
    SIZE base;  // dialog base units in pixels
    UINT default_id = 0;
    LRESULT msg_result = 0;
    bool modal = false;
    bool ended = false;
    INT_PTR result = 0;
    HWND disabled_owner = nullptr;  // the owner this modal dialog disabled
};

DialogState* dialog_state(HWND hwnd);

// Makes the dialog hidden; places are in dialog units, or pixels when asked.
HWND create_dialog(const DialogTemplate& tpl, HWND owner, DLGPROC proc, LPARAM param, bool pixels);
// Runs a modal loop for a made (hidden) dialog and destroys it at the end.
INT_PTR run_modal(HWND dlg, HWND owner);
