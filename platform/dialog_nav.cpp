// Keyboard navigation in dialogs: Tab order, radio groups, the default and
// Cancel buttons, mnemonics.
#include "platform/dialog_internal.h"

#include "platform/controls_internal.h"
#include "platform/menu.h"

#include <cctype>
#include <vector>

namespace {

// Collects the direct children in GW_CHILD then GW_HWNDNEXT order. Tab order, group order and the
// mnemonic search below all follow this sibling order.
std::vector<HWND> children_of(HWND dlg) {
    std::vector<HWND> out;
    for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) out.push_back(w);
    return out;
}

// Its own visibility: a dialog still hidden while it is made can hand out the focus.
bool can_take_focus(HWND w) { return (GetWindowStyle(w) & WS_VISIBLE) && IsWindowEnabled(w); }

// WM_GETDLGCODE gets the key's wParam and the MSG itself as lParam, so a control can answer per
// key. A null window gives 0, which callers read as a control that wants nothing.
LRESULT dialog_code(HWND w, const MSG* msg) {
    return w ? SendMessage(w, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)) : 0;
}

// Only BS_AUTORADIOBUTTON buttons count, so navigation never checks a plain radio button by
// itself. A window for which control_kind fails is not one.
bool is_auto_radio(HWND w) {
    ControlKind kind;
    return control_kind(w, &kind) && kind == ControlKind::Button &&
           (GetWindowStyle(w) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// The direct child of dlg that holds w.
HWND dialog_child(HWND dlg, HWND w) {
    while (w && GetParent(w) != dlg) w = GetParent(w);
    // Climbing ends at null when w is not inside dlg, so a focus outside the dialog becomes
    // nullptr here.
    return w;
}

// Tabbing into a group of radio buttons lands on the checked one.
HWND checked_in_group(HWND dlg, HWND radio) {
    // A control that is not an auto radio, or one already checked, is returned as is. Otherwise
    // the group is walked forward. The walk stops on null, or when GetNextDlgGroupItem comes back
    // to the start (it returns the control itself when nothing else qualifies), and then the
    // unchecked button is kept.
    if (!is_auto_radio(radio) || SendMessage(radio, BM_GETCHECK, 0, 0) == BST_CHECKED) return radio;
    HWND w = radio;
    for (;;) {
        w = GetNextDlgGroupItem(dlg, w, 0);
        if (!w || w == radio) return radio;
        if (is_auto_radio(w) && SendMessage(w, BM_GETCHECK, 0, 0) == BST_CHECKED) return w;
    }
}

// A button that exists but is hidden or disabled is not pressed. When no control has the id,
// WM_COMMAND is still sent with a null lParam, so Esc reaches IDCANCEL in a dialog without a
// Cancel button.
void press_button(HWND dlg, UINT id) {
    HWND button = GetDlgItem(dlg, id);
    if (button && !can_take_focus(button)) return;
    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// A focused push button, default or not, is pressed itself. Otherwise DM_GETDEFID decides: a reply
// of MAKELPARAM(5, DC_HASDEFID) presses id 5, while a reply of 0 has no DC_HASDEFID in its high
// word and presses IDOK.
void press_default(HWND dlg) {
    HWND focus = dialog_child(dlg, GetFocus());
    if (focus && (dialog_code(focus, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        press_button(dlg, GetDlgCtrlID(focus));
        return;
    }
    const LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
    press_button(dlg, HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK);
}

// The control whose caption has this mnemonic, searching after the focus
// so that a letter used twice takes turns.
HWND find_mnemonic(HWND dlg, unsigned letter) {
    // With children A, B, C and the focus on B, the search order is C, A, B. With no focused
    // child, start stays 0.
    const std::vector<HWND> all = children_of(dlg);
    if (all.empty()) return nullptr;
    size_t start = 0;
    HWND focus = dialog_child(dlg, GetFocus());
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == focus) start = i + 1;
    for (size_t n = 0; n < all.size(); ++n) {
        HWND w = all[(start + n) % all.size()];
        if (!can_take_focus(w)) continue;
        if (control_mnemonic(GetWindowText(w)) == letter) return w;
    }
    return nullptr;
}

// A label hands its mnemonic to the next control that takes the focus; a
// button is pressed.
bool act_on_mnemonic(HWND dlg, unsigned letter) {
    // A label's letter moves the focus to the first later sibling that can take it and is not
    // static. The letter is consumed even when there is none. A checked radio button is only
    // focused, so its group is not clicked again. Any other button is focused and clicked. Other
    // controls go through GotoDlgCtrl.
    HWND w = find_mnemonic(dlg, letter);
    if (!w) return false;
    const LRESULT code = dialog_code(w, nullptr);
    if (code & DLGC_STATIC) {
        std::vector<HWND> all = children_of(dlg);
        bool after = false;
        for (HWND next : all) {
            if (next == w) {
                after = true;
                continue;
            }
            if (after && can_take_focus(next) && !(dialog_code(next, nullptr) & DLGC_STATIC)) {
                GotoDlgCtrl(next);
                return true;
            }
        }
        return true;
    }
    if (code & DLGC_BUTTON) {
        SetFocus(w);
        if ((code & DLGC_RADIOBUTTON) && SendMessage(w, BM_GETCHECK, 0, 0) == BST_CHECKED) return true;
        SendMessage(w, BM_CLICK, 0, 0);
        return true;
    }
    GotoDlgCtrl(w);
    return true;
}

// WM_CHAR carries a character: ASCII is upper-cased and anything else gives 0. Key messages carry
// a key code, and only 'A'..'Z' and '0'..'9' count. A result of 0 means the message is no
// mnemonic.
unsigned letter_of(const MSG& msg) {
    if (msg.message == WM_CHAR) {
        return msg.wParam < 0x80 ? static_cast<unsigned>(std::toupper(static_cast<int>(msg.wParam))) : 0;
    }
    return (msg.wParam >= 'A' && msg.wParam <= 'Z') || (msg.wParam >= '0' && msg.wParam <= '9')
               ? static_cast<unsigned>(msg.wParam)
               : 0;
}

// Returns true when the key was consumed and false to let IsDialogMessage dispatch it to the
// control. Each key yields to a control whose dialog code asks for it.
bool handle_keydown(HWND dlg, const MSG& msg, LRESULT code) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    switch (msg.wParam) {
    case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return false;
        // Tab is consumed even when there is no tab stop to move to.
        if (HWND next = GetNextDlgTabItem(dlg, GetFocus(), shift)) GotoDlgCtrl(checked_in_group(dlg, next));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return false;
        const bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
        HWND next = GetNextDlgGroupItem(dlg, GetFocus(), back);
        // A group with nothing else to move to still swallows the arrow.
        if (!next || next == GetFocus()) return true;
        SetFocus(next);
        // Arrowing onto an auto radio clicks it, so the check follows the focus.
        if (is_auto_radio(next)) SendMessage(next, BM_CLICK, 0, 0);
        return true;
    }
    case VK_RETURN:
        if (code & DLGC_WANTALLKEYS) return false;
        press_default(dlg);
        return true;
    case VK_ESCAPE:
        if (code & DLGC_WANTALLKEYS) return false;
        press_button(dlg, IDCANCEL);
        return true;
    default: return false;
    }
}

}  // namespace

// The text is selected only when the focus really landed. EM_SETSEL with 0, -1 selects all of it.
void GotoDlgCtrl(HWND control) {
    if (!control) return;
    SetFocus(control);
    if (GetFocus() == control && (dialog_code(control, nullptr) & DLGC_HASSETSEL))
        SendMessage(control, EM_SETSEL, 0, -1);
}

// Forward from an unknown control, at is -1, so step 1 lands on index 0. Backward, at is 0, so
// with n = 4 step 1 gives ((0 - 1) % 4 + 4) % 4 = 3. The double modulo is needed because % keeps
// the sign of a negative operand. Steps run up to n, so the control itself is tried last and is
// returned when it is the only usable tab stop.
HWND GetNextDlgTabItem(HWND dlg, HWND control, BOOL previous) {
    const std::vector<HWND> all = children_of(dlg);
    const int n = static_cast<int>(all.size());
    if (n == 0) return nullptr;
    control = dialog_child(dlg, control);
    int at = previous ? 0 : -1;
    for (int i = 0; i < n; ++i)
        if (all[static_cast<size_t>(i)] == control) at = i;
    for (int step = 1; step <= n; ++step) {
        const int i = ((at + (previous ? -step : step)) % n + n) % n;
        HWND w = all[static_cast<size_t>(i)];
        if ((GetWindowStyle(w) & WS_TABSTOP) && can_take_focus(w)) return w;
    }
    return nullptr;
}

// Example: six children with WS_GROUP on 1 and 4, and the control at 2, give first = 1, last = 3
// and size 3. Forward, step 1 reaches 3 and step 2 wraps to 1. Index 0 starts a group even without
// WS_GROUP. A control that is not a child of dlg gives nullptr.
HWND GetNextDlgGroupItem(HWND dlg, HWND control, BOOL previous) {
    control = dialog_child(dlg, control);
    const std::vector<HWND> all = children_of(dlg);
    int at = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == control) at = static_cast<int>(i);
    if (at < 0) return nullptr;
    // The group: from the nearest WS_GROUP at or before the control up to the
    // next WS_GROUP.
    int first = at;
    while (first > 0 && !(GetWindowStyle(all[static_cast<size_t>(first)]) & WS_GROUP)) --first;
    int last = at;
    while (last + 1 < static_cast<int>(all.size()) && !(GetWindowStyle(all[static_cast<size_t>(last + 1)]) & WS_GROUP))
        ++last;
    const int size = last - first + 1;
    // Step stops below size, so the control itself is never tested. It is returned after the loop
    // when no other member can take the focus or every other member is static.
    for (int step = 1; step < size; ++step) {
        const int i = first + (((at - first) + (previous ? -step : step)) % size + size) % size;
        HWND w = all[static_cast<size_t>(i)];
        if (can_take_focus(w) && !(dialog_code(w, nullptr) & DLGC_STATIC)) return w;
    }
    return control;
}

