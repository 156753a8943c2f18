// Drawing: surfaces, device contexts and the objects selected into them.
//
// A device context draws into a 32-bit surface we own. Pixels hold COLORREF
// values (0x00BBGGRR). Drawing to a window's DC is immediate; the backend
// presents the window surface after each batch of messages. Reading a pixel
// outside a surface gives CLR_INVALID (every bit set).
//
// Coordinates given to drawing calls are logical; the DC's mapping mode
// (window and viewport origin and extent) turns them into device pixels, and
// the DC's clip rectangle (minus any excluded rectangles) limits what is
// touched. Device coordinates are clamped to +-2^29.
//
// Handles: whoever creates a DC, object or metafile deletes it, once. A DC
// only borrows what is selected into it. Handles stay recognisable after
// deletion (calls on them fail) until reset_gdi().
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A plain pixel buffer. Window surfaces, bitmaps and snapshots are Surfaces.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // row-major, COLORREF values

    Surface() = default;
    Surface(int w, int h, uint32_t fill = 0);
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Returned by calls that answer a count or flags when they fail.
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

// ---- device contexts -------------------------------------------------------

// The DC of a window draws into the window's surface. One DC per window,
// valid until the window is destroyed; ReleaseDC is accepted and harmless.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);
// Layer-internal: the window code calls this when a window is destroyed, so
// its DC goes with it.
void gdi_forget_window(HWND hwnd);
// A memory DC starts with a 1 x 1 monochrome bitmap selected; select a bitmap
// into it to draw on that bitmap.
HDC CreateCompatibleDC(HDC hdc);
// Memory, surface and recording DCs (a recording is then dropped); a window's
// DC is released, not deleted (0).
BOOL DeleteDC(HDC hdc);
// A DC drawing straight into a surface the caller owns (snapshots, tests).
HDC CreateSurfaceDC(Surface* surface);
// The surface a DC draws on (window surface, selected bitmap, or nullptr for
// a metafile recording DC).
Surface* GetDCSurface(HDC hdc);

int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // -1: the most recent

enum : int { HORZRES = 1, VERTRES, HORZSIZE, VERTSIZE, BITSPIXEL, LOGPIXELSX, LOGPIXELSY };
// HORZRES/VERTRES: the surface size in pixels; HORZSIZE/VERTSIZE: its size in
// millimetres at 96 dots per inch.
int GetDeviceCaps(HDC hdc, int index);

// ---- objects ---------------------------------------------------------------

// Pen widths are device pixels. Dotted pens draw 2 pixels on, 2 off; dashed
// ones 18 on, 6 off; in OPAQUE background mode the gaps take the background
// colour, as usual. Pens wider than 1 are solid with a round nib; the outline
// of a rectangle or an ellipse lies inside its box (a wide pen grows inward).
enum : int { PS_SOLID = 0, PS_DASH, PS_DOT, PS_NULL = 5 };
HPEN CreatePen(int style, int width, COLORREF colour);  // nullptr for another style
HBRUSH CreateSolidBrush(COLORREF colour);

enum : int {
    WHITE_BRUSH = 0,
    LTGRAY_BRUSH,
    GRAY_BRUSH,
    DKGRAY_BRUSH,
    BLACK_BRUSH,
    NULL_BRUSH,
    WHITE_PEN,
    BLACK_PEN,
    NULL_PEN,
    DEFAULT_GUI_FONT,
    DEFAULT_PALETTE,  // selected in every new DC; has no entries
};
// Stock objects are never freed; DeleteObject on them is a harmless no-op.
HGDIOBJ GetStockObject(int which);

// A colour bitmap of the given size, black.
HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// A bitmap from pixels (COLORREF values, row-major); bits_per_pixel 1 makes a
// monochrome bitmap (pixels are then 0 or nonzero), 32 a colour one.
// A monochrome bitmap's surface holds black (0) and white (0xFFFFFF); a pen,
// brush or text colour drawn on it becomes white when its brightness is at
// least half. Bitmaps are at most 2^26 pixels.
HBITMAP CreateBitmap(int width, int height, int bits_per_pixel, const uint32_t* pixels);
BOOL GetBitmapSize(HBITMAP bmp, SIZE* size);
// The pixels of a bitmap (for resources, tests and snapshots).
Surface* GetBitmapSurface(HBITMAP bmp);

