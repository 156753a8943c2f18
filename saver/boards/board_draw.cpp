/*
 * Decides when the boards may be drawn, moves the viewport origin to the screen's corner for the
 * lifetime of a ScreenOrigin, and draws opaque text that leaves the DC's colours and background
 * mode as they were.
 */
#include "saver/boards/board_draw.h"

#include "saver/boards/boards.h"
#include "saver/scene/scene.h"

bool scoreboards_shown(const Scene& sc, const Simulation& sim) {
    const Screen& s = sc.screen;
    if (!sim.settings.tournament_mode || sim.preview || !s.dc || !s.small_font || !s.big_font) return false;
    // Replays hide them even in tournament mode.
    return sim.state != Replaying && sim.state != ReplayShown;
}

ScreenOrigin::ScreenOrigin(Scene& sc, const Simulation& sim)
    : scene_(sc), sim_(sim), moved_(sc.screen.wide_screen && !sim.preview && sc.screen.dc) {
    if (moved_) SetViewportOrgEx(sc.screen.dc, 0, 0, nullptr);
}

ScreenOrigin::~ScreenOrigin() {
    if (moved_) reset_viewport(scene_, sim_);
}

int32_t text_width(HDC dc, const std::string& text) {
    SIZE size{0, 0};
    if (text.empty() || !GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

int32_t draw_text(HDC dc, int32_t x, int32_t y, const std::string& text, COLORREF fg, COLORREF bg) {
    const COLORREF previous_fg = SetTextColor(dc, fg);
    const COLORREF previous_bg = SetBkColor(dc, bg);
    const int previous_mode = SetBkMode(dc, OPAQUE);
    TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
    // A failed SetBkMode returns 0, so OPAQUE is kept rather than setting mode 0.
    SetBkMode(dc, previous_mode ? previous_mode : OPAQUE);
    SetBkColor(dc, previous_bg);
    SetTextColor(dc, previous_fg);
    // The width is measured with whatever font the DC holds; empty text gives 0.
    return text_width(dc, text);
}
