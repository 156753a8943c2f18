// Single-line edits: caret, selection by mouse and keyboard, clipboard, and
// the limits (bytes, never cutting a character; digits only; upper case).
#include "platform/controls_internal.h"

#include <algorithm>

namespace {

// anchor and caret are byte offsets into the window title, kept on UTF-8 character starts by
// set_selection; the selection lies between them in either order.
struct EditState : ControlState {
    size_t anchor = 0;  // the fixed end of the selection (bytes)
    size_t caret = 0;   // the moving end, where the caret is
    int scroll = 0;     // pixels of text hidden at the left
    // Maximum text size in bytes, enforced by replace_selection.
    size_t limit = kEditDefaultLimit;
    bool modified = false;
    bool selecting = false;  // the mouse is held
};

EditState* state_of(HWND hwnd) { return control_data<EditState>(hwnd); }
// The text is the window's title itself; every edit changes that string in place.
std::string& text_of(HWND hwnd) { return hwnd->title; }
// GetKeyState is negative while the key is down.
bool shift_down() { return GetKeyState(VK_SHIFT) < 0; }
bool control_down() { return GetKeyState(VK_CONTROL) < 0; }
bool read_only(HWND hwnd) { return (GetWindowStyle(hwnd) & ES_READONLY) != 0; }

size_t sel_start(const EditState& st) { return std::min(st.anchor, st.caret); }
size_t sel_end(const EditState& st) { return std::max(st.anchor, st.caret); }

RECT text_area(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    r.left += theme().field_padding;
    r.right -= theme().field_padding;
    return r;
}

// Pixel width of the first bytes of s in the control's font; a count past the end is clamped.
int text_width(HWND hwnd, const std::string& s, size_t bytes) {
    HDC hdc = GetDC(hwnd);
    ScopedSelect font(hdc, control_font(hwnd));
    SIZE size;
    GetTextExtentPoint32(hdc, s.c_str(), static_cast<int>(std::min(bytes, s.size())), &size);
    return size.cx;
}

// The character boundary nearest to x (client coordinates).
size_t index_at(HWND hwnd, const EditState& st, int x) {
    const std::string& s = text_of(hwnd);
    // The position within the whole text, adding back the scrolled-off pixels.
    const int target = x - text_area(hwnd).left + st.scroll;
    size_t best = 0;
    int best_distance = std::abs(target);
    // Measures each character boundary and keeps the nearest, ties going to the earlier; e.g.
    // widths 0, 7, 14 and a target of 10 give distances 10, 3, 4 and index 1.
    for (size_t i = utf8_next(s, 0); i <= s.size() && !s.empty(); i = utf8_next(s, i)) {
        const int d = std::abs(text_width(hwnd, s, i) - target);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
        if (i == s.size()) break;
    }
    return best;
}

void scroll_to_caret(HWND hwnd, EditState* st) {
    const RECT area = text_area(hwnd);
    const int visible = std::max(1, rect_width(area));
    const int caret_x = text_width(hwnd, text_of(hwnd), st->caret);
    // Scrolls just far enough to show a caret past the right edge: visible 100, caret at 250,
    // scroll 0 gives 151.
    if (caret_x - st->scroll > visible - 1) st->scroll = caret_x - visible + 1;
    // A caret left of view jumps back so it sits about a third into the field.
    if (caret_x < st->scroll) st->scroll = std::max(0, caret_x - visible / 3);
    const int total = text_width(hwnd, text_of(hwnd), text_of(hwnd).size());
    // Clamped so no empty space shows after the end of the text.
    st->scroll = std::max(0, std::min(st->scroll, std::max(0, total - visible + 1)));
}

void set_selection(HWND hwnd, EditState* st, size_t anchor, size_t caret) {
    const std::string& s = text_of(hwnd);
    // Offsets are clamped to the text and floored to a character start, so callers may pass any
    // value.
    st->anchor = utf8_floor(s, std::min(anchor, s.size()));
    st->caret = utf8_floor(s, std::min(caret, s.size()));
    scroll_to_caret(hwnd, st);
    InvalidateRect(hwnd, nullptr, 0);
}

// Bytes 0x80 and above count, so every non-ASCII character belongs to a word.
bool is_word_char(unsigned char c) { return std::isalnum(c) || c >= 0x80 || c == '_'; }

// Skips the gap then the word before it, landing on the word's start: in "foo  bar" from 8 it
// stops at 5.
size_t word_left(const std::string& s, size_t i) {
    while (i > 0 && !is_word_char(static_cast<unsigned char>(s[i - 1]))) i = utf8_prev(s, i);
    while (i > 0 && is_word_char(static_cast<unsigned char>(s[i - 1]))) i = utf8_prev(s, i);
    return i;
}

// Skips the rest of the word then the gap, landing on the next word's start: in "foo  bar" from 0
// it stops at 5.
size_t word_right(const std::string& s, size_t i) {
    while (i < s.size() && is_word_char(static_cast<unsigned char>(s[i]))) i = utf8_next(s, i);
    while (i < s.size() && !is_word_char(static_cast<unsigned char>(s[i]))) i = utf8_next(s, i);
    return i;
}

// Upper case for ASCII and the Latin-1 letters.
std::string upper(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') {
            out += static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < s.size()) {
            unsigned char d = static_cast<unsigned char>(s[i + 1]);
            // U+00E0..U+00FE except U+00F7 map down by 0x20.
            if (d >= 0xA0 && d <= 0xBE && d != 0xB7) d = static_cast<unsigned char>(d - 0x20);
            out += static_cast<char>(c);
            out += static_cast<char>(d);
            ++i;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// What a control of this style accepts of the text: digits only, upper
// case, no line breaks or other control characters.
std::string filtered(HWND hwnd, const std::string& in) {
    const DWORD style = GetWindowStyle(hwnd);
    std::string out;
    for (char ch : in) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Control bytes are dropped one by one; UTF-8 lead and continuation bytes are all 0x80 or
        // above, so multibyte characters pass.
        if (c < 0x20 || c == 0x7F) continue;
        // ES_NUMBER drops every byte that is not a digit, including all non-ASCII characters.
        if ((style & ES_NUMBER) && !(c >= '0' && c <= '9')) continue;
        out += ch;
    }
    return (style & ES_UPPERCASE) ? upper(out) : out;
}

// Every edit marks the text modified, keeps the caret in view and repaints, then sends EN_UPDATE
// before EN_CHANGE.
void changed(HWND hwnd, EditState* st) {
    st->modified = true;
    scroll_to_caret(hwnd, st);
    InvalidateRect(hwnd, nullptr, 0);
    control_notify(hwnd, EN_UPDATE);
    control_notify(hwnd, EN_CHANGE);
}

// Puts text in place of the selection, as much as the limit lets in,
// never part of a character. Returns whether anything changed.
bool replace_selection(HWND hwnd, EditState* st, std::string insert) {
    std::string& s = text_of(hwnd);
    const size_t from = sel_start(*st), to = sel_end(*st);
    // room is what the insert may add given the text outside the selection: limit 10, text 8 with
    // 2 selected gives kept 6 and room 4, so a 6-byte insert is cut at the last character start at
    // or before 4.
    const size_t kept = s.size() - (to - from);
    const size_t room = st->limit > kept ? st->limit - kept : 0;
    bool cut = false;
    if (insert.size() > room) {
        insert.resize(utf8_floor(insert, room));
        cut = true;
    }
    // An empty insert with no selection changes nothing, but EN_MAXTEXT still tells the parent the
    // limit was hit.
    if (from == to && insert.empty()) {
        if (cut) control_notify(hwnd, EN_MAXTEXT);
        return false;
    }
    s.replace(from, to - from, insert);
    st->anchor = st->caret = from + insert.size();
    changed(hwnd, st);
    // EN_MAXTEXT follows EN_CHANGE, only if a change handler left the control alive.
    if (cut && window_is_live(hwnd)) control_notify(hwnd, EN_MAXTEXT);
    return true;
}

void delete_range(HWND hwnd, EditState* st, size_t from, size_t to) {
    // An empty or reversed range changes nothing and sends no notification.
    if (from >= to) return;
    text_of(hwnd).erase(from, to - from);
    st->anchor = st->caret = from;
    changed(hwnd, st);
}

void copy_selection(HWND hwnd, const EditState& st) {
    if (sel_start(st) == sel_end(st)) return;
    SetClipboardText(text_of(hwnd).substr(sel_start(st), sel_end(st) - sel_start(st)));
}

void move_caret(HWND hwnd, EditState* st, size_t to) {
    // With Shift held the anchor stays and the selection grows; otherwise both ends move and the
    // selection collapses.
    set_selection(hwnd, st, shift_down() ? st->anchor : to, to);
}

bool edit_key(HWND hwnd, EditState* st, UINT vk) {
    const std::string& s = text_of(hwnd);
    const bool ctrl = control_down();
    const bool has_selection = st->anchor != st->caret;
    switch (vk) {
    case VK_LEFT:
        // Without Shift or Ctrl, Left on a selection collapses it to its start instead of moving.
        if (!shift_down() && has_selection && !ctrl) return move_caret(hwnd, st, sel_start(*st)), true;
        move_caret(hwnd, st, ctrl ? word_left(s, st->caret) : utf8_prev(s, st->caret));
        return true;
    case VK_RIGHT:
        if (!shift_down() && has_selection && !ctrl) return move_caret(hwnd, st, sel_end(*st)), true;
        move_caret(hwnd, st, ctrl ? word_right(s, st->caret) : utf8_next(s, st->caret));
        return true;
    case VK_HOME: move_caret(hwnd, st, 0); return true;
    case VK_END: move_caret(hwnd, st, s.size()); return true;
    case VK_DELETE:
        if (read_only(hwnd)) return true;
        if (has_selection)
            delete_range(hwnd, st, sel_start(*st), sel_end(*st));
        else
            delete_range(hwnd, st, st->caret, utf8_next(s, st->caret));
        return true;
    default: break;
    }
    // Without Ctrl the remaining keys are left to WM_CHAR; unhandled keys return false.
    if (!ctrl) return false;
    switch (vk) {
    case 'A': set_selection(hwnd, st, 0, s.size()); return true;
    case 'C': copy_selection(hwnd, *st); return true;
    case 'X':
        copy_selection(hwnd, *st);
        // Cut copies even when read-only but deletes only when writable.
        if (!read_only(hwnd)) delete_range(hwnd, st, sel_start(*st), sel_end(*st));
        return true;
    case 'V':
        // Pasted text goes through the same filter as typing, so line breaks and, with ES_NUMBER,
        // non-digits vanish.
        if (!read_only(hwnd)) replace_selection(hwnd, st, filtered(hwnd, GetClipboardText()));
        return true;
    default: return false;
    }
}

void edit_char(HWND hwnd, EditState* st, uint32_t code) {
    // Ctrl combinations are handled as key downs, so their characters are ignored here.
    if (read_only(hwnd) || control_down()) return;
    if (code == VK_BACK) {
        if (st->anchor != st->caret)
            delete_range(hwnd, st, sel_start(*st), sel_end(*st));
        else
            delete_range(hwnd, st, utf8_prev(text_of(hwnd), st->caret), st->caret);
        return;
    }
    // Control characters, DEL and values past the Unicode range are dropped before encoding.
    if (code < 0x20 || code == 0x7F || code > 0x10FFFF) return;
    std::string utf8;
    // UTF-8 by range: one byte below 0x80, two below 0x800, three below 0x10000, else four; U+00E9
    // gives 0xC3 0xA9.
    if (code < 0x80) {
        utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
        utf8 += static_cast<char>(0xC0 | (code >> 6));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (code >> 12));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (code >> 18));
        utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
    const std::string accepted = filtered(hwnd, utf8);
    // The filter can empty the text, e.g. a letter in an ES_NUMBER edit, and then nothing changes.
    if (!accepted.empty()) replace_selection(hwnd, st, accepted);
}

