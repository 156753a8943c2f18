#include "saver/tournament/replay.h"

#include "platform/gdi.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/record_writer.h"
#include "records/shared_access.h"
#include "saver/boards/board_draw.h"
#include "saver/boards/boards.h"
#include "saver/scene/flight_view.h"
#include "saver/scene/scene.h"
#include "saver/sim/flight.h"
#include "saver/sim/last_launch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

namespace {

constexpr int32_t kFitMargin = 40;  // the fitted path keeps 20 units on each side
constexpr int32_t kProgressLeft = 720, kProgressTop = 25, kProgressRight = 792, kProgressBottom = 35;
constexpr int32_t kProgressFillTop = 26, kProgressFillBottom = 34;  // rows 26..33
constexpr int32_t kProgressWidth = 70;
constexpr int32_t kLabelFromRight = 80;
constexpr size_t kPixelEntrySize = 8;
constexpr uint32_t kPaletteMark = 0x01;
constexpr int32_t kPaletteShift = 64;

bool zoom_requested(const Settings& s) { return s.replay_scale == 1; }

// The displays stand in the plain mapping; the replayed path in the zoomed one.
class PlainMapping {
public:
    PlainMapping(Scene& sc, const Simulation& sim) : scene_(sc), sim_(sim) { reset_viewport(sc, sim); }
    ~PlainMapping() {
        if (sim_.state == Replaying) apply_replay_zoom(scene_);
    }
    PlainMapping(const PlainMapping&) = delete;
    PlainMapping& operator=(const PlainMapping&) = delete;

private:
    Scene& scene_;
    const Simulation& sim_;
};

void draw_note(const Scene& sc, const Simulation& sim, const char* text, COLORREF colour) {
    HDC screen = sc.screen.dc;
    if (!screen) return;
    ScopedSelect font(screen, sc.screen.big_font);
    const RECT& a = sim.play_area;
    draw_text(screen, a.left, a.top, text, colour, kBlackText);
}

// Outlines of the play area and of the flight limit, so the zoomed picture
// shows where the screen ends.
void draw_zoom_outlines(Scene& sc, const Simulation& sim) {
    HDC screen = sc.screen.dc;
    const RECT& a = sim.play_area;
    apply_replay_zoom(sc);
    {
        ScopedSelect pen(screen, sc.screen.grey_dotted_pen);
        ScopedSelect brush(screen, GetStockObject(NULL_BRUSH));
        Rectangle(screen, a.left - 1, a.top - 1, a.right + 1, a.bottom + 1);
        Rectangle(screen, a.left - kFlightMargin, a.top - kFlightMargin, a.right + kFlightMargin,
                  a.bottom + kFlightMargin);
    }
    reset_viewport(sc, sim);
}

// False (with the note on screen) when no scale is stored.
bool set_up_zoom(ReplayState& r, Scene& sc, const Simulation& sim) {
    sc.zoom = ReplayZoom();
    r.zoom_factor = 1.0;
    if (!zoom_requested(sim.settings)) return true;
    const LaunchBlock& b = r.record.launch;
    if (b.min_x == 0 && b.max_x == 0 && b.min_y == 0 && b.max_y == 0) {
        draw_note(sc, sim, "No scale information for this orbit!", kRedText);
        return false;
    }
    const RECT& client = sc.screen.client;
    const SIZE whole{rect_width(client), rect_height(client)};
    const ReplayFit fit = fit_replay_zoom(sim.play_area, whole, b.min_x, b.max_x, b.min_y, b.max_y);
    r.zoom_factor = fit.factor;
    ReplayZoom& z = sc.zoom;
    z.extent = fit.extent;
    z.offset = fit.offset;
    z.active = (fit.extent.cx != whole.cx || fit.extent.cy != whole.cy || fit.offset.x != 0 || fit.offset.y != 0);
    if (z.active && sc.screen.dc) draw_zoom_outlines(sc, sim);
    return true;
}

void draw_star_count(const Scene& sc, const Simulation& sim) {
    HDC screen = sc.screen.dc;
    const RECT& a = sim.play_area;
    char text[32];
    std::snprintf(text, sizeof text, "%d Stars", sim.constellation.count);
    ScopedSelect font(screen, sc.screen.big_font);
    TEXTMETRIC tm;
    const int32_t height = GetTextMetrics(screen, &tm) ? tm.tmHeight : 18;
    draw_text(screen, a.left, a.bottom - height, text, kCyanText, kBlackText);
}

// The circle the most circular orbit is measured against.
void draw_reference_circle(const ReplayState& r, Scene& sc, const Simulation& sim) {
    HDC screen = sc.screen.dc;
    const LaunchBlock& b = r.record.launch;
    const int32_t w = b.max_x - b.min_x, h = b.max_y - b.min_y;
    const int32_t cx = b.min_x + w / 2, cy = b.min_y + h / 2, radius = (w + h) / 4;
    apply_replay_zoom(sc);
    {
        ScopedSelect pen(screen, sc.screen.grey_dotted_pen);
        ScopedSelect brush(screen, GetStockObject(NULL_BRUSH));
        Ellipse(screen, cx - radius, cy - radius, cx + radius, cy + radius);
    }
    reset_viewport(sc, sim);
}

std::string replay_pixel_file_name(const Settings& s) {
    return pixel_file_name(replay_record_path(s), s.replay_number);
}

bool read_whole_file(const std::string& name, std::vector<uint8_t>* bytes) {
    SharedFile file = shared_open(name, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting);
    if (!file) return false;
    const int64_t size = file.size();
    if (size <= 0) return size == 0;
    // A huge file planted under the name is no picture of an orbit.
    if (size > kMaxPixelFileSize) return false;
    try {
        bytes->resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;  // nothing is painted
    } catch (const std::length_error&) {
        return false;
    }
    size_t got = 0;
    while (got < bytes->size()) {
        long n = file.read(bytes->data() + got, bytes->size() - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    bytes->resize(got);  // a file cut short gives what it holds
    return true;
}

uint32_t get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int16_t get_i16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

bool collect_record(const MetaRecord& record, void* context) {
    static_cast<std::vector<MetaRecord>*>(context)->push_back(record);
    return true;
}

// The isotropic mapping shrinks the extent of the axis with the larger
// scale until both match; the zoom does it beforehand, so that the offsets
// are worked out with the scales the screen will really use.
void keep_isotropic(SIZE* extent, SIZE whole) {
    if (whole.cx <= 0 || whole.cy <= 0 || extent->cx <= 0 || extent->cy <= 0) return;
    const int64_t ex = extent->cx, ey = extent->cy;
    if (ex * whole.cy < ey * whole.cx) extent->cy = static_cast<int32_t>(std::max<int64_t>(1, whole.cy * ex / whole.cx));
    else extent->cx = static_cast<int32_t>(std::max<int64_t>(1, whole.cx * ey / whole.cy));
}

}  // namespace

ReplayFit fit_replay_zoom(const RECT& area, SIZE whole, int32_t left, int32_t right, int32_t top, int32_t bottom) {
    ReplayFit fit;
    fit.extent = whole;
    const bool inside = left >= area.left && top >= area.top && right <= area.right && bottom <= area.bottom;
    if (inside) return fit;
    // A play area no larger than the margin has no room to fit into.
    const double room_w = area.right - kFitMargin > 0 ? area.right - kFitMargin : 1;
    const double room_h = area.bottom - kFitMargin > 0 ? area.bottom - kFitMargin : 1;
    const double w = right - left, h = bottom - top;
    double factor = h / room_h >= w / room_w ? h / room_h : w / room_w;
    if (!(factor >= 1.0)) factor = 1.0;  // a replay is never enlarged
    fit.factor = factor;
    fit.extent.cx = static_cast<int32_t>(whole.cx / factor);
    fit.extent.cy = static_cast<int32_t>(whole.cy / factor);
    keep_isotropic(&fit.extent, whole);
    // The offset moves the viewport origin, in screen pixels: the box's
    // corner lands at scale x corner, so it is shifted to the margin plus
    // half the room the box leaves. Dividing the margin and the spare room
    // by the factor as well (as the old formula did) put a box limited by
    // its height far left of centre and any zoomed box too high and left.
    const double scale_x = whole.cx > 0 ? static_cast<double>(fit.extent.cx) / whole.cx : 1 / factor;
    const double scale_y = whole.cy > 0 ? static_cast<double>(fit.extent.cy) / whole.cy : 1 / factor;
    const double margin = kFitMargin / 2;
    fit.offset.x = static_cast<int32_t>(std::lround(margin + (room_w - w * scale_x) / 2 - left * scale_x));
    fit.offset.y = static_cast<int32_t>(std::lround(margin + (room_h - h * scale_y) / 2 - top * scale_y));
    return fit;
}

void prepare_replay(ReplayState& r, Scene& sc) {
    r = ReplayState();
    sc.zoom = ReplayZoom();
}

std::string replay_record_path(const Settings& s) {
    return s.replay_file.empty() ? form_path(s.replay_kind, s.initials) : s.replay_file;
}

bool load_replay_constellation(ReplayState& r, Scene& sc, Simulation& sim) {
    r.loaded = load_replay_record(replay_record_path(sim.settings), sim.settings.replay_number, &r.record);
    if (!r.loaded) {
        draw_note(sc, sim, "No orbit to replay!", kRedText);
        return false;
    }
    const LaunchBlock& b = r.record.launch;
    Constellation& c = sim.constellation;
    LaunchState& l = sim.launch;
    restore_constellation(c, b);
    // Garbage may claim more stars than a launch block holds.
    if (c.count > kStarsInLaunchBlock) c.count = kStarsInLaunchBlock;
    l.block = b;
    l.comet_block = r.record.comet;
    if (r.record.comet.launch_star >= c.count) l.comet_block.launch_star = 0;
    l.stored_colour = b.comet_colour;
    if (!set_up_zoom(r, sc, sim)) {
        r.loaded = false;
        return false;
    }
    return true;
}

void draw_replay_scene(ReplayState& r, Scene& sc, const Simulation& sim) {
    if (!sc.screen.dc || !r.loaded) return;
    draw_headline(sc, sim, sim.settings.replay_kind, r.record.caption1, r.record.caption2);
    draw_star_count(sc, sim);
    if (sim.settings.replay_number == kMostCircularOrbit) draw_reference_circle(r, sc, sim);
    apply_replay_zoom(sc);  // the path is flown in the zoomed mapping
}

uint32_t replay_recorded_pixels(const ReplayState& r) {
    const double n = r.record.launch.step_counter;
    if (!(n > 0)) return 0;
    return n >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

void draw_replay_progress(ReplayState& r, Scene& sc, const Simulation& sim, uint32_t recorded_pixels,
                          uint32_t pixels_so_far) {
    HDC screen = sc.screen.dc;
    if (!screen) return;
    PlainMapping plain(sc, sim);
    if (!r.progress_frame_drawn) {
        ScopedSelect pen(screen, GetStockObject(WHITE_PEN));
        ScopedSelect brush(screen, GetStockObject(NULL_BRUSH));
        Rectangle(screen, kProgressLeft, kProgressTop, kProgressRight, kProgressBottom);
        r.progress_frame_drawn = true;
    }
    if (recorded_pixels == 0) return;  // nothing to measure against
    double share = static_cast<double>(pixels_so_far) / recorded_pixels;
    if (share > 1.0) share = 1.0;  // the bar stays inside its frame
    const int32_t end = kProgressLeft + static_cast<int32_t>(share * kProgressWidth) + 1;
    if (end <= r.progress_end) return;
    const RECT fill{r.progress_end, kProgressFillTop, end, kProgressFillBottom};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(screen, &fill, red);
    DeleteObject(red);
    r.progress_end = end;
}

void draw_replay_label(ReplayState& r, Scene& sc, const Simulation& sim, bool steady) {
    HDC screen = sc.screen.dc;
    if (!screen) return;
    const bool red = steady || r.label_red_next;
    if (!steady) r.label_red_next = !r.label_red_next;
    PlainMapping plain(sc, sim);
    ScopedSelect font(screen, sc.screen.big_font);
    const RECT& a = sim.play_area;
    draw_text(screen, a.right - kLabelFromRight, a.top, "REPLAY", red ? kRedText : kBlackText, kBlackText);
}

COLORREF pixel_entry_colour(uint32_t stored, COLORREF comet) {
    if ((stored >> 24) != kPaletteMark) return stored;
    const uint32_t level = ((stored & 0xFF) + kPaletteShift) % 256;
    const uint32_t red = GetRValue(comet) ? level : 0;
    const uint32_t green = GetGValue(comet) ? level : 0;
    const uint32_t blue = GetBValue(comet) ? level : 0;
    return RGB(red, green, blue);
}

uint32_t play_pixel_file(Scene& sc, const Simulation& sim, HDC hdc, const std::string& file_name,
                         COLORREF comet_colour) {
    if (!hdc) return 0;
    {
        SharedFile probe = shared_open(file_name, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting);
        if (!probe) return 0;
    }
    draw_notice(sc, sim, "Loading...", sc.screen.big_font, false);
    std::vector<uint8_t> bytes;
    const bool read = read_whole_file(file_name, &bytes);
    draw_notice(sc, sim, "Loading...", sc.screen.big_font, true);
    if (!read) return 0;
    const size_t entries = bytes.size() / kPixelEntrySize;  // a trailing part entry is ignored
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* e = bytes.data() + i * kPixelEntrySize;
        SetPixel(hdc, get_i16(e + 6), get_i16(e + 4), pixel_entry_colour(get_u32(e), comet_colour));
    }
    return static_cast<uint32_t>(entries);
}

// ---- What the flight and the orbit's end ask of the replay ----

uint32_t paint_instant_replay(ReplayState& r, Scene& sc, Simulation& sim) {
    if (!r.loaded) return 0;
    play_pixel_file(sc, sim, sc.screen.dc, replay_pixel_file_name(sim.settings), sim.comet.colour);
    return replay_recorded_pixels(r);
}

// The luckiest orbit's replay counts its passes beside the star passed.
void show_near_pass_count(Scene& sc, const Simulation& sim) {
    const Comet& c = sim.comet;
    int32_t px = 0, py = 0;
    if (!truncate_to_pixel(c.x, &px) || !truncate_to_pixel(c.y, &py)) return;
    const StarRecord& star = sim.constellation.stars[c.near_star];
    char text[16];
    int n = std::snprintf(text, sizeof text, "%d", c.near_pass_count);
    HDC screen = sc.screen.dc;
    int previous = SetBkMode(screen, TRANSPARENT);
    TextOut(screen, px + 2 * (px - star.x), py + 2 * (py - star.y), text, n);
    SetBkMode(screen, previous);
}

void draw_replayed_sub_step(Scene& sc, Simulation& sim, const SubStep& step) {
    const Settings& s = sim.settings;
    const bool luckiest_replay = s.replay_kind != 0 && s.replay_number == kLuckiestOrbit;
    if (step.pull.left_near_zone && luckiest_replay && sim.comet.near_star >= 0) show_near_pass_count(sc, sim);
    if (!step.new_pixel) return;
    const Comet& c = sim.comet;
    PathPixel p = path_pixel_of(sim, step);
    p.highlighted = c.near_flag != 0;
    p.colour = p.highlighted ? near_highlight_colour(c) : speed_colour(c, p.speed);
    plot_replay_pixel(sc, sim, p);
}

void plot_replay_pixel(Scene& sc, Simulation& sim, const PathPixel& pixel) {
    const Settings& s = sim.settings;
    HDC screen = sc.screen.dc;
    PathPixel p = pixel;
    const bool luckiest = s.replay_number == kLuckiestOrbit;
    const RECT& a = sim.play_area;
    const bool inside = p.x >= a.left && p.y >= a.top && p.x < a.right && p.y < a.bottom;
    const COLORREF speed = speed_colour(sim.comet, p.speed);
    // Only the luckiest orbit shows its passes near the stars.
    p.highlighted = luckiest && pixel.highlighted;
    p.colour = p.highlighted ? pixel.colour : speed;
    p.outside_area = false;
    if (zoom_requested(s) || inside) {
        SetPixel(screen, p.x, p.y, p.colour);
        draw_replay_path_style(sc, sim, p);
    } else if (sc.screen.wide_screen) {
        p.outside_area = true;
        SetPixel(screen, p.x, p.y, p.colour);
        draw_replay_path_style(sc, sim, p);
    }
    HDC recording = sim.launch.hdcMetaOrbit;
    if (s.replay_pixels_missing && recording) SetPixel(recording, p.x, p.y, speed);
    if (!zoom_requested(s)) update_marker(sc, sim, p.x, p.y);
}

void finish_replay_display(ReplayState& r, Scene& sc, const Simulation& sim) {
    draw_replay_label(r, sc, sim, true);
    draw_replay_progress(r, sc, sim, replay_recorded_pixels(r), sim.comet.pixel_count);
    reset_viewport(sc, sim);  // the displays re-apply the zoom while the state is still Replaying
}

void write_replay_pixel_file(const Settings& s, HENHMETAFILE path_recording) {
    // An instant replay flew nothing: its empty recording is no pixel file.
    if (!path_recording || s.instant_replay) return;
    std::vector<MetaRecord> recording;
    EnumEnhMetaFile(path_recording, collect_record, &recording);
    write_pixel_file(recording, replay_pixel_file_name(s));  // one that cannot be created is skipped
}
