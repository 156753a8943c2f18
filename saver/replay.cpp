/*
 * Replays a stored record orbit. load_replay_constellation reads the record named by
 * replay_record_path, restores its stars and launch into g_constellation and g_launch, and
 * set_up_zoom fits the recorded bounding box into the play area through fit_replay_zoom. During
 * the flight, plot_replay_pixel draws each path pixel, while draw_replay_progress and
 * draw_replay_label draw in the plain mapping and PlainMapping brings the zoom back afterwards.
 * paint_instant_replay instead paints the stored pixel file at once, and write_replay_pixel_file
 * writes that file from the metafile recording of a flown path. g_replay holds the loaded record,
 * the zoom factor and the bar and label state that these calls share; prepare_replay clears it
 * before a load.
 */
#include "saver/replay.h"

#include "platform/gdi.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/record_writer.h"
#include "records/shared_access.h"
#include "saver/board_draw.h"
#include "saver/comet.h"
#include "saver/constellation.h"
#include "saver/last_launch.h"
#include "saver/marker.h"
#include "saver/orbit.h"
#include "saver/overlays.h"
#include "saver/path_style.h"
#include "saver/saver.h"
#include "saver/scene.h"
#include "saver/scoreboard.h"
#include "saver/settings.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

ReplayState g_replay;

