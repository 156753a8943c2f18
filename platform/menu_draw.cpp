// Layout and painting of menu bars and popups.
#include "platform/menu_draw.h"

#include "platform/menu_look.h"
#include "platform/theme.h"

#include <algorithm>

namespace {

// The look's font, selected into a DC for one scope.
class MenuFont {
public:
    // A negative height asks GDI for the character height, not the cell height. If CreateFont
    // fails, nothing is selected and the DC keeps its own font. The destructor puts the previous
    // font back before deleting this one, because a font still selected into a DC must not be
    // deleted.
    explicit MenuFont(HDC dc)
        : dc_(dc), font_(CreateFont(-menu_look().font_height, FW_NORMAL, false, menu_look().font_face)),
          previous_(font_ ? SelectObject(dc, font_) : nullptr) {}
    ~MenuFont() {
        if (previous_) SelectObject(dc_, previous_);
        if (font_) DeleteObject(font_);
    }
    MenuFont(const MenuFont&) = delete;
    MenuFont& operator=(const MenuFont&) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_;
};

// A memory DC for measuring text.
class MeasureDc {
public:
    // With nullptr the memory DC is compatible with the screen, so text measured in it has the
    // sizes it will have when painted.
    MeasureDc() : dc_(CreateCompatibleDC(nullptr)) {}
    ~MeasureDc() {
        if (dc_) DeleteDC(dc_);
    }
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

class Brush {
public:
    explicit Brush(COLORREF c) : brush_(CreateSolidBrush(c)) {}
    ~Brush() { DeleteObject(brush_); }
    Brush(const Brush&) = delete;
    Brush& operator=(const Brush&) = delete;
    operator HBRUSH() const { return brush_; }

private:
    HBRUSH brush_;
};

// A brush is created and deleted for each fill, so nothing is held between paints.
void fill(HDC dc, const RECT& r, COLORREF c) {
    Brush b(c);
    FillRect(dc, &r, b);
}

void frame(HDC dc, const RECT& r, COLORREF c) {
    Brush b(c);
    FrameRect(dc, &r, b);
}

int line_height(HDC dc) {
    // The height of the font selected into the DC at the time of the call, so the caller must
    // select the menu font first.
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
}

// Width of a text as drawn with its '&' prefixes taken out.
int text_width(HDC dc, const std::string& text) {
    // DT_CALCRECT measures without drawing. DrawText's default prefix handling leaves the '&'
    // marks out of the width.
    if (text.empty()) return 0;
    RECT r;
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return rect_width(r);
}

// The text with its prefixes resolved but nothing underlined: "&&" becomes
// "&", a single '&' goes.
std::string without_prefixes(const std::string& text) {
    std::string out;
    // An '&' with a character after it is skipped and the next character is kept, so "&&" gives
    // "&" and "&F" gives "F". A lone '&' at the end is dropped. Example: "A&&B&C&" becomes "A&BC".
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        else if (text[i] == '&') continue;
        out += text[i];
    }
    return out;
}

void draw_label(HDC dc, const std::string& text, RECT r, UINT align, bool show_mnemonics) {
    if (text.empty()) return;
    const UINT format = align | DT_SINGLELINE | DT_VCENTER;
    // With mnemonics shown, DrawText handles the '&' prefixes itself and underlines. Otherwise the
    // text is resolved first and DT_NOPREFIX keeps an '&' that came from "&&" as a literal
    // character.
    if (show_mnemonics) {
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
    } else {
        const std::string plain = without_prefixes(text);
        DrawText(dc, plain.c_str(), static_cast<int>(plain.size()), &r, format | DT_NOPREFIX);
    }
}

class Pen {
public:
    Pen(int width, COLORREF c) : pen_(CreatePen(PS_SOLID, width, c)) {}
    ~Pen() { DeleteObject(pen_); }
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    operator HPEN() const { return pen_; }

private:
    HPEN pen_;
};

void draw_check_mark(HDC dc, const RECT& item, int column_left, COLORREF colour) {
    // The mark is centred in the check column that starts at column_left. It is a two-stroke
    // polyline whose sizes scale with theme_px.
    const int cx = column_left + menu_look().check_column / 2;
    const int cy = (item.top + item.bottom) / 2;
    Pen pen(theme_px(2), colour);
    ScopedSelect sel(dc, pen);
    POINT pts[3];
    pts[0].x = cx - theme_px(5), pts[0].y = cy;
    pts[1].x = cx - theme_px(2), pts[1].y = cy + theme_px(3);
    pts[2].x = cx + theme_px(4), pts[2].y = cy - theme_px(4);
    Polyline(dc, pts, 3);
}

// A small solid triangle pointing right (submenus), up or down (scrolling).
void draw_triangle(HDC dc, int cx, int cy, int dir_x, int dir_y, COLORREF colour) {
    Pen pen(1, colour);
    Brush brush(colour);
    ScopedSelect sp(dc, pen);
    ScopedSelect sb(dc, brush);
    const int half = theme_px(4);
    const int depth = theme_px(2);
    POINT pts[3];
    // A non-zero dir_x makes a horizontal triangle; otherwise dir_y sets the direction. The apex
    // lies depth pixels toward the direction and the base depth pixels behind it. With dir_y = -1
    // the apex is at cy - depth, so the triangle points up.
    if (dir_x != 0) {
        pts[0].x = cx - depth * dir_x, pts[0].y = cy - half;
        pts[1].x = cx + depth * dir_x, pts[1].y = cy;
        pts[2].x = cx - depth * dir_x, pts[2].y = cy + half;
    } else {
        pts[0].x = cx - half, pts[0].y = cy - depth * dir_y;
        pts[1].x = cx, pts[1].y = cy + depth * dir_y;
        pts[2].x = cx + half, pts[2].y = cy - depth * dir_y;
    }
    Polygon(dc, pts, 3);
}

// Items are drawn shifted by this much below the upper scroll arrow.
int content_offset(const MenuPopupLayout& layout) {
    // Item rectangles already include the top padding: the first item starts at 1 + popup_padding.
    // The shift therefore moves that first item to 1 + arrow_height, right below the upper arrow,
    // which is band_top.
    return layout.scrolls ? layout.arrow_height - menu_look().popup_padding : 0;
}

// The visible band lies inside the 1-pixel border and, when scrolling, between the two arrow
// strips.
int band_top(const MenuPopupLayout& layout) { return 1 + (layout.scrolls ? layout.arrow_height : 0); }
int band_bottom(const MenuPopupLayout& layout) {
    return layout.height - 1 - (layout.scrolls ? layout.arrow_height : 0);
}

RECT shifted(const RECT& r, int dy) {
    RECT out = r;
    out.top += dy;
    out.bottom += dy;
    return out;
}

void paint_popup_item(HDC dc, const MenuItem& item, const MenuPopupLayout& layout, RECT r, bool selected,
                      bool show_mnemonics) {
    const MenuLook& look = menu_look();
    // A separator is a 1-pixel rule, inset by half the check column on each side. Nothing else is
    // drawn for it.
    if (item.separator()) {
        RECT rule;
        rule.left = r.left + look.check_column / 2;
        rule.right = r.right - look.check_column / 2;
        rule.top = (r.top + r.bottom) / 2;
        rule.bottom = rule.top + 1;
        fill(dc, rule, look.popup_separator);
        return;
    }
    COLORREF text = item.disabled() ? look.popup_disabled_text : look.popup_text;
    COLORREF right_text = item.disabled() ? look.popup_disabled_text : look.popup_right_text;
    // A selected disabled item gets its own face but keeps the disabled text colour. Only an
    // enabled selection switches both columns to the selected text colour.
    if (selected) {
        RECT band = r;
        band.left += theme_px(4);
        band.right -= theme_px(4);
        if (item.disabled()) {
            theme_round_box(dc, band, look.popup_selected_disabled_face, CLR_INVALID);
        } else {
            theme_round_box(dc, band, look.popup_selected_face, CLR_INVALID);
            text = right_text = look.popup_selected_text;
        }
    }
    if (item.checked()) draw_check_mark(dc, r, r.left, text);
    const MenuItemColumns cols = menu_item_columns(item.text);
    SetTextColor(dc, text);
    RECT left = r;
    left.left = layout.left_column;
    left.right = layout.right_column_end;
    // Both columns are drawn into the same rectangle, one left-aligned and one right-aligned. The
    // right text therefore ends at right_column_end, and all right texts line up.
    draw_label(dc, cols.left, left, DT_LEFT, show_mnemonics);
    SetTextColor(dc, right_text);
    draw_label(dc, cols.right, left, DT_RIGHT, show_mnemonics);
    if (item.has_popup()) {
        // The submenu triangle is centred in the submenu column at the popup's right edge, just
        // inside the border.
        const int cx = layout.width - 1 - look.submenu_column / 2;
        draw_triangle(dc, cx, (r.top + r.bottom) / 2, 1, 0, text);
    }
}

void paint_scroll_arrows(HDC dc, const MenuPopupLayout& layout, int scroll) {
    const MenuLook& look = menu_look();
    const int cx = layout.width / 2;
    RECT up{1, 1, layout.width - 1, 1 + layout.arrow_height};
    RECT down{1, layout.height - 1 - layout.arrow_height, layout.width - 1, layout.height - 1};
    fill(dc, up, look.popup_face);
    fill(dc, down, look.popup_face);
    const bool more_above = scroll > 0;
    const bool more_below = scroll < menu_popup_max_scroll(layout);
    // An arrow with nothing further to scroll to is drawn in the separator colour, so it looks
    // dimmed.
    draw_triangle(dc, cx, (up.top + up.bottom) / 2, 0, -1,
                  more_above ? look.popup_arrow : look.popup_separator);
    draw_triangle(dc, cx, (down.top + down.bottom) / 2, 0, 1,
                  more_below ? look.popup_arrow : look.popup_separator);
}

}  // namespace

