/*
 * Edits the user's xscreensaver settings file for the saver's install and uninstall options:
 * run_xscreensaver_setup finds the file, then install or uninstall calls the programs-list editor
 * and turns its result into one message. Errors go to stderr with exit status 1. Every other
 * outcome, including nothing changed, prints to stdout and returns 0.
 */
#include "saver/app/xscreensaver_setup.h"

#include "platform/xscreensaver_programs.h"

#include <cstdio>
#include <string>

namespace {

// xscreensaver puts its hack directory on PATH, and make install links the
// saver into bin, so the bare name runs it.
const char* const kProgram = "zarvi32";
// The whole line written into the programs list; kProgram is the name the editor is given beside
// it to find or remove the saver's entry.
const char* const kEntry = "\"Zarvi\"  zarvi32 --root";

int install(const std::string& path) {
    ProgramsEditResult result;
    bool created = false;
    std::string error;
    if (!add_program_to_file(path, kEntry, kProgram, &result, &created, &error)) {
        std::fprintf(stderr, "zarvi32: %s\n", error.c_str());
        return 1;
    }
    // An entry already present is left as it is, and a switched-off one is reported rather than
    // switched on.
    if (result.what == ProgramsEdit::AlreadyListed) {
        if (result.disabled) {
            std::printf("zarvi32: Zarvi is in the programs list of %s but switched off; tick it in "
                        "xscreensaver-settings. Nothing changed.\n",
                        path.c_str());
        } else {
            std::printf("zarvi32: Zarvi is already in the programs list of %s; nothing changed.\n", path.c_str());
        }
    } else if (created) {
        std::printf("zarvi32: created %s with Zarvi in its programs list; choose Zarvi in "
                    "xscreensaver-settings.\n",
                    path.c_str());
    } else {
        std::printf("zarvi32: added Zarvi to the end of the programs list in %s; choose Zarvi in "
                    "xscreensaver-settings.\n",
                    path.c_str());
    }
    return 0;
}

int uninstall(const std::string& path) {
    ProgramsEditResult result;
    std::string error;
    if (!remove_program_from_file(path, kProgram, &result, &error)) {
        std::fprintf(stderr, "zarvi32: %s\n", error.c_str());
        return 1;
    }
    if (result.what == ProgramsEdit::Removed) {
        std::printf("zarvi32: removed Zarvi from the programs list in %s.\n", path.c_str());
    } else {
        std::printf("zarvi32: Zarvi is not in the programs list of %s; nothing changed.\n", path.c_str());
    }
    return 0;
}

}  // namespace

int run_xscreensaver_setup(bool add) {
    std::string path = xscreensaver_settings_path();
    // An empty path means the settings file cannot be located, so nothing is touched.
    if (path.empty()) {
        std::fprintf(stderr, "zarvi32: HOME is not set, so there is no ~/.xscreensaver to change\n");
        return 1;
    }
    return add ? install(path) : uninstall(path);
}
