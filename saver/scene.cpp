/*
 * Draws the picture's fixed parts on the saver's screen DC: constellation stars, a background
 * starfield that twinkles one point at a time, and the viewport mapping that centres the play area
 * or zooms a replay. The state they share lives in g_scene (points, the twinkle cursor,
 * opaque_stars, zoom) and g_saver (DC, areas, bitmaps). paint_scene runs backdrop, new
 * constellation, then stars. Because show_constellation sets painted, later backdrops re-plot the
 * same points instead of scattering new ones.
 */
#include "saver/scene.h"

#include "platform/gdi.h"
#include "platform/random.h"
#include "saver/constellation.h"
#include "saver/saver.h"
#include "saver/scoreboard.h"
#include "saver/settings.h"

Scene g_scene;

namespace {

// Each starfield point takes one of these three greys, chosen by random_next() % 3.
constexpr COLORREF kStarfieldColours[3] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
// Heavy stars use this grey whatever their own colour; only colour 0 (erase) differs.
constexpr COLORREF kBlockColour = RGB(64, 64, 64);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr uint16_t kPictureClasses = 6;  // classes 0 to 5 have pictures

// The pixel pattern of a star drawn without its picture: the points of each
// class add to those of the class below.
struct Offset {
    int dx, dy;
};
// Class k uses the first kPatternPoints[k] entries: class 0 is the centre and its four neighbours,
// class 1 adds the points two away, and so on, up to all 37 for class 5.
constexpr Offset kPatternOffsets[] = {
    {0, 0},   {-1, 0},  {1, 0},   {0, -1},  {0, 1},                        // class 0
    {-2, 0},  {2, 0},   {0, -2},  {0, 2},                                  // class 1
    {-3, 0},  {3, 0},   {0, -3},  {0, 3},                                  // class 2
    {-1, -1}, {1, -1},  {-1, 1},  {1, 1},                                  // class 3
    {-2, -2}, {2, -2},  {-2, 2},  {2, 2},                                  // class 4
    {-4, 0},  {4, 0},   {0, -4},  {0, 4},   {-3, -3}, {3, -3}, {-3, 3}, {3, 3},  // class 5
    {-1, -2}, {1, -2},  {-1, 2},  {1, 2},   {-2, -1}, {2, -1}, {-2, 1}, {2, 1},
};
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

// Destructors run in reverse order of declaration, so each ScopedSelect declared after one of
// these ends before the object or DC it names is deleted.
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

HDC screen() { return g_saver.screen_dc; }

void plot(int x, int y, COLORREF colour) { SetPixel(screen(), x, y, colour); }

// A 2 x 2 block with (x, y) at its top left; colour 0 gives black, so the erase covers the same
// pixels.
void draw_block(int x, int y, COLORREF colour) {
    const COLORREF c = colour == 0 ? kBlack : kBlockColour;
    plot(x, y, c);
    plot(x + 1, y, c);
    plot(x, y + 1, c);
    plot(x + 1, y + 1, c);
}

// Classes 6 and up have no pattern and fall back to the block.
void draw_pattern(int x, int y, uint16_t size_class, COLORREF colour) {
    if (size_class >= kPictureClasses) {
        draw_block(x, y, colour);
        return;
    }
    for (int i = 0; i < kPatternPoints[size_class]; ++i) plot(x + kPatternOffsets[i].dx, y + kPatternOffsets[i].dy, colour);
}

// Black pixels of the tinted picture let the screen show through: the mask
// clears the picture's shape, then the picture is or-ed in.
void blit_transparent(HDC tinted, int left, int top, int w, int h) {
    MemoryDc mask_dc(screen());
    OwnedObject mask(CreateBitmap(w, h, 1, nullptr));
    ScopedSelect mask_selected(mask_dc.get(), mask.get());
    SetBkColor(tinted, kBlack);
    BitBlt(mask_dc.get(), 0, 0, w, h, tinted, 0, 0, SRCCOPY);
    // A blit from a monochrome mask maps 0 bits to the text colour and 1 bits to the background
    // colour. The mask's 1s are the picture's black pixels, so SRCAND keeps the screen there and
    // clears it under the picture's shape.
    const COLORREF text = SetTextColor(screen(), kBlack);
    const COLORREF bk = SetBkColor(screen(), kWhite);
    BitBlt(screen(), left, top, w, h, mask_dc.get(), 0, 0, SRCAND);
    SetTextColor(screen(), text);
    SetBkColor(screen(), bk);
    BitBlt(screen(), left, top, w, h, tinted, 0, 0, SRCPAINT);
}

void draw_picture(HBITMAP picture, int x, int y, COLORREF colour) {
    SIZE size;
    if (!GetBitmapSize(picture, &size)) return;
    // The picture is centred on the star: a 7 x 7 bitmap at (100, 50) has its top left at (97,
    // 47).
    const int w = size.cx, h = size.cy, left = x - w / 2, top = y - h / 2;
    MemoryDc picture_dc(screen());
    ScopedSelect picture_selected(picture_dc.get(), picture);
    MemoryDc tint_dc(screen());
    OwnedObject tinted(CreateCompatibleBitmap(screen(), w, h));
    ScopedSelect tinted_selected(tint_dc.get(), tinted.get());
    OwnedObject brush(CreateSolidBrush(colour));
    ScopedSelect brush_selected(tint_dc.get(), brush.get());
    // MERGECOPY ANDs the picture with the brush: white pixels take the star's colour, black ones
    // stay black.
    BitBlt(tint_dc.get(), 0, 0, w, h, picture_dc.get(), 0, 0, MERGECOPY);
    // While a change-over animates, the whole box, black included, is copied over the screen.
    if (g_scene.opaque_stars) BitBlt(screen(), left, top, w, h, tint_dc.get(), 0, 0, SRCCOPY);
    else blit_transparent(tint_dc.get(), left, top, w, h);
}

void erase_picture_box(HBITMAP picture, int x, int y) {
    SIZE size;
    if (!GetBitmapSize(picture, &size)) return;
    // RECT's right and bottom are exclusive. Width 7 at x = 100 gives 97 to 104, the full 7
    // pixels; an even width 8 gives 96 to 105, one pixel wider than the picture.
    const RECT box{x - size.cx / 2, y - size.cy / 2, x + size.cx / 2 + 1, y + size.cy / 2 + 1};
    FillRect(screen(), &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

// Stars of the full-size screen: tinted pictures, heavy stars a small block.
void draw_star_picture(const StarRecord& star, COLORREF colour) {
    const uint16_t k = star.size_class;
    HBITMAP picture = k < kPictureClasses ? g_saver.bitmaps.stars[k] : nullptr;
    if (k >= kPictureClasses) draw_block(star.x, star.y, colour);
    else if (!picture) draw_pattern(star.x, star.y, k, colour);  // pictures not loaded
    else if (colour == 0) erase_picture_box(picture, star.x, star.y);
    else draw_picture(picture, star.x, star.y, colour);
}

bool inside_play_area(const POINT& p) {
    const RECT& a = g_saver.play_area;
    return p.x >= a.left && p.x < a.right && p.y >= a.top && p.y < a.bottom;
}

// Zoomed, a star keeps its pixel size: its place goes through the zoom, the
// pattern is drawn in the plain mapping.
void draw_zoomed_star(const StarRecord& star, COLORREF colour) {
    // Screen coordinates are found under the zoom. The plain mapping is then restored and the
    // point converted back, so the pattern is plotted at its normal pixel size. Points that land
    // outside the play area are skipped.
    POINT p{star.x, star.y};
    apply_replay_zoom();
    LPtoDP(screen(), &p, 1);
    reset_viewport();
    DPtoLP(screen(), &p, 1);
    if (inside_play_area(p)) draw_pattern(p.x, p.y, star.size_class, colour);
}

POINT centring_origin() {
    const Saver& s = g_saver;
    if (!s.wide_screen || s.preview) return POINT{0, 0};
    // play_area.right and bottom serve as its width and height here: a 1024 x 768 client with an
    // 800 x 600 area gives origin (112, 84).
    return POINT{(s.client.right - s.play_area.right) / 2, (s.client.bottom - s.play_area.bottom) / 2};
}

int32_t starfield_size() {
    const int32_t n = g_settings.background_stars;
    // Clamped to 0 to kMaxStarfieldPoints, so points[] is never overrun.
    if (n < 0) return 0;
    return n > kMaxStarfieldPoints ? kMaxStarfieldPoints : n;
}

}  // namespace

void draw_star(const StarRecord& star, COLORREF colour) {
    if (!screen()) return;
    // The zoom is checked first, so a zoomed replay draws patterns even on the full-size screen.
    if (g_scene.zoom.active) draw_zoomed_star(star, colour);
    else if (g_saver.preview) draw_pattern(star.x, star.y, star.size_class, colour);
    else draw_star_picture(star, colour);
}

void draw_starfield() {
    Scene& sc = g_scene;
    const RECT& a = g_saver.play_area;
    const int w = rect_width(a), h = rect_height(a);
    sc.point_count = 0;
    sc.next_point = 0;
    // This also keeps the modulo below off a zero divisor.
    if (w <= 0 || h <= 0) return;  // nowhere to put a point
    const int32_t n = starfield_size();
    for (int i = 0; i < n; ++i) {
        StarfieldPoint& p = sc.points[i];
        p.x = a.left + random_next() % w;
        p.y = a.top + random_next() % h;
        p.colour = kStarfieldColours[random_next() % 3];
        plot(p.x, p.y, p.colour);
    }
    // The count is set only once every point has been plotted.
    sc.point_count = n;
}

void replot_starfield() {
    const Scene& sc = g_scene;
    for (int i = 0; i < sc.point_count; ++i) plot(sc.points[i].x, sc.points[i].y, sc.points[i].colour);
}

void twinkle_starfield() {
    Scene& sc = g_scene;
    if (sc.point_count <= 0) return;
    // A cursor left beyond a smaller point count restarts at the first point.
    if (sc.next_point >= sc.point_count) sc.next_point = 0;
    StarfieldPoint& p = sc.points[sc.next_point];
    p.colour = kStarfieldColours[random_next() % 3];
    plot(p.x, p.y, p.colour);
    // With 400 points, after point 399 the twinkle goes back to point 0.
    sc.next_point = (sc.next_point + 1) % sc.point_count;
}

void reset_viewport() {
    const Saver& s = g_saver;
    if (!s.screen_dc) return;
    SetViewportExtEx(s.screen_dc, rect_width(s.client), rect_height(s.client), nullptr);
    const POINT origin = centring_origin();
    SetViewportOrgEx(s.screen_dc, origin.x, origin.y, nullptr);
}

void apply_replay_zoom() {
    const ReplayZoom& z = g_scene.zoom;
    if (!z.active || !screen()) return;
    // OffsetViewportOrgEx adds to the current origin, so each call must follow reset_viewport or
    // the offsets pile up. draw_zoomed_star resets straight after.
    SetViewportExtEx(screen(), z.extent.cx, z.extent.cy, nullptr);
    OffsetViewportOrgEx(screen(), z.offset.x, z.offset.y, nullptr);
}

void draw_play_area_frame() {
    const Saver& s = g_saver;
    if (!s.screen_dc) return;
    ScopedSelect pen(s.screen_dc, s.green_pen ? s.green_pen : GetStockObject(WHITE_PEN));
    ScopedSelect brush(s.screen_dc, GetStockObject(NULL_BRUSH));
    const RECT& a = s.play_area;
    Rectangle(s.screen_dc, a.left - 2, a.top - 2, a.right + 1, a.bottom + 1);
}

// The standings line keeps its own height.
int32_t bottom_text_band_height() { return standings_area_height(); }

void paint_backdrop() {
    if (g_saver.wide_screen) draw_play_area_frame();
    // painted is set by show_constellation, so only the run's first paint scatters new points.
    if (g_constellation.painted) replot_starfield();
    else draw_starfield();
}

void show_constellation() {
    Constellation& c = g_constellation;
    // Per-star values are derived before any star is drawn from them.
    derive_star_values();
    for (int i = 0; i < c.count; ++i) draw_star(c.stars[i], c.colour[i]);
    c.painted = true;
}

void paint_scene() {
    paint_backdrop();
    // The backdrop goes down first so the new constellation's stars lie on top of it.
    make_constellation();
    show_constellation();
}

void reset_scene() { g_scene = Scene(); }