namespace {

// fit_replay_zoom takes this margin off the room and adds half of it to each offset.
constexpr int32_t kFitMargin = 40;  // the fitted path keeps 20 units on each side
// The progress frame's box in plain client pixels. The fill runs from x 721 to at most 720 + 70 +
// 1 = 791, inside the frame, which matches ReplayState::progress_end's start of 721.
constexpr int32_t kProgressLeft = 720, kProgressTop = 25, kProgressRight = 792, kProgressBottom = 35;
constexpr int32_t kProgressFillTop = 26, kProgressFillBottom = 34;  // rows 26..33
constexpr int32_t kProgressWidth = 70;
constexpr int32_t kLabelFromRight = 80;
// Each pixel file entry has 8 bytes: a little-endian 32-bit colour at offset 0, then y as a signed
// 16-bit value at offset 4, then x at offset 6.
constexpr size_t kPixelEntrySize = 8;
// An entry whose top byte equals kPaletteMark holds a level in its low byte instead of a colour.
// kPaletteShift is added to that level modulo 256.
constexpr uint32_t kPaletteMark = 0x01;
constexpr int32_t kPaletteShift = 64;

HDC screen() { return g_saver.screen_dc; }
// A replay_scale of 1 asks for the zoomed fit; any other value replays at real size.
bool zoom_requested() { return g_settings.replay_scale == 1; }

// The displays stand in the plain mapping; the replayed path in the zoomed one.
class PlainMapping {
public:
    // The constructor selects the plain viewport. The destructor puts the replay zoom back only
    // while the saver is still Replaying, so a display drawn after the replay has ended leaves the
    // plain mapping in place.
    PlainMapping() { reset_viewport(); }
    ~PlainMapping() {
        if (g_saver.saver_state == Replaying) apply_replay_zoom();
    }
    PlainMapping(const PlainMapping&) = delete;
    PlainMapping& operator=(const PlainMapping&) = delete;
};

// Draws at the play area's top-left corner in the big font, and draws nothing when there is no
// screen DC.
void draw_note(const char* text, COLORREF colour) {
    if (!screen()) return;
    ScopedSelect font(screen(), g_saver.big_font);
    const RECT& a = g_saver.play_area;
    draw_text(screen(), a.left, a.top, text, colour, kBlackText);
}

// Outlines of the play area and of the flight limit, so the zoomed picture
// shows where the screen ends.
void draw_zoom_outlines() {
    const RECT& a = g_saver.play_area;
    // Both outlines are drawn in the zoomed mapping: one unit outside the play area, and
    // kFlightMargin outside it. Then the plain viewport comes back.
    apply_replay_zoom();
    {
        ScopedSelect pen(screen(), g_saver.grey_dotted_pen);
        ScopedSelect brush(screen(), GetStockObject(NULL_BRUSH));
        Rectangle(screen(), a.left - 1, a.top - 1, a.right + 1, a.bottom + 1);
        Rectangle(screen(), a.left - kFlightMargin, a.top - kFlightMargin, a.right + kFlightMargin,
                  a.bottom + kFlightMargin);
    }
    reset_viewport();
}

// False (with the note on screen) when no scale is stored.
bool set_up_zoom() {
    // The zoom is cleared and the factor set to 1 before anything else, so a real-size or failed
    // replay keeps no zoom from an earlier record. An all-zero bounding box counts as having no
    // scale.
    ReplayState& r = g_replay;
    g_scene.zoom = ReplayZoom();
    r.zoom_factor = 1.0;
    if (!zoom_requested()) return true;
    const LaunchBlock& b = r.record.launch;
    if (b.min_x == 0 && b.max_x == 0 && b.min_y == 0 && b.max_y == 0) {
        draw_note("No scale information for this orbit!", kRedText);
        return false;
    }
    const SIZE whole{rect_width(g_saver.client), rect_height(g_saver.client)};
    const ReplayFit fit = fit_replay_zoom(g_saver.play_area, whole, b.min_x, b.max_x, b.min_y, b.max_y);
    r.zoom_factor = fit.factor;
    ReplayZoom& z = g_scene.zoom;
    z.extent = fit.extent;
    z.offset = fit.offset;
    // The zoom is active only when the fit changed the extent or the offset. A path already inside
    // the play area keeps the whole client extent and a zero offset, so no outlines are drawn.
    z.active = (fit.extent.cx != whole.cx || fit.extent.cy != whole.cy || fit.offset.x != 0 || fit.offset.y != 0);
    if (z.active && screen()) draw_zoom_outlines();
    return true;
}

void draw_star_count() {
    const RECT& a = g_saver.play_area;
    char text[32];
    std::snprintf(text, sizeof text, "%d Stars", g_constellation.count);
    ScopedSelect font(screen(), g_saver.big_font);
    TEXTMETRIC tm;
    // When the metrics cannot be read, 18 is used, the big font's requested height, to put the
    // count on the play area's bottom line.
    const int32_t height = GetTextMetrics(screen(), &tm) ? tm.tmHeight : 18;
    draw_text(screen(), a.left, a.bottom - height, text, kCyanText, kBlackText);
}

// The circle the most circular orbit is measured against.
void draw_reference_circle() {
    const LaunchBlock& b = g_replay.record.launch;
    const int32_t w = b.max_x - b.min_x, h = b.max_y - b.min_y;
    // The centre is the box's middle, and the radius is the average of half the width and half the
    // height. For example, a 200 by 100 box gives (200 + 100) / 4 = 75.
    const int32_t cx = b.min_x + w / 2, cy = b.min_y + h / 2, radius = (w + h) / 4;
    apply_replay_zoom();
    {
        ScopedSelect pen(screen(), g_saver.grey_dotted_pen);
        ScopedSelect brush(screen(), GetStockObject(NULL_BRUSH));
        Ellipse(screen(), cx - radius, cy - radius, cx + radius, cy + radius);
    }
    reset_viewport();
}

std::string replay_pixel_file_name() { return pixel_file_name(replay_record_path(), g_settings.replay_number); }

// Returns false when the file cannot be opened, reports a negative size, or the buffer cannot be
// allocated. An empty file gives true with no bytes. A read that returns nothing ends the loop and
// keeps what has arrived so far.
bool read_whole_file(const std::string& name, std::vector<uint8_t>* bytes) {
    SharedFile file = shared_open(name, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting);
    if (!file) return false;
    const int64_t size = file.size();
    if (size <= 0) return size == 0;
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

// Little-endian: the bytes 0x10, 0x20, 0x30, 0x40 give 0x40302010.
uint32_t get_u32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The low byte comes first and the result is read as signed, so 0xFF, 0xFF gives -1.
int16_t get_i16(const uint8_t* p) { return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8)); }

// The EnumEnhMetaFile callback. It appends each record to the vector passed as context, and
// returning true keeps the enumeration going.
bool collect_record(const MetaRecord& record, void* context) {
    static_cast<std::vector<MetaRecord>*>(context)->push_back(record);
    return true;
}

}  // namespace

void reset_replay_state() { g_replay = ReplayState(); }

// Keeps factor 1 and the whole extent when the box lies inside the play area. Otherwise the factor
// is the larger of width and height over the room left after the margin, and never less than 1.
// Example: area right 800 and bottom 600, box 0..1520 by 0..560. The room is 760 by 560 and the
// factor is max(2, 1) = 2. Then offset.x = ((760 - 760) / 2 + 20) / 2 = 10, offset.y = ((560 -
// 280) / 2 + 20) / 2 = 80, and the extent is halved.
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
    fit.offset.x = static_cast<int32_t>(((room_w - w / factor) / 2 - left + kFitMargin / 2) / factor);
    fit.offset.y = static_cast<int32_t>(((room_h - h / factor) / 2 - top + kFitMargin / 2) / factor);
    fit.extent.cx = static_cast<int32_t>(whole.cx / factor);
    fit.extent.cy = static_cast<int32_t>(whole.cy / factor);
    return fit;
}

