// rosterkeeper: the organiser's quota tool. With an operation on the command
// line it works without a window; otherwise it shows its dialog.
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"
#include "roster/command_line.h"
#include "roster/dialog.h"
#include "roster/headless_dialog.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Shows the dialog through the SDL backend. If it cannot be made, the window layer's error is
// printed together with a hint about the command line.
int run_dialog_on_display() {
    set_backend(make_sdl_backend());
    roster::RosterDialogState state;
    if (roster::run_roster_dialog(&state) != 0) {
        std::fprintf(stderr, "rosterkeeper: cannot show the dialog: %s (the command line works without a display; see --help)\n",
                     window_creation_error().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace roster;
    // Drops argv[0], since parse_command_line expects the arguments without the program name.
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!parse_command_line(args, &cl, &error)) {
        std::fprintf(stderr, "rosterkeeper: %s (try --help)\n", error.c_str());
        return kExitBadArgument;
    }
    // Help, Version, List and Change return from here; only Dialog falls through to show the
    // dialog.
    switch (cl.action) {
    case Action::Help:
        print_usage(stdout);
        return kExitDone;
    case Action::Version:
        std::printf("rosterkeeper %s\n", kVersion);
        return kExitDone;
    case Action::List:
    case Action::Change:
        return run_command_line(cl, stdout, stderr);
    case Action::Dialog:
        break;
    }
    // With headless set, the dialog runs without a display and its messages go to stdout.
    if (cl.headless) return run_headless_dialog(cl.screenshot, stdout, stderr);
    return run_dialog_on_display();
}
