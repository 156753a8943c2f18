/*
 * Shows the modal settings dialog for the auto-refresh interval. show_hof_settings_dialog builds
 * the template in memory and hands a SettingsDialog on its own stack to the dialog procedure. The
 * procedure keeps that pointer in the window's user data from WM_INITDIALOG on, and creates the
 * panel look there. The look is released after the dialog returns. OK checks the field, updates
 * the model, then stores the minutes.
 */
#include "hof/settings_dialog.h"

#include "hof/panel_dialog.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/registry.h"

#include <cstdio>

namespace {

// This lives only for the modal call; the procedure reaches it through the window's user data.
struct SettingsDialog {
    HofModel* model = nullptr;
    PanelDialogLook look;
};

DialogTemplate settings_template() {
    DialogTemplate t;
    t.caption = "Hall Of Fame Settings";
    t.cx = 148;
    t.cy = 46;
    t.items = {
        {kSettingsIntervalLabelId, ControlKind::Static, "&Auto Refresh Interval", SS_LEFT, 8, 10, 80, 9},
        {kSettingsIntervalId, ControlKind::Edit, "", ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, 90, 8, 20,
         12},
        {kSettingsMinutesId, ControlKind::Static, "(minutes)", SS_LEFT, 113, 10, 34, 9},
        {IDOK, ControlKind::Button, "OK", BS_OWNERDRAW | WS_TABSTOP | WS_GROUP, 49, 28, 50, 12},
    };
    return t;
}

DWORD stored_interval() {
    DWORD minutes = 5;
    // The interval falls back to 5 minutes when the value cannot be read.
    return reg_get_dword(kZarviSettingsKey, kAutoRefreshIntervalValue, &minutes) ? minutes : 5;
}

void accept(HWND dlg, SettingsDialog* d) {
    BOOL translated = 0;
    // The field is read unsigned, and ES_NUMBER keeps signs and letters out of it, so 0 is an
    // accepted answer.
    const UINT minutes = GetDlgItemInt(dlg, kSettingsIntervalId, &translated, 0);
    if (!translated) {
        // An empty field or a number too big to be minutes: ask again.
        MessageBox(dlg, "Please enter the number of minutes between refreshes (0: never).", "Hall Of Fame Settings",
                   MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(dlg, kSettingsIntervalId));
        return;
    }
    // The model takes the new interval, counted from this moment, before the registry is written.
    // A failed write is only reported, and the dialog still closes with OK.
    set_auto_refresh_interval(d->model, minutes, clock_monotonic_ms());
    if (!write_hof_setting(kAutoRefreshIntervalValue, minutes))
        std::fprintf(stderr, "zarvihof: could not store the auto refresh interval\n");
    EndDialog(dlg, IDOK);
}

INT_PTR settings_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_INITDIALOG) {
        auto* d = reinterpret_cast<SettingsDialog*>(lp);
        SetWindowUserData(dlg, d);
        create_panel_look(&d->look);
        dress_panel_dialog(dlg, d->look);
        SetDlgItemInt(dlg, kSettingsIntervalId, stored_interval(), 0);
        return 1;
    }
    auto* d = static_cast<SettingsDialog*>(GetWindowUserData(dlg));
    // Messages that arrive before WM_INITDIALOG find no data and go to default handling.
    if (!d) return 0;
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        accept(dlg, d);
        return 1;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return 1;
    }
    // Everything else, including painting and the owner-drawn OK button, goes to the shared panel
    // look.
    return panel_dialog_message(dlg, d->look, msg, wp, lp);
}

}  // namespace

bool show_hof_settings_dialog(HWND owner, HofModel* model) {
    SettingsDialog d;
    d.model = model;
    const INT_PTR result = DialogBoxParam(settings_template(), owner, settings_proc, reinterpret_cast<LPARAM>(&d));
    if (result < 0) std::fprintf(stderr, "zarvihof: the settings dialog could not be shown\n");
    // The look is released here, after the dialog has closed, whatever the result was.
    delete_panel_look(&d.look);
    return result == IDOK;
}
