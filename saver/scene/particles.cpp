#include "saver/scene/particles.h"

#include "platform/gdi.h"
#include "records/log.h"
#include "saver/scene/scene.h"

#include <cmath>
#include <new>

namespace {

constexpr double kPi = 3.14159265358;
constexpr double kSpreadDegrees = 20.0;
constexpr double kShedSpeed = 0.16;  // of the comet's speed

void xor_pixel(HDC screen, int32_t x, int32_t y, COLORREF colour) { SetPixel(screen, x, y, colour); }

// A particle has a pixel on the screen once its first update has drawn it.
bool is_drawn(const CometParticle& p) { return p.age > 0; }

void link_at_head(CometParticles& tail, CometParticle* node) {
    node->previous = nullptr;
    node->next = tail.head;
    if (tail.head) tail.head->previous = node;
    tail.head = node;
    ++tail.count;
}

void unlink(CometParticles& tail, CometParticle* node) {
    if (node->previous) node->previous->next = node->next;
    else tail.head = node->next;
    if (node->next) node->next->previous = node->previous;
    --tail.count;
}

COLORREF faded_colour(const Simulation& sim, int32_t age) {
    const Settings& s = sim.settings;
    const Comet& comet = sim.comet;
    // In 64 bits: a trail of millions of points must not overflow.
    const int64_t left = static_cast<int64_t>(s.trail_points) - age;
    const int64_t span = static_cast<int64_t>(s.trail_points) - s.trail_fade_start;
    return RGB(static_cast<uint32_t>(comet.red * left / span), static_cast<uint32_t>(comet.green * left / span),
               static_cast<uint32_t>(comet.blue * left / span));
}

// Drifts one particle; returns the next node (the particle may be gone).
CometParticle* move_particle(Scene& sc, const Simulation& sim, CometParticle* p, int32_t k) {
    const Settings& s = sim.settings;
    HDC screen = sc.screen.dc;
    p->x += p->vx;
    p->y += p->vy;
    int32_t px = 0, py = 0;
    if (!truncate_to_pixel(p->x, &px) || !truncate_to_pixel(p->y, &py)) return remove_particle(sc, p);
    // age > fade start implies age < points, so the span is never zero here.
    if (p->age > s.trail_fade_start && k % s.trail_span == 0) p->colour = faded_colour(sim, p->age);
    if (px != p->drawn_x || py != p->drawn_y || p->age == 0) {
        if (p->age > 0) xor_pixel(screen, p->drawn_x, p->drawn_y, p->drawn_colour);
        xor_pixel(screen, px, py, p->colour);
        p->drawn_x = px;
        p->drawn_y = py;
        p->drawn_colour = p->colour;
    }
    p->age += 1;
    if (p->age >= s.trail_points) return remove_particle(sc, p);
    return p->next;
}

}  // namespace

double polar_angle(double x, double y) {
    if (x == 0) return y > 0 ? kPi / 2 : 3 * kPi / 2;
    double a = std::atan(y / x);
    if (x < 0) return a + kPi;
    if (y < 0) return a + 2 * kPi;
    return a;
}

void AddCometParticle(Scene& sc, Simulation& sim) {
    CometParticle* node = new (std::nothrow) CometParticle;
    if (!node) {
        zarvi_log("AddCometParticle: Allocating NewParticle failed.\n");
        return;
    }
    const Comet& c = sim.comet;
    node->x = c.x;
    node->y = c.y;
    node->colour = node->drawn_colour = c.colour;
    double offset = (random_next(sim) % 2000 - 1000) / 1000.0 * kSpreadDegrees * kPi / 180;
    double direction = polar_angle(-c.vx, -c.vy) + offset;
    double speed = std::sqrt(c.vx * c.vx + c.vy * c.vy);
    node->vx = kShedSpeed * speed * std::cos(direction);
    node->vy = kShedSpeed * speed * std::sin(direction);
    link_at_head(sc.particles, node);
}

void update_particles(Scene& sc, const Simulation& sim, int32_t k) {
    CometParticles& tail = sc.particles;
    if (!tail.head) {
        tail.parity ^= 1;
        return;
    }
    // The tail lives in the mapping it was shed in: a zoomed replay's tail
    // goes on fading in the zoom after the replay has ended and the screen
    // has gone back to real size (a normal orbit's tail fades after its end
    // too). Moved through the real-size mapping it would leave the zoomed
    // dots behind and spray new ones where the replay drew nothing.
    ScreenMapping shed(sc, sim, ScreenMapping::Zoomed);
    HDC screen = sc.screen.dc;
    int previous_mode = SetROP2(screen, R2_XORPEN);
    int32_t flag = tail.parity;
    for (CometParticle* p = tail.head; p;) {
        CometParticle* next = flag ? move_particle(sc, sim, p, k) : p->next;
        flag ^= 1;
        p = next;
    }
    tail.parity ^= 1;
    SetROP2(screen, previous_mode);
}

CometParticle* remove_particle(Scene& sc, CometParticle* node) {
    CometParticle* next = node->next;
    if (is_drawn(*node)) {
        HDC screen = sc.screen.dc;
        int previous_mode = SetROP2(screen, R2_XORPEN);
        xor_pixel(screen, node->drawn_x, node->drawn_y, node->drawn_colour);
        SetROP2(screen, previous_mode);
    }
    unlink(sc.particles, node);
    delete node;
    return next;
}

void remove_all_particles(Scene& sc, const Simulation& sim) {
    CometParticles& tail = sc.particles;
    if (!tail.head) return;
    ScreenMapping shed(sc, sim, ScreenMapping::Zoomed);
    while (tail.head) remove_particle(sc, tail.head);
}

void forget_particles(Scene& sc) {
    CometParticles& tail = sc.particles;
    CometParticle* node = tail.head;
    while (node) {
        CometParticle* next = node->next;
        delete node;
        node = next;
    }
    tail.head = nullptr;
    tail.count = 0;
}