void prepare_replay() {
    reset_replay_state();
    g_scene.zoom = ReplayZoom();
}

std::string replay_record_path() {
    const Settings& s = g_settings;
    // An explicit replay file is used when given. Otherwise the path is formed from the replay
    // kind and the user's initials.
    return s.replay_file.empty() ? form_path(s.replay_kind, s.initials) : s.replay_file;
}

// On either failure g_replay.loaded ends false and a red note is shown. set_up_zoom draws its own
// note.
bool load_replay_constellation() {
    ReplayState& r = g_replay;
    r.loaded = load_replay_record(replay_record_path(), g_settings.replay_number, &r.record);
    if (!r.loaded) {
        draw_note("No orbit to replay!", kRedText);
        return false;
    }
    const LaunchBlock& b = r.record.launch;
    restore_constellation(b);
    // Garbage may claim more stars than a launch block holds.
    if (g_constellation.count > kStarsInLaunchBlock) g_constellation.count = kStarsInLaunchBlock;
    g_launch.block = b;
    g_launch.comet_block = r.record.comet;
    // A comet launch star index beyond the restored stars falls back to star 0.
    if (r.record.comet.launch_star >= g_constellation.count) g_launch.comet_block.launch_star = 0;
    g_launch.stored_colour = b.comet_colour;
    if (!set_up_zoom()) {
        r.loaded = false;
        return false;
    }
    return true;
}

void draw_replay_scene() {
    if (!screen() || !g_replay.loaded) return;
    draw_headline(g_settings.replay_kind, g_replay.record.caption1, g_replay.record.caption2);
    draw_star_count();
    // The reference circle is drawn only when replaying the most circular orbit.
    if (g_settings.replay_number == kMostCircularOrbit) draw_reference_circle();
    apply_replay_zoom();  // the path is flown in the zoomed mapping
}

uint32_t replay_recorded_pixels() {
    // step_counter is a double. Zero, negative or NaN gives 0, and values at or above the 32-bit
    // limit are clamped to 0xFFFFFFFF.
    const double n = g_replay.record.launch.step_counter;
    if (!(n > 0)) return 0;
    return n >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(n);
}

uint32_t flight_pixel_count() { return g_comet.pixel_count; }

// The white frame is drawn only once. After that, the red fill only grows from progress_end to the
// new end, so the bar never shrinks. Example: 35 of 70 recorded pixels gives share 0.5 and end =
// 720 + 35 + 1 = 756, which fills columns 721..755.
void draw_replay_progress(uint32_t recorded_pixels, uint32_t pixels_so_far) {
    ReplayState& r = g_replay;
    if (!screen()) return;
    PlainMapping plain;
    if (!r.progress_frame_drawn) {
        ScopedSelect pen(screen(), GetStockObject(WHITE_PEN));
        ScopedSelect brush(screen(), GetStockObject(NULL_BRUSH));
        Rectangle(screen(), kProgressLeft, kProgressTop, kProgressRight, kProgressBottom);
        r.progress_frame_drawn = true;
    }
    if (recorded_pixels == 0) return;  // nothing to measure against
    double share = static_cast<double>(pixels_so_far) / recorded_pixels;
    if (share > 1.0) share = 1.0;  // the bar stays inside its frame
    const int32_t end = kProgressLeft + static_cast<int32_t>(share * kProgressWidth) + 1;
    if (end <= r.progress_end) return;
    const RECT fill{r.progress_end, kProgressFillTop, end, kProgressFillBottom};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(screen(), &fill, red);
    DeleteObject(red);
    r.progress_end = end;
}

// Each blinking call flips label_red_next, so successive calls alternate red and black. A steady
// call draws red and leaves the blink phase as it was.
void draw_replay_label(bool steady) {
    ReplayState& r = g_replay;
    if (!screen()) return;
    const bool red = steady || r.label_red_next;
    if (!steady) r.label_red_next = !r.label_red_next;
    PlainMapping plain;
    ScopedSelect font(screen(), g_saver.big_font);
    const RECT& a = g_saver.play_area;
    draw_text(screen(), a.right - kLabelFromRight, a.top, "REPLAY", red ? kRedText : kBlackText, kBlackText);
}

