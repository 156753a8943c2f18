// The layout of "Zarvi Settings", in dialog units of "Helv" 8: physics,
// appearance and constellation on the left; records, identification,
// location, stop limits and speed on the right; the version and the
// buttons along the bottom.
#include "saver/config/settings_dialog.h"

namespace {

// WS_GROUP starts a new group, so arrow keys move among radio buttons only until the next WS_GROUP
// item. In each set, only the first radio (Tournament, Thin) gets kFirst; the others default to no
// flags and join its group.
constexpr DWORD kTab = WS_TABSTOP;
constexpr DWORD kFirst = WS_TABSTOP | WS_GROUP;
constexpr DWORD kGroupBox = BS_GROUPBOX | WS_GROUP;

DialogItem group(const char* caption, int x, int y, int cx, int cy) {
    return {IDC_STATIC, ControlKind::Button, caption, kGroupBox, x, y, cx, cy};
}
// A label carries WS_GROUP so it closes the group before it. Its & mnemonic moves focus to the
// next tab stop, the field placed after it in the list.
DialogItem label(const char* caption, int x, int y, int cx, DWORD style = SS_LEFT) {
    return {IDC_STATIC, ControlKind::Static, caption, style | WS_GROUP, x, y, cx, 8};
}
// SS_NOPREFIX shows an & in its text as it is instead of underlining the next letter. It starts
// empty.
DialogItem status(UINT id, int x, int y, int cx) {
    return {id, ControlKind::Static, "", SS_LEFT | SS_NOPREFIX | WS_GROUP, x, y, cx, 8};
}
// ES_NUMBER accepts only typed digits. IDC_STOP_ORBITS and IDC_ORBIT_PAUSE are made with text(),
// so they take any characters.
DialogItem number(UINT id, int x, int y, int cx) {
    return {id, ControlKind::Edit, "", ES_NUMBER | ES_AUTOHSCROLL | kFirst, x, y, cx, 12};
}
DialogItem text(UINT id, int x, int y, int cx, DWORD style = 0) {
    return {id, ControlKind::Edit, "", style | ES_AUTOHSCROLL | kFirst, x, y, cx, 12};
}
// By default each check box is its own tab stop and group.
DialogItem check(UINT id, const char* caption, int x, int y, int cx, DWORD more = kFirst) {
    return {id, ControlKind::Button, caption, BS_AUTOCHECKBOX | more, x, y, cx, 10};
}
DialogItem radio(UINT id, const char* caption, int x, int y, int cx, DWORD more = 0) {
    return {id, ControlKind::Button, caption, BS_AUTORADIOBUTTON | more, x, y, cx, 10};
}
DialogItem button(UINT id, const char* caption, int x, int y, int cx, DWORD kind = BS_PUSHBUTTON) {
    return {id, ControlKind::Button, caption, kind | kFirst, x, y, cx, 14};
}

// Columns.
constexpr int kLeft = 7, kLeftWidth = 166;
constexpr int kRight = 180, kRightWidth = 192;
constexpr int kInL = kLeft + 8, kInR = kRight + 8;

DialogTemplate make_settings_template() {
    DialogTemplate t;
    t.caption = "Zarvi Settings";
    t.font_face = "Helv";
    t.point_size = 8;
    // 180 + 192 + 7 = 379 units: the right column ends at 372, leaving the same 7-unit margin as
    // kLeft on the left.
    t.cx = kRight + kRightWidth + 7;
    // The bottom buttons sit at y 238 and are 14 high, ending at 252, six units above the edge.
    t.cy = 258;
    // Items are created in list order, and that is also the tab order. Initials uses ES_UPPERCASE,
    // so typed letters become capitals. OK is the default push button, so Enter presses it; its
    // right edge, 326 + 46 = 372, lines up with the right column.
    t.items = {
        group("Physics", kLeft, 4, kLeftWidth, 74),
        radio(IDC_TOURNAMENT, "Tou&rnament Settings", kInL, 17, 120, kFirst),
        radio(IDC_CUSTOM, "&Custom", kInL, 30, 120),
        label("&Accuracy", kInL, 47, 90),
        number(IDC_ACCURACY, 108, 45, 26),
        label("Number of &Stars", kInL, 62, 90),
        number(IDC_STARS, 108, 60, 26),

        group("Appearance", kLeft, 82, kLeftWidth, 66),
        radio(IDC_THIN, "&Thin", kInL, 96, 56, kFirst),
        radio(IDC_FUZZY, "&Fuzzy", kInL, 109, 56),
        radio(IDC_TUBULAR, "Tu&bular", kInL, 122, 56),
        check(IDC_SOUND, "Sound", 76, 96, 52),
        check(IDC_TRAIL, "Trail", 76, 109, 52),
        button(IDC_TRAIL_SETTINGS, "Settings...", 76, 125, 52),
        {IDC_PICTURE, ControlKind::Static, "", SS_BITMAP | SS_CENTERIMAGE, 134, 96, 32, 42},

        group("Constellation", kLeft, 152, kLeftWidth, 80),
        label("New Cons&tellation after", kInL, 166, 92),
        number(IDC_ORBITS_PER_CONSTELLATION, 108, 164, 26),
        label("orbits, or", 137, 166, 34),
        check(IDC_NEVER, "Never", 108, 180, 56),
        label("An&imation Delay", kInL, 200, 92),
        number(IDC_ANIMATION_DELAY, 108, 198, 26),
        label("(Larger number is slower)", kInL, 215, 150),

        group("Records", kRight, 4, kRightWidth, 30),
        label("&Pause for", kInR, 18, 38),
        number(IDC_RECORD_PAUSE, kInR + 40, 16, 26),
        label("seconds after a record.", kInR + 70, 18, 108),

        group("Identification", kRight, 38, kRightWidth, 46),
        label("&Name", kInR, 53, 38),
        text(IDC_NAME, kInR + 40, 51, 120),
        label("&Initials", kInR, 68, 38),
        text(IDC_INITIALS, kInR + 40, 66, 22, ES_UPPERCASE),

        group("Location", kRight, 88, kRightWidth, 46),
        label("&Data Directory", kInR, 101, 120),
        text(IDC_DATA_DIRECTORY, kInR, 113, 130),
        button(IDC_BROWSE, "Browse", kInR + 134, 112, 42),

        group("Stop When I Have...", kRight, 138, kRightWidth, 46),
        text(IDC_STOP_ORBITS, kInR, 151, 40),
        label("orbits left", kInR + 44, 153, 60),
        status(IDC_ORBITS_LEFT_NOW, kInR + 106, 153, 70),
        number(IDC_STOP_WR, kInR, 166, 40),
        label("World Records", kInR + 44, 168, 60),
        status(IDC_WORLD_RECORDS_NOW, kInR + 106, 168, 70),

        group("Speed Control", kRight, 188, kRightWidth, 44),
        check(IDC_AUTO_RATE, "Auto Rate", kInR, 201, 60),
        label("Pa&use for", kInR, 217, 38),
        text(IDC_ORBIT_PAUSE, kInR + 40, 215, 26),
        label("seconds after each orbit.", kInR + 70, 217, 108),

        status(IDC_VERSION, kLeft, 242, 120),
        button(IDHELP, "&Help", kRight + 44, 238, 46),
        button(IDCANCEL, "Cancel", kRight + 95, 238, 46),
        button(IDOK, "OK", kRight + 146, 238, 46, BS_DEFPUSHBUTTON),
    };
    return t;
}

}  // namespace

// Each call builds a fresh template.
DialogTemplate settings_dialog_template() { return make_settings_template(); }