// Field and border first, with a second focus ring inside when focused, then any parent brush over
// the inner area, then the text clipped to the padded area, the selection redrawn over it in
// highlight colours, and a one-pixel caret.
void paint_edit(HWND hwnd, HDC hdc) {
    EditState* st = state_of(hwnd);
    if (!st) return;
    const Theme& t = theme();
    RECT client;
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd);
    const bool focused = control_focused(hwnd);
    HBRUSH brush = control_parent_brush(hwnd, hdc, WM_CTLCOLOREDIT);
    const COLORREF field = enabled && !read_only(hwnd) ? t.field : t.field_disabled;
    theme_fill(hdc, client, t.face);
    theme_round_box(hdc, client, field, focused ? t.focus_ring : (control_hot(hwnd) ? t.border_hover : t.border));
    if (focused) theme_round_box(hdc, RECT{1, 1, client.right - 1, client.bottom - 1}, CLR_INVALID, t.focus_ring);
    if (brush && !is_null_brush(brush)) {
        RECT inner{2, 2, client.right - 2, client.bottom - 2};
        FillRect(hdc, &inner, brush);
    }
    const RECT area = text_area(hwnd);
    // SaveDC and RestoreDC bracket the clip so it does not outlive this paint.
    SaveDC(hdc);
    IntersectClipRect(hdc, area.left, 1, area.right, client.bottom - 1);
    ScopedSelect font(hdc, control_font(hwnd));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    // The text line is centred vertically in the client area.
    const int y = (client.bottom - tm.tmHeight) / 2;
    const int x0 = area.left - st->scroll;
    const std::string& s = text_of(hwnd);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, enabled ? t.text : t.text_disabled);
    TextOut(hdc, x0, y, s.c_str(), static_cast<int>(s.size()));
    const size_t a = sel_start(*st), b = sel_end(*st);
    if (a != b && (focused || true)) {
        // Selection edges come from measuring the prefix up to each end, shifted by the scroll.
        const int xa = x0 + text_width(hwnd, s, a), xb = x0 + text_width(hwnd, s, b);
        theme_fill(hdc, RECT{xa, y, xb, y + tm.tmHeight}, focused ? t.selection : t.selection_unfocused);
        SetTextColor(hdc, focused ? t.selection_text : t.selection_unfocused_text);
        TextOut(hdc, xa, y, s.c_str() + a, static_cast<int>(b - a));
    }
    if (focused && !read_only(hwnd)) {
        const int xc = x0 + text_width(hwnd, s, st->caret);
        theme_fill(hdc, RECT{xc, y, xc + 1, y + tm.tmHeight}, t.caret);
    }
    RestoreDC(hdc, -1);
}

