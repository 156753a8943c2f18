// Buttons: push buttons (plain, default, owner-drawn), check boxes, radio
// buttons and group boxes.
#include "platform/controls_internal.h"

#include <algorithm>

namespace {

// Kept in the window's extra data for every button type, though only check boxes and radio buttons
// draw check.
struct ButtonState : ControlState {
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;    // drawn pressed (mouse held inside, or Space down)
    bool tracking = false;  // the mouse went down on it and is held
};

DWORD button_type(HWND hwnd) { return GetWindowStyle(hwnd) & BS_TYPEMASK; }
// Owner-drawn buttons count as push buttons for dialog codes; paint_button tests for them before
// this.
bool is_push(DWORD type) { return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW; }
bool is_radio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

ButtonState* state_of(HWND hwnd) { return control_data<ButtonState>(hwnd); }

COLORREF caption_colour(HWND hwnd) { return IsWindowEnabled(hwnd) ? theme().text : theme().text_disabled; }

// Default buttons use the accent colours, with a frame equal to the fill; others use button
// colours, with a frame that lights on hover. In both the order is disabled, then pressed, then
// hover.
void paint_push(HWND hwnd, HDC hdc, const ButtonState& st, const RECT& r) {
    const Theme& t = theme();
    const bool enabled = IsWindowEnabled(hwnd);
    const bool is_default = button_type(hwnd) == BS_DEFPUSHBUTTON;
    COLORREF fill, frame, text;
    if (is_default) {
        fill = !enabled ? t.accent_disabled : st.pushed ? t.accent_pressed : control_hot(hwnd) ? t.accent_hover : t.accent;
        frame = fill;
        text = t.accent_text;
    } else {
        fill = !enabled ? t.button_disabled : st.pushed ? t.button_pressed : control_hot(hwnd) ? t.button_hover : t.button;
        frame = enabled && control_hot(hwnd) ? t.border_hover : t.border;
        text = enabled ? t.text : t.text_disabled;
    }
    // The face colour goes down first so the rounded corners show it.
    theme_fill(hdc, r, t.face);
    theme_round_box(hdc, r, fill, frame);
    if (control_focused(hwnd)) {
        RECT ring = r;
        if (is_default) {
            // A light ring inside the accent keeps the focus visible on it.
            ring = RECT{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            theme_round_box(hdc, ring, CLR_INVALID, theme_mix(t.accent, t.accent_text, 170));
        } else {
            theme_focus_ring(hdc, ring);
        }
    }
    RECT text_rect = r;
    // While pushed the caption is drawn one pixel lower; the origin is moved back afterwards so
    // later drawing in this DC is not shifted.
    if (st.pushed) OffsetViewportOrgEx(hdc, 0, 1, nullptr);
    ScopedSelect font(hdc, control_font(hwnd));
    control_draw_text(hdc, GetWindowText(hwnd), text_rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE, text);
    if (st.pushed) OffsetViewportOrgEx(hdc, 0, -1, nullptr);
}

void draw_check_mark(HDC hdc, const RECT& box, COLORREF colour) {
    // Two strokes, two pixels thick.
    const int w = rect_width(box);
    // Points are fractions of the box width: for 14 pixels a=(3,7), b=(6,10), c=(11,4) from the
    // corner; the second stroke ends one pixel right and up.
    const POINT a{box.left + w * 3 / 14, box.top + w * 7 / 14};
    const POINT b{box.left + w * 6 / 14, box.top + w * 10 / 14};
    const POINT c{box.left + w * 11 / 14, box.top + w * 4 / 14};
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    ScopedSelect use(hdc, pen);
    for (int dy = 0; dy < 2; ++dy) {
        MoveToEx(hdc, a.x, a.y + dy, nullptr);
        LineTo(hdc, b.x, b.y + dy);
        LineTo(hdc, c.x + 1, c.y + dy - 1);
    }
    DeleteObject(pen);
}

RECT indicator_box(const RECT& r) {
    const int size = theme().check_size;
    // Centred vertically, one pixel in from the left: a 20-high rect with size 13 gives top
    // (20-13)/2 = 3.
    const int top = r.top + (rect_height(r) - size) / 2;
    return RECT{r.left + 1, top, r.left + 1 + size, top + size};
}

void paint_indicator(HWND hwnd, HDC hdc, const ButtonState& st, const RECT& box, bool radio) {
    const Theme& t = theme();
    const bool enabled = IsWindowEnabled(hwnd);
    const bool checked = st.check == BST_CHECKED;
    // Checked boxes take accent colours, unchecked ones field colours; disabled wins over pressed,
    // pressed over hover.
    COLORREF fill = checked ? (enabled ? (st.pushed ? t.accent_pressed : control_hot(hwnd) ? t.accent_hover : t.accent)
                                       : t.accent_disabled)
                            : (enabled ? (st.pushed ? t.button_pressed : t.field) : t.field_disabled);
    COLORREF frame = checked ? fill : (enabled && control_hot(hwnd) ? t.border_hover : t.border);
    if (radio) {
        theme_disc(hdc, box, fill, frame);
        if (checked) {
            // The dot is 3/7 of the box width, centred: a 14-pixel box gives dot 6 and offset 4.
            const int dot = rect_width(box) * 3 / 7;
            const int off = (rect_width(box) - dot) / 2;
            theme_disc(hdc, RECT{box.left + off, box.top + off, box.left + off + dot, box.top + off + dot},
                       t.accent_text, CLR_INVALID);
        }
        return;
    }
    theme_round_box(hdc, box, fill, frame);
    if (checked) draw_check_mark(hdc, box, t.accent_text);
}

void paint_check_or_radio(HWND hwnd, HDC hdc, const ButtonState& st, const RECT& r, bool radio) {
    // The parent decides through WM_CTLCOLORBTN: no brush means the theme face, a null brush
    // leaves the background untouched, and any other brush fills the whole control.
    HBRUSH brush = control_parent_brush(hwnd, hdc, WM_CTLCOLORBTN);
    if (!brush)
        theme_fill(hdc, r, theme().face);
    else if (!is_null_brush(brush))
        FillRect(hdc, &r, brush);
    const RECT box = indicator_box(r);
    paint_indicator(hwnd, hdc, st, box, radio);
    RECT text_rect{box.right + theme().check_gap, r.top, r.right, r.bottom};
    ScopedSelect font(hdc, control_font(hwnd));
    const std::string caption = GetWindowText(hwnd);
    control_draw_text(hdc, caption, text_rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE, caption_colour(hwnd));
    if (!control_focused(hwnd)) return;
    // The focus ring goes round the caption.
    RECT measure{0, 0, 0, 0};
    DrawText(hdc, caption.c_str(), static_cast<int>(caption.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
    const int top = r.top + (rect_height(r) - rect_height(measure)) / 2;
    // A ring 3 pixels around the measured caption, kept inside the control's rectangle.
    RECT ring{text_rect.left - 3, std::max<int32_t>(r.top, top - 1), std::min<int32_t>(r.right, text_rect.left + measure.right + 3),
              std::min<int32_t>(r.bottom, top + rect_height(measure) + 1)};
    theme_round_box(hdc, ring, CLR_INVALID, theme().focus_ring);
}

void paint_group(HWND hwnd, HDC hdc, const RECT& r) {
    ScopedSelect font(hdc, control_font(hwnd));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    const std::string caption = GetWindowText(hwnd);
    // The frame starts half a text line down so the caption sits across its top edge; a 16-pixel
    // font puts the line at 8.
    const int line_y = tm.tmHeight / 2;
    RECT frame{r.left, r.top + line_y, r.right, r.bottom};
    theme_round_box(hdc, frame, CLR_INVALID, theme().group_border);
    // Without a caption the frame line is left unbroken.
    if (caption.empty()) return;
    RECT measure{0, 0, 0, 0};
    DrawText(hdc, caption.c_str(), static_cast<int>(caption.size()), &measure, DT_CALCRECT | DT_SINGLELINE);
    RECT behind{r.left + 6, r.top, std::min<int32_t>(r.right - 6, r.left + 6 + measure.right + 8), r.top + tm.tmHeight};
    HBRUSH brush = control_parent_brush(hwnd, hdc, WM_CTLCOLORSTATIC);
    if (!brush)
        theme_fill(hdc, behind, theme().face);
    else if (!is_null_brush(brush))
        FillRect(hdc, &behind, brush);
    RECT text_rect{behind.left + 4, r.top, behind.right, r.top + tm.tmHeight};
    control_draw_text(hdc, caption, text_rect, DT_LEFT | DT_SINGLELINE, caption_colour(hwnd));
}

// The parent does all drawing through WM_DRAWITEM; the ODS flags carry pushed, disabled, focus and
// hover.
void paint_owner_drawn(HWND hwnd, HDC hdc, const ButtonState& st, const RECT& r, UINT action) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = GetDlgCtrlID(hwnd);
    dis.itemAction = action;
    if (st.pushed) dis.itemState |= ODS_SELECTED;
    if (!IsWindowEnabled(hwnd)) dis.itemState |= ODS_DISABLED;
    if (control_focused(hwnd)) dis.itemState |= ODS_FOCUS;
    if (control_hot(hwnd)) dis.itemState |= ODS_HOTLIGHT;
    dis.hwndItem = hwnd;
    dis.hDC = hdc;
    dis.rcItem = r;
    if (HWND parent = GetParent(hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void paint_button(HWND hwnd, HDC hdc) {
    ButtonState* st = state_of(hwnd);
    if (!st) return;
    RECT r;
    GetClientRect(hwnd, &r);
    const DWORD type = button_type(hwnd);
    // Owner-drawn is tested before is_push, since is_push also accepts BS_OWNERDRAW.
    if (type == BS_OWNERDRAW)
        paint_owner_drawn(hwnd, hdc, *st, r, ODA_DRAWENTIRE);
    else if (type == BS_GROUPBOX)
        paint_group(hwnd, hdc, r);
    else if (is_push(type))
        paint_push(hwnd, hdc, *st, r);
    else
        paint_check_or_radio(hwnd, hdc, *st, r, is_radio(type));
}

void set_pushed(HWND hwnd, bool pushed) {
    ButtonState* st = state_of(hwnd);
    // Only a real change repaints.
    if (!st || st->pushed == pushed) return;
    st->pushed = pushed;
    InvalidateRect(hwnd, nullptr, 0);
}

void set_check(HWND hwnd, WPARAM check) {
    ButtonState* st = state_of(hwnd);
    if (!st || st->check == check) return;
    st->check = check;
    InvalidateRect(hwnd, nullptr, 0);
}

// The radio buttons of hwnd's group: from the nearest WS_GROUP at or before
// it to the next WS_GROUP.
void uncheck_group_siblings(HWND hwnd) {
    HWND first = hwnd;
    // Walks back to the control that starts the group; if no earlier sibling has WS_GROUP, the
    // first sibling is the start.
    while (!(GetWindowStyle(first) & WS_GROUP)) {
        HWND prev = GetWindow(first, GW_HWNDPREV);
        if (!prev) break;
        first = prev;
    }
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
        // Stops at the next control that starts a group; only radio buttons other than hwnd are
        // unchecked, through BM_SETCHECK so each repaints.
        if (w != first && (GetWindowStyle(w) & WS_GROUP)) break;
        ControlKind kind;
        if (w != hwnd && control_kind(w, &kind) && kind == ControlKind::Button && is_radio(button_type(w)))
            SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// What a click does: automatic boxes change first, then the parent hears.
void click(HWND hwnd) {
    const DWORD type = button_type(hwnd);
    if (type == BS_AUTOCHECKBOX) {
        ButtonState* st = state_of(hwnd);
        // Any value other than BST_CHECKED becomes checked; checked becomes unchecked.
        set_check(hwnd, st && st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (type == BS_AUTORADIOBUTTON) {
        set_check(hwnd, BST_CHECKED);
        uncheck_group_siblings(hwnd);
    }
    // BN_CLICKED is sent after the check changed, so a handler reading BM_GETCHECK sees the new
    // state.
    control_notify(hwnd, BN_CLICKED);
}

bool inside(HWND hwnd, LPARAM lp) {
    RECT r;
    GetClientRect(hwnd, &r);
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    // Right and bottom edges are exclusive.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Gives the dialog code the button's role: group box, default push button, other push button,
// radio button or plain button.
LRESULT dialog_code(HWND hwnd) {
    const DWORD type = button_type(hwnd);
    if (type == BS_GROUPBOX) return DLGC_STATIC;
    if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    if (is_push(type)) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    if (is_radio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
    return DLGC_BUTTON;
}

LRESULT button_mouse(HWND hwnd, UINT msg, LPARAM lp) {
    ButtonState* st = state_of(hwnd);
    if (!st) return 0;
    switch (msg) {
    case WM_LBUTTONDOWN:
    // A double click acts as another press, so each of two fast clicks registers.
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // Capture keeps the mouse-up coming here even if released outside.
        SetCapture(hwnd);
        st->tracking = true;
        set_pushed(hwnd, true);
        return 0;
    case WM_MOUSEMOVE:
        // While held, pushed follows whether the pointer is inside, so dragging off and releasing
        // cancels the click.
        if (st->tracking) set_pushed(hwnd, inside(hwnd, lp));
        if (GetHoverWindow() == hwnd) InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_LBUTTONUP: {
        if (!st->tracking) return 0;
        // Read before releasing capture, since WM_CAPTURECHANGED also clears pushed.
        const bool clicked = st->pushed;
        st->tracking = false;
        set_pushed(hwnd, false);
        ReleaseCapture();
        // window_is_live skips the click if the button was destroyed in the meantime.
        if (clicked && window_is_live(hwnd)) click(hwnd);
        return 0;
    }
    default: return 0;
    }
}

}  // namespace

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        auto st = std::make_unique<ButtonState>();
        st->kind = ControlKind::Button;
        hwnd->extra = std::move(st);
        // Group boxes let the mouse through to the controls drawn inside them.
        hwnd->mouse_transparent = button_type(hwnd) == BS_GROUPBOX;
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint_button(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return button_mouse(hwnd, msg, lp);
    case WM_MOUSELEAVE:
    // Hover ending and caption changes only repaint; WM_SETTEXT returns 1.
    case WM_SETTEXT: InvalidateRect(hwnd, nullptr, 0); return msg == WM_SETTEXT ? 1 : 0;
    case WM_CAPTURECHANGED:
        // Losing capture ends tracking so the button is not left drawn pressed.
        if (ButtonState* st = state_of(hwnd)) {
            st->tracking = false;
            set_pushed(hwnd, false);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Losing focus while Space is held releases the press without a click.
        if (msg == WM_KILLFOCUS) set_pushed(hwnd, false);
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_KEYDOWN:
        // Space presses; the release clicks only if still pushed, so focus loss in between
        // cancels.
        if (wp == VK_SPACE && button_type(hwnd) != BS_GROUPBOX) set_pushed(hwnd, true);
        return 0;
    case WM_KEYUP:
        if (wp == VK_SPACE) {
            ButtonState* st = state_of(hwnd);
            if (st && st->pushed) {
                set_pushed(hwnd, false);
                click(hwnd);
            }
        }
        return 0;
    case WM_GETDLGCODE: return dialog_code(hwnd);
    case BM_GETCHECK: {
        ButtonState* st = state_of(hwnd);
        return st ? static_cast<LRESULT>(st->check) : 0;
    }
    case BM_SETCHECK: set_check(hwnd, wp); return 0;
    case BM_GETSTATE: {
        ButtonState* st = state_of(hwnd);
        if (!st) return 0;
        // The check value combined with BST_PUSHED, BST_FOCUS and BST_HOT.
        LRESULT state = static_cast<LRESULT>(st->check);
        if (st->pushed) state |= BST_PUSHED;
        if (control_focused(hwnd)) state |= BST_FOCUS;
        if (control_hot(hwnd)) state |= BST_HOT;
        return state;
    }
    case BM_SETSTATE: set_pushed(hwnd, wp != 0); return 0;
    case BM_SETSTYLE:
        // Only the type bits change; other style bits are kept.
        SetWindowStyle(hwnd, static_cast<DWORD>(wp) & BS_TYPEMASK, BS_TYPEMASK);
        return 0;
    case BM_CLICK:
        // Disabled buttons ignore BM_CLICK; no pushed look is shown.
        if (IsWindowEnabled(hwnd)) click(hwnd);
        return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}