int menu_bar_height() {
    MeasureDc m;
    MenuFont font(m.get());
    // The +1 is the rule line that paint_menu_bar fills along the strip's bottom. This matches the
    // height layout_menu_bar computes.
    return line_height(m.get()) + 2 * menu_look().bar_vertical_padding + 1;
}

MenuBarLayout layout_menu_bar(const Menu& bar, int width) {
    (void)width;
    MeasureDc m;
    MenuFont font(m.get());
    const MenuLook& look = menu_look();
    MenuBarLayout layout;
    layout.height = line_height(m.get()) + 2 * look.bar_vertical_padding + 1;
    // width is not used: items are placed left to right with no wrapping. Each item takes its
    // left-column text width plus padding on both sides; a separator takes one padding width and
    // is never painted. Example: padding 10 and texts 30 and 40 wide give [5,55) and [55,115).
    int x = look.bar_item_padding / 2;
    for (const MenuItem& item : bar.items) {
        RECT r;
        r.left = x;
        r.top = 0;
        // Item rectangles stop one pixel short of the strip height, above the rule line.
        r.bottom = layout.height - 1;
        if (item.separator()) {
            r.right = x + look.bar_item_padding;
        } else {
            r.right = x + text_width(m.get(), menu_item_columns(item.text).left) + 2 * look.bar_item_padding;
        }
        layout.items.push_back(r);
        x = r.right;
    }
    return layout;
}

