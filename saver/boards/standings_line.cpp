// The players' standings line at the bottom of the screen: name, world
// records held and orbits left of every player, shrinking its font and then
// wrapping to a second line when the players do not fit.
#include "platform/sound.h"
#include "records/formats.h"
#include "records/standings.h"
#include "saver/boards/board_draw.h"
#include "saver/boards/boards.h"
#include "saver/scene/scene.h"

#include <cstdio>

namespace {

const char* const kStandingsFace = "Arial";
// This prefix marks the current user's entry when it is drawn again at the right end of an
// overflowing second line.
const char* const kOwnEntryPrefix = "... ";

const StandingsEntry& entry_at(size_t i) { return g_standings.table.entries[i]; }
size_t player_count() { return g_standings.table.entries.size(); }

int64_t orbits_left(const StandingsEntry& e) {
    const int64_t left = static_cast<int64_t>(kMonthlyQuota) - e.quota_counter;
    return left < 0 ? 0 : left;
}

struct EntryPieces {
    std::string name, records, orbits, close;
};

// Splits an entry into the four pieces that entry_colours colours separately. A player holding 3
// records with 40 orbits left on extended reads "NAME: 3 (40e) ".
EntryPieces entry_pieces(const StandingsEntry& e, const char* prefix) {
    char buf[48];
    EntryPieces p;
    p.name = std::string(prefix) + e.name;
    std::snprintf(buf, sizeof buf, ": %d (", static_cast<int>(e.records_held));
    p.records = buf;
    std::snprintf(buf, sizeof buf, "%lld%s", static_cast<long long>(orbits_left(e)), e.extended ? "e" : "");
    p.orbits = buf;
    p.close = ") ";
    return p;
}

std::string entry_text(const StandingsEntry& e, const char* prefix) {
    const EntryPieces p = entry_pieces(e, prefix);
    return p.name + p.records + p.orbits + p.close;
}

// Measures the whole entry as one string in the font currently selected.
int32_t entry_width(HDC screen, size_t i, const char* prefix) {
    return text_width(screen, entry_text(entry_at(i), prefix));
}

bool is_current_user(const Simulation& sim, const StandingsEntry& e) { return e.name == sim.settings.name; }

// A change since the run's start shows on red or white; else the place's colour.
struct EntryColours {
    COLORREF fg[4];
    COLORREF bg;
};

// Compares against the count captured at the run's start for the same file index. With nothing
// captured, or no such index, it reports no change.
int records_change(const StandingsEntry& e) {
    const StandingsState& st = g_standings;
    if (!st.counts_captured || e.file_index >= st.counts_at_start.size()) return 0;
    const int at_start = st.counts_at_start[e.file_index];
    return e.records_held > at_start ? 1 : (e.records_held < at_start ? -1 : 0);
}

// Index i is the player's place, so the first entry is yellow, the second cyan and the rest green.
// The chaser's name is magenta, and the current user's orbit count turns red when fewer orbits are
// left than the launch's weekday budget.
EntryColours entry_colours(const Simulation& sim, size_t i, const std::string& chaser) {
    const StandingsEntry& e = entry_at(i);
    const int change = records_change(e);
    if (change != 0) {
        const COLORREF fg = change > 0 ? kWhiteText : kRedText;
        return EntryColours{{fg, fg, fg, fg}, change > 0 ? kRedText : kWhiteText};
    }
    const COLORREF place = i == 0 ? kYellowText : (i == 1 ? kCyanText : kGreenText);
    EntryColours c{{place, place, place, place}, kBlackText};
    if (!chaser.empty() && e.name == chaser) c.fg[0] = kMagentaText;
    if (is_current_user(sim, e) && orbits_left(e) < sim.launch.weekday_budget) c.fg[2] = kRedText;
    return c;
}

void write_at_pen(StandingsLine& l, HDC screen, const std::string& text, COLORREF fg, COLORREF bg) {
    l.pen_x += draw_text(screen, l.pen_x, l.pen_y, text, fg, bg);
}

void write_blanks(StandingsLine& l, HDC screen) {
    write_at_pen(l, screen, std::string(kStandingsBlankRun, ' '), kGreenText, kBlackText);
}

int32_t file_index_at(size_t i) { return i < player_count() ? entry_at(i).file_index : -1; }

// Leaders are compared by file index, and second place counts only with at least two players. The
// stored pair is updated whether or not sound is on.
void ring_for_new_leaders(StandingsLine& l, const Simulation& sim) {
    const int32_t leader = file_index_at(0), second = file_index_at(1);
    const bool changed = leader != l.leader_index || (player_count() >= 2 && second != l.second_index);
    if (sim.settings.sound && changed) PlaySoundResource("NEWLEADER");
    l.leader_index = leader;
    l.second_index = second;
    l.leaders_known = true;
}

int32_t width_limit(const Scene& sc, const Simulation& sim) {
    const Screen& s = sc.screen;
    return s.wide_screen ? s.client.right : sim.play_area.right;
}

int32_t bottom_edge(const Scene& sc, const Simulation& sim) {
    const Screen& s = sc.screen;
    return s.wide_screen ? s.client.bottom : sim.play_area.bottom;
}

HFONT standings_font(int size) { return CreateFont(-size, FW_NORMAL, false, kStandingsFace); }

int32_t whole_line_width(HDC screen) {
    int32_t w = 0;
    for (size_t i = 0; i < player_count(); ++i) w += entry_width(screen, i, "");
    return w;
}

// The first player whose entry no longer fits on the first line; never the
// first player, who always has the line to himself.
size_t wrap_point(HDC screen, int32_t limit) {
    // For example, entry widths 300, 250 and 200 against a limit of 600 pass it at the third
    // entry, so the second line starts at index 2.
    int32_t w = 0;
    for (size_t i = 0; i < player_count(); ++i) {
        w += entry_width(screen, i, "");
        if (w > limit) return i > 0 ? i : 1;
    }
    return player_count();
}

// The largest size at which the whole line fits, or the smallest with a
// wrap point; the font is left selected in the screen DC.
struct Fit {
    HFONT font = nullptr;
    int size = 0;
    size_t wrap = 0;  // player_count() when there is no second line
};

// Tries the sizes of kStandingsFontSizes in order and stops at the first where every entry fits on
// one line. Otherwise the last size tried stays, and the wrap point is found at that size. Each
// new font is selected before the previous one is deleted, so the DC never holds a deleted font.
Fit fit_font(HDC screen, int32_t limit) {
    Fit fit;
    for (int size : kStandingsFontSizes) {
        HFONT font = standings_font(size);
        SelectObject(screen, font);
        if (fit.font) DeleteObject(fit.font);
        fit.font = font;
        fit.size = size;
        if (whole_line_width(screen) <= limit) {
            fit.wrap = player_count();
            return fit;
        }
    }
    fit.wrap = wrap_point(screen, limit);
    return fit;
}

// The line height is the height of "(" in the fitted font, which is still selected.
int32_t paren_height(HDC screen) {
    SIZE size{0, 0};
    GetTextExtentPoint32(screen, "(", 1, &size);
    return size.cy;
}

// On a redraw with a different height, blacks out kStrippedHeights times the new height from the
// client's bottom. The first draw only records the height.
void set_area_height(StandingsLine& l, const Screen& s, int32_t height) {
    if (l.drawn && height != l.area_height) {
        RECT strip{0, s.client.bottom - kStrippedHeights * height, s.client.right, s.client.bottom};
        FillRect(s.dc, &strip, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    l.area_height = height;
    l.drawn = true;
}

// Draws the first line from the area's top. At the wrap index it ends that line with blanks and
// moves to one line height above the bottom edge. Once the second line's running width passes the
// limit, the current user's entry, when it comes, is drawn again with the prefix, right-aligned at
// the limit. Drawing then stops without trailing blanks.
void draw_players(Boards& b, Scene& sc, const Simulation& sim, const Fit& fit, int32_t limit) {
    StandingsLine& l = b.standings_line;
    HDC screen = sc.screen.dc;
    const std::string chaser = standings_chaser(g_standings.table);
    l.pen_x = 0;
    l.pen_y = bottom_edge(sc, sim) - l.area_height;
    bool second_line = false;
    int32_t second_width = 0;
    for (size_t i = 0; i < player_count(); ++i) {
        if (i == fit.wrap) {
            write_blanks(l, screen);
            l.pen_x = 0;
            l.pen_y = bottom_edge(sc, sim) - l.line_height;
            second_line = true;
        }
        const int32_t w = draw_standing_entry(b, sc, sim, i, chaser, "");
        if (!second_line) continue;
        second_width += w;
        if (second_width > limit && is_current_user(sim, entry_at(i))) {
            l.pen_x = limit - entry_width(screen, i, kOwnEntryPrefix);
            draw_standing_entry(b, sc, sim, i, chaser, kOwnEntryPrefix);
            return;
        }
    }
    write_blanks(l, screen);
}

}  // namespace

// Returns the width drawn, which draw_players sums for the second line. An index past the table
// draws nothing and returns 0.
int32_t draw_standing_entry(Boards& b, Scene& sc, const Simulation& sim, size_t index, const std::string& chaser,
                            const char* prefix) {
    if (index >= player_count()) return 0;
    StandingsLine& l = b.standings_line;
    HDC screen = sc.screen.dc;
    const EntryPieces p = entry_pieces(entry_at(index), prefix);
    const EntryColours c = entry_colours(sim, index, chaser);
    const int32_t start = l.pen_x;
    write_at_pen(l, screen, p.name, c.fg[0], c.bg);
    write_at_pen(l, screen, p.records, c.fg[1], c.bg);
    write_at_pen(l, screen, p.orbits, c.fg[2], c.bg);
    write_at_pen(l, screen, p.close, c.fg[3], c.bg);
    return l.pen_x - start;
}

void draw_standings_line(Boards& b, Scene& sc, const Simulation& sim) {
    if (!scoreboards_shown(sc, sim)) return;
    StandingsLine& l = b.standings_line;
    // The leaders the run started with, before the standings move on.
    if (!l.leaders_known) {
        l.leader_index = file_index_at(0);
        l.second_index = file_index_at(1);
        l.leaders_known = true;
    }
    // The standings are recomputed only after the starting leaders are stored, so
    // ring_for_new_leaders compares against them.
    compute_standings();
    show_standings(b, sc, sim);
}

void show_standings(Boards& b, Scene& sc, const Simulation& sim) {
    if (!scoreboards_shown(sc, sim)) return;
    StandingsLine& l = b.standings_line;
    HDC screen = sc.screen.dc;
    ring_for_new_leaders(l, sim);
    remember_leaders();
    ScreenOrigin origin(sc, sim);
    ScopedSelect small(screen, sc.screen.small_font);
    const int32_t limit = width_limit(sc, sim);
    const Fit fit = fit_font(screen, limit);
    l.font_height = fit.size;
    l.line_height = paren_height(screen);
    // The area is two lines tall when the wrap index is below the player count.
    set_area_height(l, sc.screen, fit.wrap < player_count() ? 2 * l.line_height : l.line_height);
    draw_players(b, sc, sim, fit, limit);
    // The small font goes back into the DC before the fitted font is deleted.
    SelectObject(screen, sc.screen.small_font);
    DeleteObject(fit.font);
}

std::string standing_entry_text(const StandingsEntry& e, const char* prefix) { return entry_text(e, prefix); }

// Before the line is first drawn, one screen line is reserved in tournament mode outside the
// preview, and none otherwise.
int32_t standings_area_height(const Boards& b, const Scene& sc, const Simulation& sim) {
    const StandingsLine& l = b.standings_line;
    if (l.drawn) return l.area_height;
    if (!sim.settings.tournament_mode || sim.preview) return 0;
    return sc.screen.line_height;
}

// Resets every field, so the next draw counts as the first and records the leaders again.
void clear_standings_display(Boards& b) { b.standings_line = StandingsLine(); }
