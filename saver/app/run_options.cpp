/*
 * Handles the saver's own command-line options. parse_saver_option checks each argument and
 * returns how many arguments it takes. It runs --verify, --fly and the xscreensaver setup on the
 * spot and ends the process. saver_options_from reads the values of --orbits and
 * --screenshot-trail into RunOptions before the run. During the run, note_orbit_ended adds each
 * ended orbit to RunSummary, and report_headless_run prints that tally.
 */
#include "saver/app/run_options.h"

#include "platform/clock.h"
#include "platform/host.h"
#include "saver/app/saver.h"
#include "saver/app/xscreensaver_setup.h"
#include "saver/sim/fly.h"
#include "saver/sim/verify.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kSaverUsage =
    "  --orbits N         headless: stop after N orbits\n"
    "  --screenshot-trail FILE\n"
    "                     headless with /c: write the trail dialog as PNG too\n"
    "  --fly LAUNCHFILE [--accuracy N] [--size WxH] [--max-steps N]\n"
    "                     fly the orbit of a 594-byte launch file, print it as JSON\n"
    "  --verify RECORDFILE [--json] [--size WxH]\n"
    "                     fly every record of a record file again from its slot and\n"
    "                     compare its value; exit 1 when any differs\n"
    "  --install-xscreensaver    add Zarvi to the programs list in ~/.xscreensaver\n"
    "  --uninstall-xscreensaver  take it out of that list again\n";

namespace {

// Indexed by the numeric value of the saver state; report_headless_run prints "?" for any value
// outside 0 to 4.
const char* const kStateNames[] = {"flying", "held", "replay shown", "replaying", "starting"};

// The number after "--orbits" at argv[i]; false when there is none.
bool orbits_value(int argc, char** argv, int i, long* n) {
    if (i + 1 >= argc) return false;
    char* end = nullptr;
    *n = std::strtol(argv[i + 1], &end, 10);
    // Accepts only a whole decimal number of 1 or more: "12" passes, while "12x" and "0" fail.
    return *end == '\0' && *n >= 1;
}

int parse_orbits(int argc, char** argv, int i) {
    long n = 0;
    if (!orbits_value(argc, argv, i, &n)) {
        std::fprintf(stderr, "zarvi32: --orbits needs a number of orbits (1 or more)\n");
        return -1;
    }
    // 2 means the flag and its value are both consumed; -1 follows an error message.
    return 2;
}

int parse_trail_screenshot(int argc, int i) {
    if (i + 1 >= argc) {
        std::fprintf(stderr, "zarvi32: --screenshot-trail needs a file name\n");
        return -1;
    }
    return 2;
}

}  // namespace

void note_orbit_ended(Saver& s, int32_t end_code) {
    RunSummary& r = s.summary;
    r.orbits += 1;
    // -2 counts as an escape and -1 as a replay; any other code, a star index, counts as a crash.
    if (end_code == -2) r.escapes += 1;
    else if (end_code == -1) r.replays += 1;
    else r.crashes += 1;
    // A crash into the orbit's own launch star is also counted as a home crash.
    if (end_code >= 0 && end_code == s.sim.launch.launch_star) r.home_crashes += 1;
    // With orbits_to_run at 0 there is no limit; with 3, the end is requested as the third orbit
    // ends.
    if (s.options.orbits_to_run > 0 && r.orbits >= s.options.orbits_to_run) host_request_end();
}

int parse_saver_option(int argc, char** argv, int i) {
    if (is_flag(argv[i], "orbits")) return parse_orbits(argc, argv, i);
    if (is_flag(argv[i], "screenshot-trail")) return parse_trail_screenshot(argc, i);
    if (is_flag(argv[i], "verify")) {
        // The arguments after the flag go to the command, and the process exits with its status,
        // so this call never returns.
        int status = run_verify_command(argc - i - 1, argv + i + 1);
        std::fflush(stdout);
        std::exit(status);
    }
    // One loop checks both flags; add is true for the install.
    for (bool add : {true, false}) {
        if (is_flag(argv[i], add ? "install-xscreensaver" : "uninstall-xscreensaver")) {
            int status = run_xscreensaver_setup(add);
            std::fflush(stdout);
            std::exit(status);
        }
    }
    if (is_flag(argv[i], "fly")) {
        int status = run_fly_command(argc - i - 1, argv + i + 1);
        std::fflush(stdout);
        std::exit(status);
    }
    // 0 means the argument is not one of the saver's options.
    return 0;
}

RunOptions saver_options_from(int argc, char** argv) {
    RunOptions options;
    for (int i = 1; i < argc; ++i) {
        long n = 0;
        // Only a valid value is taken; a bad one leaves 0 here and is reported by parse_orbits.
        if (is_flag(argv[i], "orbits") && orbits_value(argc, argv, i, &n)) options.orbits_to_run = n;
        // ++i steps past the file name so it is not read as an option.
        if (is_flag(argv[i], "screenshot-trail") && i + 1 < argc) options.trail_screenshot = argv[++i];
    }
    return options;
}

void report_headless_run(HWND hwnd) {
    const Saver* s = saver_of(hwnd);
    if (!s) return;
    int state = static_cast<int>(s->sim.state);
    const RunSummary& r = s->summary;
    // Milliseconds shown as seconds: 12345 prints as 12.3.
    std::printf("zarvi32: ran %.1f virtual seconds, saver %s\n", GetTickCount() / 1000.0,
                state >= 0 && state <= 4 ? kStateNames[state] : "?");
    std::printf("zarvi32: flew %ld orbits: %ld crashed into a star (%ld home), %ld escaped\n", r.orbits, r.crashes,
                r.home_crashes, r.escapes);
}