void paint_menu_bar(HDC dc, const Menu& bar, const MenuBarLayout& layout, const RECT& strip, int hot, bool open,
                    bool show_mnemonics) {
    const MenuLook& look = menu_look();
    MenuFont font(dc);
    fill(dc, strip, look.bar_face);
    RECT rule = strip;
    rule.top = strip.bottom - 1;
    fill(dc, rule, look.bar_rule);
    SetBkMode(dc, TRANSPARENT);
    // Both bounds are checked, so a layout that is out of step with the menu's items never indexes
    // past either list.
    for (size_t i = 0; i < bar.items.size() && i < layout.items.size(); ++i) {
        const MenuItem& item = bar.items[i];
        if (item.separator()) continue;
        RECT r = layout.items[i];
        r.left += strip.left;
        r.right += strip.left;
        r.top += strip.top;
        r.bottom += strip.top;
        if (static_cast<int>(i) == hot) {
            RECT band = r;
            band.top += theme_px(2);
            band.bottom -= theme_px(2);
            // The hot band is inset 2 pixels top and bottom; the open face is used while the
            // item's popup is showing.
            theme_round_box(dc, band, open ? look.bar_open_face : look.bar_hot_face, CLR_INVALID);
        }
        SetTextColor(dc, item.disabled() ? look.popup_disabled_text : look.bar_text);
        draw_label(dc, menu_item_columns(item.text).left, r, DT_CENTER, show_mnemonics);
    }
}

// There are two passes. The first finds the widest left and right texts among items that are not
// separators; the second stacks the item rectangles. The popup is at least 8 item heights wide.
// right_column_end is then set again from that final width, so right texts align just before the
// submenu column.
MenuPopupLayout layout_menu_popup(const Menu& popup, int max_height) {
    MeasureDc m;
    MenuFont font(m.get());
    const MenuLook& look = menu_look();
    const int item_height = line_height(m.get()) + 2 * look.item_vertical_padding;
    int left_width = 0;
    int right_width = 0;
    for (const MenuItem& item : popup.items) {
        if (item.separator()) continue;
        const MenuItemColumns cols = menu_item_columns(item.text);
        left_width = std::max(left_width, text_width(m.get(), cols.left));
        right_width = std::max(right_width, text_width(m.get(), cols.right));
    }
    MenuPopupLayout layout;
    layout.left_column = 1 + look.check_column;
    // Example: check_column 20, left 60, gap 16, right 40 gives left_column 21 and
    // right_column_end 137. With a submenu column of 16 the width is at least 154.
    layout.right_column_end = layout.left_column + left_width + (right_width > 0 ? look.column_gap + right_width : 0);
    layout.width = std::max(layout.right_column_end + look.submenu_column + 1, 8 * item_height);
    layout.right_column_end = layout.width - 1 - look.submenu_column;
    int y = 1 + look.popup_padding;
    for (const MenuItem& item : popup.items) {
        RECT r;
        r.left = 1;
        r.right = layout.width - 1;
        r.top = y;
        y += item.separator() ? look.separator_height : item_height;
        r.bottom = y;
        layout.items.push_back(r);
    }
    layout.content_height = y + look.popup_padding + 1;
    layout.height = layout.content_height;
    layout.arrow_height = look.scroll_arrow_height;
    // The popup scrolls only when a positive limit is exceeded. Its height never drops below two
    // arrow strips, one item and the borders, so it may exceed max_height.
    if (max_height > 0 && layout.content_height > max_height) {
        layout.scrolls = true;
        layout.height = std::max(max_height, 2 * layout.arrow_height + item_height + 2);
    }
    return layout;
}