// Messages for dead windows or for windows outside the dialog return 0 undispatched, so the
// caller's own loop handles them. Everything else is dispatched here and returns 1, whether or not
// navigation used it.
BOOL IsDialogMessage(HWND dlg, MSG* msg) {
    if (!msg || !window_is_live(dlg) || !window_is_live(msg->hwnd)) return 0;
    if (msg->hwnd != dlg && !IsChild(dlg, msg->hwnd)) return 0;
    const UINT m = msg->message;
    // An open menu has the keys to itself: no dialog navigation meanwhile.
    if (m >= WM_KEYFIRST && m <= WM_KEYLAST && menu_takes_dialog_key(*msg)) {
        DispatchMessage(msg);
        return 1;
    }
    // The dialog window itself gets code 0, so keys sent to it always navigate.
    const LRESULT code = msg->hwnd != dlg ? dialog_code(msg->hwnd, msg) : 0;
    if (m == WM_KEYDOWN && handle_keydown(dlg, *msg, code)) return 1;
    // A negative GetKeyState means the key is down. Alt+letter is a mnemonic only while Ctrl is
    // up.
    if (m == WM_SYSKEYDOWN && GetKeyState(VK_CONTROL) >= 0) {
        if (const unsigned letter = letter_of(*msg)) {
            if (act_on_mnemonic(dlg, letter)) return 1;
        }
    }
    if (m == WM_CHAR) {
        const WPARAM c = msg->wParam;
        const bool navigation_char = c == '\t' || c == '\r' || c == 0x1B;
        // The Tab, Enter and Esc characters that follow their WM_KEYDOWN are dropped unless the
        // control wants all keys.
        if (navigation_char && !(code & DLGC_WANTALLKEYS)) return 1;
        // Without a field that types, a plain letter is a mnemonic.
        if (!(code & DLGC_WANTCHARS)) {
            if (const unsigned letter = letter_of(*msg)) {
                if (act_on_mnemonic(dlg, letter)) return 1;
            }
        }
    }
    DispatchMessage(msg);
    return 1;
}
