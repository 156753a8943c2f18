// The dashboard: a panel at the bottom-left of the play area with the
// user's read-outs (orbits left, par, records, rank, stars) and four record
// meters that rise while the orbit in flight nears a personal best or a
// world record.
#include "records/formats.h"
#include "records/standings.h"
#include "records/users.h"
#include "saver/boards/board_draw.h"
#include "saver/boards/boards.h"
#include "saver/scene/scene.h"
#include "saver/scene/unclipped.h"
#include "saver/sim/flight.h"
#include "saver/sim/measures.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Gauge indexes double as column positions: gauge g is drawn kMeterSpacing * g pixels right of the
// first meter, so the enum order is the left-to-right order of the meters.
enum Gauge { kMx = 0, kVs = 1, kHm = 2, kNx = 3 };

// The gauge of each category, by index.
constexpr int kGaugeOfCategory[kCategoryCount] = {
    kMx, kHm, kVs, kNx, kHm,  // Longest, Home, Visible, No Cross, No Cross Home
    kMx, kHm, kVs, kNx, kHm,  // Loopiest ...
    kMx, kHm, kVs, kNx, kHm,  // Loneliest ...
    kMx, kMx, kMx, kMx, kMx,  // Tightest, Fastest, Slowest, Luckiest, Grand Tour
    kNx, kHm, kMx, kMx, kVs,  // Grand Tour No Cross, Most Circular, Loopiest Natural, Great Escape, Longest Visible Natural
};

constexpr int kBitmapSlash = 0, kBitmapBlank = 1, kBitmapExtended = 2, kBitmapMeters = 3, kBitmapUnlit = 4,
              kBitmapLit = 5;  // in SaverBitmaps::display

constexpr int kDigitWidth = 8, kDigitHeight = 11;
constexpr int kReadoutX = 83;
// These are the top edges of the five readout rows, 19 pixels apart. draw_readouts fills them in
// this order: orbits left, par, records, place/players, stars.
constexpr int kReadoutY[5] = {11, 30, 49, 68, 87};
constexpr int kReadoutChars = 5;
constexpr POINT kMetersAt{134, 8};
constexpr POINT kExtendedAt{132, 7};
constexpr int kMeterX = 151, kMeterSpacing = 19, kMeterTop = 12;
// Each level covers kRowsPerLevel pixel rows, so level L lights the bottom L * 5 rows of a meter.
constexpr int kMeterWidth = 9, kRowsPerLevel = 5, kMeterHeight = kMeterLevels * kRowsPerLevel;
// meter_level gives values short of the personal best a level below 6. Values from the best up to
// the world record get 6 to 10, and values at or past the record get 11 and up. ring_kind_of uses
// the same two bounds.
constexpr int32_t kPersonalBestLevel = 6, kWorldRecordLevel = 11;
constexpr int32_t kRingGap = 3;  // the ring stays clear of the next gauge
// grey_level divides a percentage by this step, so any ratio below 1 yields at most level 5, one
// short of kPersonalBestLevel.
constexpr double kGreyStep = 16.666666666666668;

// Copies the whole bitmap at its own size. A null bitmap, or one whose size cannot be read, draws
// nothing, which is how characters with no bitmap are skipped.
void blit_bitmap(HDC dst, HBITMAP bmp, int x, int y) {
    SIZE size;
    if (!bmp || !GetBitmapSize(bmp, &size)) return;
    HDC src = CreateCompatibleDC(dst);
    HGDIOBJ previous = SelectObject(src, bmp);
    BitBlt(dst, x, y, size.cx, size.cy, src, 0, 0, SRCCOPY);
    SelectObject(src, previous);
    DeleteDC(src);
}

HBITMAP character_bitmap(const SaverBitmaps& b, char c) {
    if (c >= '0' && c <= '9') return b.digits[c - '0'];
    // Any character other than a digit or '/' gets no bitmap, so its cell is left untouched while
    // the pen still advances.
    return c == '/' ? b.display[kBitmapSlash] : nullptr;
}

