/*
 * Builds the roster dialog from an in-memory template and handles its messages. The caller's
 * RosterDialogState arrives with WM_INITDIALOG and is kept as window user data, so every handler
 * reaches the loaded users through state_of. Start-up fills the Data File field from the settings,
 * then enable_step turns on the list controls and loads the file. Selecting a line offers the
 * change buttons. Each change goes through change_user and change_report, and the list is reloaded
 * before the message box shows. All child controls are subclassed so Esc closes the dialog instead
 * of reaching Cancel.
 */
#include "roster/dialog.h"

#include "platform/msgbox.h"
#include "roster/data_file.h"
#include "roster/reports.h"

namespace roster {

namespace {

// Handed to EM_LIMITTEXT, so the password field takes at most 10 characters.
constexpr int kPasswordLimit = 10;
// Parses to 30000, so pressing Set Quota without editing the field leaves a user half of the
// 60000-orbit month.
constexpr const char* kStartingQuotaAmount = "30000";
// Disabled on every successful load and re-enabled only by selection_changed, so no change runs
// without a selected line.
constexpr UINT kChangeButtons[] = {IDC_KILL, IDC_REMOVE_QUOTA, IDC_SET_QUOTA, IDC_EXTEND_QUOTA};

}  // namespace

// Sizes and positions are in dialog units. Controls carrying kOff start disabled, and start_up and
// enable_step turn on the ones the organiser is offered.
DialogTemplate roster_dialog_template() {
    constexpr DWORD kOff = WS_DISABLED;
    constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP | kOff;
    DialogTemplate t;
    t.caption = kCaption;
    t.font_face = "MS Sans Serif";
    t.point_size = 8;
    t.cx = 252;
    t.cy = 183;
    t.items = {
        {IDC_STATIC, ControlKind::Static, "Password", SS_LEFT, 7, 9, 40, 8},
        {IDC_PASSWORD, ControlKind::Edit, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 64, 12},
        {IDC_STATIC, ControlKind::Static, "Data File", SS_LEFT, 7, 26, 40, 8},
        {IDC_DATA_FILE, ControlKind::Edit, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kOff, 50, 24, 195, 12},
        {IDC_USER_LIST, ControlKind::ListBox, "",
         LBS_STANDARD | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP | kOff, 7, 43, 170, 133},
        {IDC_STATIC, ControlKind::Static, "Quota Amount", SS_LEFT, 185, 43, 60, 8},
        {IDC_QUOTA_AMOUNT, ControlKind::Edit, "", ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | kOff, 185,
         53, 60, 12},
        {IDC_REFRESH_LIST, ControlKind::Button, "&Refresh List", kButton, 185, 72, 60, 14},
        {IDC_KILL, ControlKind::Button, "&Kill", kButton, 185, 90, 60, 14},
        {IDC_SET_QUOTA, ControlKind::Button, "&Set Quota", kButton, 185, 108, 60, 14},
        {IDC_REMOVE_QUOTA, ControlKind::Button, "Re&move Quota", kButton, 185, 126, 60, 14},
        {IDC_EXTEND_QUOTA, ControlKind::Button, "&Extend Quota", kButton, 185, 144, 60, 14},
        {IDC_ROSTER_OK, ControlKind::Button, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 185, 162, 60, 14},
    };
    return t;
}

namespace {

// Valid only after WM_INITDIALOG has stored the state pointer; run_roster_dialog passes that
// pointer as the dialog parameter.
RosterDialogState& state_of(HWND dialog) {
    return *static_cast<RosterDialogState*>(GetWindowUserData(dialog));
}

void enable_item(HWND dialog, UINT id, bool on) { EnableWindow(GetDlgItem(dialog, id), on); }

// ReportIcon::None adds no flag, which gives a plain MB_OK box.
UINT icon_flags(ReportIcon icon) {
    switch (icon) {
    case ReportIcon::Error: return MB_ICONERROR;
    case ReportIcon::Exclamation: return MB_ICONEXCLAMATION;
    case ReportIcon::None: break;
    }
    return 0;
}

void tell(HWND owner, const std::string& text, ReportIcon icon) {
    MessageBox(owner, text.c_str(), kCaption, MB_OK | icon_flags(icon));
}

// Reads the file named in the Data File field; a file that cannot be read
// leaves the list as it was.
void load_list(HWND dialog) {
    // Loading into a local vector first means a failed read leaves state.users, the list lines and
    // the indices they carry untouched.
    std::vector<RosterUser> users;
    if (!load_roster(GetDlgItemText(dialog, IDC_DATA_FILE), &users)) {
        tell(dialog, kCantOpenDataFileText, ReportIcon::Error);
        return;
    }
    SendDlgItemMessage(dialog, IDC_USER_LIST, LB_RESETCONTENT, 0, 0);
    // LB_RESETCONTENT has just cleared the selection, so the change buttons go off until a line is
    // selected again.
    for (UINT id : kChangeButtons) enable_item(dialog, id, false);
    RosterDialogState& state = state_of(dialog);
    state.users = std::move(users);
    for (size_t i = 0; i < state.users.size(); ++i) {
        const std::string line = roster_line(state.users[i].name, state.users[i].quota_word);
        // LBS_STANDARD includes sorting, so a line's position can differ from its user's index;
        // the index is stored as item data. A negative result means the line was not added and
        // gets no data.
        LRESULT at = SendDlgItemMessage(dialog, IDC_USER_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (at >= 0)
            SendDlgItemMessage(dialog, IDC_USER_LIST, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
}

// Runs at start-up and again on every edit of the password field, so each such edit reloads the
// file.
void enable_step(HWND dialog) {
    for (UINT id : {IDC_REFRESH_LIST, IDC_DATA_FILE, IDC_USER_LIST, IDC_QUOTA_AMOUNT}) enable_item(dialog, id, true);
    load_list(dialog);
}

// The dialog manager turns Esc into Cancel, and Cancel has Set Quota's
// number: every control keeps Esc for itself and closes the dialog instead.
LRESULT escape_closes_proc(HWND control, UINT msg, WPARAM wp, LPARAM lp) {
    // kind starts as Static and keeps that value unless control_kind sets it, so some base
    // procedure is always chosen.
    ControlKind kind = ControlKind::Static;
    control_kind(control, &kind);
    const WNDPROC base = control_procedure(kind);
    // Asking for all keys on an Esc keystroke stops the dialog manager from turning Esc into
    // Cancel, whose number 2 is IDC_SET_QUOTA.
    if (msg == WM_GETDLGCODE && wp == VK_ESCAPE) {
        const auto* m = reinterpret_cast<const MSG*>(lp);
        if (m && (m->message == WM_KEYDOWN || m->message == WM_CHAR))
            return CallWindowProc(base, control, msg, wp, lp) | DLGC_WANTALLKEYS;
    }
    if ((msg == WM_KEYDOWN || msg == WM_CHAR) && wp == VK_ESCAPE) {
        // Only the key-down posts WM_CLOSE; the WM_CHAR of the same press is swallowed, so one
        // press closes the dialog once.
        if (msg == WM_KEYDOWN) PostMessage(GetParent(control), WM_CLOSE, 0, 0);
        return 0;
    }
    return CallWindowProc(base, control, msg, wp, lp);
}

void keep_escape_from_cancel(HWND dialog) {
    // Walks the dialog's direct children and subclasses every one of them, static labels included.
    for (HWND w = GetWindow(dialog, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) SetWindowProc(w, escape_closes_proc);
}

// The settings message boxes have no owner. Without a directory, the Data File field stays empty
// and the load in enable_step reports that the file cannot be opened.
void start_up(HWND dialog) {
    SendDlgItemMessage(dialog, IDC_PASSWORD, EM_LIMITTEXT, kPasswordLimit, 0);
    std::string directory;
    switch (read_data_directory(&directory)) {
    case DataDirectoryStatus::Found:
        SetDlgItemText(dialog, IDC_DATA_FILE, monthly_record_file(directory).c_str());
        break;
    case DataDirectoryStatus::NoSettingsKey: MessageBox(nullptr, kNoSettingsKeyText, kCaption, MB_OK); break;
    case DataDirectoryStatus::NoValue: MessageBox(nullptr, kNoDataDirectoryText, kCaption, MB_OK); break;
    }
    SetDlgItemText(dialog, IDC_QUOTA_AMOUNT, kStartingQuotaAmount);
    // The password field is disabled, so enable_step is reached here rather than through its
    // EN_CHANGE.
    enable_item(dialog, IDC_PASSWORD, false);
    enable_step(dialog);
}

int selected_line(HWND dialog) {
    return static_cast<int>(SendDlgItemMessage(dialog, IDC_USER_LIST, LB_GETCURSEL, 0, 0));
}

// Set, Remove and Kill are offered for any selected line; Extend is offered only when the line
// does not end in "extended". With no selection the buttons keep their state.
void selection_changed(HWND dialog) {
    int at = selected_line(dialog);
    if (at < 0) return;
    for (UINT id : {IDC_KILL, IDC_REMOVE_QUOTA, IDC_SET_QUOTA}) enable_item(dialog, id, true);
    enable_item(dialog, IDC_EXTEND_QUOTA, line_allows_extend(ListBoxText(GetDlgItem(dialog, IDC_USER_LIST), at)));
}

// The selected line's user, or null when no line is selected.
const RosterUser* selected_user(HWND dialog) {
    int at = selected_line(dialog);
    if (at < 0) return nullptr;
    // The line's item data is the user's index in state.users. The range check also covers a line
    // that never got its data.
    LRESULT index = SendDlgItemMessage(dialog, IDC_USER_LIST, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    const std::vector<RosterUser>& users = state_of(dialog).users;
    if (index < 0 || static_cast<size_t>(index) >= users.size()) return nullptr;
    return &users[static_cast<size_t>(index)];
}

void change_selected_user(HWND dialog, Change change) {
    uint64_t amount = 0;
    // Only Set and Extend read the Quota Amount; Remove and Kill ignore it, so a bad field never
    // blocks them. The amount is checked before a user is looked up.
    if (change != Change::Remove && change != Change::Kill &&
        !parse_quota_amount(GetDlgItemText(dialog, IDC_QUOTA_AMOUNT), &amount)) {
        tell(dialog, kBadQuotaAmountText, ReportIcon::Exclamation);
        return;
    }
    const RosterUser* user = selected_user(dialog);
    if (!user) return;
    const std::string name = user->name;  // the reload below replaces the list
    ChangeResult result = change_user(GetDlgItemText(dialog, IDC_DATA_FILE), name, change, amount);
    Report report = change_report(change, name, result);
    // Reloading before the message box means the list behind it already shows the change.
    if (report.reload) load_list(dialog);
    tell(dialog, report.text, report.icon);
}

void button_pressed(HWND dialog, UINT id) {
    // A button that is not offered does nothing, whoever sent the command.
    if (!IsWindowEnabled(GetDlgItem(dialog, id))) return;
    switch (id) {
    // OK is IDOK and ends the dialog with 0, the result run_roster_dialog treats as success.
    case IDC_ROSTER_OK: EndDialog(dialog, 0); break;
    case IDC_REFRESH_LIST: load_list(dialog); break;
    case IDC_KILL: change_selected_user(dialog, Change::Kill); break;
    case IDC_SET_QUOTA: change_selected_user(dialog, Change::Set); break;
    case IDC_REMOVE_QUOTA: change_selected_user(dialog, Change::Remove); break;
    case IDC_EXTEND_QUOTA: change_selected_user(dialog, Change::Extend); break;
    default: break;
    }
}

// The control id comes from the low word of wParam and the notification code from the high word.
// Buttons fall to the default branch.
void command(HWND dialog, UINT id, UINT notification) {
    switch (id) {
    case IDC_USER_LIST:
        if (notification == LBN_SELCHANGE) selection_changed(dialog);
        break;
    case IDC_PASSWORD:
        if (notification == EN_CHANGE) enable_step(dialog);
        break;
    default:
        if (notification == BN_CLICKED) button_pressed(dialog, id);
        break;
    }
}

}  // namespace


// Returns 0 for WM_INITDIALOG because focus has already been moved by hand, and 1 for the messages
// it handles.
INT_PTR RosterDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_INITDIALOG:
        // Has to come before start_up, whose load uses state_of.
        SetWindowUserData(dialog, reinterpret_cast<void*>(lp));
        keep_escape_from_cancel(dialog);
        start_up(dialog);
        // The password field, first in the tab order, is off: start in the list.
        GotoDlgCtrl(GetDlgItem(dialog, IDC_USER_LIST));
        return 0;
    case WM_COMMAND:
        command(dialog, LOWORD(wp), HIWORD(wp));
        return 1;
    case WM_CLOSE:
        // The window's Close command ends the dialog (it is not a Set Quota).
        EndDialog(dialog, 0);
        return 1;
    default: return 0;
    }
}

int run_roster_dialog(RosterDialogState* state) {
    // A negative result (the dialog could not be made) gives 1; every other result, including
    // EndDialog's 0, gives 0.
    INT_PTR result = DialogBoxParam(roster_dialog_template(), nullptr, RosterDialogProc, reinterpret_cast<LPARAM>(state));
    return result < 0 ? 1 : 0;
}

}  // namespace roster