LRESULT edit_mouse(HWND hwnd, EditState* st, UINT msg, LPARAM lp) {
    const int x = GET_X_LPARAM(lp);
    switch (msg) {
    case WM_LBUTTONDOWN: {
        SetFocus(hwnd);
        // Focus handlers may destroy the control or keep the focus elsewhere; then no selection
        // starts.
        if (!window_is_live(hwnd) || GetFocus() != hwnd) return 0;
        SetCapture(hwnd);
        st->selecting = true;
        const size_t at = index_at(hwnd, *st, x);
        // Shift+click extends from the existing anchor.
        set_selection(hwnd, st, shift_down() ? st->anchor : at, at);
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        const std::string& s = text_of(hwnd);
        const size_t at = index_at(hwnd, *st, x);
        // Grows both ways over word characters; a click on a gap gives an empty selection there.
        size_t from = at, to = at;
        while (from > 0 && is_word_char(static_cast<unsigned char>(s[from - 1]))) from = utf8_prev(s, from);
        while (to < s.size() && is_word_char(static_cast<unsigned char>(s[to]))) to = utf8_next(s, to);
        set_selection(hwnd, st, from, to);
        return 0;
    }
    case WM_MOUSEMOVE:
        // Dragging moves only the caret end; the anchor stays where the press was.
        if (st->selecting) set_selection(hwnd, st, st->anchor, index_at(hwnd, *st, x));
        return 0;
    case WM_LBUTTONUP:
        if (st->selecting) {
            st->selecting = false;
            ReleaseCapture();
        }
        return 0;
    default: return 0;
    }
}