// Fonts: face name and pixel height. A negative height is the character
// height, a positive one the cell height, as usual (0: 12 pixels). Heights,
// extents and metrics are device pixels, whatever the mapping. Resolved through
// fontconfig ("MS Sans Serif" and "Helv" map to a sans face such as DejaVu
// Sans, "Arial" to Liberation Sans when present).
enum : int { FW_NORMAL = 400, FW_BOLD = 700 };
HFONT CreateFont(int height, int weight, bool italic, const char* face);

// Selecting returns the object that was selected before (nullptr on error).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// Selects an object (when there is one) into a DC for one scope and puts the
// previous one back at its end.
class ScopedSelect {
public:
    ScopedSelect(HDC dc, HGDIOBJ obj) : dc_(dc), previous_(obj ? SelectObject(dc, obj) : nullptr) {}
    ~ScopedSelect() {
        if (previous_) SelectObject(dc_, previous_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// Deletes pens, brushes, fonts, bitmaps and palettes. An object still
// selected into a DC is not deleted (returns 0), as usual.
BOOL DeleteObject(HGDIOBJ obj);

// ---- state -----------------------------------------------------------------

enum : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_NOP = 11, R2_COPYPEN = 13, R2_WHITE = 16 };
int SetROP2(HDC hdc, int mode);  // returns the previous mode
int GetROP2(HDC hdc);

COLORREF SetTextColor(HDC hdc, COLORREF colour);
COLORREF SetBkColor(HDC hdc, COLORREF colour);
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
int SetBkMode(HDC hdc, int mode);

enum : UINT {
    TA_LEFT = 0,
    TA_TOP = 0,
    TA_RIGHT = 2,
    TA_CENTER = 6,
    TA_BOTTOM = 8,
    TA_BASELINE = 24,
};
UINT SetTextAlign(HDC hdc, UINT align);

// ---- mapping ---------------------------------------------------------------

// device = (logical - window origin) * viewport extent / window extent
//          + viewport origin, in 64-bit integers truncating toward zero;
// device to logical is the inverse formula. MM_TEXT ignores the extents
// (setting them succeeds and changes nothing) but keeps both origins.
// Switching to MM_ISOTROPIC or MM_ANISOTROPIC keeps the current extents
// (1 x 1 after MM_TEXT). Extents must be nonzero and at most 2^29.
enum : int { MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };
// In MM_ISOTROPIC, setting the window or viewport extent shrinks one axis of
// the viewport extent so that one logical unit is the same size on both axes:
// the axis with the smaller scale keeps its extent, the other becomes
// window extent * smaller scale (truncated, at least 1); signs are kept.
int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old);
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
BOOL GetWindowOrgEx(HDC hdc, POINT* p);
BOOL GetWindowExtEx(HDC hdc, SIZE* s);
BOOL GetViewportOrgEx(HDC hdc, POINT* p);
BOOL GetViewportExtEx(HDC hdc, SIZE* s);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

// ---- clipping (device coordinates of the rectangle are given logically) ----
// The clip rectangle and the excluded rectangles (at most 64) are kept in
// device pixels, so a later change of mapping does not move them.

enum : int { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
// Removes all clipping (nullptr) or sets the clip to one device rectangle.
int SelectClipRect(HDC hdc, const RECT* device_rect);
int GetClipBox(HDC hdc, RECT* logical_rect);

// ---- drawing ---------------------------------------------------------------

// Pixels honour the ROP2 mode (R2_XORPEN xors the colour into the pixel).
// Returns the colour set, or CLR_INVALID when the point is clipped away.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF colour);
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC hdc, int x, int y);

BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);
// Draws from the current position to (x, y), excluding the end point, with
// the current pen and ROP2 mode.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
// Outline with the pen, inside with the brush; right and bottom exclusive.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// Fill with a brush (no pen, ROP2 ignored); right and bottom exclusive.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// A one-pixel frame with a brush.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);

// Raster operations for blits.
enum : DWORD {
    SRCCOPY = 0x00CC0020,
    SRCPAINT = 0x00EE0086,   // dst | src
    SRCAND = 0x008800C6,     // dst & src
    SRCINVERT = 0x00660046,  // dst ^ src
    NOTSRCCOPY = 0x00330008,
    MERGECOPY = 0x00C000CA,  // src & brush (tints a picture with the brush)
    PATCOPY = 0x00F00021,
    PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009,
    BLACKNESS = 0x00000042,
    WHITENESS = 0x00FF0062,
};
// Monochrome conversions follow the usual rules: colour to monochrome gives
// 1 (white) where the source equals the source DC's background colour, else
// 0; monochrome to colour gives the destination's text colour for 0 and its
// background colour for 1.
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, DWORD rop);
BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop);

