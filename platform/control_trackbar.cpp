// Trackbars: a horizontal slider over a range, with ticks, dragged by the
// mouse or moved by the keys; the parent hears WM_HSCROLL.
#include "platform/controls_internal.h"

#include <algorithm>

namespace {

// Per-trackbar state kept in the window's extra slot. set_range keeps min <= max, and set_pos and
// set_range keep pos inside [min, max]. The TBM_SET messages keep page, line and tick_every at 1
// or more; they start at 20, 1 and 1.
struct TrackState : ControlState {
    int min = 0;
    int max = 100;
    int pos = 0;
    int page = 20;
    int line = 1;
    int tick_every = 1;
    bool dragging = false;
    int grab = 0;        // pointer offset from the thumb centre when taken
    bool moved = false;  // by the keys since the last key up
};

// Null for a window that is not live or whose extra is not a TrackState; the dynamic_cast in
// control_data decides the second case.
TrackState* state_of(HWND hwnd) { return control_data<TrackState>(hwnd); }

bool ticks_shown(HWND hwnd) { return !(GetWindowStyle(hwnd) & TBS_NOTICKS); }

// The channel's left and right ends (the thumb centre's travel) and its line.
struct Geometry {
    int left, right, channel_y;
};

// The thumb centre's travel is inset by half a thumb plus 2 pixels on each side, so the whole
// thumb stays in the client area. right is at least left + 1, so widths are never zero. For
// example, a 200-pixel-wide client with thumb_size 16 gives left 10 and right 190. channel_y
// centres the channel in the height left over after the tick row, but never sits higher than half
// + 1.
Geometry geometry(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    const int half = theme().thumb_size / 2;
    Geometry g;
    g.left = r.left + half + 2;
    g.right = std::max(g.left + 1, static_cast<int>(r.right) - half - 2);
    const int tick_room = ticks_shown(hwnd) ? theme().tick_length + 2 : 0;
    g.channel_y = std::max(half + 1, (rect_height(r) - tick_room) / 2);
    return g;
}

// Maps a value linearly onto the channel. The 64-bit product stops wide ranges from overflowing,
// and span >= 1 avoids dividing by zero when min == max, which puts every value at left. Example:
// range 0..100 over 10..190, pos 50 gives 10 + 50*180/100 = 100.
int x_of(const Geometry& g, const TrackState& st, int pos) {
    const int span = std::max(1, st.max - st.min);
    return g.left + static_cast<int>(static_cast<int64_t>(pos - st.min) * (g.right - g.left) / span);
}

// Inverse of x_of: clamps x to the channel, then rounds to the nearest value by adding half the
// width before dividing. Example: range 0..100 over 10..190, x 100 gives (90*100 + 90) / 180 = 50,
// so pos 50.
int pos_at(const Geometry& g, const TrackState& st, int x) {
    const int width = std::max(1, g.right - g.left);
    const int64_t offset = static_cast<int64_t>(std::clamp(x, g.left, g.right) - g.left) * (st.max - st.min);
    return st.min + static_cast<int>((offset + width / 2) / width);
}

// A thumb_size square centred on the value's x and the channel line. With an odd size, the extra
// pixel falls to the right and bottom.
RECT thumb_rect(HWND hwnd, const TrackState& st) {
    const Geometry g = geometry(hwnd);
    const int half = theme().thumb_size / 2, x = x_of(g, st, st.pos);
    return RECT{x - half, g.channel_y - half, x - half + theme().thumb_size, g.channel_y - half + theme().thumb_size};
}

// SendMessage is synchronous, so the parent reads pos already updated. MAKEWPARAM keeps only the
// low 16 bits of pos.
void notify(HWND hwnd, const TrackState& st, UINT code) {
    HWND parent = GetParent(hwnd);
    if (parent)
        SendMessage(parent, WM_HSCROLL, MAKEWPARAM(code, static_cast<unsigned>(st.pos)), reinterpret_cast<LPARAM>(hwnd));
}

// Returns whether the clamped value differs from the current one. Drags and the wheel use this to
// skip notifying when nothing moved, for example when pushing past an end the thumb already sits
// at.
bool set_pos(HWND hwnd, TrackState* st, int pos) {
    pos = std::clamp(pos, st->min, st->max);
    if (pos == st->pos) return false;
    st->pos = pos;
    InvalidateRect(hwnd, nullptr, 0);
    return true;
}

// A max below min is raised to min, and pos is pulled into the new range. No WM_HSCROLL is sent,
// and the control repaints even when nothing changed.
void set_range(HWND hwnd, TrackState* st, int min, int max) {
    st->min = min;
    st->max = std::max(min, max);
    st->pos = std::clamp(st->pos, st->min, st->max);
    InvalidateRect(hwnd, nullptr, 0);
}

// The min and max ticks are always drawn, below the thumb. every (TBS_AUTOTICKS) adds the ticks
// between them at tick_every steps.
void paint_ticks(HDC hdc, const Geometry& g, const TrackState& st, bool every) {
    const int y = g.channel_y + theme().thumb_size / 2 + 2;
    auto tick = [&](int pos) {
        const int x = x_of(g, st, pos);
        theme_fill(hdc, RECT{x, y, x + 1, y + theme().tick_length}, theme().tick);
    };
    tick(st.min);
    tick(st.max);
    if (!every || st.tick_every <= 0) return;
    // Never more ticks than pixels.
    if ((st.max - st.min) / st.tick_every > g.right - g.left) return;
    // Stops before max because the end tick is already drawn.
    for (int p = st.min + st.tick_every; p < st.max; p += st.tick_every) tick(p);
}

// Drawn back to front: background, trough, filled part, ticks, thumb, then the focus ring. Each
// step covers the ones before it.
void paint_trackbar(HWND hwnd, HDC hdc) {
    TrackState* st = state_of(hwnd);
    if (!st) return;
    const Theme& t = theme();
    RECT client;
    GetClientRect(hwnd, &client);
    // A null brush falls back to the theme's face colour. NULL_BRUSH leaves whatever is below
    // untouched. Any other brush fills the client area.
    HBRUSH brush = control_parent_brush(hwnd, hdc, WM_CTLCOLORSTATIC);
    if (!brush)
        theme_fill(hdc, client, t.face);
    else if (!is_null_brush(brush))
        FillRect(hdc, &client, brush);
    const bool enabled = IsWindowEnabled(hwnd);
    const Geometry g = geometry(hwnd);
    const int half_trough = t.trough_height / 2;
    const int x = x_of(g, *st, st->pos);
    // The trough reaches 2 pixels past the thumb's travel on each side.
    RECT trough{g.left - 2, g.channel_y - half_trough, g.right + 2, g.channel_y - half_trough + t.trough_height};
    theme_round_box(hdc, trough, t.trough, CLR_INVALID);
    // The accent fill runs from the trough's left edge to the thumb centre, so it shows the value.
    RECT filled{trough.left, trough.top, x, trough.bottom};
    theme_round_box(hdc, filled, enabled ? t.accent : t.accent_disabled, CLR_INVALID);
    if (ticks_shown(hwnd)) paint_ticks(hdc, g, *st, (GetWindowStyle(hwnd) & TBS_AUTOTICKS) != 0);
    const RECT thumb = thumb_rect(hwnd, *st);
    const bool hot = control_hot(hwnd) || st->dragging;
    // The focus colour wins over hover or dragging, which wins over the plain border.
    COLORREF ring = control_focused(hwnd) ? t.focus_ring : (hot ? t.border_hover : t.border);
    theme_disc(hdc, thumb, enabled ? (st->dragging ? t.button_pressed : t.thumb) : t.field_disabled, ring);
    if (control_focused(hwnd)) {
        RECT inner{thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1};
        theme_disc(hdc, inner, CLR_INVALID, t.focus_ring);
    }
}

// Left/Up and Right/Down both step by line. Returns false for keys not handled here. It notifies
// even when clamping left pos unchanged, and sets moved so the next WM_KEYUP sends TB_ENDTRACK.
bool key(HWND hwnd, TrackState* st, UINT vk) {
    int to = st->pos;
    UINT code;
    switch (vk) {
    case VK_LEFT:
    case VK_UP: to -= st->line, code = TB_LINEUP; break;
    case VK_RIGHT:
    case VK_DOWN: to += st->line, code = TB_LINEDOWN; break;
    case VK_PRIOR: to -= st->page, code = TB_PAGEUP; break;
    case VK_NEXT: to += st->page, code = TB_PAGEDOWN; break;
    case VK_HOME: to = st->min, code = TB_TOP; break;
    case VK_END: to = st->max, code = TB_BOTTOM; break;
    default: return false;
    }
    set_pos(hwnd, st, to);
    st->moved = true;
    notify(hwnd, *st, code);
    return true;
}

LRESULT mouse(HWND hwnd, TrackState* st, UINT msg, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    const Geometry g = geometry(hwnd);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        // SetFocus runs focus handlers that may destroy this window or keep focus elsewhere. In
        // either case the click is dropped.
        if (!window_is_live(hwnd) || GetFocus() != hwnd) return 0;
        const RECT thumb = thumb_rect(hwnd, *st);
        if (x >= thumb.left && x < thumb.right && y >= thumb.top && y < thumb.bottom) {
            st->dragging = true;
            // The offset keeps the thumb from jumping its centre under the pointer while it is
            // dragged.
            st->grab = x - x_of(g, *st, st->pos);
            // Capture keeps moves outside the control arriving. Losing capture clears dragging
            // through WM_CAPTURECHANGED.
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, 0);
            return 0;
        }
        // A click beside the thumb moves it a page that way.
        const bool before = x < x_of(g, *st, st->pos);
        // The page notifications are sent even when clamping left the position where it was.
        set_pos(hwnd, st, st->pos + (before ? -st->page : st->page));
        notify(hwnd, *st, before ? TB_PAGEUP : TB_PAGEDOWN);
        notify(hwnd, *st, TB_ENDTRACK);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st->dragging && set_pos(hwnd, st, pos_at(g, *st, x - st->grab))) notify(hwnd, *st, TB_THUMBTRACK);
        // Repaints while the pointer is over the control, so the hover ring follows.
        if (GetHoverWindow() == hwnd) InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_MOUSEWHEEL: {
        // Up the wheel is towards the start, a line a notch.
        const int notches = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(wp))) / 120;
        // Each notch is 120 units of the signed wheel delta, and partial notches truncate to zero.
        // Example: a delta of 240 gives 2 notches and moves pos down by 2 * line.
        if (notches == 0 || !set_pos(hwnd, st, st->pos - notches * st->line)) return 0;
        notify(hwnd, *st, notches > 0 ? TB_LINEUP : TB_LINEDOWN);
        notify(hwnd, *st, TB_ENDTRACK);
        return 0;
    }
    case WM_LBUTTONUP:
        if (!st->dragging) return 0;
        // Releasing capture makes WM_CAPTURECHANGED clear dragging. The final position is then
        // reported, followed by the end of the track.
        ReleaseCapture();
        notify(hwnd, *st, TB_THUMBPOSITION);
        notify(hwnd, *st, TB_ENDTRACK);
        return 0;
    default: return 0;
    }
}

