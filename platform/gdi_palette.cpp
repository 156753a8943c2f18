// Logical palettes. Surfaces are true colour, so a palette only gives
// PALETTEINDEX colours their RGB value: every drawing call resolves such a
// colour through the palette selected into its DC at the time of the call.
#include "platform/gdi_internal.h"

using namespace gdi;

namespace {

constexpr uint32_t kPaletteIndexTag = 0x01000000u;

bool is_palette_index(COLORREF colour) { return (colour & 0xFF000000u) == kPaletteIndexTag; }

}  // namespace

namespace gdi {

COLORREF resolve_colour(const DeviceContext* dc, COLORREF colour) {
    if (!is_palette_index(colour)) return colour & kRgbMask;
    const GdiObject* pal = dc ? dc->state.palette : nullptr;
    const size_t index = colour & 0xFFFFu;
    if (!pal || index >= pal->palette.size()) return 0;
    const PALETTEENTRY& e = pal->palette[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

}  // namespace gdi

HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (!lp || lp->palNumEntries == 0 || lp->palNumEntries > 256) return nullptr;
    GdiObject* obj = new_object(ObjectKind::Palette);
    obj->palette.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return obj;
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL force_background) {
    (void)force_background;  // one true-colour surface: foreground and background are the same
    if (!dc_alive(hdc) || !object_alive(pal, ObjectKind::Palette)) return nullptr;
    GdiObject* old = hdc->state.palette;
    hdc->state.palette = pal;
    return old;
}

UINT RealizePalette(HDC hdc) {
    if (!dc_alive(hdc)) return GDI_ERROR;
    return static_cast<UINT>(hdc->state.palette ? hdc->state.palette->palette.size() : 0);
}

BOOL UnrealizeObject(HGDIOBJ obj) { return object_alive(obj) ? 1 : 0; }

COLORREF ResolveColour(HDC hdc, COLORREF colour) { return resolve_colour(dc_alive(hdc) ? hdc : nullptr, colour); }
