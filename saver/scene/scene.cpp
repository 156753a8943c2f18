/*
 * Draws the background starfield and the constellation's stars on the screen DC. Stars are tinted
 * pictures on a full screen, pixel patterns in the preview or where pictures are missing, and
 * zoomed patterns during a replay zoom; colour 0 erases on every path. Starfield points are
 * scattered once into Scene::points, re-plotted on later paints and re-coloured one at a time by
 * the twinkle. ScreenMapping saves and restores the viewport around drawing that needs the other
 * mapping.
 */
#include "saver/scene/scene.h"

#include "platform/gdi.h"

namespace {

constexpr COLORREF kStarfieldColours[3] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
constexpr COLORREF kBlockColour = RGB(64, 64, 64);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr uint16_t kPictureClasses = 6;  // classes 0 to 5 have pictures

// The pixel pattern of a star drawn without its picture: the points of each
// class add to those of the class below.
struct Offset {
    int dx, dy;
};
constexpr Offset kPatternOffsets[] = {
    {0, 0},   {-1, 0},  {1, 0},   {0, -1},  {0, 1},                        // class 0
    {-2, 0},  {2, 0},   {0, -2},  {0, 2},                                  // class 1
    {-3, 0},  {3, 0},   {0, -3},  {0, 3},                                  // class 2
    {-1, -1}, {1, -1},  {-1, 1},  {1, 1},                                  // class 3
    {-2, -2}, {2, -2},  {-2, 2},  {2, 2},                                  // class 4
    {-4, 0},  {4, 0},   {0, -4},  {0, 4},   {-3, -3}, {3, -3}, {-3, 3}, {3, 3},  // class 5
    {-1, -2}, {1, -2},  {-1, 2},  {1, 2},   {-2, -1}, {2, -1}, {-2, 1}, {2, 1},
};
// Entries are running totals into kPatternOffsets: class 2 plots the first 13 offsets and class 5
// all 37.
constexpr int kPatternPoints[kPictureClasses] = {5, 9, 13, 17, 21, 37};

class MemoryDc {
public:
    explicit MemoryDc(HDC reference) : dc_(CreateCompatibleDC(reference)) {}
    ~MemoryDc() { DeleteDC(dc_); }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

class OwnedObject {
public:
    explicit OwnedObject(HGDIOBJ obj) : obj_(obj) {}
    ~OwnedObject() { DeleteObject(obj_); }
    OwnedObject(const OwnedObject&) = delete;
    OwnedObject& operator=(const OwnedObject&) = delete;
    HGDIOBJ get() const { return obj_; }

private:
    HGDIOBJ obj_;
};

void plot(HDC screen, int x, int y, COLORREF colour) { SetPixel(screen, x, y, colour); }

void draw_block(HDC screen, int x, int y, COLORREF colour) {
    // Any non-zero colour gives the same dark grey block; only 0 picks black, which erases.
    const COLORREF c = colour == 0 ? kBlack : kBlockColour;
    plot(screen, x, y, c);
    plot(screen, x + 1, y, c);
    plot(screen, x, y + 1, c);
    plot(screen, x + 1, y + 1, c);
}

void draw_pattern(HDC screen, int x, int y, uint16_t size_class, COLORREF colour) {
    // Classes 6 and up have no pattern and fall back to a 2 by 2 block at (x, y).
    if (size_class >= kPictureClasses) {
        draw_block(screen, x, y, colour);
        return;
    }
    for (int i = 0; i < kPatternPoints[size_class]; ++i) {
        plot(screen, x + kPatternOffsets[i].dx, y + kPatternOffsets[i].dy, colour);
    }
}

// Black pixels of the tinted picture let the screen show through: the mask
// clears the picture's shape, then the picture is or-ed in.
void blit_transparent(HDC screen, HDC tinted, int left, int top, int w, int h) {
    MemoryDc mask_dc(screen);
    OwnedObject mask(CreateBitmap(w, h, 1, nullptr));
    ScopedSelect mask_selected(mask_dc.get(), mask.get());
    SetBkColor(tinted, kBlack);
    // Copying colour into the one-bit mask turns pixels equal to the source's background colour,
    // black here, into 1 and all others into 0.
    BitBlt(mask_dc.get(), 0, 0, w, h, tinted, 0, 0, SRCCOPY);
    const COLORREF text = SetTextColor(screen, kBlack);
    const COLORREF bk = SetBkColor(screen, kWhite);
    // In this copy 0 bits take the text colour and 1 bits the background colour, so the AND clears
    // the picture's shape to black and leaves the screen where the picture is black.
    BitBlt(screen, left, top, w, h, mask_dc.get(), 0, 0, SRCAND);
    SetTextColor(screen, text);
    SetBkColor(screen, bk);
    // OR-ing black changes nothing, so only the picture's lit pixels land on the cleared area.
    BitBlt(screen, left, top, w, h, tinted, 0, 0, SRCPAINT);
}

void draw_picture(const Scene& sc, HBITMAP picture, int x, int y, COLORREF colour) {
    SIZE size;
    if (!GetBitmapSize(picture, &size)) return;
    HDC screen = sc.screen.dc;
    // Integer halves centre the picture on (x, y): a width of 15 puts the left edge at x - 7.
    const int w = size.cx, h = size.cy, left = x - w / 2, top = y - h / 2;
    // Each ScopedSelect is declared after the DC or object it selects, so it is destroyed first
    // and nothing is deleted while still selected.
    MemoryDc picture_dc(screen);
    ScopedSelect picture_selected(picture_dc.get(), picture);
    MemoryDc tint_dc(screen);
    OwnedObject tinted(CreateCompatibleBitmap(screen, w, h));
    ScopedSelect tinted_selected(tint_dc.get(), tinted.get());
    OwnedObject brush(CreateSolidBrush(colour));
    ScopedSelect brush_selected(tint_dc.get(), brush.get());
    // MERGECOPY ANDs each picture pixel with the brush bit by bit: a pixel (200, 200, 200) under a
    // brush (255, 0, 0) becomes (200, 0, 0).
    BitBlt(tint_dc.get(), 0, 0, w, h, picture_dc.get(), 0, 0, MERGECOPY);
    if (sc.opaque_stars) BitBlt(screen, left, top, w, h, tint_dc.get(), 0, 0, SRCCOPY);
    else blit_transparent(screen, tint_dc.get(), left, top, w, h);
}

void erase_picture_box(HDC screen, HBITMAP picture, int x, int y) {
    SIZE size;
    if (!GetBitmapSize(picture, &size)) return;
    // For a 10-wide picture the box spans x - 5 to x + 5, 11 columns, covering the picture's x - 5
    // to x + 4.
    const RECT box{x - size.cx / 2, y - size.cy / 2, x + size.cx / 2 + 1, y + size.cy / 2 + 1};
    FillRect(screen, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Stars of the full-size screen: tinted pictures, heavy stars a small block.
void draw_star_picture(const Scene& sc, const StarRecord& star, COLORREF colour) {
    HDC screen = sc.screen.dc;
    const uint16_t k = star.size_class;
    HBITMAP picture = k < kPictureClasses ? sc.screen.bitmaps.stars[k] : nullptr;
    if (k >= kPictureClasses) draw_block(screen, star.x, star.y, colour);
    else if (!picture) draw_pattern(screen, star.x, star.y, k, colour);  // pictures not loaded
    else if (colour == 0) erase_picture_box(screen, picture, star.x, star.y);
    else draw_picture(sc, picture, star.x, star.y, colour);
}

bool inside_play_area(const Simulation& sim, const POINT& p) {
    const RECT& a = sim.play_area;
    return p.x >= a.left && p.x < a.right && p.y >= a.top && p.y < a.bottom;
}

// Zoomed, a star keeps its pixel size: its place goes through the zoom, the
// pattern is drawn in the plain mapping.
void draw_zoomed_star(Scene& sc, const Simulation& sim, const StarRecord& star, COLORREF colour) {
    HDC screen = sc.screen.dc;
    // The point goes to device coordinates in the zoomed mapping and back to logical ones in the
    // plain mapping, so the pattern sits at its zoomed place at unzoomed size; the screen is left
    // in the plain mapping.
    POINT p{star.x, star.y};
    apply_replay_zoom(sc);
    LPtoDP(screen, &p, 1);
    reset_viewport(sc, sim);
    DPtoLP(screen, &p, 1);
    if (inside_play_area(sim, p)) draw_pattern(screen, p.x, p.y, star.size_class, colour);
}

POINT centring_origin(const Screen& s, const Simulation& sim) {
    if (!s.wide_screen || sim.preview) return POINT{0, 0};
    // Example: a client 1024 wide and a play area whose right is 640 give an origin x of 192.
    return POINT{(s.client.right - sim.play_area.right) / 2, (s.client.bottom - sim.play_area.bottom) / 2};
}

int32_t starfield_size(const Settings& settings) {
    const int32_t n = settings.background_stars;
    if (n < 0) return 0;
    // A negative setting gives 0 points, and the cap keeps the loop inside Scene::points.
    return n > kMaxStarfieldPoints ? kMaxStarfieldPoints : n;
}

// The stars on the screen go; a copy stays for the change-over.
void put_away_current_stars(Scene& sc, Simulation& sim) {
    Constellation& c = sim.constellation;
    for (int i = 0; i < c.count; ++i) {
        // Colour 0 erases each star; the copies in old_stars keep the old constellation for the
        // change-over.
        draw_star(sc, sim, c.stars[i], 0);
        c.old_stars[i] = c.stars[i];
    }
    c.old_count = c.count;
}

// Stars keep out of the scoreboard's corner above the text band (a wide
// screen has its text below the play area).
int32_t corner_bottom(const Scene& sc, const Simulation& sim, int32_t text_band) {
    return sc.screen.wide_screen ? sim.play_area.bottom : sim.play_area.bottom - text_band;
}

}  // namespace

Scene::~Scene() { forget_particles(*this); }

void draw_star(Scene& sc, const Simulation& sim, const StarRecord& star, COLORREF colour) {
    if (!sc.screen.dc) return;
    if (sc.zoom.active) draw_zoomed_star(sc, sim, star, colour);
    else if (sim.preview) draw_pattern(sc.screen.dc, star.x, star.y, star.size_class, colour);
    else draw_star_picture(sc, star, colour);
}

void draw_starfield(Scene& sc, Simulation& sim) {
    const RECT& a = sim.play_area;
    const int w = rect_width(a), h = rect_height(a);
    // Counts are cleared first, so an empty play area leaves nothing for replot_starfield or
    // twinkle_starfield.
    sc.point_count = 0;
    sc.next_point = 0;
    if (w <= 0 || h <= 0) return;  // nowhere to put a point
    const int32_t n = starfield_size(sim.settings);
    for (int i = 0; i < n; ++i) {
        StarfieldPoint& p = sc.points[i];
        p.x = a.left + random_next(sim) % w;
        p.y = a.top + random_next(sim) % h;
        p.colour = kStarfieldColours[random_next(sim) % 3];
        plot(sc.screen.dc, p.x, p.y, p.colour);
    }
    sc.point_count = n;
}

void replot_starfield(Scene& sc) {
    for (int i = 0; i < sc.point_count; ++i) plot(sc.screen.dc, sc.points[i].x, sc.points[i].y, sc.points[i].colour);
}

void twinkle_starfield(Scene& sc, Simulation& sim) {
    if (sc.point_count <= 0) return;
    // The starfield was scattered at real size; a zoomed replay must not
    // move its points.
    ScreenMapping plain(sc, sim, ScreenMapping::Plain);
    // Keeps the index inside the points even if point_count changed since it was last advanced.
    if (sc.next_point >= sc.point_count) sc.next_point = 0;
    StarfieldPoint& p = sc.points[sc.next_point];
    p.colour = kStarfieldColours[random_next(sim) % 3];
    plot(sc.screen.dc, p.x, p.y, p.colour);
    sc.next_point = (sc.next_point + 1) % sc.point_count;
}

void reset_viewport(Scene& sc, const Simulation& sim) {
    const Screen& s = sc.screen;
    if (!s.dc) return;
    SetViewportExtEx(s.dc, rect_width(s.client), rect_height(s.client), nullptr);
    const POINT origin = centring_origin(s, sim);
    SetViewportOrgEx(s.dc, origin.x, origin.y, nullptr);
}

void apply_replay_zoom(Scene& sc) {
    const ReplayZoom& z = sc.zoom;
    HDC screen = sc.screen.dc;
    if (!z.active || !screen) return;
    SetViewportExtEx(screen, z.extent.cx, z.extent.cy, nullptr);
    // The offset is relative to the origin already set, so the centring origin must be in place
    // first, as ScreenMapping does, or repeated calls add up.
    OffsetViewportOrgEx(screen, z.offset.x, z.offset.y, nullptr);
}

ScreenMapping::ScreenMapping(Scene& sc, const Simulation& sim, Kind kind) {
    // Without an active zoom dc_ stays null, so the destructor restores nothing.
    if (!sc.zoom.active || !sc.screen.dc) return;
    dc_ = sc.screen.dc;
    GetViewportExtEx(dc_, &extent_);
    GetViewportOrgEx(dc_, &origin_);
    reset_viewport(sc, sim);
    if (kind == Zoomed) apply_replay_zoom(sc);
}

ScreenMapping::~ScreenMapping() {
    if (!dc_) return;
    SetViewportExtEx(dc_, extent_.cx, extent_.cy, nullptr);
    SetViewportOrgEx(dc_, origin_.x, origin_.y, nullptr);
}

void draw_play_area_frame(Scene& sc, const Simulation& sim) {
    const Screen& s = sc.screen;
    if (!s.dc) return;
    ScopedSelect pen(s.dc, s.green_pen ? s.green_pen : GetStockObject(WHITE_PEN));
    ScopedSelect brush(s.dc, GetStockObject(NULL_BRUSH));
    const RECT& a = sim.play_area;
    Rectangle(s.dc, a.left - 2, a.top - 2, a.right + 1, a.bottom + 1);
}

void paint_backdrop(Scene& sc, Simulation& sim) {
    if (sc.screen.wide_screen) draw_play_area_frame(sc, sim);
    // The painted flag, set by show_constellation, separates the run's first paint, which scatters
    // new points, from later ones, which re-plot them.
    if (sim.constellation.painted) replot_starfield(sc);
    else draw_starfield(sc, sim);
}

void show_constellation(Scene& sc, Simulation& sim) {
    Constellation& c = sim.constellation;
    derive_star_values(c);
    for (int i = 0; i < c.count; ++i) draw_star(sc, sim, c.stars[i], c.colour[i]);
    c.painted = true;
}

bool make_constellation(Scene& sc, Simulation& sim, int32_t text_band) {
    Constellation& c = sim.constellation;
    if (c.painted) put_away_current_stars(sc, sim);
    generate_constellation(sim, corner_bottom(sc, sim, text_band));
    // A change-over needs an old constellation on the screen and a non-zero animation speed, and
    // is skipped after a resume changed the star count; that flag is cleared on every call.
    const bool animate = c.painted && sim.settings.animation_speed != 0 && !c.count_changed_by_resume;
    c.count_changed_by_resume = false;
    if (animate) play_change_over(sc, sim, text_band);
    return animate;
}
