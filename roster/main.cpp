// rosterkeeper: the organiser's quota tool. With an operation on the command
// line it works without a window; otherwise it shows its dialog.
#include "roster/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace roster;
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl;
    std::string error;
    if (!parse_command_line(args, &cl, &error)) {
        std::fprintf(stderr, "rosterkeeper: %s (try --help)\n", error.c_str());
        return kExitBadArgument;
    }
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
    std::fprintf(stderr, "rosterkeeper: the dialog is not built yet; see --help for the command line\n");
    return kExitBadArgument;
}
