// Painting of the main window: black ground, the highlight band behind the
// user's rows, the stars, the bottom strip, then every cell and button.
#include "hof/window_paint.h"

#include "hof/record_grid.h"

#include <algorithm>

namespace {

// The comparisons are strict, so rectangles that only share an edge do not intersect.
bool intersects(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void fill_black(HDC hdc, const RECT& r) { FillRect(hdc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }

// A null bitmap draws nothing. Otherwise the whole bitmap is copied with its top-left corner at x,
// y.
void blit(HDC hdc, HBITMAP bitmap, int x, int y) {
    if (!bitmap) return;
    SIZE size{};
    GetBitmapSize(bitmap, &size);
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(hdc, x, y, size.cx, size.cy, memory, 0, 0, SRCCOPY);
    // The DC's previous object is selected back before DeleteDC, so the bitmap is not deleted
    // while still selected there.
    SelectObject(memory, old);
    DeleteDC(memory);
}

// Part of the band of an own row that falls inside a cell's rectangle.
void blit_band_part(const HofWindow* w, HDC hdc, const RECT& band, const RECT& clip) {
    // The intersection of the band and the clip rectangle. When it is empty, nothing is drawn.
    const RECT part{std::max(band.left, clip.left), std::max(band.top, clip.top),
                    std::min(band.right, clip.right), std::min(band.bottom, clip.bottom)};
    if (part.left >= part.right || part.top >= part.bottom) return;
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(memory, w->pictures.band);
    // The source is offset into the band bitmap so the part lines up with the full band: a band at
    // left 100 clipped at 130 is copied from x 30 of the bitmap.
    BitBlt(hdc, part.left, part.top, part.right - part.left, part.bottom - part.top, memory,
           part.left - band.left, part.top - band.top, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

bool own_row(const HofWindow* w, int category) { return w->model.grid.world[category].own; }

// Only the user's own rows have bands. Clipping lets a single cell repaint restore the part of a
// band behind it.
void paint_bands_in(const HofWindow* w, HDC hdc, const RECT& clip) {
    for (int k = 0; k < kCategoryCount; ++k) {
        if (!own_row(w, k)) continue;
        const RECT band = highlight_band_rect(w->layout, k);
        if (intersects(band, clip)) blit_band_part(w, hdc, band, clip);
    }
}

HBITMAP push_picture(const HofWindow* w, const Control& c, ButtonState state) {
    // The first index is the control id, so push-button ids must be valid indexes into the push
    // array, as create_pictures fills it.
    return w->pictures.push[static_cast<size_t>(c.id)][state];
}

ButtonState state_of(const HofWindow* w, const Control& c) {
    if (!c.enabled) return kButtonDisabled;
    // A pressed control shows as pressed only while the pointer is still over it. Dragged off, it
    // shows as normal.
    if (w->pressed == c.id && w->hover == c.id) return kButtonPressed;
    if (w->hover == c.id) return kButtonHover;
    return kButtonNormal;
}

OptionImage option_image(const HofWindow* w, const Control& c) {
    const bool instant = w->model.settings.instant_replay != 0;
    // The instant option is selected when instant_replay is nonzero and the real-time option when
    // it is zero. Exactly one of the two is drawn selected.
    const bool selected = (c.id == kIdInstantOption) == instant;
    if (selected) return kOptionSelected;
    const int label = c.id == kIdInstantOption ? kIdInstantLabel : kIdRealTimeLabel;
    // Hovering over an option's label highlights its button too.
    return (w->hover == c.id || w->hover == label) ? kOptionHover : kOptionUnselected;
}

void paint_text(const HofWindow* w, HDC hdc, const Control& c) {
    // Hidden or empty cells draw no text, but paint_control has already filled their ground.
    if (!c.visible || c.text.empty()) return;
    ScopedSelect font(hdc, c.kind == CellKind::Header ? w->header_font : w->row_font);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, c.colour);
    RECT r = c.rect;
    DrawText(hdc, c.text.c_str(), static_cast<int>(c.text.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// The keyboard focus: a thin light ring just inside the button's face.
void paint_focus_ring(HDC hdc, const RECT& r) {
    HPEN pen = CreatePen(PS_DOT, 1, RGB(150, 200, 255));
    {
        ScopedSelect use_pen(hdc, pen);
        ScopedSelect use_brush(hdc, GetStockObject(NULL_BRUSH));
        SetBkMode(hdc, TRANSPARENT);
        // Inset 2 pixels, and drawn with the null brush so only the dotted outline appears over
        // the button face.
        Rectangle(hdc, r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    }
    DeleteObject(pen);
}

}  // namespace

void paint_control(HofWindow* w, HDC hdc, const Control& c) {
    switch (c.kind) {
    case CellKind::Text:
    case CellKind::Header:
        // Text is drawn transparent, so the cell's black ground and any band behind it must be
        // painted first or old text would show through.
        fill_black(hdc, c.rect);
        paint_bands_in(w, hdc, c.rect);
        paint_text(w, hdc, c);
        break;
    case CellKind::PushButton:
        blit(hdc, push_picture(w, c, state_of(w, c)), c.rect.left, c.rect.top);
        break;
    case CellKind::ReplayButton: {
        // Replay ids at or above kBestReplayButtonBase belong to the personal-best side and the
        // rest to the world side.
        const ReplaySide side = c.id >= kBestReplayButtonBase ? kBestSide : kWorldSide;
        blit(hdc, w->pictures.replay[side][state_of(w, c)], c.rect.left, c.rect.top);
        break;
    }
    case CellKind::OptionButton:
        blit(hdc, w->pictures.option[option_image(w, c)], c.rect.left, c.rect.top);
        break;
    case CellKind::OptionLabel:
        blit(hdc, c.id == kIdInstantLabel ? w->pictures.instant_label : w->pictures.real_time_label, c.rect.left,
             c.rect.top);
        break;
    }
    // A focus of 0 means no control has the focus. Disabled controls never get a ring.
    if (c.id == w->focus && w->focus != 0 && c.enabled) paint_focus_ring(hdc, c.rect);
}

void paint_star(HofWindow* w, HDC hdc, int index) {
    const Starfield::Star& s = w->stars.stars[static_cast<size_t>(index)];
    // Stars keep off the band of the user's rows.
    for (int k = 0; k < kCategoryCount; ++k) {
        if (!own_row(w, k)) continue;
        const RECT band = highlight_band_rect(w->layout, k);
        // The band bounds are half-open, as RECT is. A star on any own row's band is left
        // unpainted so the band stays solid.
        if (s.x >= band.left && s.x < band.right && s.y >= band.top && s.y < band.bottom) return;
    }
    SetPixelV(hdc, s.x, s.y, star_colour(s.colour));
}

void paint_hof_window(HofWindow* w, HDC hdc) {
    RECT client{0, 0, w->layout.width, w->layout.height};
    GetClientRect(w->hwnd, &client);
    fill_black(hdc, client);
    // The order is the ground, the bands, the stars, the strip and then the controls, so cells and
    // buttons cover anything painted earlier beneath them.
    paint_bands_in(w, hdc, client);
    for (size_t i = 0; i < w->stars.stars.size(); ++i) paint_star(w, hdc, static_cast<int>(i));
    blit(hdc, w->pictures.strip, 0, w->layout.strip.top);
    for (const Control& c : w->layout.controls) paint_control(w, hdc, c);
}

void paint_controls_now(HofWindow* w, std::initializer_list<int> ids) {
    // Draws through the window's DC outside WM_PAINT, so the result shows at once. Ids that are
    // not in the layout are skipped.
    HDC hdc = GetDC(w->hwnd);
    for (int id : ids)
        if (const Control* c = w->layout.find(id)) paint_control(w, hdc, *c);
    ReleaseDC(w->hwnd, hdc);
}

void create_pictures(HofPictures* p, const HofLayout& layout) {
    for (const Control& c : layout.controls) {
        // Only push buttons get per-control pictures, one per button state. Replay and option
        // pictures are shared by all their controls.
        if (c.kind != CellKind::PushButton) continue;
        for (int s = 0; s < kButtonStates; ++s)
            p->push[static_cast<size_t>(c.id)][s] = make_push_button(c.text, static_cast<ButtonState>(s));
    }
    for (int side = 0; side < 2; ++side)
        for (int s = 0; s < kButtonStates; ++s)
            p->replay[side][s] = make_replay_button(static_cast<ReplaySide>(side), static_cast<ButtonState>(s));
    for (int i = 0; i < kOptionImages; ++i) p->option[i] = make_option_button(static_cast<OptionImage>(i));
    p->instant_label = make_option_label("INSTANT");
    p->real_time_label = make_option_label("REAL-TIME");
    p->band = make_highlight_band();
    p->strip = make_bottom_strip(layout.width);
    p->icon = make_window_icon(false);
    p->icon_alternate = make_window_icon(true);
}

// Every handle is deleted, then the struct is reset to its defaults so no deleted handle is used
// again.
void delete_pictures(HofPictures* p) {
    for (auto& states : p->push)
        for (HBITMAP& b : states) DeleteObject(b);
    for (auto& states : p->replay)
        for (HBITMAP& b : states) DeleteObject(b);
    for (HBITMAP& b : p->option) DeleteObject(b);
    for (HBITMAP b : {p->instant_label, p->real_time_label, p->band, p->strip, p->icon, p->icon_alternate})
        DeleteObject(b);
    *p = HofPictures{};
}
