// The comet's particle tail: points shed backwards along the flight that
// drift, fade and vanish. Drawn by XOR on the screen, so drawing a particle
// twice erases it and the path underneath survives.
#pragma once

#include "platform/types.h"

#include <cstdint>

struct CometParticle {
    double x = 0, y = 0;
    int32_t drawn_x = -1, drawn_y = -1;
    double vx = 0, vy = 0;
    int32_t age = 0;  // 0 until its first update, when it is first drawn
    COLORREF colour = 0;
    COLORREF drawn_colour = 0;
    CometParticle* previous = nullptr;
    CometParticle* next = nullptr;
};

struct CometParticles {
    CometParticle* head = nullptr;  // newest first
    int32_t parity = 0;             // which half of the list the next update moves
    int32_t count = 0;
};

struct Scene;
struct Simulation;

// Sheds one particle at the comet, backwards along its flight.
void AddCometParticle(Scene& sc, Simulation& sim);
// One particle update at sub-step k: every other particle drifts and fades.
void update_particles(Scene& sc, const Simulation& sim, int32_t k);
// Erases, unlinks and frees one particle; returns the next one.
CometParticle* remove_particle(Scene& sc, CometParticle* node);
// Erases and frees the whole tail.
void remove_all_particles(Scene& sc, const Simulation& sim);
// Frees the tail without erasing it: a full repaint has wiped it already.
void forget_particles(Scene& sc);

// The polar angle of (x, y) in [0, 2 pi).
double polar_angle(double x, double y);
