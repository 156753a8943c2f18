// List boxes: a column of text items (kept sorted on request), each with a
// value attached, one of them selected; keyboard, mouse, wheel, scroll bar.
#include "platform/controls_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace {

// One list entry: the displayed string and the caller's value, set and read through LB_SETITEMDATA
// and LB_GETITEMDATA; the value starts at zero.
struct Item {
    std::string text;
    LRESULT data = 0;
};

// Per-window list state, attached to the window on WM_CREATE. selected is -1 when nothing is
// chosen and otherwise an index into items; top is held between zero and count minus visible lines
// by clamp_top. Both dragging flags are set by a mouse press and cleared together on
// WM_CAPTURECHANGED.
struct ListState : ControlState {
    std::vector<Item> items;
    int selected = -1;
    int top = 0;  // first visible item
    bool dragging_selection = false;
    bool dragging_thumb = false;
    int thumb_grab = 0;  // where the thumb was taken, pixels from its top
};

ListState* state_of(HWND hwnd) { return control_data<ListState>(hwnd); }
bool notifies(HWND hwnd) { return (GetWindowStyle(hwnd) & LBS_NOTIFY) != 0; }
int count_of(const ListState& st) { return static_cast<int>(st.items.size()); }

// Orders strings byte by byte after tolower, so "apple" and "APPLE" compare equal; when one is a
// prefix of the other, the shorter sorts first. The cast to unsigned char keeps tolower defined
// for bytes above 127.
int compare_nocase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool starts_with_nocase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && compare_nocase(text.substr(0, prefix.size()), prefix) == 0;
}

// Line height is the font's text height plus the theme padding above and below, with a floor of 1,
// so the divisions by it elsewhere never divide by zero.
int item_height(HWND hwnd) {
    HDC hdc = GetDC(hwnd);
    ScopedSelect font(hdc, control_font(hwnd));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    return std::max(1, tm.tmHeight + 2 * theme().list_item_padding);
}

// The inside of the frame.
RECT inner_rect(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    return RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
}

// Counts only whole lines, with a floor of 1, so a list shorter than one line still pages and
// scrolls by one.
int visible_lines(HWND hwnd) { return std::max(1, rect_height(inner_rect(hwnd)) / item_height(hwnd)); }
bool has_scrollbar(HWND hwnd, const ListState& st) { return count_of(st) > visible_lines(hwnd); }

RECT scrollbar_rect(HWND hwnd) {
    RECT in = inner_rect(hwnd);
    return RECT{in.right - theme().scrollbar_width, in.top, in.right, in.bottom};
}

// Thumb length is the track scaled by the visible share of items, at least the theme minimum; its
// offset maps top over the scroll range. Example: a 100-pixel track, 10 lines and 40 items give a
// 25-pixel thumb and range 30, and top 15 puts it 75*15/30 = 37 pixels down.
RECT thumb_rect(HWND hwnd, const ListState& st) {
    const RECT bar = scrollbar_rect(hwnd);
    const int lines = visible_lines(hwnd), count = std::max(1, count_of(st));
    const int track = rect_height(bar);
    const int size = std::max(theme().scroll_thumb_min, track * lines / count);
    const int range = std::max(1, count - lines);
    const int top = bar.top + (track - size) * std::min(st.top, range) / range;
    return RECT{bar.left + 2, top, bar.right - 2, top + size};
}

// The largest top puts the last item on the bottom line; with fewer items than lines it is 0.
void clamp_top(HWND hwnd, ListState* st) {
    st->top = std::clamp(st->top, 0, std::max(0, count_of(*st) - visible_lines(hwnd)));
}

// Moves top only as far as needed: an item above the view becomes the first line, one below
// becomes the last. Index -1 leaves the scroll position alone.
void scroll_into_view(HWND hwnd, ListState* st, int index) {
    if (index < 0) return;
    const int lines = visible_lines(hwnd);
    if (index < st->top) st->top = index;
    if (index >= st->top + lines) st->top = index - lines + 1;
    clamp_top(hwnd, st);
}