LRESULT edit_message(HWND hwnd, EditState* st, UINT msg, WPARAM wp, LPARAM lp) {
    std::string& s = text_of(hwnd);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint_edit(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        // Caret, scroll and the modified flag reset; EN_CHANGE is sent, but not EN_UPDATE.
        st->anchor = st->caret = 0;
        st->scroll = 0;
        st->modified = false;
        InvalidateRect(hwnd, nullptr, 0);
        control_notify(hwnd, EN_CHANGE);
        return 1;
    case WM_SETFOCUS:
        InvalidateRect(hwnd, nullptr, 0);
        control_notify(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, 0);
        control_notify(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_MOUSELEAVE: InvalidateRect(hwnd, nullptr, 0); return 0;
    case WM_CAPTURECHANGED: st->selecting = false; return 0;
    case WM_KEYDOWN: edit_key(hwnd, st, static_cast<UINT>(wp)); return 0;
    case WM_CHAR: edit_char(hwnd, st, static_cast<uint32_t>(wp)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case EM_GETSEL: {
        const DWORD a = static_cast<DWORD>(sel_start(*st)), b = static_cast<DWORD>(sel_end(*st));
        // Non-null wp and lp receive full byte offsets; the return value packs both, each capped
        // at 0xFFFF.
        if (wp) *reinterpret_cast<DWORD*>(wp) = a;
        if (lp) *reinterpret_cast<DWORD*>(lp) = b;
        return static_cast<LRESULT>(MAKELPARAM(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF)) & 0xFFFFFFFF);
    }
    case EM_SETSEL: {
        const intptr_t a = static_cast<intptr_t>(wp), b = lp;
        // A negative start drops the selection and keeps the caret; a negative end means the end
        // of text, so (0, -1) selects everything.
        if (a < 0) {
            set_selection(hwnd, st, st->caret, st->caret);
            return 0;
        }
        const size_t end = b < 0 ? s.size() : static_cast<size_t>(b);
        set_selection(hwnd, st, static_cast<size_t>(a), end);
        return 0;
    }
    // Zero means 0x7FFFFFFE bytes; a lower limit does not trim text already there.
    case EM_LIMITTEXT: st->limit = wp ? static_cast<size_t>(wp) : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(st->limit);
    case EM_SETREADONLY:
        SetWindowStyle(hwnd, wp ? static_cast<DWORD>(ES_READONLY) : 0u, ES_READONLY);
        return 1;
    case EM_REPLACESEL:
        // A null lp replaces the selection with nothing; this text is not filtered.
        replace_selection(hwnd, st, lp ? reinterpret_cast<const char*>(lp) : "");
        return 0;
    case EM_SETMODIFY: st->modified = wp != 0; return 0;
    case EM_GETMODIFY: return st->modified ? 1 : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: return edit_mouse(hwnd, st, msg, lp);
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace

LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The state is made on WM_CREATE; until it exists every message goes to DefWindowProc.
    if (msg == WM_CREATE) {
        auto st = std::make_unique<EditState>();
        st->kind = ControlKind::Edit;
        hwnd->extra = std::move(st);
        hwnd->cursor = LoadCursor(IDC_IBEAM);
        return 0;
    }
    EditState* st = state_of(hwnd);
    if (!st) return DefWindowProc(hwnd, msg, wp, lp);
    return edit_message(hwnd, st, msg, wp, lp);
}
