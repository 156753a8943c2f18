/*
 * Builds the real ConfigServices for the configuration dialogs. Each callable forwards to the
 * platform's process starter, help viewer, folder chooser or lock-reach check, and the program
 * path and version text are filled in once.
 */
#include "saver/config/config_services.h"

#include "platform/choosers.h"
#include "platform/help.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "records/formats.h"
#include "records/help_topics.h"

#include <cstdio>

namespace {

std::string version_text(uint16_t version) {
    char text[16];
    // The version is printed with two digits after the point: 105 gives "1.05" and 123 gives
    // "1.23".
    std::snprintf(text, sizeof text, "%u.%02u", version / 100u, version % 100u);
    return text;
}

// File-system folders only; the chooser starts at the folder in the field.
bool browse_for_data_directory(HWND owner, std::string* destination) {
    std::string chosen;
    // When the chooser is cancelled, *destination is left as it was.
    if (!ChooseFolder(owner, "Choose a Data Directory", *destination, &chosen)) return false;
    *destination = chosen;
    return true;
}

}  // namespace

std::string quoted_for_command_line(const std::string& path) {
    // Only blanks and tabs trigger quoting, so a path such as "C:\Saver Dir\z.scr" comes back
    // wrapped in double quotes and one without them comes back unchanged.
    if (path.find_first_of(" \t") == std::string::npos) return path;
    return "\"" + path + "\"";
}

ConfigServices default_config_services() {
    ConfigServices s;
    s.start_program = [](const std::string& line, std::string* error) { return start_program(line, error); };
    s.open_help = [](unsigned context, std::string* error) { return open_help(kHelpFile, context, error); };
    s.choose_folder = browse_for_data_directory;
    s.lock_reach = shared_folder_lock_reach;
    s.program_path = executable_path();
    s.product_version = version_text(kProgramVersion);
    return s;
}