// Clamps the index into -1..count-1, so past-the-end requests land on the last item. The view
// scrolls and repaints even when the selection is unchanged, but LBN_SELCHANGE goes out only on a
// real change, when notify is set and the style has LBS_NOTIFY.
void select(HWND hwnd, ListState* st, int index, bool notify) {
    index = count_of(*st) == 0 ? -1 : std::clamp(index, -1, count_of(*st) - 1);
    scroll_into_view(hwnd, st, index);
    InvalidateRect(hwnd, nullptr, 0);
    if (index == st->selected) return;
    st->selected = index;
    if (notify && notifies(hwnd)) control_notify(hwnd, LBN_SELCHANGE);
}

// A negative or past-the-end index appends. A selection at or after the insertion point moves down
// one so it stays on the same item. Returns the index used.
int insert_at(HWND hwnd, ListState* st, int index, const char* text) {
    Item item;
    item.text = text ? text : "";
    if (index < 0 || index > count_of(*st)) index = count_of(*st);
    st->items.insert(st->items.begin() + index, item);
    if (st->selected >= index) ++st->selected;
    InvalidateRect(hwnd, nullptr, 0);
    return index;
}

// upper_bound places a new string after every entry that compares equal to it: with "apple" and
// "Banana" present, adding "banana" lands at index 2.
int sorted_position(const ListState& st, const std::string& text) {
    auto it = std::upper_bound(st.items.begin(), st.items.end(), text,
                               [](const std::string& t, const Item& item) { return compare_nocase(t, item.text) < 0; });
    return static_cast<int>(it - st.items.begin());
}

// Searches circularly, starting after start and checking start itself last: with 5 items and start
// 3 the order is 4, 0, 1, 2, 3. A negative or out-of-range start searches from item 0. Exact mode
// needs a case-insensitive full match, otherwise a case-insensitive prefix is enough.
int find(const ListState& st, WPARAM start, const char* text, bool exact) {
    const int n = count_of(st);
    if (n == 0 || !text) return static_cast<int>(LB_ERR);
    const int from = static_cast<intptr_t>(start) < 0 || static_cast<int>(start) >= n ? -1 : static_cast<int>(start);
    const std::string wanted = text;
    for (int step = 1; step <= n; ++step) {
        const int i = (from + step) % n;
        const std::string& t = st.items[static_cast<size_t>(i)].text;
        if (exact ? compare_nocase(t, wanted) == 0 : starts_with_nocase(t, wanted)) return i;
    }
    return static_cast<int>(LB_ERR);
}

// Rows below the last item map to the last item, so a click in the empty space still selects
// something.
int index_at(HWND hwnd, const ListState& st, int y) {
    const int i = st.top + (y - inner_rect(hwnd).top) / item_height(hwnd);
    return std::clamp(i, 0, std::max(0, count_of(st) - 1));
}

void paint_list(HWND hwnd, HDC hdc) {
    ListState* st = state_of(hwnd);
    if (!st) return;
    const Theme& t = theme();
    RECT client;
    GetClientRect(hwnd, &client);
    const bool enabled = IsWindowEnabled(hwnd), focused = control_focused(hwnd);
    // When the parent supplies a brush that is not the null brush, it fills the inside of the
    // frame over the themed field colour.
    HBRUSH brush = control_parent_brush(hwnd, hdc, WM_CTLCOLORLISTBOX);
    theme_fill(hdc, client, t.face);
    theme_round_box(hdc, client, enabled ? t.field : t.field_disabled, focused ? t.focus_ring : t.border);
    RECT in = inner_rect(hwnd);
    if (brush && !is_null_brush(brush)) FillRect(hdc, &in, brush);
    const bool bar = has_scrollbar(hwnd, *st);
    RECT lines_area = in;
    if (bar) lines_area.right -= t.scrollbar_width;
    // The clip keeps item text out of the scroll bar column; SaveDC and RestoreDC undo it before
    // the bar is drawn.
    SaveDC(hdc);
    IntersectClipRect(hdc, lines_area.left, lines_area.top, lines_area.right, lines_area.bottom);
    ScopedSelect font(hdc, control_font(hwnd));
    const int h = item_height(hwnd);
    // Drawing starts at top and stops at the last item or the bottom edge, whichever comes first,
    // so a partial last line can show.
    for (int i = st->top, y = in.top; i < count_of(*st) && y < in.bottom; ++i, y += h) {
        RECT line{lines_area.left, y, lines_area.right, y + h};
        COLORREF text = enabled ? t.text : t.text_disabled;
        if (i == st->selected) {
            theme_fill(hdc, line, focused ? t.selection : t.selection_unfocused);
            text = focused ? t.selection_text : t.selection_unfocused_text;
        }
        RECT text_rect{line.left + t.field_padding, line.top, line.right - 2, line.bottom};
        control_draw_text(hdc, st->items[static_cast<size_t>(i)].text, text_rect,
                          DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, text);
    }
    RestoreDC(hdc, -1);
    if (!bar) return;
    theme_fill(hdc, scrollbar_rect(hwnd), theme_mix(t.field, t.trough, 110));
    // The thumb stays highlighted while it is dragged, even after the pointer has left the
    // control.
    const bool hot = control_hot(hwnd) || st->dragging_thumb;
    theme_round_box(hdc, thumb_rect(hwnd, *st), hot ? t.scroll_thumb_hover : t.scroll_thumb, CLR_INVALID);
}

