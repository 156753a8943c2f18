// Pens, brushes, fonts and bitmaps: creation, stock objects, selection and
// deletion. Palettes are created in gdi_palette.cpp from the same pool.
#include "platform/gdi_internal.h"

using namespace gdi;

namespace {

// The stock table is indexed by the stock constants, with DEFAULT_PALETTE taken as the highest
// one; any index that ensure_stock does not fill stays null.
constexpr int kStockCount = DEFAULT_PALETTE + 1;
// Keeps a bitmap's pixel count (and its byte size) well inside size_t and int.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 26;

// All object kinds, palettes included, share one pool; the stock entries and the default bitmap
// are built lazily by ensure_stock and forgotten by reset_objects.
struct ObjectTable {
    Pool<GdiObject> pool;
    GdiObject* stock[kStockCount] = {};
    GdiObject* default_bitmap = nullptr;  // the 1 x 1 monochrome bitmap of a new memory DC
};
ObjectTable g_objects;

// The stock flag makes DeleteObject report success without releasing the object, and exempts a
// stock bitmap from the one-DC selection rule.
GdiObject* make_stock(ObjectKind kind) {
    GdiObject* obj = new_object(kind);
    obj->stock = true;
    return obj;
}

GdiObject* stock_brush(COLORREF colour, bool hollow) {
    GdiObject* obj = make_stock(ObjectKind::Brush);
    obj->brush = BrushSpec{hollow, colour};
    return obj;
}

GdiObject* stock_pen(int style, COLORREF colour) {
    GdiObject* obj = make_stock(ObjectKind::Pen);
    obj->pen = PenSpec{style, 1, colour};
    return obj;
}

void ensure_stock() {
    // Slot 0 marks the table as built, so it must be one of the slots filled below; reset_objects
    // nulls it, which makes the next call rebuild everything.
    if (g_objects.stock[0]) return;
    GdiObject** s = g_objects.stock;
    s[WHITE_BRUSH] = stock_brush(RGB(255, 255, 255), false);
    s[LTGRAY_BRUSH] = stock_brush(RGB(192, 192, 192), false);
    s[GRAY_BRUSH] = stock_brush(RGB(128, 128, 128), false);
    s[DKGRAY_BRUSH] = stock_brush(RGB(64, 64, 64), false);
    s[BLACK_BRUSH] = stock_brush(RGB(0, 0, 0), false);
    s[NULL_BRUSH] = stock_brush(0, true);
    s[WHITE_PEN] = stock_pen(PS_SOLID, RGB(255, 255, 255));
    s[BLACK_PEN] = stock_pen(PS_SOLID, RGB(0, 0, 0));
    s[NULL_PEN] = stock_pen(PS_NULL, 0);
    s[DEFAULT_GUI_FONT] = make_stock(ObjectKind::Font);
    s[DEFAULT_GUI_FONT]->font = FontSpec{-12, FW_NORMAL, false, "MS Sans Serif"};
    s[DEFAULT_PALETTE] = make_stock(ObjectKind::Palette);
    // The default bitmap lives outside the stock array, so GetStockObject cannot hand it out.
    g_objects.default_bitmap = make_stock(ObjectKind::Bitmap);
    g_objects.default_bitmap->bitmap = Surface(1, 1, 0);
    g_objects.default_bitmap->mono = true;
}

bool valid_bitmap_size(int width, int height) {
    // The product is taken in 64 bits, so 70000 x 70000 is rejected instead of overflowing; 8192 x
    // 8192 (2^26) passes and 8193 x 8192 fails.
    return width > 0 && height > 0 && int64_t(width) * height <= kMaxBitmapPixels;
}

GdiObject* new_bitmap(int width, int height, bool mono) {
    GdiObject* obj = new_object(ObjectKind::Bitmap);
    obj->bitmap = Surface(width, height, 0);
    obj->mono = mono;
    return obj;
}

// A bitmap can be selected into one DC at a time (the stock one excepted).
bool bitmap_selected_elsewhere(const GdiObject* bmp, const DeviceContext* dc) {
    // Stock bitmaps skip the check, so the shared default bitmap can sit in every memory DC at
    // once.
    return !bmp->stock && object_in_use(bmp, dc);
}

}  // namespace

