// The folder chooser and the file-open chooser: modal dialogs of our own
// with the folder's list, a path field, "Up" one level, OK and Cancel.
// Keyboard alone works: arrows move in the list (the path field follows),
// Enter on a folder in the list opens it, Enter elsewhere chooses, Esc
// cancels, Alt+U goes up. A folder that cannot be read, has vanished or
// whose path is too long is told in a message box; the chooser stays.
#pragma once

#include "platform/file_patterns.h"
#include "platform/window.h"

#include <string>
#include <vector>

// Shows the folders under start_folder (or the nearest folder above it that
// exists) in a dialog with the given caption. On OK stores the chosen folder
// (an absolute path without a trailing '/') in *chosen and returns true;
// on Cancel returns false and leaves *chosen alone.
bool ChooseFolder(HWND owner, const std::string& caption, const std::string& start_folder, std::string* chosen);

struct OpenFileRequest {
    std::string title;         // the dialog's caption ("Open" when empty)
    std::string start_folder;
    std::vector<FileFilter> filters;  // none: every file
    int filter_index = 1;      // 1-based; on OK, the filter in use
    bool must_exist = true;    // the chosen file must exist
    std::string path;          // on OK: the chosen file
};

// Shows the folders and matching files of the request's start folder. On OK
// fills request->path (and filter_index) and returns true; on Cancel
// returns false and changes nothing.
bool ChooseFileToOpen(HWND owner, OpenFileRequest* request);

// Control ids of the choosers, for tests that drive them.
enum : UINT {
    CHOOSER_PATH = 100,   // edit: the folder shown, or the entry chosen
    CHOOSER_UP = 101,     // button
    CHOOSER_LIST = 102,   // list box: "name/" for folders, then files
    CHOOSER_TYPES = 103,  // list box of filters (file-open only)
};
