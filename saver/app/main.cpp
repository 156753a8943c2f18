// zarvi32: the screen saver.
#include "platform/host.h"
#include "platform/sdl/sdl_backend.h"
#include "saver/app/run_options.h"
#include "saver/app/saver.h"
#include "saver/app/sounds.h"
#include "saver/config/configure.h"
#include "saver/config/settings.h"
#include "saver/scene/screen.h"

#include <memory>

namespace {

// "/c [XID]": the settings dialog in a window of its own.
int configure(const HostCommand& command, void* saver_data) {
    const Saver* saver = static_cast<const Saver*>(saver_data);
    ConfigureShots shots;
    shots.settings_png = command.screenshot;
    if (saver) shots.trail_png = saver->options.trail_screenshot;
    return configure_saver(command, shots);
}

}  // namespace

int main(int argc, char** argv) {
    register_saver_bitmaps();
    register_saver_sounds();
    // The run the saver's window procedure runs; large, so not on the stack.
    std::unique_ptr<Saver> saver(new Saver);
    saver->options = saver_options_from(argc, argv);
    SaverProgram program;
    program.name = "zarvi32";
    program.title = "Zarvi";
    program.version = "3.17";
    program.saver_proc = ScreenSaverProc;
    program.saver_data = saver.get();
    program.configure = configure;
    program.parse_option = parse_saver_option;
    program.extra_usage = kSaverUsage;
    program.make_display_backend = make_sdl_backend;
    program.after_headless_run = report_headless_run;
    // Large screens: the picture is enlarged while the screen drawn stays
    // at least 1024 x 768 (the flight keeps its pixel geometry).
    program.stored_display_scale = stored_display_scale;
    program.smallest_width = 1024;
    program.smallest_height = 768;
    return run_screen_saver(argc, argv, program);
}
