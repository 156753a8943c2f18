// Paths and the Windows directory.
#pragma once

#include <string>

// The Windows directory: $ZARVI_WINDIR, else ${XDG_DATA_HOME:-~/.local/share}/zarvi,
// created when first needed. On failure returns an empty string and puts a
// one-line reason in *error (when given).
std::string windows_directory(std::string* error = nullptr);

// Joins with '/', not doubling a separator already there.
std::string path_join(const std::string& dir, const std::string& name);
// Removes one trailing separator ('/' or '\').
std::string path_strip_one_separator(const std::string& path);
bool directory_exists(const std::string& path);
bool file_exists(const std::string& path);
// Creates a directory and its parents; true when it exists afterwards.
bool make_directories(const std::string& path);
// The directory holding the running program, and the program's own file.
std::string executable_directory();
std::string executable_path();
// True when files can be made and read in the directory: a trial file is
// made and removed, so read-only mounts and folders that refuse even the
// superuser are told apart from writable ones.
bool directory_is_writable(const std::string& path);
