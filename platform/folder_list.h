// Folders as the choosers show them: the subfolders and the matching files
// of a folder, and the paths users type.
#pragma once

#include <string>
#include <vector>

struct FolderEntry {
    std::string name;
    bool is_folder = false;
};

struct FolderListing {
    bool ok = false;
    std::string error;  // a sentence for the user when !ok
    std::vector<FolderEntry> entries;  // folders first, then files, each in name order
};

// Lists a folder. Hidden entries (a leading '.') are left out. Files are
// listed only when with_files is set, and then only those matching the ';'
// list of patterns. Entries that cannot be looked at are skipped.
FolderListing list_folder(const std::string& path, bool with_files, const std::string& patterns);

// Longest path the choosers accept.
constexpr size_t kChooserMaxPath = 4095;

// A typed path made absolute against base (a folder): "~" is the home
// folder, "." and ".." steps are resolved, repeated and trailing '/' go.
std::string chooser_resolve_path(const std::string& typed, const std::string& base);
// The folder holding path ("/" for "/" itself).
std::string chooser_parent_folder(const std::string& path);
// The nearest existing folder at or above path (the home folder, else "/",
// when there is none).
std::string chooser_existing_folder(const std::string& path);
// Why a folder cannot be shown, as a sentence; empty when it can.
std::string chooser_folder_problem(const std::string& path);
