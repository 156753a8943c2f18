// Small drawing helpers shared by the scoreboards, banners and ticker.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <string>

struct Scene;
struct Simulation;

// Scoreboards and banners are drawn in tournament mode only, never in a
// preview or a replay, and only once there is a screen.
bool scoreboards_shown(const Scene& sc, const Simulation& sim);

// Drawing in screen coordinates: on a wide screen the origin moves to the
// screen's top-left corner and back to the play area's centring afterwards.
class ScreenOrigin {
public:
    ScreenOrigin(Scene& sc, const Simulation& sim);
    ~ScreenOrigin();
    ScreenOrigin(const ScreenOrigin&) = delete;
    ScreenOrigin& operator=(const ScreenOrigin&) = delete;

private:
    Scene& scene_;
    const Simulation& sim_;
    bool moved_;
};

int32_t text_width(HDC dc, const std::string& text);
// Opaque text; returns its width.
int32_t draw_text(HDC dc, int32_t x, int32_t y, const std::string& text, COLORREF fg, COLORREF bg);

constexpr COLORREF kBlackText = RGB(0, 0, 0);
constexpr COLORREF kWhiteText = RGB(255, 255, 255);
constexpr COLORREF kRedText = RGB(255, 0, 0);
constexpr COLORREF kGreenText = RGB(0, 255, 0);
constexpr COLORREF kBlueText = RGB(64, 128, 255);  // pure blue barely reads on black
constexpr COLORREF kYellowText = RGB(255, 255, 0);
constexpr COLORREF kCyanText = RGB(0, 255, 255);
constexpr COLORREF kMagentaText = RGB(255, 0, 255);
