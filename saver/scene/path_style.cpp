#include "saver/scene/path_style.h"

#include "platform/gdi.h"
#include "saver/scene/scene.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr double kPi = 3.14159265358;  // the pi of polar_angle
constexpr int32_t kSectors = 16;
constexpr int32_t kFuzzyPoints = 3;
constexpr int32_t kRingPoints = 8;
constexpr int32_t kShades = 7;

// Around the 2 x 2 block whose top right pixel is (x, y).
constexpr POINT kRingOffsets[kRingPoints] = {{-1, -1}, {0, -1}, {-2, 0}, {1, 0},
                                            {-2, 1},  {1, 1},  {-1, 2}, {0, 2}};

// The shades S1 to S7: the speed colour of the speed times or over a factor.
enum class Scale { Times, Over };
struct ShadeFactor {
    Scale scale;
    double factor;
};
constexpr ShadeFactor kShadeFactors[kShades] = {
    {Scale::Times, 1.5}, {Scale::Times, 1.0}, {Scale::Over, 1.3}, {Scale::Over, 1.5},
    {Scale::Times, 1.25}, {Scale::Over, 1.15}, {Scale::Over, 1.4},
};

// Per sector, the shade (1 to 7) of each ring point in kRingOffsets order.
constexpr uint8_t kRingShades[kSectors][kRingPoints] = {
    {3, 2, 4, 1, 4, 1, 3, 2}, {6, 2, 7, 1, 4, 5, 3, 6}, {2, 1, 3, 1, 4, 2, 4, 3}, {5, 1, 6, 2, 3, 6, 4, 7},
    {1, 1, 2, 2, 3, 3, 4, 4}, {1, 5, 2, 6, 6, 3, 7, 4}, {1, 2, 1, 3, 2, 4, 3, 4}, {2, 6, 1, 7, 5, 4, 6, 3},
    {2, 3, 1, 4, 1, 4, 2, 3}, {6, 3, 5, 4, 1, 7, 2, 6}, {3, 4, 2, 4, 1, 3, 1, 2}, {7, 4, 6, 3, 2, 6, 1, 5},
    {2, 2, 3, 3, 2, 2, 1, 1}, {4, 7, 3, 6, 6, 2, 5, 1}, {4, 3, 4, 2, 3, 1, 2, 1}, {3, 6, 4, 5, 7, 1, 6, 2},
};

int32_t random_sign(Simulation& sim) { return random_next(sim) % 2 == 1 ? 1 : -1; }

// One coordinate of a scattered point: a random side, at the least
// distance or, when spread, one further at random.
int32_t scattered(Simulation& sim, int32_t at, int32_t least, bool spread) {
    const int32_t sign = random_sign(sim);
    const int32_t distance = spread ? least + random_next(sim) % 2 : least;
    return at + sign * distance;
}

struct FuzzyPoints {
    POINT at[kFuzzyPoints];
};

// The first point lies diagonally next to the pixel; on each axis the
// second lies 1 or 2 pixels off, the third 2 or 3.
struct Scatter {
    int32_t least;
    bool spread;
};
constexpr Scatter kScatter[kFuzzyPoints] = {{1, false}, {1, true}, {2, true}};

// The x coordinate's draws come before the y coordinate's, point by point.
FuzzyPoints scatter_around(Simulation& sim, int32_t x, int32_t y) {
    FuzzyPoints points;
    for (int32_t i = 0; i < kFuzzyPoints; ++i) {
        const int32_t px = scattered(sim, x, kScatter[i].least, kScatter[i].spread);
        const int32_t py = scattered(sim, y, kScatter[i].least, kScatter[i].spread);
        points.at[i] = POINT{px, py};
    }
    return points;
}

void draw_fuzzy_points(Simulation& sim, HDC hdc, const COLORREF (&colours)[kFuzzyPoints], int32_t x, int32_t y,
                       HDC recording) {
    const FuzzyPoints points = scatter_around(sim, x, y);
    for (int32_t i = 0; i < kFuzzyPoints; ++i) {
        const POINT& p = points.at[i];
        SetPixel(hdc, p.x, p.y, colours[i]);
        if (recording) SetPixel(recording, p.x, p.y, kBlack);
    }
}

// The speed colour of a speed scaled as the shade asks.
COLORREF shade(const Comet& c, double speed, const ShadeFactor& f) {
    return speed_colour(c, f.scale == Scale::Times ? speed * f.factor : speed / f.factor);
}

// Plain points in the pixel's colour where it stands out (a near pass) or
// lies beyond the play area; the style's own shading elsewhere.
bool drawn_plain(const PathPixel& p) { return p.highlighted || p.outside_area; }

void draw_fuzzy_style(Scene& sc, Simulation& sim, const PathPixel& p, HDC recording) {
    if (drawn_plain(p)) fuzzy_points_plain(sim, sc.screen.dc, p.colour, p.x, p.y, recording);
    else fuzzy_points_shaded(sc, sim, p.x, p.y, p.speed, recording);
}

