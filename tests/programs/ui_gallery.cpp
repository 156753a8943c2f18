// Writes PNGs of a dialog with every standard control and of message boxes,
// headless at 96 dpi (or the given one), so the look can be checked by eye.
// Usage: ui_gallery OUTPUT_DIR [DPI]
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/msgbox.h"
#include "platform/window.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The output folder from argv[1]. snapshot puts it in front of every PNG name.
std::string g_out;
int g_box = 0;

// The ids count up by one from 100. CheckRadioButton works on the range from its first id to its
// last, so kTournament..kCustom and kThin..kFuzzy..kTubular must stay next to each other and in
// this order.
enum : UINT {
    kTournament = 100, kCustom, kAccuracy, kStars, kThin, kFuzzy, kTubular, kSound, kTrail, kTrailSettings,
    kName, kInitials, kList, kSlider, kStatus, kOwner, kDisabledEdit,
};

// Each item gives an id, a control kind, text, style bits and four numbers for its box. WS_GROUP
// on the first radio button of each set starts a new group, so the Physics and Appearance choices
// do not uncheck each other.
DialogTemplate gallery_template() {
    DialogTemplate t;
    t.caption = "Control Gallery";
    t.font_face = "Helv";
    t.point_size = 8;
    t.cx = 300;
    t.cy = 196;
    // The order of the items is also the tab order, and it decides where each WS_GROUP group ends.
    t.items = {
        {IDC_STATIC, ControlKind::Button, "Physics", BS_GROUPBOX, 6, 4, 140, 62},
        {kTournament, ControlKind::Button, "Tou&rnament Settings", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12, 16, 120, 10},
        {kCustom, ControlKind::Button, "&Custom", BS_AUTORADIOBUTTON, 12, 28, 60, 10},
        {IDC_STATIC, ControlKind::Static, "&Accuracy", SS_LEFT | WS_GROUP, 12, 42, 50, 8},
        {kAccuracy, ControlKind::Edit, "8", ES_NUMBER | WS_TABSTOP, 70, 40, 24, 12},
        {IDC_STATIC, ControlKind::Static, "Number of &Stars", SS_LEFT, 12, 54, 56, 8},
        {kStars, ControlKind::Edit, "20", ES_NUMBER | WS_TABSTOP, 70, 52, 24, 12},
        {IDC_STATIC, ControlKind::Button, "Appearance", BS_GROUPBOX, 154, 4, 140, 62},
        {kThin, ControlKind::Button, "&Thin", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 160, 16, 40, 10},
        {kFuzzy, ControlKind::Button, "&Fuzzy", BS_AUTORADIOBUTTON, 160, 28, 40, 10},
        {kTubular, ControlKind::Button, "Tu&bular", BS_AUTORADIOBUTTON, 160, 40, 40, 10},
        {kSound, ControlKind::Button, "Sound", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 220, 16, 60, 10},
        {kTrail, ControlKind::Button, "Trail", BS_AUTOCHECKBOX | WS_TABSTOP, 220, 28, 60, 10},
        {kTrailSettings, ControlKind::Button, "Settings...", BS_PUSHBUTTON | WS_TABSTOP, 220, 44, 54, 14},
        {IDC_STATIC, ControlKind::Button, "Identification", BS_GROUPBOX, 6, 70, 140, 46},
        {IDC_STATIC, ControlKind::Static, "&Name", SS_LEFT | WS_GROUP, 12, 84, 40, 8},
        {kName, ControlKind::Edit, "Pat Doe", WS_TABSTOP, 56, 82, 82, 12},
        {IDC_STATIC, ControlKind::Static, "&Initials", SS_LEFT, 12, 100, 40, 8},
        {kInitials, ControlKind::Edit, "PD", ES_UPPERCASE | WS_TABSTOP, 56, 98, 20, 12},
        {IDC_STATIC, ControlKind::Static, "Off", SS_RIGHT, 84, 100, 24, 8},
        {kDisabledEdit, ControlKind::Edit, "—", WS_TABSTOP | WS_DISABLED, 112, 98, 26, 12},
        {IDC_STATIC, ControlKind::Button, "Players", BS_GROUPBOX, 154, 70, 140, 84},
        {kList, ControlKind::ListBox, "", LBS_STANDARD | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 160, 82, 128, 40},
        {IDC_STATIC, ControlKind::Static, "Short", SS_LEFT, 160, 128, 24, 8},
        {kSlider, ControlKind::Trackbar, "", TBS_AUTOTICKS | WS_TABSTOP, 182, 124, 84, 16},
        {IDC_STATIC, ControlKind::Static, "Long", SS_RIGHT, 266, 128, 22, 8},
        {IDC_STATIC, ControlKind::Static, "Left aligned", SS_LEFT, 12, 122, 60, 8},
        {IDC_STATIC, ControlKind::Static, "Centred", SS_CENTER, 12, 132, 130, 8},
        {IDC_STATIC, ControlKind::Static, "Right aligned", SS_RIGHT, 12, 142, 130, 8},
        {kOwner, ControlKind::Button, "", BS_OWNERDRAW | WS_TABSTOP, 12, 156, 40, 14},
        {kStatus, ControlKind::Static, "Version 3.17", SS_LEFT | SS_SUNKEN, 6, 178, 100, 12},
        {IDHELP, ControlKind::Button, "&Help", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 140, 176, 46, 14},
        {IDCANCEL, ControlKind::Button, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 192, 176, 46, 14},
        {IDOK, ControlKind::Button, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 244, 176, 46, 14},
    };
    return t;
}

