// `zarvi32 --fly LAUNCHFILE`: flies the orbit of a last-launch-format file
// without a display, as a tournament orbit, and prints what it measured as
// one line of JSON. Scripts use it to check a stored start, tests to pin the
// flight's arithmetic.
#pragma once

#include "saver/sim/last_launch.h"
#include "saver/sim/measures.h"

#include <cstdint>
#include <string>

constexpr int kFlyExitBadInput = 2;
constexpr int kFlyExitUnfinished = 3;

struct FlyOptions {
    std::string launch_file;
    int32_t accuracy = 8;
    int32_t width = 800, height = 600;
    long long max_steps = 50000000;
};

// The arguments after "--fly". False with a one-line reason in *error.
bool parse_fly_arguments(int argc, char** argv, FlyOptions* options, std::string* error);

struct FlyResult {
    bool finished = false;
    int32_t end_code = 0;  // a star index, or -2 for an escape
    uint32_t pixels = 0;
    double path_length = 0, flight_time = 0, lonely_sum = 0;
    int32_t near_passes = 0;
    int16_t min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    int32_t no_cross = 0, visible = 0, home = 0, natural = 0;
    uint32_t peak_loopiness = 0;
    Offers offers;
};

// Flies a launch from sub-step 0 of a tick until it ends or the step limit
// comes first, in a simulation of its own.
FlyResult fly_launch(const LastLaunch& launch, const FlyOptions& options);
std::string fly_result_json(const FlyResult& result);

// "-name" or "--name" (the saver's own options take either spelling).
bool is_flag(const char* arg, const char* name);

// The whole command: exit 0, 2 for a bad argument or launch file (one line
// on stderr), 3 when the step limit came first.
int run_fly_command(int argc, char** argv);