void paint_menu_popup(HDC dc, const Menu& popup, const MenuPopupLayout& layout, const MenuPopupPaint& state) {
    const MenuLook& look = menu_look();
    MenuFont font(dc);
    RECT all{0, 0, layout.width, layout.height};
    fill(dc, all, look.popup_face);
    frame(dc, all, look.popup_border);
    SetBkMode(dc, TRANSPARENT);
    // dy moves the items from unscrolled layout coordinates into the window. The clip cuts partly
    // visible items at the arrows. RestoreDC lifts the clip before the arrows are drawn, so the
    // arrows are not clipped.
    const int dy = content_offset(layout) - state.scroll;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, 1, band_top(layout), layout.width - 1, band_bottom(layout));
    for (size_t i = 0; i < popup.items.size() && i < layout.items.size(); ++i) {
        RECT r = shifted(layout.items[i], dy);
        // Items wholly outside the band are skipped.
        if (r.bottom <= band_top(layout) || r.top >= band_bottom(layout)) continue;
        paint_popup_item(dc, popup.items[i], layout, r, static_cast<int>(i) == state.selected,
                         state.show_mnemonics);
    }
    RestoreDC(dc, saved);
    if (layout.scrolls) paint_scroll_arrows(dc, layout, state.scroll);
}

int menu_popup_max_scroll(const MenuPopupLayout& layout) {
    if (!layout.scrolls || layout.items.empty()) return 0;
    // The largest offset is how far the last item's shifted bottom reaches below the band. It is 0
    // when the popup does not scroll or has no items.
    const int last = layout.items.back().bottom + content_offset(layout);
    return std::max(0, last - band_bottom(layout));
}

int menu_popup_scroll_to_show(const MenuPopupLayout& layout, int item, int scroll) {
    // The offset moves only as far as needed: it goes down by the gap above the band, or up by the
    // overflow below it, and is then clamped. Example: band bottom 200 and item bottom 230 add 30
    // to the scroll.
    if (!layout.scrolls || item < 0 || static_cast<size_t>(item) >= layout.items.size()) return scroll;
    const RECT& r = layout.items[static_cast<size_t>(item)];
    const int top = r.top + content_offset(layout) - scroll;
    const int bottom = r.bottom + content_offset(layout) - scroll;
    if (top < band_top(layout)) scroll -= band_top(layout) - top;
    else if (bottom > band_bottom(layout)) scroll += bottom - band_bottom(layout);
    return std::clamp(scroll, 0, menu_popup_max_scroll(layout));
}

int menu_popup_arrow_at(const MenuPopupLayout& layout, POINT p) {
    // Arrows exist only on a scrolling popup. Their strips span the full width, and the border
    // rows above band_top count as the upper arrow.
    if (!layout.scrolls || p.x < 0 || p.x >= layout.width) return 0;
    if (p.y >= 0 && p.y < band_top(layout)) return -1;
    if (p.y >= band_bottom(layout) && p.y < layout.height) return 1;
    return 0;
}

int menu_popup_item_at(const MenuPopupLayout& layout, int scroll, POINT p) {
    // Points on the border, on an arrow, or in the band below the last item give -1.
    if (p.x < 1 || p.x >= layout.width - 1 || p.y < band_top(layout) || p.y >= band_bottom(layout)) return -1;
    const int dy = content_offset(layout) - scroll;
    for (size_t i = 0; i < layout.items.size(); ++i) {
        RECT r = shifted(layout.items[i], dy);
        if (p.y >= r.top && p.y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

int menu_bar_item_at(const MenuBarLayout& layout, POINT p) {
    // Once y is inside the strip, only x decides the item, and separators are hit too: their index
    // is returned.
    if (p.y < 0 || p.y >= layout.height) return -1;
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const RECT& r = layout.items[i];
        if (p.x >= r.left && p.x < r.right) return static_cast<int>(i);
    }
    return -1;
}
