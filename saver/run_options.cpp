#include "saver/run_options.h"

#include "platform/clock.h"
#include "saver/saver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char* const kSaverUsage = "  --orbits N         headless: stop after N orbits\n";

RunOptions g_run_options;

namespace {

const char* const kStateNames[] = {"flying", "held", "replay shown", "replaying", "starting"};

bool is_option(const char* arg, const char* name) {
    while (*arg == '-') ++arg;
    return std::strcmp(arg, name) == 0;
}

}  // namespace

int parse_saver_option(int argc, char** argv, int i) {
    if (!is_option(argv[i], "orbits") || argv[i][0] != '-') return 0;
    char* end = nullptr;
    long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
    if (i + 1 >= argc || *end != '\0' || n < 1) {
        std::fprintf(stderr, "zarvi32: --orbits needs a number of orbits (1 or more)\n");
        return -1;
    }
    g_run_options.orbits_to_run = n;
    return 2;
}

void report_headless_run(HWND) {
    int state = static_cast<int>(g_saver.saver_state);
    std::printf("zarvi32: ran %.1f virtual seconds, saver %s\n", GetTickCount() / 1000.0,
                state >= 0 && state <= 4 ? kStateNames[state] : "?");
}
