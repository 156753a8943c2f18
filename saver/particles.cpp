/*
 * Keeps the comet's trail as a doubly linked list of particles in g_particles, each new one pushed
 * at the head. AddCometParticle sheds a particle at the comet's position, thrown backwards within
 * 20 degrees of its reverse heading at 0.16 of its speed. Each update_particles call moves every
 * other node, drawing in XOR mode so that drawing a pixel again erases it, and fades old particles
 * toward black. A particle goes when it reaches trail_points updates or leaves the pixel range.
 * remove_particle erases its pixel first, while forget_particles only frees the nodes.
 */
#include "saver/particles.h"

#include "platform/gdi.h"
#include "platform/random.h"
#include "records/log.h"
#include "saver/comet.h"
#include "saver/saver.h"
#include "saver/scene.h"
#include "saver/settings.h"

#include <cmath>
#include <new>

CometParticles g_particles;

namespace {

constexpr double kPi = 3.14159265358;
constexpr double kSpreadDegrees = 20.0;
constexpr double kShedSpeed = 0.16;  // of the comet's speed

void xor_pixel(int32_t x, int32_t y, COLORREF colour) { SetPixel(g_saver.screen_dc, x, y, colour); }

// A particle has a pixel on the screen once its first update has drawn it.
bool is_drawn(const CometParticle& p) { return p.age > 0; }

void link_at_head(CometParticle* node) {
    node->previous = nullptr;
    node->next = g_particles.head;
    if (g_particles.head) g_particles.head->previous = node;
    g_particles.head = node;
    ++g_particles.count;
}

// Handles any position: a node with no previous is the head, so the head moves to its successor.
void unlink(CometParticle* node) {
    if (node->previous) node->previous->next = node->next;
    else g_particles.head = node->next;
    if (node->next) node->next->previous = node->previous;
    --g_particles.count;
}

// Scales each channel by the updates left over the fade span. With trail_points 100, fade start 60
// and age 80, left is 20 and span 40, so a channel of 200 becomes 100.
COLORREF faded_colour(int32_t age) {
    const Settings& s = g_settings;
    // In 64 bits: a trail of millions of points must not overflow.
    const int64_t left = static_cast<int64_t>(s.trail_points) - age;
    const int64_t span = static_cast<int64_t>(s.trail_points) - s.trail_fade_start;
    return RGB(static_cast<uint32_t>(g_comet.red * left / span), static_cast<uint32_t>(g_comet.green * left / span),
               static_cast<uint32_t>(g_comet.blue * left / span));
}

// Drifts one particle; returns the next node (the particle may be gone).
CometParticle* move_particle(CometParticle* p, int32_t k) {
    const Settings& s = g_settings;
    p->x += p->vx;
    p->y += p->vy;
    int32_t px = 0, py = 0;
    // A coordinate that cannot be truncated to a pixel ends the particle at once.
    if (!truncate_to_pixel(p->x, &px) || !truncate_to_pixel(p->y, &py)) return remove_particle(p);
    // age > fade start implies age < points, so the span is never zero here.
    if (p->age > s.trail_fade_start && k % s.trail_span == 0) p->colour = faded_colour(p->age);
    // The pixel is redrawn only when it changes or on the first update: the old pixel is XORed
    // away with the colour it was drawn in.
    if (px != p->drawn_x || py != p->drawn_y || p->age == 0) {
        if (p->age > 0) xor_pixel(p->drawn_x, p->drawn_y, p->drawn_colour);
        xor_pixel(px, py, p->colour);
        p->drawn_x = px;
        p->drawn_y = py;
        p->drawn_colour = p->colour;
    }
    p->age += 1;
    if (p->age >= s.trail_points) return remove_particle(p);
    return p->next;
}

}  // namespace

// Returns an angle in [0, 2π). For x = 1, y = -1, atan gives -π/4 and 2π is added, giving 7π/4. At
// the origin it returns 3π/2.
double polar_angle(double x, double y) {
    if (x == 0) return y > 0 ? kPi / 2 : 3 * kPi / 2;
    double a = std::atan(y / x);
    if (x < 0) return a + kPi;
    if (y < 0) return a + 2 * kPi;
    return a;
}

void AddCometParticle() {
    // A failed allocation is logged and the particle is skipped.
    CometParticle* node = new (std::nothrow) CometParticle;
    if (!node) {
        zarvi_log("AddCometParticle: Allocating NewParticle failed.\n");
        return;
    }
    const Comet& c = g_comet;
    node->x = c.x;
    node->y = c.y;
    node->colour = node->drawn_colour = c.colour;
    // (0..1999 - 1000) / 1000 spans -1 to 0.999, scaled to ±20 degrees in radians.
    double offset = (random_next() % 2000 - 1000) / 1000.0 * kSpreadDegrees * kPi / 180;
    double direction = polar_angle(-c.vx, -c.vy) + offset;
    double speed = std::sqrt(c.vx * c.vx + c.vy * c.vy);
    node->vx = kShedSpeed * speed * std::cos(direction);
    node->vy = kShedSpeed * speed * std::sin(direction);
    link_at_head(node);
}

void update_particles(int32_t k) {
    // Parity flips even on an empty list, so the alternation keeps going.
    if (!g_particles.head) {
        g_particles.parity ^= 1;
        return;
    }
    int previous_mode = SetROP2(g_saver.screen_dc, R2_XORPEN);
    int32_t flag = g_particles.parity;
    for (CometParticle* p = g_particles.head; p;) {
        // Nodes alternate between moving and waiting, starting with the head when parity is 1.
        // move_particle returns the successor, because it may delete p.
        CometParticle* next = flag ? move_particle(p, k) : p->next;
        flag ^= 1;
        p = next;
    }
    g_particles.parity ^= 1;
    SetROP2(g_saver.screen_dc, previous_mode);
}

// Returns the successor so that callers walking the list can go on after the delete.
CometParticle* remove_particle(CometParticle* node) {
    CometParticle* next = node->next;
    if (is_drawn(*node)) {
        int previous_mode = SetROP2(g_saver.screen_dc, R2_XORPEN);
        xor_pixel(node->drawn_x, node->drawn_y, node->drawn_colour);
        SetROP2(g_saver.screen_dc, previous_mode);
    }
    unlink(node);
    delete node;
    return next;
}

void remove_all_particles() {
    if (!g_particles.head) return;
    // After a zoomed replay the tail is erased through the plain mapping;
    // the mapping is left as it was.
    bool unzoom = g_saver.saver_state == ReplayShown && g_settings.replay_scale == 1 && g_saver.screen_dc;
    SIZE extent;
    POINT origin;
    if (unzoom) {
        GetViewportExtEx(g_saver.screen_dc, &extent);
        GetViewportOrgEx(g_saver.screen_dc, &origin);
        reset_viewport();
    }
    while (g_particles.head) remove_particle(g_particles.head);
    if (unzoom) {
        SetViewportExtEx(g_saver.screen_dc, extent.cx, extent.cy, nullptr);
        SetViewportOrgEx(g_saver.screen_dc, origin.x, origin.y, nullptr);
    }
}

// Frees every node without erasing its pixel and without going through unlink.
void forget_particles() {
    CometParticle* node = g_particles.head;
    while (node) {
        CometParticle* next = node->next;
        delete node;
        node = next;
    }
    g_particles.head = nullptr;
    g_particles.count = 0;
}
