// The record banner and headline at the top of the play area, the
// centred notices and the "Retrying..." mark.
#include "saver/board_draw.h"
#include "saver/saver.h"
#include "saver/scene.h"
#include "saver/scoreboard.h"

#include <string>

namespace {

const char* const kRetrying = "Retrying...";

// Every drawing in this file goes to the screen DC held in the global g_saver.
HDC screen() { return g_saver.screen_dc; }

void blacken(const RECT& r) { FillRect(screen(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }

// Stays 0 by 0 when the measurement fails.
SIZE text_size(const std::string& text) {
    SIZE size{0, 0};
    GetTextExtentPoint32(screen(), text.data(), static_cast<int>(text.size()), &size);
    return size;
}

}  // namespace

// The first matching flag wins: with both all_time_world_record and records_lost set, the text is
// the all-time world record one. The blanks at each end widen the opaque background.
const char* banner_text(const Banner& b) {
    if (b.all_time_world_record) return " All Time World Records broken! ";
    if (b.world_record_state == kWorldRecordMissedBanner) return " World Records MISSED! ";
    if (b.world_record_state != kNoWorldRecordBanner) return " World Records broken! ";
    if (b.records_lost) return " World Records LOST! ";
    if (b.all_time_personal_best) return " All Time Personal Bests broken! ";
    return " Personal Bests broken! ";
}

COLORREF banner_colour(const Banner& b) {
    // Any world record state but none, including missed, draws in red.
    if (b.all_time_world_record || b.world_record_state != kNoWorldRecordBanner) return kRedText;
    if (b.records_lost) return kWhiteText;
    return kGreenText;
}

void draw_banner() {
    if (!scoreboards_shown() || !g_banner.pending) return;
    const RECT& a = g_saver.play_area;
    // Wipes kBannerRows rows across the play area so a shorter banner leaves nothing of an
    // earlier, longer one.
    blacken(RECT{a.left, a.top, a.right, a.top + kBannerRows});
    ScopedSelect font(screen(), g_saver.big_font);
    draw_text(screen(), a.left, a.top, banner_text(g_banner), banner_colour(g_banner), kBlackText);
}

void draw_headline(char kind, const std::string& line1, const std::string& line2) {
    const Saver& s = g_saver;
    if (!screen() || !s.big_font || !s.small_font) return;
    const COLORREF fg = kind == 'W' ? kWhiteText : kGreenText;
    const COLORREF bg = kind == 'W' ? kRedText : kBlackText;
    const int32_t x = s.play_area.left, y = s.play_area.top;
    {
        ScopedSelect font(screen(), s.big_font);
        // A run of kHeadlineBlanks blanks on black first clears the line, then line1 goes over it
        // in its own colours.
        draw_text(screen(), x, y, std::string(kHeadlineBlanks, ' '), fg, kBlackText);
        draw_text(screen(), x, y, line1, fg, bg);
    }
    ScopedSelect font(screen(), s.small_font);
    draw_text(screen(), x, y + kHeadlineLine2Offset, line2, fg, bg);
}

// Centred on the screen whatever the mapping: the replay's zoom is set
// aside for the notice and applied again afterwards.
void draw_notice(const char* text, HFONT font, bool erase) {
    const Saver& s = g_saver;
    if (!screen() || !text) return;
    reset_viewport();
    ScopedSelect selected(screen(), font);
    const std::string t(text);
    // The middle is taken in device pixels from the client rectangle, then DPtoLP turns it into
    // the logical point that lands there under the current mapping.
    POINT at{rect_width(s.client) / 2 - text_size(t).cx / 2, rect_height(s.client) / 2};
    DPtoLP(screen(), &at, 1);
    // Erasing redraws the same text black on black.
    const COLORREF fg = erase ? kBlackText : kYellowText;
    draw_text(screen(), at.x, at.y, t, fg, kBlackText);
    apply_replay_zoom();
}

void draw_retry(bool retrying) {
    const Saver& s = g_saver;
    if (!scoreboards_shown()) return;
    ScopedSelect font(screen(), s.big_font);
    const SIZE size = text_size(kRetrying);
    // Right-aligned to the play area; clearing blackens a rectangle the size of the text.
    const int32_t left = s.play_area.right - size.cx, top = s.play_area.top;
    if (retrying) draw_text(screen(), left, top, kRetrying, kBlueText, kBlackText);
    else blacken(RECT{left, top, s.play_area.right, top + size.cy});
}
