/*
 * Runs the "Zarvi Trail Settings" dialog. WM_INITDIALOG reads the three trail values from the
 * settings, keeps them as at_start and shows them on two trackbars and a check box. Every button
 * click goes through on_command: Defaults only moves the sliders, Preview writes what is shown
 * plus "Trail" = 1 and starts the program, OK writes what is shown, and Cancel writes at_start
 * back. The TrailDialog lives on run_trail_dialog's stack and is reached through the window's user
 * data. The density slider is mapped logarithmically by trail_density_position and
 * trail_density_at.
 */
#include "saver/config/trail_dialog.h"

#include "records/log.h"
#include "saver/config/settings.h"

#include <cmath>

namespace {

// Page Up/Down move 100 positions and a tick mark falls every 100: 9 ticks on the length slider
// (0..800), 8 on the density slider (0..700).
constexpr int kSliderPage = 100;
constexpr int kSliderTick = 100;

struct TrailValues {
    int32_t length = kDefaultTrailLength;
    int32_t density = kDefaultTrailDensity;
    int32_t only_trail = 0;
};

struct TrailDialog {
    const ConfigServices* services = nullptr;
    TrailValues at_start;  // written back by Cancel
};

// Null until WM_INITDIALOG stores the pointer.
TrailDialog* state_of(HWND dlg) { return static_cast<TrailDialog*>(GetWindowUserData(dlg)); }

TrailValues read_trail_values() {
    TrailValues v;
    v.length = read_setting_dword(nullptr, "Trail Length", kDefaultTrailLength);
    v.density = read_setting_dword(nullptr, "Trail Density", kDefaultTrailDensity);
    v.only_trail = read_setting_dword(nullptr, "Only Show a Trail", 0);
    return v;
}

void write_trail_values(const TrailValues& v) {
    write_setting_dword("Trail Length", v.length);
    write_setting_dword("Trail Density", v.density);
    write_setting_dword("Only Show a Trail", v.only_trail);
}

void set_slider(HWND dlg, UINT id, int position) {
    // wParam 1 asks the trackbar to redraw at the new position.
    SendDlgItemMessage(dlg, id, TBM_SETPOS, 1, position);
}

void prepare_slider(HWND dlg, UINT id, int max, int position) {
    // MAKELPARAM packs the minimum (0) in the low word and the maximum in the high word.
    SendDlgItemMessage(dlg, id, TBM_SETRANGE, 0, MAKELPARAM(0, max));
    SendDlgItemMessage(dlg, id, TBM_SETPAGESIZE, 0, kSliderPage);
    SendDlgItemMessage(dlg, id, TBM_SETTICFREQ, kSliderTick, 0);
    set_slider(dlg, id, position);
}

void show_values(HWND dlg, const TrailValues& v) {
    prepare_slider(dlg, IDC_TRAIL_LENGTH, kTrailLengthMax, v.length);
    // Default density 50: ln 50 = 3.912, so position = trunc(700 - 391.2) = 308.
    prepare_slider(dlg, IDC_TRAIL_DENSITY, kTrailDensityPositions, trail_density_position(v.density));
    CheckDlgButton(dlg, IDC_ONLY_TRAIL, v.only_trail ? BST_CHECKED : BST_UNCHECKED);
}

TrailValues values_shown(HWND dlg) {
    TrailValues v;
    v.length = static_cast<int32_t>(SendDlgItemMessage(dlg, IDC_TRAIL_LENGTH, TBM_GETPOS, 0, 0));
    // A density the slider cannot hold exactly comes back as its position's value. For 1000: ln
    // 1000 x 100 = 690.8, so the position is trunc(9.2) = 9, and exp(6.91) reads back as 1002.
    v.density = trail_density_at(static_cast<int>(SendDlgItemMessage(dlg, IDC_TRAIL_DENSITY, TBM_GETPOS, 0, 0)));
    v.only_trail = IsDlgButtonChecked(dlg, IDC_ONLY_TRAIL) == BST_CHECKED ? 1 : 0;
    return v;
}

// The shown values are written before the program starts, so the preview runs with them. They stay
// written afterwards, and "Trail" stays 1.
void preview(HWND dlg, const TrailDialog& st) {
    write_trail_values(values_shown(dlg));
    write_setting_dword("Trail", 1);
    std::string error;
    // The path is quoted so that spaces in it survive on the command line.
    const std::string line = quoted_for_command_line(st.services->program_path) + " /s";
    // A missing start_program counts as a failure and leaves error empty. Either way the failure
    // is only logged and the dialog stays open.
    if (!st.services->start_program || !st.services->start_program(line, &error))
        zarvi_log("The trail preview could not start: %s\n", error.c_str());
}

void on_command(HWND dlg, UINT id) {
    TrailDialog* st = state_of(dlg);
    switch (id) {
    case IDC_DEFAULTS:
        // Only the sliders move. Nothing is written and the check box keeps its state until OK or
        // Preview.
        set_slider(dlg, IDC_TRAIL_LENGTH, kDefaultTrailLength);
        set_slider(dlg, IDC_TRAIL_DENSITY, trail_density_position(kDefaultTrailDensity));
        break;
    case IDC_PREVIEW: preview(dlg, *st); break;
    case IDOK:
        write_trail_values(values_shown(dlg));
        EndDialog(dlg, 1);
        break;
    case IDCANCEL:
        // Undoes any preview writes of the three trail values. "Trail" itself is not touched here.
        write_trail_values(st->at_start);
        EndDialog(dlg, 0);
        break;
    default: break;
    }
}

INT_PTR trail_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG: {
        TrailDialog* st = reinterpret_cast<TrailDialog*>(lp);
        SetWindowUserData(dlg, st);
        st->at_start = read_trail_values();
        show_values(dlg, st->at_start);
        return 1;
    }
    case WM_COMMAND:
        // Only button clicks are handled. Trackbar movement is not read as it happens; the
        // positions are read off the sliders when a value is needed.
        if (HIWORD(wp) == BN_CLICKED) on_command(dlg, LOWORD(wp));
        return 1;
    case WM_CLOSE:
        // The window's close box keeps whatever the registry holds now.
        EndDialog(dlg, 1);
        return 1;
    // Returning 0 leaves the message to the default dialog handling.
    default: return 0;
    }
}

