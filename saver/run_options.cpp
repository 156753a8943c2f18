/*
 * Handles the saver's own command-line flags and counts orbits for the report at the end of a
 * headless run. parse_saver_option returns the number of arguments it used: 0 when the flag is not
 * its own, -1 for a bad --orbits count. --fly never returns. note_orbit_ended adds each end code
 * to g_run_summary and asks the host to end once the requested count is reached.
 * report_headless_run prints the totals.
 */
#include "saver/run_options.h"

#include "platform/clock.h"
#include "platform/host.h"
#include "saver/fly.h"
#include "saver/saver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kSaverUsage =
    "  --orbits N         headless: stop after N orbits\n"
    "  --fly LAUNCHFILE [--accuracy N] [--size WxH] [--max-steps N]\n"
    "                     fly the orbit of a 594-byte launch file, print it as JSON\n";

RunOptions g_run_options;
RunSummary g_run_summary;

namespace {

const char* const kStateNames[] = {"flying", "held", "replay shown", "replaying", "starting"};

int parse_orbits(int argc, char** argv, int i) {
    char* end = nullptr;
    long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
    // The count must be the whole next argument and at least 1, so "--orbits 5x" and "--orbits 0"
    // are both refused.
    if (i + 1 >= argc || *end != '\0' || n < 1) {
        std::fprintf(stderr, "zarvi32: --orbits needs a number of orbits (1 or more)\n");
        return -1;
    }
    g_run_options.orbits_to_run = n;
    return 2;
}

}  // namespace

void reset_run_summary() { g_run_summary = RunSummary(); }

void note_orbit_ended(int32_t end_code) {
    RunSummary& r = g_run_summary;
    r.orbits += 1;
    // An end code of -2 counts as an escape and -1 as a replay. Any other value is a crash, and a
    // crash into the launch star also counts as a home crash.
    if (end_code == -2) r.escapes += 1;
    else if (end_code == -1) r.replays += 1;
    else r.crashes += 1;
    if (end_code >= 0 && end_code == g_saver.launch_star) r.home_crashes += 1;
    if (g_run_options.orbits_to_run > 0 && r.orbits >= g_run_options.orbits_to_run) host_request_end();
}

int parse_saver_option(int argc, char** argv, int i) {
    if (is_flag(argv[i], "orbits")) return parse_orbits(argc, argv, i);
    if (is_flag(argv[i], "fly")) {
        int status = run_fly_command(argc - i - 1, argv + i + 1);
        std::fflush(stdout);
        std::exit(status);
    }
    return 0;
}

void report_headless_run(HWND) {
    int state = static_cast<int>(g_saver.saver_state);
    const RunSummary& r = g_run_summary;
    std::printf("zarvi32: ran %.1f virtual seconds, saver %s\n", GetTickCount() / 1000.0,
                state >= 0 && state <= 4 ? kStateNames[state] : "?");
    std::printf("zarvi32: flew %ld orbits: %ld crashed into a star (%ld home), %ld escaped\n", r.orbits, r.crashes,
                r.home_crashes, r.escapes);
}
