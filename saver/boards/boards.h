// The scoreboards, banners and news ticker: everything written as text on
// the saver's screen, on black, straight onto the screen DC. Their state is
// one Boards per run; the functions take it with the Scene they draw on and
// the Simulation whose orbit they report.
#pragma once

#include "platform/types.h"
#include "records/categories.h"

#include <cstdint>
#include <string>

struct Boards;
struct Scene;
struct Simulation;
struct StandingsEntry;

// ---- News ticker ----

// The news ticker's text and scroll position. Only the text from `skip` on
// is drawn: what lies before it has scrolled out of sight.
struct Ticker {
    std::string text;       // every piece followed by two blanks
    int32_t width = 0;      // of the whole text in the small font
    int32_t x = 0;          // where the text starts
    int32_t left_limit = 0;
    int32_t right_start = 0;
    DWORD last_move = 0;
    bool restart = true;
    size_t skip = 0;        // first byte drawn; always just after a blank
    int32_t skip_width = 0; // width of the text before it
    UINT timer = 0;         // the ticker timer, once there is text
    // An arrow key held scrolls fast in its direction.
    int32_t left_held = 0;
    int32_t right_held = 0;
};

constexpr DWORD kTickerStepMs = 15;
constexpr int32_t kTickerStep = 2;       // pixels per step
constexpr int32_t kTickerFastStep = 5;   // while an arrow key is held
constexpr int32_t kTickerNarrowLeft = 231;  // right of the dashboard on a narrow screen

// True while the news ticker holds text to scroll.
bool ticker_has_text(const Boards& b);
// Adds a piece of news; the first text starts the ticker timer.
void ticker_append(Boards& b, const Scene& sc, const std::string& text);
// One scroll step of the ticker (ticker timer, and every 2000 sub-steps).
void ticker_step(Boards& b, Scene& sc, const Simulation& sim);
// Frees the ticker's text.
void free_ticker_text(Boards& b);
// Reads what was appended to the month's news file into the ticker, ringing
// "BREAKWR" for a bell when the read says so and "Sound" is on.
void ticker_read_news(Boards& b, const Scene& sc, const Simulation& sim);

// ---- Standings line ----

struct StandingsLine {
    bool drawn = false;        // the line has been drawn in this run
    int32_t area_height = 0;   // one or two line heights
    int32_t line_height = 0;   // height of "(" in the chosen font
    int32_t font_height = 0;   // 12, 11 or 10
    bool leaders_known = false;
    int32_t leader_index = -1;  // file indexes at the last drawing; -1 none
    int32_t second_index = -1;
    // Where the next piece of text goes (screen coordinates).
    int32_t pen_x = 0, pen_y = 0;
};

constexpr int kStandingsFontSizes[] = {12, 11, 10};
constexpr int kStandingsBlankRun = 41;  // blanks that wipe the rest of a line
constexpr int kStrippedHeights = 10;    // a changed area blanks this many heights

// Reads the standings and draws the line (tournament mode, not replaying).
void draw_standings_line(Boards& b, Scene& sc, const Simulation& sim);
// The line from the standings as they stand.
void show_standings(Boards& b, Scene& sc, const Simulation& sim);
// One player's entry: "%s%s: %d (%ld%s) " with the prefix.
std::string standing_entry_text(const StandingsEntry& e, const char* prefix);
// Draws one player's entry at the pen; returns its width.
int32_t draw_standing_entry(Boards& b, Scene& sc, const Simulation& sim, size_t index, const std::string& chaser,
                            const char* prefix);
// The height of the standings area: one or two lines of the standings font
// once drawn, one line of the small font before.
int32_t standings_area_height(const Boards& b, const Scene& sc, const Simulation& sim);
// Forgets the standings shown (at start).
void clear_standings_display(Boards& b);

// ---- Dashboard and record meters ----

constexpr int kGaugeCount = 4;  // "Mx", "Vs", "Hm", "Nx"
constexpr int kMeterLevels = 15;
constexpr int kPanelWidth = 230, kPanelHeight = 107;

struct Dashboard {
    int32_t level[kGaugeCount] = {};  // highest level of the orbit in flight
    bool records_known = false;
    int32_t records_held = 0;  // the user's world records at the last drawing
    RECT panel{};              // on the screen, play-area coordinates
    bool shown = false;
    int32_t ring_kind = 0;     // 'P' or 'W' once a gauge passed a record
    int32_t ring_gauge = -1;
};

// The panel: read-outs and meters; meters reset for the new orbit.
void draw_dashboard_panel(Boards& b, Scene& sc, const Simulation& sim);
// The panel's read-outs again, the meters as they stand.
void refresh_dashboard(Boards& b, Scene& sc, const Simulation& sim);
// The level (0 to 15) of a value against the personal best and the world
// record of its category.
int32_t meter_level(const CategoryTable& table, uint32_t value, int category);
// Draws one gauge at a level (0 to 15).
void draw_meter(const Boards& b, Scene& sc, int gauge, int32_t level);
// Raises a gauge to the level of a value measured in a category; a gauge
// passing a personal best or a world record gets the record ring.
void update_record_meter(Boards& b, Scene& sc, const CategoryTable& table, uint32_t value, int category, int gauge);
// The gauge a category belongs to.
int gauge_of_category(int category);
// The meters for the orbit in flight (each animation tick while flying).
void refresh_live_scoreboard(Boards& b, Scene& sc, Simulation& sim, const CategoryTable& table);

// ---- Banners, headline and notices ----

enum : int32_t { kNoWorldRecordBanner = 0, kWorldRecordBanner = 1, kWorldRecordMissedBanner = 2 };

// Set by the record evaluation (and by the dashboard for lost records),
// kept for the run.
struct Banner {
    bool pending = false;
    int32_t world_record_state = kNoWorldRecordBanner;  // 0 none, 1 broken, 2 missed
    bool all_time_world_record = false;
    bool all_time_personal_best = false;
    bool records_lost = false;
};

constexpr int kBannerRows = 50;  // blanked above the banner at each new orbit
constexpr int kHeadlineBlanks = 60;
constexpr int kHeadlineLine2Offset = 24;

// The banner's text and colour by the first rule that applies.
const char* banner_text(const Banner& b);
COLORREF banner_colour(const Banner& b);
// The pending banner at the top of the play area.
void draw_banner(const Boards& b, Scene& sc, const Simulation& sim);
// The two caption lines of a record: 'W' white on red, otherwise green on black.
void draw_headline(Scene& sc, const Simulation& sim, char kind, const std::string& line1, const std::string& line2);
// A text centred on the screen in yellow, or erased in black.
void draw_notice(Scene& sc, const Simulation& sim, const char* text, HFONT font, bool erase);
// "Retrying..." at the top right while the launch search runs, else its place blackened.
void draw_retry(Scene& sc, const Simulation& sim, bool retrying);
// The same as the launch search stands.
void draw_retry_mark(Scene& sc, const Simulation& sim);

struct Boards {
    Ticker ticker;
    StandingsLine standings_line;
    Dashboard dashboard;
    Banner banner;
};
