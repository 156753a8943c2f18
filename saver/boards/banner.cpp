// The record banner and headline at the top of the play area, the
// centred notices and the "Retrying..." mark.
#include "saver/boards/board_draw.h"
#include "saver/boards/boards.h"
#include "saver/scene/scene.h"

#include <string>

namespace {

const char* const kRetrying = "Retrying...";

// Fills with the stock black brush, which needs no freeing.
void blacken(HDC screen, const RECT& r) { FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }

SIZE text_size(HDC screen, const std::string& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(screen, text.data(), static_cast<int>(text.size()), &size);
    return size;
}

}  // namespace

// Checked in order, so world record states outrank lost records, which outrank personal bests: a
// missed world record with records_lost also set still reads MISSED.
const char* banner_text(const Banner& b) {
    if (b.all_time_world_record) return " All Time World Records broken! ";
    if (b.world_record_state == kWorldRecordMissedBanner) return " World Records MISSED! ";
    if (b.world_record_state != kNoWorldRecordBanner) return " World Records broken! ";
    if (b.records_lost) return " World Records LOST! ";
    if (b.all_time_personal_best) return " All Time Personal Bests broken! ";
    return " Personal Bests broken! ";
}

// Red for all-time or any nonzero world record state, white for lost records, green for personal
// bests.
COLORREF banner_colour(const Banner& b) {
    if (b.all_time_world_record || b.world_record_state != kNoWorldRecordBanner) return kRedText;
    if (b.records_lost) return kWhiteText;
    return kGreenText;
}

void draw_banner(const Boards& b, Scene& sc, const Simulation& sim) {
    // Nothing is drawn, not even the blanking, unless the boards are shown and a banner is
    // pending.
    if (!scoreboards_shown(sc, sim) || !b.banner.pending) return;
    HDC screen = sc.screen.dc;
    const RECT& a = sim.play_area;
    blacken(screen, RECT{a.left, a.top, a.right, a.top + kBannerRows});
    ScopedSelect font(screen, sc.screen.big_font);
    draw_text(screen, a.left, a.top, banner_text(b.banner), banner_colour(b.banner), kBlackText);
}

void draw_headline(Scene& sc, const Simulation& sim, char kind, const std::string& line1, const std::string& line2) {
    const Screen& s = sc.screen;
    HDC screen = s.dc;
    if (!screen || !s.big_font || !s.small_font) return;
    const COLORREF fg = kind == 'W' ? kWhiteText : kGreenText;
    const COLORREF bg = kind == 'W' ? kRedText : kBlackText;
    const int32_t x = sim.play_area.left, y = sim.play_area.top;
    {
        ScopedSelect font(screen, s.big_font);
        draw_text(screen, x, y, std::string(kHeadlineBlanks, ' '), fg, kBlackText);
        draw_text(screen, x, y, line1, fg, bg);
    }
    ScopedSelect font(screen, s.small_font);
    draw_text(screen, x, y + kHeadlineLine2Offset, line2, fg, bg);
}

// Centred on the screen whatever the mapping: the replay's zoom is set
// aside for the notice and applied again afterwards.
void draw_notice(Scene& sc, const Simulation& sim, const char* text, HFONT font, bool erase) {
    const Screen& s = sc.screen;
    HDC screen = s.dc;
    if (!screen || !text) return;
    reset_viewport(sc, sim);
    ScopedSelect selected(screen, font);
    const std::string t(text);
    // Example: a 1024-wide client and a 200-pixel text give x 412, halfway down, before DPtoLP
    // maps that device point to logical coordinates.
    POINT at{rect_width(s.client) / 2 - text_size(screen, t).cx / 2, rect_height(s.client) / 2};
    DPtoLP(screen, &at, 1);
    const COLORREF fg = erase ? kBlackText : kYellowText;
    draw_text(screen, at.x, at.y, t, fg, kBlackText);
    apply_replay_zoom(sc);
}

void draw_retry(Scene& sc, const Simulation& sim, bool retrying) {
    // Skipped entirely while the boards are hidden, so the mark is then neither drawn nor erased.
    if (!scoreboards_shown(sc, sim)) return;
    HDC screen = sc.screen.dc;
    ScopedSelect font(screen, sc.screen.big_font);
    const SIZE size = text_size(screen, kRetrying);
    const RECT& a = sim.play_area;
    // The mark's right edge meets the play area's; the blackened rectangle has the text's own
    // size.
    const int32_t left = a.right - size.cx, top = a.top;
    if (retrying) draw_text(screen, left, top, kRetrying, kBlueText, kBlackText);
    else blacken(screen, RECT{left, top, a.right, top + size.cy});
}

// Any nonzero search_mode counts as searching.
void draw_retry_mark(Scene& sc, const Simulation& sim) { draw_retry(sc, sim, sim.launch.search_mode != 0); }
