// Dialogs: creation from templates, the dialog window procedure, the modal
// loop and the item helpers.
#include "platform/dialog_internal.h"

#include "platform/backend.h"
#include "platform/controls_internal.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// How many idle hook calls in a row run_modal allows before ending the dialog with -1. Any message
// that arrives resets the count.
constexpr int kIdleLimit = 10000;

// The idle hook and its context, shared by every modal loop and set by set_modal_idle_hook.
struct DialogGlobals {
    ModalIdleHook idle_hook = nullptr;
    void* idle_context = nullptr;
};
DialogGlobals g_dialogs;

LRESULT dialog_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

bool is_colour_message(UINT msg) {
    return msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX ||
           msg == WM_CTLCOLORBTN || msg == WM_CTLCOLORDLG;
}

// Returns the pixel height negated, at 96 dpi when there is no backend. Example: 8 points at 96
// dpi gives 8 * 96 / 72 = 10.67, which rounds to -11.
int points_to_pixels(int points) {
    const int dpi = current_backend() ? current_backend()->dpi() : 96;
    return -static_cast<int>(std::lround(points * dpi / 72.0));
}

HWND first_tab_stop(HWND dlg) { return GetNextDlgTabItem(dlg, nullptr, 0); }

// The first direct child, in window order, that is a button of type BS_DEFPUSHBUTTON.
HWND find_default_button(HWND dlg) {
    for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        ControlKind kind;
        if (control_kind(w, &kind) && kind == ControlKind::Button &&
            (GetWindowStyle(w) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return w;
    }
    return nullptr;
}

// The old default becomes a plain push button. The new item is promoted only if it is a plain push
// button. default_id is stored even if no item has that id.
void set_default_id(HWND dlg, DialogState* st, UINT id) {
    HWND old = find_default_button(dlg);
    HWND now = GetDlgItem(dlg, id);
    if (old && old != now) SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, 1);
    ControlKind kind;
    if (now && control_kind(now, &kind) && kind == ControlKind::Button &&
        (GetWindowStyle(now) & BS_TYPEMASK) == BS_PUSHBUTTON)
        SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
    st->default_id = id;
}

// Dialog units: x is scaled by base.cx/4 and y by base.cy/8, with integer division truncating.
// Example: base 6x13, x 10, cx 50 gives left 15, right 90; y 8, cy 14 gives top 13, bottom 35.
RECT to_pixels(const DialogItem& item, SIZE base, bool pixels) {
    if (pixels) return RECT{item.x, item.y, item.x + item.cx, item.y + item.cy};
    RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
    r.left = r.left * base.cx / 4;
    r.right = r.right * base.cx / 4;
    r.top = r.top * base.cy / 8;
    r.bottom = r.bottom * base.cy / 8;
    return r;
}

void log_line(const char* text) { std::fprintf(stderr, "%s\n", text); }

}  // namespace

// ---- fonts and units ---------------------------------------------------------

HFONT CreateDialogFont(const char* face, int point_size) {
    // Sizes under 1 point fall back to 8, and a null or empty face falls back to the default face
    // name.
    return CreateFont(points_to_pixels(point_size > 0 ? point_size : 8), FW_NORMAL, false,
                      face && *face ? face : "MS Sans Serif");
}

// Defaults are 6x13 when no DC can be made. The width is half the average letter width, rounded.
// Example: 52 letters spanning 312 pixels gives 312 / 26 = 12, then (12 + 1) / 2 = 6.
SIZE dialog_base_units(HFONT font) {
    SIZE base;
    base.cx = 6;
    base.cy = 13;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return base;
    {
        ScopedSelect use(dc, font);
        static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        SIZE extent;
        TEXTMETRIC tm;
        if (GetTextExtentPoint32(dc, kLetters, 52, &extent) && extent.cx > 0) base.cx = (extent.cx / 26 + 1) / 2;
        if (GetTextMetrics(dc, &tm) && tm.tmHeight > 0) base.cy = tm.tmHeight;
    }
    DeleteDC(dc);
    return base;
}

