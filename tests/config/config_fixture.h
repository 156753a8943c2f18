// Drives the configuration dialogs headless: a script of steps runs each
// time a modal loop is idle (on whichever dialog is on top), message boxes
// are answered by a hook and recorded, and the services are fakes that
// start and show nothing.
#pragma once

#include "platform/dialog.h"
#include "platform/msgbox.h"
#include "records/record_fixture.h"
#include "saver/config/config_services.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct DialogScript {
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    std::vector<MessageBoxRecord> boxes;
    std::deque<int> answers;  // for message boxes; IDOK when empty
    std::vector<std::string> started;
    std::vector<unsigned> help_contexts;
    std::string chosen_folder;  // empty: the chooser is cancelled
    LockReachReport reach;
};
extern DialogScript g_dialog_script;

class ConfigDialogTest : public RecordsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    ConfigServices services;
    // Whether a dialog is still up (EndDialog hides it at once).
    static bool open(HWND dlg) { return IsWindowVisible(dlg) != 0; }
    static void click(HWND dlg, UINT id) { SendDlgItemMessage(dlg, id, BM_CLICK, 0, 0); }
    static void set_text(HWND dlg, UINT id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); }
    static std::string text_of(HWND dlg, UINT id) { return GetDlgItemText(dlg, id); }
    static bool enabled(HWND dlg, UINT id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != 0; }
    static bool has_focus(HWND dlg, UINT id) { return GetFocus() == GetDlgItem(dlg, id); }
    static std::string last_box_text() {
        return g_dialog_script.boxes.empty() ? std::string() : g_dialog_script.boxes.back().text;
    }
};
