// zarvihof: the Hall Of Fame viewer.
#include "hof/hof_program.h"
#include "platform/sdl/sdl_backend.h"

#include <cstdio>

// A command line that fails to parse exits with status 2 and the parser's message; otherwise
// run_hof runs with the SDL backend.
int main(int argc, char** argv) {
    HofCommand command;
    std::string error;
    if (!parse_hof_command(argc, argv, &command, &error)) {
        std::fprintf(stderr, "zarvihof: %s\n", error.c_str());
        return 2;
    }
    return run_hof(command, make_sdl_backend);
}