// ---- creation ------------------------------------------------------------------

DialogState* dialog_state(HWND hwnd) { return window_is_live(hwnd) ? dynamic_cast<DialogState*>(hwnd->extra.get()) : nullptr; }

// Order matters. Font and base units come first, then a hidden window with the state attached,
// then the controls with that font, then the default id. WM_INITDIALOG runs last, once every item
// exists. If the dialog procedure destroys the window there, the result is nullptr.
HWND create_dialog(const DialogTemplate& tpl, HWND owner, DLGPROC proc, LPARAM param, bool pixels) {
    auto st = std::make_unique<DialogState>();
    st->proc = proc;
    st->font = CreateDialogFont(tpl.font_face, tpl.point_size);
    st->base = dialog_base_units(st->font);
    DialogItem whole;
    whole.cx = tpl.cx;
    whole.cy = tpl.cy;
    const RECT size = to_pixels(whole, st->base, pixels);

    WindowDesc d;
    d.title = tpl.caption ? tpl.caption : "";
    d.proc = dialog_window_proc;
    d.mode = WindowMode::Windowed;
    d.style = 0;  // shown once it is ready
    d.owner = owner ? window_top_level(owner) : nullptr;
    d.width = rect_width(size);
    d.height = rect_height(size);
    HWND dlg = CreateWindowFromDesc(d);
    if (!dlg) return nullptr;
    DialogState* state = st.get();
    dlg->extra = std::move(st);
    dlg->font = state->font;

    for (const DialogItem& item : tpl.items) {
        const RECT r = to_pixels(item, state->base, pixels);
        HWND control = CreateControl(item.kind, item.caption, item.style | WS_CHILD | WS_VISIBLE, r.left, r.top,
                                     rect_width(r), rect_height(r), dlg, item.id);
        if (control) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), 0);
    }
    if (HWND def = find_default_button(dlg)) state->default_id = GetDlgCtrlID(def);

    HWND first = first_tab_stop(dlg);
    const LRESULT focus_first = SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (!window_is_live(dlg)) return nullptr;
    // A nonzero WM_INITDIALOG result asks for focus on the first tab stop.
    if (focus_first && first) GotoDlgCtrl(first);
    return dlg;
}

HWND CreateDialogParam(const DialogTemplate& tpl, HWND owner, DLGPROC proc, LPARAM param) {
    HWND dlg = create_dialog(tpl, owner, proc, param, false);
    // A dialog ended during WM_INITDIALOG is never shown.
    if (dlg && !dialog_state(dlg)->ended) ShowWindow(dlg, SW_SHOW);
    return dlg;
}

INT_PTR DialogBoxParam(const DialogTemplate& tpl, HWND owner, DLGPROC proc, LPARAM param) {
    HWND top_owner = owner ? window_top_level(owner) : nullptr;
    HWND dlg = create_dialog(tpl, top_owner, proc, param, false);
    if (!dlg) return -1;
    return run_modal(dlg, top_owner);
}

// The owner is disabled only if it was enabled and the dialog has not already ended, and EndDialog
// re-enables it. The loop runs until EndDialog marks the dialog ended or the window dies.
INT_PTR run_modal(HWND dlg, HWND owner) {
    DialogState* st = dialog_state(dlg);
    st->modal = true;
    if (owner && IsWindowEnabled(owner) && !st->ended) {
        EnableWindow(owner, 0);
        st->disabled_owner = owner;
    }
    if (!st->ended) ShowWindow(dlg, SW_SHOW);
    int idle = 0;
    while (window_is_live(dlg) && !dialog_state(dlg)->ended) {
        MSG m;
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            // With a hook installed, idle turns call the hook instead of blocking, up to
            // kIdleLimit in a row.
            if (g_dialogs.idle_hook) {
                if (++idle > kIdleLimit) {
                    log_line("a modal dialog stayed idle too long in a test; it is ended with -1");
                    EndDialog(dlg, -1);
                    break;
                }
                g_dialogs.idle_hook(dlg, g_dialogs.idle_context);
                continue;
            }
            // A zero result is WM_QUIT. It is posted again so the outer message loop also sees it
            // and exits.
            if (GetMessageUntil(&m, -1) == 0) {
                PostQuitMessage(static_cast<int>(m.wParam));
                break;
            }
        } else if (m.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        idle = 0;
        // IsDialogMessage gets the first look, for keyboard navigation; only messages it leaves
        // are dispatched.
        if (!IsDialogMessage(dlg, &m)) DispatchMessage(&m);
    }
    INT_PTR result = 0;
    if (DialogState* end = dialog_state(dlg)) {
        result = end->result;
        // A loop left by WM_QUIT still goes through EndDialog, so the owner is re-enabled before
        // the window is destroyed.
        if (!end->ended) EndDialog(dlg, result);
    }
    DestroyWindow(dlg);
    return result;
}

