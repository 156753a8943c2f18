// The news ticker: the month's announcements of every player scrolling
// right to left along the bottom of the screen, in red on black.
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "records/data_paths.h"
#include "records/news.h"
#include "records/users.h"
#include "saver/board_draw.h"
#include "saver/saver.h"
#include "saver/scoreboard.h"
#include "saver/settings.h"

namespace {

// ticker_step limits moves to one per kTickerStepMs, so this period only sets how often it is
// asked, and the first move comes almost at once.
constexpr UINT kFirstTickerPeriodMs = 1;
// Every appended announcement ends in blanks, so each one closes a piece for piece_end and
// piece_start_before.
const char* const kPieceEnd = "  ";
const char* const kTickerLead = "    ";

HDC screen() { return g_saver.screen_dc; }

bool can_draw() { return screen() && g_saver.small_font; }

int32_t small_width(const std::string& text) {
    if (!can_draw()) return 0;
    ScopedSelect font(screen(), g_saver.small_font);
    return text_width(screen(), text);
}

// The text is skipped and drawn in pieces that end just after a blank, so
// that no piece splits a character of several bytes.
size_t piece_end(size_t from) {
    const std::string& t = g_ticker.text;
    const size_t blank = t.find(' ', from);
    // With no further blank, the piece runs to the end of the text. For "ab cd", starting at 0
    // gives 3.
    return blank == std::string::npos ? t.size() : blank + 1;
}

size_t piece_start_before(size_t end) {
    const std::string& t = g_ticker.text;
    // Starting at end - 2 skips the blank that closes the previous piece. For "ab cd " with end 6,
    // rfind from 4 finds the blank at 2, so the start is 3.
    if (end < 2) return 0;
    const size_t blank = t.rfind(' ', end - 2);
    return blank == std::string::npos ? 0 : blank + 1;
}

int32_t piece_width(size_t from, size_t to) {
    ScopedSelect font(screen(), g_saver.small_font);
    return text_width(screen(), g_ticker.text.substr(from, to - from));
}

// Moves the first drawn piece to the one that stands at the left limit.
void follow_left_limit() {
    Ticker& t = g_ticker;
    // Skips whole pieces that lie fully left of left_limit and adds their widths, so x +
    // skip_width stays the pixel position of text[skip].
    while (t.skip < t.text.size()) {
        const size_t end = piece_end(t.skip);
        const int32_t w = piece_width(t.skip, end);
        if (t.x + t.skip_width + w > t.left_limit) break;
        t.skip_width += w;
        t.skip = end;
    }
    // After a move to the right, steps back piece by piece until the first drawn piece again
    // starts at or left of the limit.
    while (t.skip > 0 && t.x + t.skip_width > t.left_limit) {
        const size_t start = piece_start_before(t.skip);
        t.skip_width -= piece_width(start, t.skip);
        t.skip = start;
    }
}

// Enough of the text from the first drawn piece to reach the right edge.
std::string visible_text() {
    const Ticker& t = g_ticker;
    // Pieces are added until they fill the band up to right_start, so the last piece may run past
    // the edge. The clip in draw_ticker cuts it off.
    const int32_t band = t.right_start - (t.x + t.skip_width);
    size_t end = t.skip;
    int32_t width = 0;
    while (end < t.text.size() && width < band) {
        const size_t next = piece_end(end);
        width += piece_width(end, next);
        end = next;
    }
    return t.text.substr(t.skip, end - t.skip);
}

int32_t ticker_top() {
    const Saver& s = g_saver;
    TEXTMETRIC tm;
    ScopedSelect font(screen(), s.small_font);
    // Falls back to line_height when GetTextMetrics fails. The ticker's baseline row sits just
    // above the standings area.
    const int32_t height = GetTextMetrics(screen(), &tm) ? tm.tmHeight : s.line_height;
    return rect_height(s.client) - standings_area_height() - height;
}

void start_over() {
    Ticker& t = g_ticker;
    const Saver& s = g_saver;
    // On wide screens the ticker starts at the left edge; otherwise it starts kTickerNarrowLeft to
    // the right of the play area.
    t.left_limit = s.wide_screen ? 0 : s.play_area.left + kTickerNarrowLeft;
    t.right_start = s.client.right;
    t.x = t.right_start;
    t.skip = 0;
    t.skip_width = 0;
    t.restart = false;
}

void draw_ticker() {
    const Ticker& t = g_ticker;
    ScreenOrigin origin;
    const int saved = SaveDC(screen());
    // Clips drawing to the band between left_limit and right_start. SaveDC and RestoreDC undo the
    // clip afterwards.
    IntersectClipRect(screen(), t.left_limit, 0, t.right_start, rect_height(g_saver.client));
    ScopedSelect font(screen(), g_saver.small_font);
    draw_text(screen(), t.x + t.skip_width, ticker_top(), visible_text(), kRedText, kBlackText);
    RestoreDC(screen(), saved);
}

int32_t step_length() {
    // A held left key speeds the text leftwards and a held right key runs it back. Otherwise it
    // creeps left by kTickerStep.
    if (g_saver.left_held) return -kTickerFastStep;
    if (g_saver.right_held) return kTickerFastStep;
    return -kTickerStep;
}

void move_ticker() {
    Ticker& t = g_ticker;
    t.x += step_length();
    // Once the whole text has passed the left limit, it re-enters at the right. Moving right past
    // right_start puts it fully left of the limit with everything skipped, and follow_left_limit
    // then steps back.
    if (t.x + t.width <= t.left_limit) {
        t.x = t.right_start;
        t.skip = 0;
        t.skip_width = 0;
    } else if (t.x > t.right_start) {
        t.x = t.left_limit - t.width;
        t.skip = t.text.size();
        t.skip_width = t.width;
    }
    follow_left_limit();
}

}  // namespace

bool ticker_has_text() { return !g_ticker.text.empty(); }

void ticker_append(const std::string& text) {
    Ticker& t = g_ticker;
    const bool was_empty = t.text.empty();
    const std::string piece = text + kPieceEnd;
    t.text += piece;
    // small_width gives 0 while the screen or small font is missing, so text appended then adds
    // nothing to width.
    t.width += small_width(piece);
    // Only the first append to an empty ticker starts the clock and the timer; later appends just
    // lengthen the text.
    if (!was_empty) return;
    t.last_move = GetTickCount();
    Saver& s = g_saver;
    if (s.window) s.ticker_timer = SetTimer(s.window, kTickerTimer, kFirstTickerPeriodMs);
}

void ticker_step() {
    Ticker& t = g_ticker;
    if (t.text.empty() || !can_draw()) return;
    const DWORD now = GetTickCount();
    // A pending restart draws at once from the right edge. Otherwise the unsigned DWORD
    // subtraction stays correct across a GetTickCount wrap.
    if (t.restart) start_over();
    else if (now - t.last_move < kTickerStepMs) return;
    t.last_move = now;
    // The current position is drawn before the move, so the first step shows the text at
    // right_start.
    draw_ticker();
    move_ticker();
}

// Resets every field, including width, position and restart, to the Ticker defaults.
void free_ticker_text() { g_ticker = Ticker(); }

void ticker_read_news() {
    const NewsRead read = read_new_announcements(run_paths().news, &g_user.news_offset);
    // The sound plays for a ring even when there is no new text to show.
    if (read.ring && g_settings.sound) PlaySoundResource("BREAKWR");
    if (read.text.empty()) return;
    // Only the first text after an empty ticker gets kTickerLead in front of it.
    ticker_append(ticker_has_text() ? read.text : kTickerLead + read.text);
}