void draw_readout(HDC dc, const SaverBitmaps& b, int row, const std::string& text) {
    int x = kReadoutX;
    const size_t n = text.size() < kReadoutChars ? text.size() : kReadoutChars;
    for (size_t i = 0; i < n; ++i, x += kDigitWidth) blit_bitmap(dc, character_bitmap(b, text[i]), x, kReadoutY[row]);
    // A text shorter than five characters gets one blank bitmap at its first unused cell. For "42"
    // that is x = 83 + 2 * 8 = 99. A longer text such as "12/345" is cut to "12/34" with no blank.
    if (n < kReadoutChars) blit_bitmap(dc, b.display[kBitmapBlank], x, kReadoutY[row]);
}

// Negative values show as 0, since there is no bitmap for a minus sign.
std::string number_text(long long n) { return std::to_string(n < 0 ? 0 : n); }

struct Readouts {
    long long orbits_left = 0, par = 0, records = 0, place = 0, players = 0, stars = 0;
};

Readouts current_readouts(const Simulation& sim) {
    Readouts r;
    // Orbits left is the monthly quota minus the user's counter, floored at 0 once the counter
    // passes the quota.
    const long long left = static_cast<long long>(kMonthlyQuota) - g_user.quota_counter;
    r.orbits_left = left < 0 ? 0 : left;
    r.par = sim.launch.weekday_budget;
    uint16_t held = 0;
    int place = 0;
    records_held_by_name(g_standings.table, sim.settings.name, &held, &place);
    r.records = held;
    r.place = place;
    r.players = static_cast<long long>(g_standings.table.entries.size());
    r.stars = sim.constellation.count;
    return r;
}

void draw_readouts(HDC dc, const SaverBitmaps& b, const Simulation& sim) {
    const Readouts r = current_readouts(sim);
    draw_readout(dc, b, 0, number_text(r.orbits_left));
    draw_readout(dc, b, 1, number_text(r.par));
    draw_readout(dc, b, 2, number_text(r.records));
    draw_readout(dc, b, 3, number_text(r.place) + "/" + number_text(r.players));
    draw_readout(dc, b, 4, number_text(r.stars));
}

// One gauge drawn on a DC whose origin is the panel's top-left corner.
void draw_meter_on(HDC dc, const SaverBitmaps& b, POINT origin, int gauge, int32_t level) {
    // The unlit bitmap fills the top (kMeterLevels - level) * 5 rows, and the lit bitmap fills the
    // rest from the same source rows. Each BitBlt is skipped when its part has no rows, so level 0
    // is all unlit and a full level is all lit.
    const int x = origin.x + kMeterX + kMeterSpacing * gauge, top = origin.y + kMeterTop;
    const int unlit_rows = (kMeterLevels - level) * kRowsPerLevel;
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(src, b.display[kBitmapUnlit]);
    if (unlit_rows > 0) BitBlt(dc, x, top, kMeterWidth, unlit_rows, src, 0, 0, SRCCOPY);
    SelectObject(src, b.display[kBitmapLit]);
    if (unlit_rows < kMeterHeight) BitBlt(dc, x, top + unlit_rows, kMeterWidth, kMeterHeight - unlit_rows, src, 0, unlit_rows, SRCCOPY);
    SelectObject(src, previous);
    DeleteDC(src);
}

// Draws back to front, relative to the panel's top-left corner: frame, readouts, meter picture,
// the extended badge only for an extended user, then every meter at its stored level.
void compose_panel(HDC dc, const Boards& boards, const SaverBitmaps& b, const Simulation& sim) {
    blit_bitmap(dc, b.frame, 0, 0);
    draw_readouts(dc, b, sim);
    blit_bitmap(dc, b.display[kBitmapMeters], kMetersAt.x, kMetersAt.y);
    if (g_user.extended) blit_bitmap(dc, b.display[kBitmapExtended], kExtendedAt.x, kExtendedAt.y);
    for (int g = 0; g < kGaugeCount; ++g) draw_meter_on(dc, b, POINT{0, 0}, g, boards.dashboard.level[g]);
}

// The panel has a fixed size and sits at the play area's left. Its bottom is the play area's
// bottom, raised by the standings area's height unless the screen is wide.
RECT panel_rect(const Boards& b, const Scene& sc, const Simulation& sim) {
    const RECT& a = sim.play_area;
    const int32_t bottom = a.bottom - (sc.screen.wide_screen ? 0 : standings_area_height(b, sc, sim));
    return RECT{a.left, bottom - kPanelHeight, a.left + kPanelWidth, bottom};
}

