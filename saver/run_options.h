// The saver's own command-line options and the report of a headless run.
#pragma once

#include "platform/types.h"

extern const char* const kSaverUsage;

struct RunOptions {
    long orbits_to_run = 0;  // 0: no limit
};
extern RunOptions g_run_options;

int parse_saver_option(int argc, char** argv, int i);
void report_headless_run(HWND hwnd);
