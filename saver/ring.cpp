/*
 * Draws a shrinking XOR ring around a point. start_ring sets the ring's radii 2 and 10 beyond r.
 * Each step_ring that is due draws it one unit smaller in a brighter colour and then erases the
 * previous circle by drawing it again. At the inner radius it starts over from the outer one.
 * g_ring remembers the last drawn circle, so start_ring and stop_ring can erase it, while
 * forget_drawn_ring drops it without drawing after a repaint.
 */
#include "saver/ring.h"

#include "platform/clock.h"
#include "platform/gdi.h"
#include "saver/saver.h"

RecordRing g_ring;

namespace {

constexpr int32_t kInnerGap = 2;
constexpr int32_t kOuterGap = 10;
constexpr int kPenWidth = 2;
constexpr int32_t kFull = 255;

// Tick counts wrap; compare by difference.
bool is_due(DWORD now, DWORD when) { return static_cast<int32_t>(now - when) >= 0; }

// With R2_XORPEN, drawing the same circle twice in the same colour restores the pixels. The
// previous pen, brush and mode are put back and the new pen is deleted.
void xor_circle(HDC hdc, int32_t radius, COLORREF colour) {
    const RecordRing& r = g_ring;
    HPEN pen = CreatePen(PS_SOLID, kPenWidth, colour);
    HGDIOBJ previous_pen = SelectObject(hdc, pen);
    HGDIOBJ previous_brush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
    const int previous_mode = SetROP2(hdc, R2_XORPEN);
    Ellipse(hdc, r.centre_x - radius, r.centre_y - radius, r.centre_x + radius, r.centre_y + radius);
    SetROP2(hdc, previous_mode);
    SelectObject(hdc, previous_brush);
    SelectObject(hdc, previous_pen);
    DeleteObject(pen);
}

void erase_drawn_ring(HDC hdc) {
    RecordRing& r = g_ring;
    if (!r.drawn) return;
    xor_circle(hdc, r.drawn_radius, r.drawn_colour);
    r.drawn = 0;
}

// Dark at the outer radius, brightening as the ring closes in.
COLORREF colour_at(int32_t radius) {
    const RecordRing& r = g_ring;
    // Example: r 5 gives inner 7 and outer 15. Radius 15 gives t 0, which is black, and radius 11
    // gives t 0.5, so a 'W' ring draws red 127.
    const double t = static_cast<double>(r.outer - radius) / (r.outer - r.inner);
    return RGB(static_cast<uint32_t>(static_cast<int32_t>(r.red * t)),
               static_cast<uint32_t>(static_cast<int32_t>(r.green * t)), 0);
}

}  // namespace

void reset_ring() { g_ring = RecordRing(); }

void start_ring(int32_t x, int32_t y, int32_t kind, int32_t r) {
    RecordRing& ring = g_ring;
    // Restarted elsewhere, the old ring would stay on the screen for good.
    if (g_saver.screen_dc) erase_drawn_ring(g_saver.screen_dc);
    ring.centre_x = x;
    ring.centre_y = y;
    ring.radius = r;
    ring.inner = r + kInnerGap;
    ring.outer = r + kOuterGap;
    ring.current = ring.outer;
    ring.kind = kind;
    // 'W' draws red and 'P' green. Any other kind gives black at every radius, which the XOR pen
    // leaves unchanged on screen.
    ring.red = kind == 'W' ? kFull : 0;
    ring.green = kind == 'P' ? kFull : 0;
    ring.active = 1;
    ring.next_step = GetTickCount() + kRingStepMs;
}

void step_ring(HDC hdc) {
    RecordRing& r = g_ring;
    const DWORD now = GetTickCount();
    if (!r.active || !hdc || !is_due(now, r.next_step)) return;
    r.next_step = now + kRingStepMs;
    const COLORREF colour = colour_at(r.current);
    // The new circle is drawn before the old one is erased.
    xor_circle(hdc, r.current, colour);
    erase_drawn_ring(hdc);
    r.drawn = 1;
    r.drawn_radius = r.current;
    r.drawn_colour = colour;
    r.current -= 1;
    // At the inner radius the circle just drawn is erased too, so the smallest radius left on
    // screen is inner + 1.
    if (r.current <= r.inner) {
        erase_drawn_ring(hdc);
        r.current = r.outer;
    }
}

void forget_drawn_ring() { g_ring.drawn = 0; }

void stop_ring(HDC hdc) {
    if (hdc) erase_drawn_ring(hdc);
    g_ring.active = 0;
}
