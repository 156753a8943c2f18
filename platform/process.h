// Starting another program, and the process's own priority.
#pragma once

#include <string>

// Starts a program from a command line ("zarvi32 /s"). The first word is
// looked up next to our own executable first, then on PATH. Returns false
// (with a reason in *error) when it could not be started. Never waits.
bool start_program(const std::string& command_line, std::string* error = nullptr);

// Lowest scheduling priority (nice 19) for a background saver.
enum : unsigned { IDLE_PRIORITY_CLASS = 0x40, NORMAL_PRIORITY_CLASS = 0x20 };
bool SetPriorityClass(unsigned priority_class);

// Opens a file or a web address with the desktop's handler (xdg-open).
bool open_with_desktop(const std::string& target);
