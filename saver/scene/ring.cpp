/*
 * Animates the record ring as an XOR-drawn circle that shrinks one pixel per due step from the
 * outer radius towards the inner one and then starts again at the outer one. The drawn fields
 * remember the ring on the screen, so drawing it again erases it.
 */
#include "saver/scene/ring.h"

#include "platform/clock.h"
#include "platform/gdi.h"
#include "saver/scene/unclipped.h"

namespace {

constexpr int32_t kInnerGap = 2;
constexpr int32_t kOuterGap = 10;
constexpr int kPenWidth = 2;
constexpr int32_t kFull = 255;

// Tick counts wrap; compare by difference.
bool is_due(DWORD now, DWORD when) { return static_cast<int32_t>(now - when) >= 0; }

void xor_circle(const RecordRing& r, HDC hdc, int32_t radius, COLORREF colour) {
    Unclipped inside_the_dashboard(hdc);
    HPEN pen = CreatePen(PS_SOLID, kPenWidth, colour);
    HGDIOBJ previous_pen = SelectObject(hdc, pen);
    HGDIOBJ previous_brush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    // Under XOR a second identical call restores the pixels, and colour 0, which any kind other
    // than 'W' or 'P' gives, leaves them unchanged.
    const int previous_mode = SetROP2(hdc, R2_XORPEN);
    Ellipse(hdc, r.centre_x - radius, r.centre_y - radius, r.centre_x + radius, r.centre_y + radius);
    SetROP2(hdc, previous_mode);
    SelectObject(hdc, previous_brush);
    SelectObject(hdc, previous_pen);
    DeleteObject(pen);
}

void erase_drawn_ring(RecordRing& r, HDC hdc) {
    if (!r.drawn) return;
    xor_circle(r, hdc, r.drawn_radius, r.drawn_colour);
    r.drawn = 0;
}

// Dark at the outer radius, brightening as the ring closes in.
COLORREF colour_at(const RecordRing& r, int32_t radius) {
    // Example: r 20 gives outer 30 and inner 22; radius 30 gives t 0 (black) and radius 23 gives
    // 7/8, so red 255 shows as 223.
    const double t = static_cast<double>(r.outer - radius) / (r.outer - r.inner);
    return RGB(static_cast<uint32_t>(static_cast<int32_t>(r.red * t)),
               static_cast<uint32_t>(static_cast<int32_t>(r.green * t)), 0);
}

}  // namespace

void start_ring(RecordRing& ring, HDC hdc, int32_t x, int32_t y, int32_t kind, int32_t r) {
    // Restarted elsewhere, the old ring would stay on the screen for good.
    if (hdc) erase_drawn_ring(ring, hdc);
    ring.centre_x = x;
    ring.centre_y = y;
    ring.radius = r;
    ring.inner = r + kInnerGap;
    ring.outer = r + kOuterGap;
    ring.current = ring.outer;
    ring.kind = kind;
    ring.red = kind == 'W' ? kFull : 0;
    ring.green = kind == 'P' ? kFull : 0;
    ring.active = 1;
    ring.next_step = GetTickCount() + kRingStepMs;
}

void step_ring(RecordRing& r, HDC hdc) {
    const DWORD now = GetTickCount();
    if (!r.active || !hdc || !is_due(now, r.next_step)) return;
    r.next_step = now + kRingStepMs;
    const COLORREF colour = colour_at(r, r.current);
    // The new ring goes on before the old one is erased, so a ring stays on the screen between
    // steps.
    xor_circle(r, hdc, r.current, colour);
    erase_drawn_ring(r, hdc);
    r.drawn = 1;
    r.drawn_radius = r.current;
    r.drawn_colour = colour;
    r.current -= 1;
    // Once radius inner + 1 has been drawn, the ring is erased and the next step draws at the
    // outer radius again.
    if (r.current <= r.inner) {
        erase_drawn_ring(r, hdc);
        r.current = r.outer;
    }
}

void forget_drawn_ring(RecordRing& r) { r.drawn = 0; }

void stop_ring(RecordRing& r, HDC hdc) {
    if (hdc) erase_drawn_ring(r, hdc);
    r.active = 0;
}
