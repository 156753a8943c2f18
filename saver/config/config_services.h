// What the configuration dialogs need from outside themselves: starting the
// saver for a trail preview, the help book, the folder chooser. Tests put
// their own in, so that nothing is started or shown.
#pragma once

#include "platform/sharedfile.h"
#include "platform/window.h"

#include <functional>
#include <string>

struct ConfigServices {
    // Starts a command line ("\"/path/zarvi32\" /s"); false with a reason.
    std::function<bool(const std::string& command_line, std::string* error)> start_program;
    // Opens the help book at a context; false with a reason.
    std::function<bool(unsigned context, std::string* error)> open_help;
    // Shows the folder chooser "Choose a Data Directory" starting at *path;
    // on a choice stores it in *path and returns true.
    std::function<bool(HWND owner, std::string* path)> choose_folder;
    // Where file locks on a folder are seen (a mount may keep them local).
    std::function<LockReachReport(const std::string& folder)> lock_reach;
    // This program's own file, started with "/s" by the trail preview.
    std::string program_path;
    // Shown as "Version %s".
    std::string product_version;
};

// The real ones: the process starter, the help book, the folder chooser.
ConfigServices default_config_services();

// Quotes a path for a command line when it holds blanks.
std::string quoted_for_command_line(const std::string& path);
