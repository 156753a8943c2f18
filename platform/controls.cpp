// Creating controls and what their kinds share.
#include "platform/controls_internal.h"

#include <cctype>

namespace {

struct KindProc {
    ControlKind kind;
    WNDPROC proc;
};

// Kind-to-procedure table searched linearly by control_procedure; a kind missing from it yields
// nullptr.
const KindProc kProcs[] = {
    {ControlKind::Static, static_proc},   {ControlKind::Button, button_proc},
    {ControlKind::Edit, edit_proc},       {ControlKind::ListBox, listbox_proc},
    {ControlKind::Trackbar, trackbar_proc},
};

}  // namespace

WNDPROC control_procedure(ControlKind kind) {
    for (const KindProc& k : kProcs)
        if (k.kind == kind) return k.proc;
    return nullptr;
}

// True for any live window whose extra is a ControlState. kind may be null when only the test is
// wanted.
bool control_kind(HWND hwnd, ControlKind* kind) {
    auto* state = control_data<ControlState>(hwnd);
    if (!state) return false;
    if (kind) *kind = state->kind;
    return true;
}

// Returns nullptr when the parent is not live. A null text becomes empty, and WS_CHILD is always
// added to style.
HWND CreateControl(ControlKind kind, const char* text, DWORD style, int x, int y, int width, int height,
                   HWND parent, UINT id) {
    if (!window_is_live(parent)) return nullptr;
    WindowDesc d;
    d.title = text ? text : "";
    d.proc = control_procedure(kind);
    d.parent = parent;
    d.mode = WindowMode::Child;
    d.style = style | WS_CHILD;
    d.id = id;
    d.x = x;
    d.y = y;
    d.width = width;
    d.height = height;
    return CreateWindowFromDesc(d);
}

// Walks up the parent chain; the first nonzero WM_GETFONT answer wins, and the default GUI font is
// the last resort.
HFONT control_font(HWND hwnd) {
    for (HWND w = hwnd; w; w = GetParent(w))
        if (HFONT f = reinterpret_cast<HFONT>(SendMessage(w, WM_GETFONT, 0, 0))) return f;
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void control_notify(HWND hwnd, UINT code) {
    HWND parent = GetParent(hwnd);
    if (parent) SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

bool control_focused(HWND hwnd) { return GetFocus() == hwnd; }
bool control_hot(HWND hwnd) { return GetHoverWindow() == hwnd && IsWindowEnabled(hwnd); }

// The text colour and transparent mode are set before the parent is asked, so the parent's
// WM_CTLCOLOR handler can override them. Without a parent the result is nullptr.
HBRUSH control_parent_brush(HWND hwnd, HDC hdc, UINT msg) {
    SetTextColor(hdc, IsWindowEnabled(hwnd) ? theme().text : theme().text_disabled);
    SetBkMode(hdc, TRANSPARENT);
    HWND parent = GetParent(hwnd);
    if (!parent) return nullptr;
    return reinterpret_cast<HBRUSH>(
        SendMessage(parent, msg, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(hwnd)));
}

bool is_null_brush(HBRUSH brush) { return brush && brush == static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

void control_draw_text(HDC hdc, const std::string& text, RECT r, UINT format, COLORREF colour) {
    SetTextColor(hdc, colour);
    SetBkMode(hdc, TRANSPARENT);
    DrawText(hdc, text.c_str(), static_cast<int>(text.size()), &r, format);
}

// "&&" stands for a literal ampersand and is skipped, and a trailing '&' is ignored. Example:
// "Save && &Quit" gives 'Q'.
unsigned control_mnemonic(const std::string& caption) {
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<unsigned>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

// Steps past one lead byte and any following 10xxxxxx continuation bytes. At or past the end it
// returns size().
size_t utf8_next(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}

// Positions past the end count as size(). It backs up over continuation bytes to the previous lead
// byte, and 0 stays 0.
size_t utf8_prev(const std::string& s, size_t i) {
    if (i == 0) return 0;
    i = std::min(i, s.size()) - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Backs up over continuation bytes; positions at or past the end return size().
size_t utf8_floor(const std::string& s, size_t i) {
    if (i >= s.size()) return s.size();
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}