// Returning 0 from WM_INITDIALOG tells the dialog manager that focus was set here, so focus stays
// on the name field and is not moved to the first tab stop.
INT_PTR gallery_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        // This checks the last argument and unchecks every id between the first two. Tournament is
        // on and Custom is off.
        CheckRadioButton(dlg, kTournament, kCustom, kTournament);
        CheckRadioButton(dlg, kThin, kTubular, kFuzzy);
        CheckDlgButton(dlg, kSound, BST_CHECKED);
        // The Accuracy field takes at most two characters, enough for 1 to 10.
        SendDlgItemMessage(dlg, kAccuracy, EM_LIMITTEXT, 2, 0);
        // The mixed-case names show how the list orders its rows. LB_SETCURSEL 1 then highlights
        // whatever row ends up second.
        for (const char* name : {"Kim", "alex", "Bo", "Zed", "Mia", "Lou"})
            SendDlgItemMessage(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
        SendDlgItemMessage(dlg, kList, LB_SETCURSEL, 1, 0);
        // The range is 0 to 800 with a tick every 100, which makes nine ticks. Position 200 puts
        // the thumb a quarter of the way along. The wParam of 1 asks for a redraw.
        SendDlgItemMessage(dlg, kSlider, TBM_SETRANGE, 0, MAKELPARAM(0, 800));
        SendDlgItemMessage(dlg, kSlider, TBM_SETTICFREQ, 100, 0);
        SendDlgItemMessage(dlg, kSlider, TBM_SETPOS, 1, 200);
        // A focused field with a selection shows the caret and selection look.
        SetFocus(GetDlgItem(dlg, kName));
        // This selects characters 4 to 7 of the seven-character initial text, which are its last
        // three.
        SendDlgItemMessage(dlg, kName, EM_SETSEL, 4, 7);
        return 0;
    // Only kOwner is owner-drawn. It fills darker red while pressed (ODS_SELECTED). The brush is
    // deleted straight after FillRect, so none are left over across repaints.
    case WM_DRAWITEM: {
        auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
        HBRUSH b = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(120, 20, 20) : RGB(200, 40, 40));
        FillRect(dis->hDC, &dis->rcItem, b);
        DeleteObject(b);
        // TRANSPARENT draws the label over the red fill without a background box.
        SetBkMode(dis->hDC, TRANSPARENT);
        SetTextColor(dis->hDC, RGB(255, 255, 255));
        // DrawText takes a non-const rectangle, so a copy is passed and rcItem stays untouched.
        RECT r = dis->rcItem;
        DrawText(dis->hDC, "Owner", -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        return 1;
    }
    case WM_COMMAND:
        // Only OK and Cancel close the dialog. Help and Settings are still reported as handled.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
        return 1;
    default: return 0;
    }
}

// The modal idle hook. It runs once a modal dialog or message box is idle and drawn, saves it as a
// PNG, then ends it with IDOK so the call in main returns. A write failure is reported on stderr,
// but the window is still closed, so the run goes on. Example: g_box 3 gives OUT/box3.png.
void snapshot(HWND modal, void*) {
    const std::string path = g_out + "/" + (g_box == 0 ? std::string("dialog") : "box" + std::to_string(g_box)) + ".png";
    if (!headless_write_png(modal, path)) std::fprintf(stderr, "cannot write %s\n", path.c_str());
    else std::printf("%s\n", path.c_str());
    EndDialog(modal, IDOK);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: ui_gallery OUTPUT_DIR\n");
        return 2;
    }
    g_out = argv[1];
    clock_restart_virtual();
    HeadlessOptions o;
    o.screen_width = 1024;
    o.screen_height = 768;
    // The DPI only replaces the HeadlessOptions default when it is given. atoi turns text that is
    // not a number into 0.
    if (argc > 2) o.dpi = std::atoi(argv[2]);
    // The backend must be installed before any window is made.
    set_backend(make_headless_backend(o));

    WindowDesc main;
    main.title = "Gallery";
    main.width = 640;
    main.height = 480;
    // The owner of the gallery dialog and of every message box.
    HWND owner = CreateWindowFromDesc(main);

    // The hook is set before the first modal call. Without it each modal loop would wait for input
    // that never comes.
    set_modal_idle_hook(snapshot, nullptr);
    // g_box is still 0 here, so this one is saved as dialog.png. The returned IDOK is not used.
    DialogBoxParam(gallery_template(), owner, gallery_proc, 0);
    // Together the boxes cover each icon kind and no icon, the OK, OK/Cancel and Yes/No button
    // sets, and a text long enough to wrap.
    const struct {
        const char* text;
        const char* caption;
        UINT flags;
    } boxes[] = {
        {"Please enter an Accuracy between 1 and 10.", "Zarvi", MB_OK | MB_ICONEXCLAMATION},
        {"This directory does not exist.", "Zarvi", MB_OK | MB_ICONERROR},
        {"Do you want to replace the file that is already there? Everything in it now will be lost, "
         "and it cannot be brought back afterwards.", "Replace", MB_YESNO | MB_ICONQUESTION},
        {"The orbit was saved.", "Saved", MB_OKCANCEL | MB_ICONINFORMATION},
        {"Plain text, no icon.", "Note", MB_OK},
    };
    // g_box is raised before the call because snapshot reads it while the box is still open.
    for (const auto& b : boxes) {
        ++g_box;
        MessageBox(owner, b.text, b.caption, b.flags);
    }
    return 0;
}
