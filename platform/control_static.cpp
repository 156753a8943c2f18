// Static controls: text, pictures, separators and status fields.
#include "platform/controls_internal.h"

namespace {

// Per-window static state; picture is set by STM_SETIMAGE and drawn only for SS_BITMAP.
struct StaticState : ControlState {
    HBITMAP picture = nullptr;  // borrowed
};

DWORD static_type(HWND hwnd) { return GetWindowStyle(hwnd) & SS_TYPEMASK; }

// SS_CENTER and SS_RIGHT set the alignment and every other type stays left. Text wraps at words
// unless paint_static overrides the format.
UINT text_format(DWORD style) {
    UINT format = DT_WORDBREAK;
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER; break;
    case SS_RIGHT: format |= DT_RIGHT; break;
    default: break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return format;
}

// Draws the bitmap at the top-left corner, or centred under SS_CENTERIMAGE; a bitmap larger than
// the client gets negative offsets and is cropped evenly on both sides.
void paint_picture(HWND hwnd, HDC hdc, const StaticState& st, const RECT& client) {
    SIZE size;
    if (!st.picture || !GetBitmapSize(st.picture, &size)) return;
    int x = 0, y = 0;
    if (GetWindowStyle(hwnd) & SS_CENTERIMAGE) {
        x = (client.right - size.cx) / 2;
        y = (client.bottom - size.cy) / 2;
    }
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, st.picture);
    BitBlt(hdc, x, y, size.cx, size.cy, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void paint_static(HWND hwnd, HDC hdc) {
    auto* st = control_data<StaticState>(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    const DWORD style = GetWindowStyle(hwnd);
    HBRUSH brush = control_parent_brush(hwnd, hdc, WM_CTLCOLORSTATIC);
    // SetTextColor returns the colour it replaces, so this reads the colour the DC held after
    // control_parent_brush; disabled controls use the theme's disabled colour.
    const COLORREF text_colour = IsWindowEnabled(hwnd) ? ResolveColour(hdc, SetTextColor(hdc, 0)) : theme().text_disabled;
    // A null brush marks the control see-through and leaves its background unpainted, while no
    // brush at all gets the theme face colour.
    hwnd->see_through = is_null_brush(brush);
    if (!brush)
        theme_fill(hdc, client, theme().face);
    else if (!hwnd->see_through)
        FillRect(hdc, &client, brush);
    switch (static_type(hwnd)) {
    case SS_BITMAP:
        if (st) paint_picture(hwnd, hdc, *st, client);
        return;
    case SS_ETCHEDHORZ: {
        // Separator: a one-pixel line across the vertical middle.
        const int y = client.bottom / 2;
        theme_fill(hdc, RECT{0, y, client.right, y + 1}, theme().separator);
        return;
    }
    default: break;
    }
    RECT text_rect = client;
    if (style & SS_SUNKEN) {
        theme_round_box(hdc, client, CLR_INVALID, theme().border);
        text_rect.left += theme().field_padding;
        text_rect.right -= theme().field_padding;
    }
    UINT format = text_format(style);
    // Sunken status fields are framed, padded, and show one vertically centred line instead of
    // wrapped text.
    if (style & SS_SUNKEN) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
    ScopedSelect font(hdc, control_font(hwnd));
    control_draw_text(hdc, GetWindowText(hwnd), text_rect, format, text_colour);
}

// A picture control takes the size of its bitmap.
void set_picture(HWND hwnd, HBITMAP bitmap) {
    // A null bitmap, or one whose size cannot be read, leaves the window size unchanged; under
    // SS_CENTERIMAGE the control keeps its size and centres the picture. The repaint erases the
    // old background.
    auto* st = control_data<StaticState>(hwnd);
    if (!st) return;
    st->picture = bitmap;
    SIZE size;
    if (bitmap && GetBitmapSize(bitmap, &size) && !(GetWindowStyle(hwnd) & SS_CENTERIMAGE))
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd, nullptr, 1);
}

}  // namespace

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        auto st = std::make_unique<StaticState>();
        st->kind = ControlKind::Static;
        hwnd->extra = std::move(st);
        // The window is marked mouse_transparent unless it has SS_NOTIFY, the same style that
        // makes WM_LBUTTONUP send STN_CLICKED.
        hwnd->mouse_transparent = !(GetWindowStyle(hwnd) & SS_NOTIFY);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint_static(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    // Repaints with the background erased and reports success.
    case WM_SETTEXT: InvalidateRect(hwnd, nullptr, 1); return 1;
    case STM_SETIMAGE: {
        auto* st = control_data<StaticState>(hwnd);
        // The previous bitmap is returned to the caller; the control never deletes a bitmap, so it
        // remains the caller's.
        HBITMAP old = st ? st->picture : nullptr;
        set_picture(hwnd, reinterpret_cast<HBITMAP>(lp));
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE: {
        auto* st = control_data<StaticState>(hwnd);
        return st ? reinterpret_cast<LRESULT>(st->picture) : 0;
    }
    case WM_LBUTTONUP:
        if (GetWindowStyle(hwnd) & SS_NOTIFY) control_notify(hwnd, STN_CLICKED);
        return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}