// Example: stored 0x01000010 with a pure green comet gives level (0x10 + 64) % 256 = 80 in the
// green channel only, RGB(0, 80, 0). A value without the mark is used as the colour as it stands.
COLORREF pixel_entry_colour(uint32_t stored, COLORREF comet) {
    if ((stored >> 24) != kPaletteMark) return stored;
    const uint32_t level = ((stored & 0xFF) + kPaletteShift) % 256;
    const uint32_t red = GetRValue(comet) ? level : 0;
    const uint32_t green = GetGValue(comet) ? level : 0;
    const uint32_t blue = GetBValue(comet) ? level : 0;
    return RGB(red, green, blue);
}

uint32_t play_pixel_file(HDC hdc, const std::string& file_name, COLORREF comet_colour) {
    if (!hdc) return 0;
    {
        // The probe opens the file only to see that it exists, so a missing file returns 0 with no
        // "Loading..." notice. The notice is drawn before the read and erased after it.
        SharedFile probe = shared_open(file_name, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting);
        if (!probe) return 0;
    }
    draw_notice("Loading...", g_saver.big_font, false);
    std::vector<uint8_t> bytes;
    const bool read = read_whole_file(file_name, &bytes);
    draw_notice("Loading...", g_saver.big_font, true);
    if (!read) return 0;
    const size_t entries = bytes.size() / kPixelEntrySize;  // a trailing part entry is ignored
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* e = bytes.data() + i * kPixelEntrySize;
        SetPixel(hdc, get_i16(e + 6), get_i16(e + 4), pixel_entry_colour(get_u32(e), comet_colour));
    }
    return static_cast<uint32_t>(entries);
}

// ---- What the flight and the orbit's end ask of the replay ----

uint32_t paint_instant_replay() {
    // Returns the recorded pixel count, not the number of entries painted. Returns 0 when no
    // record is loaded.
    if (!g_replay.loaded) return 0;
    play_pixel_file(screen(), replay_pixel_file_name(), g_comet.colour);
    return replay_recorded_pixels();
}

// A pixel outside the play area is drawn only when zoomed, or on a wide screen where it is flagged
// outside_area. A pixel that is not highlighted takes its speed colour. When the replay's pixels
// are missing, the speed colour is also recorded into hdcMetaOrbit. The marker follows the path
// only at real size.
void plot_replay_pixel(const PathPixel& pixel) {
    PathPixel p = pixel;
    const bool luckiest = g_settings.replay_number == kLuckiestOrbit;
    const RECT& a = g_saver.play_area;
    const bool inside = p.x >= a.left && p.y >= a.top && p.x < a.right && p.y < a.bottom;
    const COLORREF speed = speed_colour(p.speed);
    // Only the luckiest orbit shows its passes near the stars.
    p.highlighted = luckiest && pixel.highlighted;
    p.colour = p.highlighted ? pixel.colour : speed;
    p.outside_area = false;
    if (zoom_requested() || inside) {
        SetPixel(screen(), p.x, p.y, p.colour);
        draw_replay_path_style(p);
    } else if (g_saver.wide_screen) {
        p.outside_area = true;
        SetPixel(screen(), p.x, p.y, p.colour);
        draw_replay_path_style(p);
    }
    if (g_settings.replay_pixels_missing && g_launch.hdcMetaOrbit) SetPixel(g_launch.hdcMetaOrbit, p.x, p.y, speed);
    if (!zoom_requested()) update_marker(p.x, p.y);
}

void finish_replay_display() {
    // The label is drawn steady red and the bar drawn once more before the zoomed mapping is left.
    draw_replay_label(true);
    draw_replay_progress(replay_recorded_pixels(), flight_pixel_count());
    reset_viewport();  // the displays re-apply the zoom while the state is still Replaying
}

void write_replay_pixel_file(HENHMETAFILE path_recording) {
    // An instant replay flew nothing: its empty recording is no pixel file.
    if (!path_recording || g_settings.instant_replay) return;
    std::vector<MetaRecord> recording;
    // Collects every metafile record in order and writes them under the same name that
    // paint_instant_replay reads.
    EnumEnhMetaFile(path_recording, collect_record, &recording);
    write_pixel_file(recording, replay_pixel_file_name());  // one that cannot be created is skipped
}