// The panel is composed off screen and copied in one piece. The rest of the
// scene then keeps off all of it; its meters and the record ring draw there
// unclipped.
void show_panel(Boards& b, Scene& sc, const Simulation& sim) {
    Dashboard& d = b.dashboard;
    HDC screen = sc.screen.dc;
    // The rect is recomputed on every show so the panel follows the standings area's height.
    // gauge_mark and draw_meter take their screen positions from this stored rect.
    d.panel = panel_rect(b, sc, sim);
    HDC off = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, kPanelWidth, kPanelHeight);
    HGDIOBJ previous = SelectObject(off, bmp);
    compose_panel(off, b, sc.screen.bitmaps, sim);
    SelectClipRect(screen, nullptr);
    BitBlt(screen, d.panel.left, d.panel.top, kPanelWidth, kPanelHeight, off, 0, 0, SRCCOPY);
    ExcludeClipRect(screen, d.panel.left, d.panel.top, d.panel.right, d.panel.bottom);
    SelectObject(off, previous);
    DeleteObject(bmp);
    DeleteDC(off);
    d.shown = true;
}

// The first call only records how many records the user holds. Later calls raise the banner's
// records-lost flag when that count drops, for example from 4 to 3; gains are not flagged.
void note_lost_records(Boards& b, const Simulation& sim) {
    Dashboard& d = b.dashboard;
    uint16_t held = 0;
    int place = 0;
    records_held_by_name(g_standings.table, sim.settings.name, &held, &place);
    if (d.records_known && held < d.records_held) {
        b.banner.records_lost = true;
        b.banner.pending = true;
    }
    d.records_held = held;
    d.records_known = true;
}

// Returns the screen point at the middle of the gauge's column, level with the top of its lit
// part. For example, gauge 1 gives x = panel left + 151 + 19 + 4.
POINT gauge_mark(const Dashboard& d, int gauge, int32_t level) {
    const RECT& p = d.panel;
    return POINT{p.left + kMeterX + kMeterSpacing * gauge + kMeterWidth / 2,
                 p.top + kMeterTop + (kMeterLevels - level) * kRowsPerLevel};
}

// The ring kind is a character code. Since 'W' is greater than 'P', ring_gauge can compare kinds
// as numbers, and a world-record ring outranks a personal-best one.
int32_t ring_kind_of(int32_t level) {
    if (level >= kWorldRecordLevel) return 'W';
    return level >= kPersonalBestLevel ? 'P' : 0;
}

// A ring on this gauge must go before its column changes under it.
void lift_ring_from(const Dashboard& d, Scene& sc, int gauge) {
    if (d.ring_gauge == gauge && sc.ring.active) stop_ring(sc.ring, sc.screen.dc);
}

// A ring starts only for a kind that outranks the current one, or for the same kind on the same
// gauge, where it is placed again at the new height. A personal best on another gauge while a
// personal-best ring is up changes nothing.
void ring_gauge(Dashboard& d, Scene& sc, int gauge, int32_t level) {
    const int32_t kind = ring_kind_of(level);
    const bool follows = d.ring_gauge == gauge && kind == d.ring_kind;
    if (kind == 0 || (kind <= d.ring_kind && !follows)) return;
    const POINT mark = gauge_mark(d, gauge, level);
    start_ring(sc.ring, sc.screen.dc, mark.x, mark.y, kind, kRingGap);
    d.ring_kind = kind;
    d.ring_gauge = gauge;
}

int32_t grey_level(double ratio) { return static_cast<int32_t>(std::trunc(ratio * 100 / kGreyStep)); }

// Counts whole tenths past the world record, starting from level 11 and capped at kMeterLevels.
// For example, over = 0.25 gives 11 + 25 / 10 = 13 before the cap. Any q not below 100, NaN
// included, gives the full meter.
int32_t red_level(double over) {
    const double q = std::trunc(over * 100);
    if (!(q < 100)) return kMeterLevels;
    const int32_t level = static_cast<int32_t>(q) / 10 + kWorldRecordLevel;
    return level > kMeterLevels ? kMeterLevels : level;
}

// On the green path part lies in [0, 1), so this yields 6 to 10 in steps of 20 percent. For
// example, part 0.45 gives 45 / 20 + 6 = 8.
int32_t green_level(double part) { return static_cast<int32_t>(std::trunc(part * 100)) / 20 + kPersonalBestLevel; }

}  // namespace

