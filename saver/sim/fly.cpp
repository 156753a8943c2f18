/*
 * Runs a stored launch as a command without a window: it parses the arguments, reads the launch
 * file, flies the orbit and prints the orbit's measures as one line of JSON. fly_launch fixes the
 * order. Settings come first, for the step, then the play area. The surfaces that the crossing map
 * and path recording are made against follow, then the orbit and the flight. The recording is
 * closed before the result is taken, and the surfaces are freed last.
 */
#include "saver/sim/fly.h"

#include "platform/gdi.h"
#include "records/log.h"
#include "saver/sim/flight.h"
#include "saver/sim/simulation.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Each side given to --size must lie between 1 and this.
constexpr int32_t kMaxFlySide = 16384;

// The whole text must be one base-10 integer within [low, high]; null or empty text, trailing
// characters ("12a"), overflow or a value out of range give false and leave *out untouched.
bool parse_integer(const char* text, long long low, long long high, long long* out) {
    if (!text || !*text) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = v;
    return true;
}

// Splits at the first 'x': "800x600" gives 800 and 600, "800x" fails on the empty height, and
// "0x10" fails because each side starts at 1.
bool parse_size(const char* text, int32_t* width, int32_t* height) {
    const char* x = text ? std::strchr(text, 'x') : nullptr;
    if (!x) return false;
    std::string w(text, x);
    long long cw = 0, ch = 0;
    if (!parse_integer(w.c_str(), 1, kMaxFlySide, &cw) || !parse_integer(x + 1, 1, kMaxFlySide, &ch)) return false;
    *width = static_cast<int32_t>(cw);
    *height = static_cast<int32_t>(ch);
    return true;
}

// Lets a caller record the message and return false in one statement.
bool fail(std::string* error, const char* why) {
    *error = why;
    return false;
}

// The device of a flight without a window: the play area, for the crossing
// map and the path recording to be made compatible with.
struct FlySurfaces {
    // Sized like the play area by open_surfaces, so it must be made after set_up_play_area.
    Surface reference;
    HDC dc = nullptr;
};

void set_up_play_area(Simulation& sim, const FlyOptions& o) {
    // With preview off, each new pixel is also checked against the crossing map during flight.
    sim.preview = 0;
    sim.play_area = play_area_for(RECT{0, 0, o.width, o.height}, false);
}

void open_surfaces(Simulation& sim, FlySurfaces* f) {
    f->reference = Surface(rect_width(sim.play_area), rect_height(sim.play_area));
    f->dc = CreateSurfaceDC(&f->reference);
    make_crossing_map(sim, f->dc);
    sim.launch.hdcMetaOrbit = CreateEnhMetaFile(f->dc, nullptr);
}

void close_surfaces(Simulation& sim, FlySurfaces* f) {
    free_path_recordings(sim.launch);
    free_crossing_map(sim);
    DeleteDC(f->dc);
    f->dc = nullptr;
}

// A tournament orbit at the given accuracy, without trail or path styles.
void set_up_settings(Simulation& sim, const FlyOptions& o) {
    // The half step squared is the acceleration factor move_comet uses, so it must be derived from
    // the same step.
    Settings s;
    s.tournament_mode = 1;
    s.accuracy = o.accuracy;
    s.step = step_for_accuracy(o.accuracy);
    s.half_step_squared = s.step * s.step / 2;
    s.trail = 0;
    s.only_show_a_trail = 0;
    sim.settings = s;
}

void set_up_orbit(Simulation& sim, const LastLaunch& launch) {
    // Star values are derived right after the restore, so radii, colours and the unnatural flag
    // are ready before load_flight_setup reads them.
    restore_constellation(sim.constellation, launch.block);
    derive_star_values(sim.constellation);
    sim.launch.launch_star = launch.comet.launch_star;
    sim.state = Flying;
    Comet& c = sim.comet;
    reset_orbit_measures(c);
    // With no stored colour (0), the comet takes its launch star's colour.
    colour_comet_from_stored(c, launch.block.comet_colour, star_colour(launch.comet.launch_star));
    place_comet(c, launch.comet);
    // Placed first, so all four extremes start at the launch pixel.
    start_extremes_at_launch_pixel(c);
    c.peak_loopiness = 0;
}

// Whole ticks of sub-steps; the loopiness peak is taken after each.
int32_t fly_until_end(Simulation& sim, long long max_steps) {
    FlightSetup setup;
    load_flight_setup(sim, &setup);
    long long steps = 0;
    // Steps count sub-steps. With max_steps 10000, one full tick of 7000 runs and updates the
    // peak; then 3000 more run and the flight returns kStillFlying with no peak update for the
    // partial tick.
    while (steps < max_steps) {
        for (int32_t k = 0; k < kSubStepsPerTick; ++k) {
            if (steps >= max_steps) return kStillFlying;
            ++steps;
            const SubStep step = fly_sub_step(sim, setup);
            if (step.end != kStillFlying) return step.end;
        }
        update_peak_loopiness(sim.comet);
    }
    return kStillFlying;
}

// An unfinished flight reports end code 0 and collects no offers; home is 1 only when the orbit
// finished on its launch star.
FlyResult result_of_flight(Simulation& sim, int32_t end) {
    const Comet& c = sim.comet;
    FlyResult r;
    r.finished = end != kStillFlying;
    r.end_code = r.finished ? end : 0;
    r.pixels = c.pixel_count;
    r.path_length = c.path_length;
    r.flight_time = c.flight_time;
    r.lonely_sum = c.lonely_sum;
    r.near_passes = c.near_pass_count;
    r.min_x = c.min_x;
    r.max_x = c.max_x;
    r.min_y = c.min_y;
    r.max_y = c.max_y;
    r.no_cross = c.no_cross;
    r.visible = c.visible;
    r.home = r.finished && end == sim.launch.launch_star ? 1 : 0;
    r.natural = sim.constellation.unnatural ? 0 : 1;
    if (r.finished) r.offers = collect_offers(sim, end);
    r.peak_loopiness = c.peak_loopiness;
    return r;
}

