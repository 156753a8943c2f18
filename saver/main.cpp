// zarvi32: the screen saver.
#include "platform/host.h"
#include "platform/sdl/sdl_backend.h"
#include "saver/run_options.h"
#include "saver/saver.h"
#include "saver/scene.h"
#include "saver/sounds.h"

#include <cstdio>

namespace {

// Nothing can be configured here, so this reports that on standard error and returns 1.
int configure(HWND) {
    std::fprintf(stderr, "zarvi32: the settings dialog is not available in this build\n");
    return 1;
}

}  // namespace

// The bitmaps and sounds are registered first; the saver's callbacks then go to run_screen_saver,
// whose result becomes the exit status.
int main(int argc, char** argv) {
    register_saver_bitmaps();
    register_saver_sounds();
    SaverProgram program;
    program.name = "zarvi32";
    program.title = "Zarvi";
    program.version = "3.17";
    program.saver_proc = ScreenSaverProc;
    program.configure = configure;
    program.parse_option = parse_saver_option;
    program.extra_usage = kSaverUsage;
    program.make_display_backend = make_sdl_backend;
    program.after_headless_run = report_headless_run;
    return run_screen_saver(argc, argv, program);
}