// Only records the result, restores the owner and hides the window. Destroying it is left to
// run_modal for modal dialogs.
BOOL EndDialog(HWND dlg, INT_PTR result) {
    DialogState* st = dialog_state(dlg);
    if (!st) return 0;
    st->result = result;
    st->ended = true;
    // The owner comes back before the dialog goes, so it takes the activation.
    if (st->disabled_owner) {
        if (window_is_live(st->disabled_owner)) EnableWindow(st->disabled_owner, 1);
        st->disabled_owner = nullptr;
    }
    ShowWindow(dlg, SW_HIDE);
    return 1;
}

void SetDlgMsgResult(HWND dlg, LRESULT result) {
    if (DialogState* st = dialog_state(dlg)) st->msg_result = result;
}

void set_modal_idle_hook(ModalIdleHook hook, void* context) {
    g_dialogs.idle_hook = hook;
    g_dialogs.idle_context = context;
}

// ---- the dialog window ---------------------------------------------------------

namespace {

// msg_result is saved and restored around the call, so a nested message handled inside the dialog
// procedure cannot clobber the outer answer. The state is fetched again because the procedure may
// destroy the window. The value set with SetDlgMsgResult is used only for handled messages other
// than WM_INITDIALOG and the colour messages.
LRESULT dialog_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    DialogState* st = dialog_state(hwnd);
    if (!st) return DefWindowProc(hwnd, msg, wp, lp);
    const LRESULT saved = st->msg_result;
    st->msg_result = 0;
    const INT_PTR handled = st->proc ? st->proc(hwnd, msg, wp, lp) : 0;
    st = dialog_state(hwnd);
    if (!st) return handled;
    const LRESULT result = st->msg_result;
    st->msg_result = saved;
    if (msg == WM_INITDIALOG) return handled;
    // For colour messages the procedure's own return is the brush, and 0 falls through to
    // DefDlgProc.
    if (is_colour_message(msg)) return handled ? handled : DefDlgProc(hwnd, msg, wp, lp);
    if (handled) return result;
    return DefDlgProc(hwnd, msg, wp, lp);
}

}  // namespace

LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
    DialogState* st = dialog_state(dlg);
    switch (msg) {
    case WM_INITDIALOG: return 1;
    // WM_CTLCOLORDLG goes to this dialog's own procedure. A null brush paints the theme face, and
    // NULL_BRUSH leaves the background unpainted.
    case WM_ERASEBKGND: {
        HDC hdc = GetDC(dlg);
        RECT r;
        GetClientRect(dlg, &r);
        HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessage(dlg, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(hdc),
                                                            reinterpret_cast<LPARAM>(dlg)));
        if (brush && !is_null_brush(brush))
            FillRect(hdc, &r, brush);
        else if (!brush)
            theme_fill(hdc, r, theme().face);
        return DefWindowProc(dlg, msg, wp, lp);
    }
    case WM_CLOSE: {
        // The window's close box is Cancel, when Cancel can be pressed.
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        // A disabled Cancel makes the close box do nothing. With no Cancel item, IDCANCEL is still
        // sent with a null lParam.
        if (cancel && !IsWindowEnabled(cancel)) return 0;
        SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL:
        // A nonzero lParam means wParam is the window to focus. Otherwise wParam picks the
        // direction, and nonzero means the previous tab stop.
        if (lp)
            GotoDlgCtrl(reinterpret_cast<HWND>(wp));
        else
            GotoDlgCtrl(GetNextDlgTabItem(dlg, GetFocus(), wp != 0));
        return 0;
    case DM_GETDEFID:
        if (!st || st->default_id == 0) return 0;
        // Returns 0 when there is no default id.
        return static_cast<LRESULT>(MAKELPARAM(st->default_id, DC_HASDEFID) & 0xFFFFFFFF);
    case DM_SETDEFID:
        if (st) set_default_id(dlg, st, static_cast<UINT>(wp));
        return 1;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG: return 0;
    default: return DefWindowProc(dlg, msg, wp, lp);
    }
}