// Maps navigation keys to a target index and lets select clamp it. With nothing selected, Up and
// Down both go to item 0. Paging moves one line less than a screen, so one line stays in view.
// Returns false for keys it does not handle; on an empty list a handled key changes nothing.
bool key(HWND hwnd, ListState* st, UINT vk) {
    const int page = std::max(1, visible_lines(hwnd) - 1);
    int to = st->selected;
    switch (vk) {
    case VK_UP: to = st->selected < 0 ? 0 : st->selected - 1; break;
    case VK_DOWN: to = st->selected + 1; break;
    case VK_PRIOR: to = std::max(0, st->selected - page); break;
    case VK_NEXT: to = st->selected + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count_of(*st) - 1; break;
    default: return false;
    }
    if (count_of(*st) > 0) select(hwnd, st, std::max(0, to), true);
    return true;
}

// A typed letter goes to the next item that starts with it.
void type_ahead(HWND hwnd, ListState* st, WPARAM ch) {
    // Only printable ASCII is used. Because find starts after the current selection, pressing the
    // same letter again steps to the next item with that initial and wraps around.
    if (ch < 0x20 || ch >= 0x80) return;
    const char text[2] = {static_cast<char>(ch), '\0'};
    const int found = find(*st, static_cast<WPARAM>(st->selected), text, false);
    if (found >= 0) select(hwnd, st, found, true);
}

void scroll_by(HWND hwnd, ListState* st, int lines) {
    st->top += lines;
    clamp_top(hwnd, st);
    InvalidateRect(hwnd, nullptr, 0);
}

// Takes the thumb's top as pointer y minus the grab offset and scales the thumb's travel onto the
// item range to get top, reversing thumb_rect's mapping.
void drag_thumb(HWND hwnd, ListState* st, int y) {
    const RECT bar = scrollbar_rect(hwnd), thumb = thumb_rect(hwnd, *st);
    const int travel = std::max(1, rect_height(bar) - rect_height(thumb));
    const int range = std::max(0, count_of(*st) - visible_lines(hwnd));
    st->top = (y - st->thumb_grab - bar.top) * range / travel;
    clamp_top(hwnd, st);
    InvalidateRect(hwnd, nullptr, 0);
}

bool in_scrollbar(HWND hwnd, const ListState& st, int x) {
    return has_scrollbar(hwnd, st) && x >= scrollbar_rect(hwnd).left;
}