void redraw_centre_line(Scene& sc) {
    for (const CentrePoint& c : sc.path_style.centre_line) SetPixel(sc.screen.dc, c.x, c.y, c.colour);
}

}  // namespace

PathStyleKind path_style(const Settings& settings) {
    if (settings.fuzzy_orbits) return PathStyleKind::Fuzzy;
    if (settings.tube_orbits) return PathStyleKind::Tube;
    return PathStyleKind::Thin;
}

void fuzzy_points_shaded(Scene& sc, Simulation& sim, int32_t x, int32_t y, double speed, HDC recording) {
    const Comet& c = sim.comet;
    const COLORREF colours[kFuzzyPoints] = {speed_colour(c, speed), speed_colour(c, speed / 2),
                                            speed_colour(c, speed / 3)};
    draw_fuzzy_points(sim, sc.screen.dc, colours, x, y, recording);
}

void fuzzy_points_plain(Simulation& sim, HDC hdc, COLORREF colour, int32_t x, int32_t y, HDC recording) {
    const COLORREF colours[kFuzzyPoints] = {colour, colour, colour};
    draw_fuzzy_points(sim, hdc, colours, x, y, recording);
}

int32_t pull_sector(double ax, double ay) {
    const double a = polar_angle(ax, -ay);
    if (!(a >= 0 && a <= 2 * kPi)) return 0;  // no direction (not a number)
    const int32_t k = static_cast<int32_t>((a + kPi / 16) / (kPi / 8));
    return k >= kSectors ? 0 : k;
}

void tube_ring_shaded(Scene& sc, const Simulation& sim, int32_t x, int32_t y, double speed, double ax, double ay) {
    COLORREF shades[kShades];
    for (int32_t i = 0; i < kShades; ++i) shades[i] = shade(sim.comet, speed, kShadeFactors[i]);
    const uint8_t* row = kRingShades[pull_sector(ax, ay)];
    for (int32_t i = 0; i < kRingPoints; ++i) {
        SetPixel(sc.screen.dc, x + kRingOffsets[i].x, y + kRingOffsets[i].y, shades[row[i] - 1]);
    }
}

void tube_ring_plain(HDC hdc, COLORREF colour, int32_t x, int32_t y) {
    if (!hdc) return;
    for (const POINT& o : kRingOffsets) SetPixel(hdc, x + o.x, y + o.y, colour);
}

void draw_path_style(Scene& sc, Simulation& sim, const PathPixel& p) {
    HDC recording = sim.launch.hdcMetaFuzzyOrbit;
    switch (path_style(sim.settings)) {
    case PathStyleKind::Thin:
        return;
    case PathStyleKind::Fuzzy:
        draw_fuzzy_style(sc, sim, p, recording);
        return;
    case PathStyleKind::Tube:
        if (p.highlighted) tube_ring_plain(sc.screen.dc, p.colour, p.x, p.y);
        else tube_ring_shaded(sc, sim, p.x, p.y, p.speed, p.ax, p.ay);
        tube_ring_plain(recording, kBlack, p.x, p.y);
        sc.path_style.centre_line.push_back(CentrePoint{p.x, p.y, p.colour});
        return;
    }
}

void draw_replay_path_style(Scene& sc, Simulation& sim, const PathPixel& p) {
    switch (path_style(sim.settings)) {
    case PathStyleKind::Thin:
        return;
    case PathStyleKind::Fuzzy:
        draw_fuzzy_style(sc, sim, p, nullptr);
        return;
    case PathStyleKind::Tube:
        if (drawn_plain(p)) tube_ring_plain(sc.screen.dc, p.colour, p.x, p.y);
        else tube_ring_shaded(sc, sim, p.x, p.y, p.speed, p.ax, p.ay);
        return;
    }
}

void erase_recording(Scene& sc, HENHMETAFILE recording) {
    HDC screen = sc.screen.dc;
    if (!recording || !screen) return;
    // Black drawn by XOR would change nothing.
    const int previous_mode = SetROP2(screen, R2_COPYPEN);
    PlayEnhMetaFileRecoloured(screen, recording, kBlack);
    SetROP2(screen, previous_mode);
}

void erase_path_recordings(Scene& sc, const Settings& settings, HENHMETAFILE path, HENHMETAFILE style) {
    HDC screen = sc.screen.dc;
    const bool tube = path_style(settings) == PathStyleKind::Tube;
    if (path && !tube) erase_recording(sc, path);
    erase_recording(sc, style);
    if (tube && screen) {
        const int previous_mode = SetROP2(screen, R2_COPYPEN);
        redraw_centre_line(sc);
        SetROP2(screen, previous_mode);
    }
    forget_tube_centre_line(sc);
}

void forget_tube_centre_line(Scene& sc) { std::vector<CentrePoint>().swap(sc.path_style.centre_line); }