// ---- items ---------------------------------------------------------------------

HWND GetDlgItem(HWND dlg, UINT id) {
    // Searches only direct children and returns the first match.
    for (HWND w = GetWindow(dlg, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        if (GetDlgCtrlID(w) == id) return w;
    return nullptr;
}

LRESULT SendDlgItemMessage(HWND dlg, UINT id, UINT msg, WPARAM wp, LPARAM lp) {
    HWND item = GetDlgItem(dlg, id);
    return item ? SendMessage(item, msg, wp, lp) : 0;
}

BOOL SetDlgItemText(HWND dlg, UINT id, const char* text) { return SetWindowText(GetDlgItem(dlg, id), text); }

UINT GetDlgItemText(HWND dlg, UINT id, char* buffer, int size) {
    return static_cast<UINT>(GetWindowText(GetDlgItem(dlg, id), buffer, size));
}

std::string GetDlgItemText(HWND dlg, UINT id) { return GetWindowText(GetDlgItem(dlg, id)); }

// Signed values print through an int cast, so 0xFFFFFFFF prints as "-1".
BOOL SetDlgItemInt(HWND dlg, UINT id, UINT value, BOOL is_signed) {
    char text[16];
    if (is_signed)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemText(dlg, id, text);
}

// Only spaces are skipped, before and after the number. On any failure it returns 0 with
// *translated left at 0. Example: " -5 " signed gives 0xFFFFFFFB with *translated set to 1; "-5"
// unsigned fails.
UINT GetDlgItemInt(HWND dlg, UINT id, BOOL* translated, BOOL is_signed) {
    if (translated) *translated = 0;
    HWND item = GetDlgItem(dlg, id);
    if (!item) return 0;
    const std::string text = GetWindowText(item);
    const char* p = text.c_str();
    while (*p == ' ') ++p;
    if (!is_signed && *p == '-') return 0;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE) return 0;
    while (*end == ' ') ++end;
    if (*end != '\0') return 0;
    const bool fits = is_signed ? (value >= INT32_MIN && value <= INT32_MAX) : (value >= 0 && value <= UINT32_MAX);
    if (!fits) return 0;
    if (translated) *translated = 1;
    return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dlg, UINT id, UINT check) {
    HWND item = GetDlgItem(dlg, id);
    if (!item) return 0;
    SendMessage(item, BM_SETCHECK, check, 0);
    return 1;
}

UINT IsDlgButtonChecked(HWND dlg, UINT id) { return static_cast<UINT>(SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0)); }

BOOL CheckRadioButton(HWND dlg, UINT first, UINT last, UINT check) {
    // Every id from first to last inclusive is set; ids with no item are skipped by
    // CheckDlgButton.
    for (UINT id = first; id <= last; ++id) CheckDlgButton(dlg, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return 1;
}

// Uses the same dialog-unit formula as to_pixels, with the dialog's stored base units.
BOOL MapDialogRect(HWND dlg, RECT* rect) {
    DialogState* st = dialog_state(dlg);
    if (!st || !rect) return 0;
    rect->left = rect->left * st->base.cx / 4;
    rect->right = rect->right * st->base.cx / 4;
    rect->top = rect->top * st->base.cy / 8;
    rect->bottom = rect->bottom * st->base.cy / 8;
    return 1;
}