LRESULT mouse(HWND hwnd, ListState* st, UINT msg, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        // If after SetFocus the window is no longer live or did not take focus, the click is
        // dropped.
        if (!window_is_live(hwnd) || GetFocus() != hwnd) return 0;
        // A press in the track above or below the thumb pages by a screen; a press on the thumb
        // starts a drag and records where it was grabbed.
        if (in_scrollbar(hwnd, *st, x)) {
            const RECT thumb = thumb_rect(hwnd, *st);
            if (y < thumb.top) {
                scroll_by(hwnd, st, -visible_lines(hwnd));
            } else if (y >= thumb.bottom) {
                scroll_by(hwnd, st, visible_lines(hwnd));
            } else {
                st->dragging_thumb = true;
                st->thumb_grab = y - thumb.top;
                SetCapture(hwnd);
            }
            return 0;
        }
        if (count_of(*st) == 0) return 0;
        select(hwnd, st, index_at(hwnd, *st, y), true);
        // A double click selects and notifies but does not start a drag selection.
        if (msg == WM_LBUTTONDBLCLK) {
            if (notifies(hwnd)) control_notify(hwnd, LBN_DBLCLK);
            return 0;
        }
        st->dragging_selection = true;
        SetCapture(hwnd);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (st->dragging_thumb) drag_thumb(hwnd, st, y);
        if (st->dragging_selection && count_of(*st) > 0) select(hwnd, st, index_at(hwnd, *st, y), true);
        // Repaints on every move while a scroll bar is shown, so the thumb's hover colour follows
        // the pointer.
        if (has_scrollbar(hwnd, *st)) InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case WM_LBUTTONUP:
        // Only capture is released here; the drag flags are cleared when WM_CAPTURECHANGED reaches
        // listbox_proc.
        if (st->dragging_thumb || st->dragging_selection) ReleaseCapture();
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel delta is 120 per notch, and integer division drops partial notches. A positive
        // delta scrolls toward the start by wheel_lines per notch.
        const int notches = static_cast<int16_t>(HIWORD(wp)) / 120;
        scroll_by(hwnd, st, -notches * theme().wheel_lines);
        return 0;
    }
    default: return 0;
    }
}

// Both messages return the length without the terminator; LB_GETTEXT also copies the string with
// its terminating zero to the buffer at lp.
LRESULT text_message(ListState* st, UINT msg, WPARAM wp, LPARAM lp) {
    const int i = static_cast<int>(wp);
    if (i < 0 || i >= count_of(*st)) return LB_ERR;
    const std::string& text = st->items[static_cast<size_t>(i)].text;
    if (msg == LB_GETTEXT) {
        if (!lp) return LB_ERR;
        std::memcpy(reinterpret_cast<char*>(lp), text.c_str(), text.size() + 1);
    }
    return static_cast<LRESULT>(text.size());
}