void append_format(std::string* out, const char* format, ...) ZARVI_PRINTF(2, 3);
void append_format(std::string* out, const char* format, ...) {
    // vsnprintf cuts anything past 63 characters, so each call formats only one or two short
    // fields.
    char buf[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    *out += buf;
}

}  // namespace

// Flags taking a value consume the following argument. The first argument without a dash is the
// launch file, and a second one is an error. *options is written only when every argument parses.
bool parse_fly_arguments(int argc, char** argv, FlyOptions* options, std::string* error) {
    FlyOptions o;
    for (int i = 0; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        long long n = 0;
        if (is_flag(arg, "accuracy")) {
            // A value such as "-3" fails here, since the range starts at 1.
            if (!parse_integer(value, 1, 10, &n)) return fail(error, "--accuracy needs a number from 1 to 10");
            o.accuracy = static_cast<int32_t>(n);
            ++i;
        } else if (is_flag(arg, "size")) {
            if (!parse_size(value, &o.width, &o.height)) {
                return fail(error, "--size needs WIDTHxHEIGHT, for example 800x600");
            }
            ++i;
        } else if (is_flag(arg, "max-steps")) {
            // The limit 2 to the 62nd keeps the step count well within a long long.
            if (!parse_integer(value, 1, 1LL << 62, &n)) {
                return fail(error, "--max-steps needs a number of sub-steps (1 or more)");
            }
            o.max_steps = n;
            ++i;
        } else if (arg[0] != '-' && o.launch_file.empty()) {
            o.launch_file = arg;
        } else {
            *error = std::string("unknown argument '") + arg + "' for --fly";
            return false;
        }
    }
    if (o.launch_file.empty()) return fail(error, "--fly needs a launch file");
    *options = o;
    return true;
}

FlyResult fly_launch(const LastLaunch& launch, const FlyOptions& options) {
    Simulation sim;
    set_up_settings(sim, options);
    set_up_play_area(sim, options);
    FlySurfaces surfaces;
    open_surfaces(sim, &surfaces);
    set_up_orbit(sim, launch);
    int32_t end = fly_until_end(sim, options.max_steps);
    // The path recording is closed before the result is gathered and before close_surfaces frees
    // the recordings.
    close_path_recording(sim.launch);
    FlyResult result = result_of_flight(sim, end);
    close_surfaces(sim, &surfaces);
    return result;
}

std::string fly_result_json(const FlyResult& r) {
    std::string out = "{\"end\":";
    // An unfinished orbit gives the string "unfinished" in place of an end code.
    if (r.finished) append_format(&out, "%d", r.end_code);
    else out += "\"unfinished\"";
    append_format(&out, ",\"pixels\":%u", r.pixels);
    // %.17g prints enough digits for the double to be read back as exactly the same value.
    append_format(&out, ",\"path_length\":%.17g", r.path_length);
    append_format(&out, ",\"flight_time\":%.17g", r.flight_time);
    append_format(&out, ",\"lonely_sum\":%.17g", r.lonely_sum);
    append_format(&out, ",\"near_passes\":%d", r.near_passes);
    append_format(&out, ",\"min_x\":%d,\"max_x\":%d", r.min_x, r.max_x);
    append_format(&out, ",\"min_y\":%d,\"max_y\":%d", r.min_y, r.max_y);
    append_format(&out, ",\"no_cross\":%d,\"visible\":%d", r.no_cross, r.visible);
    append_format(&out, ",\"home\":%d,\"natural\":%d", r.home, r.natural);
    append_format(&out, ",\"peak_loopiness\":%u,\"offers\":[", r.peak_loopiness);
    for (int32_t i = 0; i < r.offers.count; ++i) {
        // Each offer is written as a pair [category,value], comma-separated.
        append_format(&out, "%s[%d,%u]", i ? "," : "", r.offers.items[i].category, r.offers.items[i].value);
    }
    out += "]}";
    return out;
}

bool is_flag(const char* arg, const char* name) {
    // At least one dash is needed; "-accuracy", "--accuracy" and "---accuracy" all match, while
    // "accuracy" does not.
    if (arg[0] != '-') return false;
    while (*arg == '-') ++arg;
    return std::strcmp(arg, name) == 0;
}

// Exits 0 for a finished orbit, kFlyExitUnfinished when the step limit ran out, and
// kFlyExitBadInput for bad arguments or an unreadable launch file.
int run_fly_command(int argc, char** argv) {
    FlyOptions options;
    std::string error;
    if (!parse_fly_arguments(argc, argv, &options, &error)) {
        std::fprintf(stderr, "zarvi32: %s\n", error.c_str());
        return kFlyExitBadInput;
    }
    LastLaunch launch;
    LaunchFileError problem = read_last_launch(options.launch_file, &launch);
    if (problem != LaunchFileError::None) {
        std::fprintf(stderr, "zarvi32: the launch file %s %s\n", options.launch_file.c_str(),
                     launch_file_error_text(problem));
        return kFlyExitBadInput;
    }
    FlyResult result = fly_launch(launch, options);
    std::printf("%s\n", fly_result_json(result).c_str());
    return result.finished ? 0 : kFlyExitUnfinished;
}
