/*
 * Holds the global scoreboard state and the text helpers the scoreboards draw with;
 * reset_scoreboard returns every global to its default value.
 */
#include "saver/scoreboard.h"

#include "saver/board_draw.h"
#include "saver/saver.h"
#include "saver/scene.h"
#include "saver/settings.h"

Ticker g_ticker;
StandingsLine g_standings_line;
Dashboard g_dashboard;
Banner g_banner;

bool scoreboards_shown() {
    const Saver& s = g_saver;
    // Scoreboards need tournament mode, a full-screen run with its DC and both fonts, and no
    // replay on show.
    if (!g_settings.tournament_mode || s.preview || !s.screen_dc || !s.small_font || !s.big_font) return false;
    return s.saver_state != Replaying && s.saver_state != ReplayShown;
}

// On a centred wide screen the origin moves to 0, 0 so text lands in client coordinates; the
// destructor puts the centring back only when it was moved.
ScreenOrigin::ScreenOrigin() : moved_(g_saver.wide_screen && !g_saver.preview && g_saver.screen_dc) {
    if (moved_) SetViewportOrgEx(g_saver.screen_dc, 0, 0, nullptr);
}

ScreenOrigin::~ScreenOrigin() {
    if (moved_) reset_viewport();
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
    // SetBkMode returns 0 on failure, so OPAQUE stands in for an unknown earlier mode.
    SetBkMode(dc, previous_mode ? previous_mode : OPAQUE);
    SetBkColor(dc, previous_bg);
    SetTextColor(dc, previous_fg);
    return text_width(dc, text);
}

void reset_scoreboard() {
    g_ticker = Ticker();
    g_standings_line = StandingsLine();
    g_dashboard = Dashboard();
    g_banner = Banner();
}