// The position and range setters repaint through set_pos and set_range whatever wParam holds, and
// send no WM_HSCROLL. Unknown messages go to DefWindowProc.
LRESULT track_message(HWND hwnd, TrackState* st, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case TBM_GETPOS: return st->pos;
    case TBM_GETRANGEMIN: return st->min;
    case TBM_GETRANGEMAX: return st->max;
    case TBM_SETPOS: set_pos(hwnd, st, static_cast<int>(lp)); return 0;
    case TBM_SETRANGE:
        // MAKELPARAM halves are read as unsigned 16-bit words, so this message sets min and max
        // only within 0..65535.
        set_range(hwnd, st, static_cast<int>(LOWORD(static_cast<uintptr_t>(lp))),
                  static_cast<int>(HIWORD(static_cast<uintptr_t>(lp))));
        return 0;
    case TBM_SETRANGEMIN: set_range(hwnd, st, static_cast<int>(lp), st->max); return 0;
    case TBM_SETRANGEMAX: set_range(hwnd, st, st->min, static_cast<int>(lp)); return 0;
    case TBM_SETPAGESIZE: {
        const int old = st->page;
        // Zero or negative sizes become 1. The previous size is returned.
        st->page = std::max(1, static_cast<int>(lp));
        return old;
    }
    case TBM_GETPAGESIZE: return st->page;
    case TBM_SETLINESIZE: {
        const int old = st->line;
        st->line = std::max(1, static_cast<int>(lp));
        return old;
    }
    case TBM_GETLINESIZE: return st->line;
    case TBM_SETTICFREQ:
        // The tick frequency comes from wParam, not lParam, and is at least 1.
        st->tick_every = std::max(1, static_cast<int>(wp));
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace

// WM_CREATE installs the state. Before it, and for windows without a TrackState, every message
// goes to DefWindowProc.
LRESULT trackbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        auto st = std::make_unique<TrackState>();
        st->kind = ControlKind::Trackbar;
        hwnd->extra = std::move(st);
        return 0;
    }
    TrackState* st = state_of(hwnd);
    if (!st) return DefWindowProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint_trackbar(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_MOUSELEAVE:
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, 0); return 0;
    case WM_KEYDOWN: key(hwnd, st, static_cast<UINT>(wp)); return 0;
    case WM_KEYUP:
        if (st->moved) {
            st->moved = false;
            notify(hwnd, *st, TB_ENDTRACK);
        }
        return 0;
    // Any loss of capture ends a drag. Only WM_LBUTTONUP sends the closing notifications.
    case WM_CAPTURECHANGED:
        st->dragging = false;
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    // Asks the dialog manager to pass arrow keys here rather than use them to move focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL: return mouse(hwnd, st, msg, wp, lp);
    default: return track_message(hwnd, st, msg, wp, lp);
    }
}