DialogTemplate make_trail_template() {
    DialogTemplate t;
    t.caption = "Zarvi Trail Settings";
    t.font_face = "MS Sans Serif";
    t.point_size = 8;
    t.cx = 222;
    t.cy = 126;
    t.items = {
        {IDC_STATIC, ControlKind::Static, "Trail Length", SS_LEFT, 8, 7, 120, 8},
        {IDC_STATIC, ControlKind::Static, "Short", SS_RIGHT, 4, 23, 26, 8},
        {IDC_TRAIL_LENGTH, ControlKind::Trackbar, "", TBS_AUTOTICKS | WS_TABSTOP | WS_GROUP, 34, 17, 152, 20},
        {IDC_STATIC, ControlKind::Static, "Long", SS_LEFT, 190, 23, 28, 8},
        {IDC_STATIC, ControlKind::Static, "Trail Density", SS_LEFT | WS_GROUP, 8, 44, 120, 8},
        {IDC_STATIC, ControlKind::Static, "Low", SS_RIGHT, 4, 60, 26, 8},
        {IDC_TRAIL_DENSITY, ControlKind::Trackbar, "", TBS_AUTOTICKS | WS_TABSTOP | WS_GROUP, 34, 54, 152, 20},
        {IDC_STATIC, ControlKind::Static, "High", SS_LEFT, 190, 60, 28, 8},
        {IDC_ONLY_TRAIL, ControlKind::Button, "Only show the trail", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 34, 82,
         120, 10},
        {IDC_PREVIEW, ControlKind::Button, "&Preview", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 6, 104, 48, 14},
        {IDC_DEFAULTS, ControlKind::Button, "&Defaults", BS_PUSHBUTTON | WS_TABSTOP, 58, 104, 48, 14},
        {IDOK, ControlKind::Button, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 116, 104, 48, 14},
        {IDCANCEL, ControlKind::Button, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 168, 104, 48, 14},
    };
    return t;
}

}  // namespace

int trail_density_position(int32_t density) {
    // ln of a density below 1 has no place on the slider: the densest end.
    if (density < 1) return kTrailDensityPositions;
    // Density 1 gives ln 1 = 0, so position 700 (right end). Density 1096 gives 700 - 699.94 =
    // 0.06, truncated to 0.
    const double position = kTrailDensityPositions - std::log(static_cast<double>(density)) * 100;
    // Densities above about e^7 (1096) would fall left of the slider. 5000 is shown at position 0
    // and reads back as 1096.
    if (position < 0) return 0;
    return static_cast<int>(position);
}

int32_t trail_density_at(int position) {
    if (position < 0) position = 0;
    if (position > kTrailDensityPositions) position = kTrailDensityPositions;
    // The exponent is at least 0 after clamping, so the result is never below 1. Position 700
    // gives exp(0) = 1, and position 0 gives trunc(1096.6) = 1096.
    return static_cast<int32_t>(std::exp((kTrailDensityPositions - position) / 100.0));
}

DialogTemplate trail_dialog_template() { return make_trail_template(); }

INT_PTR run_trail_dialog(HWND owner, const ConfigServices& services) {
    TrailDialog st;
    st.services = &services;
    // st stays on this stack frame until DialogBoxParam returns, which is after EndDialog, so the
    // pointer in the window's user data stays valid. The result is EndDialog's value.
    return DialogBoxParam(trail_dialog_template(), owner, trail_proc, reinterpret_cast<LPARAM>(&st));
}