LRESULT list_message(HWND hwnd, ListState* st, UINT msg, WPARAM wp, LPARAM lp) {
    const char* text = reinterpret_cast<const char*>(lp);
    switch (msg) {
    case LB_ADDSTRING:
        // Under LBS_SORT an added string goes to its case-insensitive sorted place; otherwise it
        // is appended.
        if (GetWindowStyle(hwnd) & LBS_SORT) return insert_at(hwnd, st, sorted_position(*st, text ? text : ""), text);
        return insert_at(hwnd, st, -1, text);
    case LB_INSERTSTRING:
        // A negative wp passes this check, and insert_at then appends.
        if (static_cast<intptr_t>(wp) > count_of(*st)) return LB_ERR;
        return insert_at(hwnd, st, static_cast<int>(static_cast<intptr_t>(wp)), text);
    case LB_DELETESTRING: {
        const int i = static_cast<int>(wp);
        if (i < 0 || i >= count_of(*st)) return LB_ERR;
        st->items.erase(st->items.begin() + i);
        // Deleting the selected item leaves nothing selected; a selection after the deleted item
        // moves up one to stay on the same entry.
        if (st->selected == i)
            st->selected = -1;
        else if (st->selected > i)
            --st->selected;
        clamp_top(hwnd, st);
        InvalidateRect(hwnd, nullptr, 0);
        // Returns the number of items left.
        return count_of(*st);
    }
    case LB_RESETCONTENT:
        st->items.clear();
        st->selected = -1;
        st->top = 0;
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case LB_GETCOUNT: return count_of(*st);
    case LB_GETCURSEL: return st->selected;
    case LB_SETCURSEL: {
        const intptr_t i = static_cast<intptr_t>(wp);
        if (i >= count_of(*st) || i < -1) return LB_ERR;
        select(hwnd, st, static_cast<int>(i), false);
        // Clearing the selection with -1 takes effect but reports LB_ERR.
        return i < 0 ? LB_ERR : i;
    }
    case LB_GETTEXT:
    case LB_GETTEXTLEN: return text_message(st, msg, wp, lp);
    case LB_SETITEMDATA:
    case LB_GETITEMDATA: {
        const int i = static_cast<int>(wp);
        if (i < 0 || i >= count_of(*st)) return LB_ERR;
        if (msg == LB_GETITEMDATA) return st->items[static_cast<size_t>(i)].data;
        st->items[static_cast<size_t>(i)].data = lp;
        return 0;
    }
    case LB_FINDSTRING: return find(*st, wp, text, false);
    case LB_FINDSTRINGEXACT: return find(*st, wp, text, true);
    // Selects the first prefix match after wp without sending LBN_SELCHANGE, then returns its
    // index or LB_ERR.
    case LB_SELECTSTRING: {
        const int found = find(*st, wp, text, false);
        if (found >= 0) select(hwnd, st, found, false);
        return found;
    }
    case LB_GETTOPINDEX: return st->top;
    // top is clamped afterwards, so asking for an item near the end can give a smaller top than
    // requested.
    case LB_SETTOPINDEX:
        if (static_cast<int>(wp) >= count_of(*st)) return LB_ERR;
        st->top = static_cast<int>(wp);
        clamp_top(hwnd, st);
        InvalidateRect(hwnd, nullptr, 0);
        return 0;
    case LB_GETITEMHEIGHT: return item_height(hwnd);
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

// Unless asked otherwise a list shows whole lines only: its height shrinks
// to fit them.
void fit_whole_lines(HWND hwnd) {
    // Example: a client height of 100 with 18-pixel lines gives (100-2)/18 = 5 lines and a height
    // of 92. Only the height changes; width and position stay.
    if (GetWindowStyle(hwnd) & LBS_NOINTEGRALHEIGHT) return;
    RECT r;
    GetClientRect(hwnd, &r);
    const int h = item_height(hwnd);
    const int lines = std::max(1, (rect_height(r) - 2) / h);
    const int height = lines * h + 2;
    if (height != rect_height(r))
        SetWindowPos(hwnd, nullptr, 0, 0, rect_width(r), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// Returns an empty string for a window without list state or for an index out of range.
std::string ListBoxText(HWND list, int index) {
    ListState* st = state_of(list);
    if (!st || index < 0 || index >= count_of(*st)) return std::string();
    return st->items[static_cast<size_t>(index)].text;
}

// WM_CREATE attaches the state before anything else; messages without state go to DefWindowProc.
// List messages and any other unhandled message fall through to list_message.
LRESULT listbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_CREATE) {
        auto st = std::make_unique<ListState>();
        st->kind = ControlKind::ListBox;
        hwnd->extra = std::move(st);
        fit_whole_lines(hwnd);
        return 0;
    }
    ListState* st = state_of(hwnd);
    if (!st) return DefWindowProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(hwnd, &ps);
        paint_list(hwnd, hdc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, 0);
        if (notifies(hwnd)) control_notify(hwnd, msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_KEYDOWN: key(hwnd, st, static_cast<UINT>(wp)); return 0;
    case WM_CHAR: type_ahead(hwnd, st, wp); return 0;
    // Asks the dialog manager to pass on arrows and characters, so key and type_ahead receive
    // them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_CAPTURECHANGED:
        st->dragging_selection = st->dragging_thumb = false;
        return 0;
    case WM_MOUSELEAVE: InvalidateRect(hwnd, nullptr, 0); return 0;
    // Resizing changes the visible line count, so top can exceed its new maximum.
    case WM_SIZE: clamp_top(hwnd, st); return 0;
    // The default handler stores the new font first, because fit_whole_lines measures line height
    // with it.
    case WM_SETFONT:
        DefWindowProc(hwnd, msg, wp, lp);
        fit_whole_lines(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_MOUSEWHEEL: return mouse(hwnd, st, msg, wp, lp);
    default: return list_message(hwnd, st, msg, wp, lp);
    }
}
