// The programs list of xscreensaver's per-user settings file (~/.xscreensaver):
// adding and removing one program, keeping every other line as it is.
//
// The list is one X resource, "programs:", whose value runs on over lines
// that end in a backslash; entries are separated by "\n" in the text and read
// "[-] [VISUAL:] [\"Pretty Name\"] command args". A "-" marks an entry that is
// listed but disabled.
#pragma once

#include <string>

enum class ProgramsEdit { Added, AlreadyListed, Removed, NotListed };

struct ProgramsEditResult {
    ProgramsEdit what = ProgramsEdit::NotListed;
    bool disabled = false;  // AlreadyListed: the entry is there but switched off
    std::string text;       // the settings text after the edit
};

// Adds `entry` (for example "\"Name\" prog --root") at the end of the list,
// unless an entry already runs `program`. A text without a programs list gets
// one at its end.
ProgramsEditResult add_xscreensaver_program(const std::string& text, const std::string& entry,
                                            const std::string& program);
// Removes every entry that runs `program`.
ProgramsEditResult remove_xscreensaver_program(const std::string& text, const std::string& program);

// $HOME/.xscreensaver (empty when HOME is not set).
std::string xscreensaver_settings_path();

// Applies an edit to the file at `path`: a missing file reads as empty; the
// file is replaced atomically and only when the text changed, keeping its
// mode; a symbolic link is followed, so the link stays. *created tells that
// the file did not exist before. False with a one-line reason in *error.
bool add_program_to_file(const std::string& path, const std::string& entry, const std::string& program,
                         ProgramsEditResult* result, bool* created, std::string* error);
bool remove_program_from_file(const std::string& path, const std::string& program, ProgramsEditResult* result,
                              std::string* error);