// ---- text ------------------------------------------------------------------

struct TEXTMETRIC {
    int tmHeight = 0;
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm);
// Text is UTF-8 or Latin-1 (bytes that do not form UTF-8 are taken as Latin-1).
BOOL TextOut(HDC hdc, int x, int y, const char* text, int length);
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int length, SIZE* size);

enum : UINT {
    DT_LEFT = 0,
    DT_TOP = 0,
    DT_CENTER = 1,
    DT_RIGHT = 2,
    DT_VCENTER = 4,
    DT_BOTTOM = 8,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,  // draw outside the rectangle too
    DT_NOPREFIX = 0x800,
    DT_CALCRECT = 0x400,
};
// Draws text in a rectangle (one line, or word-wrapped lines); '&' marks the
// next character as underlined unless DT_NOPREFIX. With DT_CALCRECT only
// measures: the rectangle's right and bottom are set. Returns the height.
int DrawText(HDC hdc, const char* text, int length, RECT* rect, UINT format);

// ---- palettes --------------------------------------------------------------

struct PALETTEENTRY {
    uint8_t peRed = 0;
    uint8_t peGreen = 0;
    uint8_t peBlue = 0;
    uint8_t peFlags = 0;
};
struct LOGPALETTE {
    uint16_t palVersion = 0x300;
    uint16_t palNumEntries = 0;
    PALETTEENTRY palPalEntry[256];
};
HPALETTE CreatePalette(const LOGPALETTE* lp);
// A DC's selected palette resolves PALETTEINDEX colours; without one they
// resolve to black.
HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL force_background);
UINT RealizePalette(HDC hdc);
BOOL UnrealizeObject(HGDIOBJ obj);
COLORREF ResolveColour(HDC hdc, COLORREF colour);  // palette index -> RGB

// ---- metafiles -------------------------------------------------------------
//
// A recording DC stores drawing calls instead of drawing them. Every call
// above that changes pixels is recorded with the state it used (colour, pen,
// brush, ROP2); playback redraws them on another DC in the order recorded.
// Coordinates are recorded as given: the recording DC's own mapping and clip
// are not applied. Colours are kept as given, so palette indexes resolve
// through the palette of the DC the metafile is played on. Pixel records
// are played with the target DC's current ROP2; all other records with the
// ROP2 they were recorded with.

// frame: the picture's bounds in hundredths of a millimetre (may be nullptr).
HDC CreateEnhMetaFile(HDC reference, const RECT* frame);
HENHMETAFILE CloseEnhMetaFile(HDC recording);
BOOL DeleteEnhMetaFile(HENHMETAFILE hmf);
// Plays back at the recorded coordinates through the target DC's mapping.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf);
// Plays back with the colour of every pixel record replaced (erasing a path
// by playing it in black).
BOOL PlayEnhMetaFileRecoloured(HDC hdc, HENHMETAFILE hmf, COLORREF colour);
UINT GetEnhMetaFileRecordCount(HENHMETAFILE hmf);

// Every metafile starts and ends with a State record (its header and its end),
// so the record count of a recording of n pixels is n + 2.
enum class MetaRecordKind : uint8_t { Pixel, Line, Rectangle, Ellipse, Fill, Frame, Text, Blit, State, Polygon };
struct MetaRecord {
    MetaRecordKind kind = MetaRecordKind::Pixel;
    int32_t x = 0, y = 0;  // pixel position, or the first corner
    COLORREF colour = 0;   // as recorded (palette indexes kept)
};
// Calls fn for every record in recorded order; stops when fn returns false.
// Returns 1 when every record was walked, 0 when stopped or on a bad handle.
// Lines and polygons give their first point, shapes, fills and frames their
// first corner; the colour is the pen's (lines, shapes, polygons), the
// brush's (fills, frames, blits) or the text colour.
using MetaRecordFn = bool (*)(const MetaRecord& rec, void* context);
BOOL EnumEnhMetaFile(HENHMETAFILE hmf, MetaRecordFn fn, void* context);

// Drops every DC, object and metafile (tests call it between cases).
void reset_gdi();