int gauge_of_category(int category) {
    // Categories outside the table fall back to gauge kMx.
    return category >= 0 && category < kCategoryCount ? kGaugeOfCategory[category] : kMx;
}

// The band depends on where the value falls against the personal best P and the world record W,
// mirrored when lower is better. With higher better, P = 200 and W = 400: a value of 150 is grey
// with ratio 0.75, giving level 4, and 300 is green with part 0.5, giving level 8. The green
// branch is reached only when P and W differ, so its divisor is never zero.
int32_t meter_level(const CategoryTable& table, uint32_t value, int category) {
    if (category < 0 || category >= kCategoryCount) return 0;
    const double v = value, P = table[category].personal_best, W = table[category].world_record;
    if (category_lower_is_better(category)) {
        if (v > P) return grey_level(P / v);
        if (v <= W) return W > 0 ? red_level((W - v) / W) : kMeterLevels;
        return green_level((P - v) / (P - W));
    }
    if (v < P) return grey_level(v / P);
    // An empty world record: anything at all is above it.
    if (v >= W) return W > 0 ? red_level((v - W) / W) : (v > 0 ? kMeterLevels : 0);
    return green_level((v - P) / (W - P));
}

// Clamps the level to 0..kMeterLevels and draws in screen coordinates offset by the panel rect
// that show_panel stored. A missing DC or an out-of-range gauge draws nothing.
void draw_meter(const Boards& b, Scene& sc, int gauge, int32_t level) {
    HDC screen = sc.screen.dc;
    if (!screen || gauge < 0 || gauge >= kGaugeCount) return;
    level = level < 0 ? 0 : (level > kMeterLevels ? kMeterLevels : level);
    const RECT& p = b.dashboard.panel;
    Unclipped own_drawing(screen);
    draw_meter_on(screen, sc.screen.bitmaps, POINT{p.left, p.top}, gauge, level);
}

// Meters only rise: a level at or below the stored one is ignored until draw_dashboard_panel
// zeroes the levels. The new level is stored even while the panel is hidden, so compose_panel
// shows it on the next show.
void update_record_meter(Boards& b, Scene& sc, const CategoryTable& table, uint32_t value, int category, int gauge) {
    Dashboard& d = b.dashboard;
    if (gauge < 0 || gauge >= kGaugeCount) return;
    const int32_t level = meter_level(table, value, category);
    if (level <= d.level[gauge]) return;
    d.level[gauge] = level;
    if (!d.shown) return;
    lift_ring_from(d, sc, gauge);
    draw_meter(b, sc, gauge, level);
    ring_gauge(d, sc, gauge, level);
}

void refresh_live_scoreboard(Boards& b, Scene& sc, Simulation& sim, const CategoryTable& table) {
    if (!scoreboards_shown(sc, sim) || !b.dashboard.shown) return;
    // As if the orbit ended now, back home when it has a home star.
    const int32_t star = sim.launch.launch_star;
    // A negative launch star means there is no home star, so the offers are collected for
    // kEndReplay instead.
    const int32_t end = star >= 0 ? star : kEndReplay;
    const Offers offers = collect_offers(sim, end);
    for (int32_t i = 0; i < offers.count; ++i) {
        const Offer& o = offers.items[i];
        update_record_meter(b, sc, table, o.value, o.category, gauge_of_category(o.category));
    }
}

// Starts the panel afresh: stops any ring, zeroes every level, sets the ring gauge to -1 and shows
// the panel. Only after that does it check the records held, so a drop since the last call raises
// the banner.
void draw_dashboard_panel(Boards& b, Scene& sc, const Simulation& sim) {
    if (!scoreboards_shown(sc, sim)) return;
    Dashboard& d = b.dashboard;
    if (sc.ring.active) stop_ring(sc.ring, sc.screen.dc);
    for (int32_t& level : d.level) level = 0;
    d.ring_kind = 0;
    d.ring_gauge = -1;
    show_panel(b, sc, sim);
    note_lost_records(b, sim);
}

// Unlike draw_dashboard_panel, this keeps the stored levels and ring fields and does not check for
// lost records.
void refresh_dashboard(Boards& b, Scene& sc, const Simulation& sim) {
    if (!scoreboards_shown(sc, sim)) return;
    if (sc.ring.active) stop_ring(sc.ring, sc.screen.dc);
    show_panel(b, sc, sim);
}