namespace gdi {

GdiObject* new_object(ObjectKind kind) {
    GdiObject* obj = g_objects.pool.acquire();
    obj->kind = kind;
    return obj;
}

bool object_alive(const GdiObject* obj) { return obj != nullptr && obj->alive; }

bool object_alive(const GdiObject* obj, ObjectKind kind) { return object_alive(obj) && obj->kind == kind; }

// Out-of-range indexes give null, and so do in-range indexes that have no stock object.
GdiObject* stock_object(int which) {
    ensure_stock();
    return which >= 0 && which < kStockCount ? g_objects.stock[which] : nullptr;
}

GdiObject* default_bitmap() {
    ensure_stock();
    return g_objects.default_bitmap;
}

GdiObject* default_palette() { return stock_object(DEFAULT_PALETTE); }

void reset_objects() {
    // The stock objects were taken from the pool, so their pointers are nulled after the clear
    // rather than left pointing into it.
    g_objects.pool.clear();
    for (GdiObject*& s : g_objects.stock) s = nullptr;
    g_objects.default_bitmap = nullptr;
}

}  // namespace gdi

HGDIOBJ GetStockObject(int which) { return stock_object(which); }

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) return nullptr;
    GdiObject* obj = new_object(ObjectKind::Pen);
    // Only the four listed styles are accepted; a width of 0 or -3 becomes 1.
    obj->pen = PenSpec{style, std::max(width, 1), colour};
    return obj;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    GdiObject* obj = new_object(ObjectKind::Brush);
    obj->brush = BrushSpec{false, colour};
    return obj;
}

HFONT CreateFont(int height, int weight, bool italic, const char* face) {
    GdiObject* obj = new_object(ObjectKind::Font);
    obj->font = FontSpec{height, weight, italic, face ? face : ""};
    return obj;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    // A null DC is allowed and a live one is only checked; the result is always a true-colour
    // bitmap.
    if ((hdc && !dc_alive(hdc)) || !valid_bitmap_size(width, height)) return nullptr;
    return new_bitmap(width, height, false);
}

HBITMAP CreateBitmap(int width, int height, int bits_per_pixel, const uint32_t* pixels) {
    if (!valid_bitmap_size(width, height) || (bits_per_pixel != 1 && bits_per_pixel != 32)) return nullptr;
    const bool mono = bits_per_pixel == 1;
    GdiObject* obj = new_bitmap(width, height, mono);
    if (pixels) {
        for (size_t i = 0; i < obj->bitmap.pixels.size(); ++i) {
            // The caller's array must hold width x height entries; in a mono bitmap any nonzero
            // entry becomes white and zero becomes black, while 32-bit entries lose their top
            // byte.
            obj->bitmap.pixels[i] = mono ? (pixels[i] ? kWhite : 0) : (pixels[i] & kRgbMask);
        }
    }
    return obj;
}

BOOL GetBitmapSize(HBITMAP bmp, SIZE* size) {
    if (!object_alive(bmp, ObjectKind::Bitmap) || !size) return 0;
    *size = SIZE{bmp->bitmap.width, bmp->bitmap.height};
    return 1;
}

Surface* GetBitmapSurface(HBITMAP bmp) {
    return object_alive(bmp, ObjectKind::Bitmap) ? &bmp->bitmap : nullptr;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    if (!dc_alive(hdc) || !object_alive(obj)) return nullptr;
    DcState& s = hdc->state;
    GdiObject* old = nullptr;
    switch (obj->kind) {
    case ObjectKind::Pen:
        old = s.pen;
        s.pen = obj;
        break;
    case ObjectKind::Brush:
        old = s.brush;
        s.brush = obj;
        break;
    case ObjectKind::Font:
        old = s.font;
        s.font = obj;
        break;
    case ObjectKind::Bitmap:
        // On failure the DC keeps its current bitmap and null is returned, just as for a dead DC
        // or object.
        if (hdc->kind != DcKind::Memory || bitmap_selected_elsewhere(obj, hdc)) return nullptr;
        old = s.bitmap;
        s.bitmap = obj;
        break;
    case ObjectKind::Palette:
        return nullptr;  // SelectPalette selects palettes
    }
    return old;
}

BOOL DeleteObject(HGDIOBJ obj) {
    if (!object_alive(obj)) return 0;
    // Deleting a stock object succeeds yet keeps it alive; an object still in use fails and stays.
    if (obj->stock) return 1;
    if (object_in_use(obj)) return 0;
    g_objects.pool.release(obj);
    return 1;
}
