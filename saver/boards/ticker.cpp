// The news ticker: the month's announcements of every player scrolling
// right to left along the bottom of the screen, in red on black.
#include "platform/clock.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "records/data_paths.h"
#include "records/news.h"
#include "records/users.h"
#include "saver/boards/board_draw.h"
#include "saver/boards/boards.h"
#include "saver/scene/scene.h"

namespace {

constexpr UINT kFirstTickerPeriodMs = 1;
// Every appended text ends in two blanks, so each text ends in a blank that piece_end can find.
const char* const kPieceEnd = "  ";
const char* const kTickerLead = "    ";

bool can_draw(const Screen& s) { return s.dc && s.small_font; }

int32_t small_width(const Screen& s, const std::string& text) {
    if (!can_draw(s)) return 0;
    ScopedSelect font(s.dc, s.small_font);
    return text_width(s.dc, text);
}

// The text is skipped and drawn in pieces that end just after a blank, so
// that no piece splits a character of several bytes.
size_t piece_end(const Ticker& ticker, size_t from) {
    const std::string& t = ticker.text;
    const size_t blank = t.find(' ', from);
    // A piece runs to and includes the next blank. In "ab cd" from 0 it ends at 3; with no blank
    // left it runs to the text's end.
    return blank == std::string::npos ? t.size() : blank + 1;
}

size_t piece_start_before(const Ticker& ticker, size_t end) {
    const std::string& t = ticker.text;
    // The search starts at end - 2 to step over the blank that ends the previous piece. In "ab cd
    // " with end 6, it finds the blank at 2 and returns 3.
    if (end < 2) return 0;
    const size_t blank = t.rfind(' ', end - 2);
    return blank == std::string::npos ? 0 : blank + 1;
}

int32_t piece_width(const Ticker& t, const Screen& s, size_t from, size_t to) {
    ScopedSelect font(s.dc, s.small_font);
    return text_width(s.dc, t.text.substr(from, to - from));
}

// Moves the first drawn piece to the one that stands at the left limit.
void follow_left_limit(Ticker& t, const Screen& s) {
    // The first loop drops whole pieces that lie left of the limit, adding their widths to
    // skip_width. After a move to the right, the second loop takes pieces back until the first
    // drawn piece starts at or left of the limit.
    while (t.skip < t.text.size()) {
        const size_t end = piece_end(t, t.skip);
        const int32_t w = piece_width(t, s, t.skip, end);
        if (t.x + t.skip_width + w > t.left_limit) break;
        t.skip_width += w;
        t.skip = end;
    }
    while (t.skip > 0 && t.x + t.skip_width > t.left_limit) {
        const size_t start = piece_start_before(t, t.skip);
        t.skip_width -= piece_width(t, s, start, t.skip);
        t.skip = start;
    }
}

// Enough of the text from the first drawn piece to reach the right edge.
std::string visible_text(const Ticker& t, const Screen& s) {
    // Pieces are added until they span the band from the first drawn piece to right_start, so the
    // last piece may run past the clip.
    const int32_t band = t.right_start - (t.x + t.skip_width);
    size_t end = t.skip;
    int32_t width = 0;
    while (end < t.text.size() && width < band) {
        const size_t next = piece_end(t, end);
        width += piece_width(t, s, end, next);
        end = next;
    }
    return t.text.substr(t.skip, end - t.skip);
}

int32_t ticker_top(const Boards& b, const Scene& sc, const Simulation& sim) {
    const Screen& s = sc.screen;
    TEXTMETRIC tm;
    ScopedSelect font(s.dc, s.small_font);
    const int32_t height = GetTextMetrics(s.dc, &tm) ? tm.tmHeight : s.line_height;
    // The ticker's line sits just above the standings area, one small-font line high. The screen's
    // line height is used if the metrics cannot be read.
    return rect_height(s.client) - standings_area_height(b, sc, sim) - height;
}

void start_over(Ticker& t, const Screen& s, const Simulation& sim) {
    t.left_limit = s.wide_screen ? 0 : sim.play_area.left + kTickerNarrowLeft;
    t.right_start = s.client.right;
    t.x = t.right_start;
    t.skip = 0;
    t.skip_width = 0;
    t.restart = false;
}

void draw_ticker(const Boards& b, Scene& sc, const Simulation& sim) {
    const Ticker& t = b.ticker;
    const Screen& s = sc.screen;
    ScreenOrigin origin(sc, sim);
    const int saved = SaveDC(s.dc);
    IntersectClipRect(s.dc, t.left_limit, 0, t.right_start, rect_height(s.client));
    ScopedSelect font(s.dc, s.small_font);
    draw_text(s.dc, t.x + t.skip_width, ticker_top(b, sc, sim), visible_text(t, s), kRedText, kBlackText);
    RestoreDC(s.dc, saved);
}

int32_t step_length(const Ticker& t) {
    // The left arrow speeds the text leftwards and the right arrow runs it back to the right. With
    // neither held, it moves left at the normal step.
    if (t.left_held) return -kTickerFastStep;
    if (t.right_held) return kTickerFastStep;
    return -kTickerStep;
}

void move_ticker(Ticker& t, const Screen& s) {
    t.x += step_length(t);
    // The text wraps at both ends. Once it has fully passed the left limit it starts again from
    // the right. Once run back past right_start, its end is placed at the left limit with all of
    // it skipped.
    if (t.x + t.width <= t.left_limit) {
        t.x = t.right_start;
        t.skip = 0;
        t.skip_width = 0;
    } else if (t.x > t.right_start) {
        t.x = t.left_limit - t.width;
        t.skip = t.text.size();
        t.skip_width = t.width;
    }
    follow_left_limit(t, s);
}

}  // namespace

bool ticker_has_text(const Boards& b) { return !b.ticker.text.empty(); }

void ticker_append(Boards& b, const Scene& sc, const std::string& text) {
    Ticker& t = b.ticker;
    const bool was_empty = t.text.empty();
    const std::string piece = text + kPieceEnd;
    t.text += piece;
    t.width += small_width(sc.screen, piece);
    // Only the first text starts the clock and the timer; later texts only lengthen the text and
    // its width.
    if (!was_empty) return;
    t.last_move = GetTickCount();
    HWND window = sc.screen.window;
    if (window) t.timer = SetTimer(window, kTickerTimer, kFirstTickerPeriodMs);
}

void ticker_step(Boards& b, Scene& sc, const Simulation& sim) {
    Ticker& t = b.ticker;
    if (t.text.empty() || !can_draw(sc.screen)) return;
    const DWORD now = GetTickCount();
    if (t.restart) start_over(t, sc.screen, sim);
    else if (now - t.last_move < kTickerStepMs) return;
    t.last_move = now;
    draw_ticker(b, sc, sim);
    move_ticker(t, sc.screen);
}

// The arrow keys' state stays with the keys, not with the text.
void free_ticker_text(Boards& b) {
    Ticker fresh;
    fresh.left_held = b.ticker.left_held;
    fresh.right_held = b.ticker.right_held;
    b.ticker = fresh;
}

void ticker_read_news(Boards& b, const Scene& sc, const Simulation& sim) {
    const NewsRead read = read_new_announcements(run_paths().news, &g_user.news_offset);
    if (read.ring && sim.settings.sound) PlaySoundResource("BREAKWR");
    if (read.text.empty()) return;
    // The leading blanks go only before news added to an empty ticker.
    ticker_append(b, sc, ticker_has_text(b) ? read.text : kTickerLead + read.text);
}
