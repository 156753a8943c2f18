// The tool without a window, for scripts and remote shells: the dialog's
// own operations, messages and file access, one per run.
#pragma once

#include "roster/quota.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace roster {

constexpr const char* kVersion = "3.17";

enum ExitStatus : int { kExitDone = 0, kExitFailed = 1, kExitBadArgument = 2 };

enum class Action { Dialog, Help, Version, List, Change };

struct CommandLine {
    Action action = Action::Dialog;
    Change change = Change::Set;
    std::string name;
    uint64_t amount = 0;
    std::string file;  // empty: this month's file in the configured data directory
    bool json = false;
    bool headless = false;   // the dialog without a display
    std::string screenshot;  // with headless: a PNG of the dialog
};

// Fills cl from the arguments (without the program name). On a bad argument
// returns false with a one-line reason.
bool parse_command_line(const std::vector<std::string>& args, CommandLine* cl,
                        std::string* error);

// Runs a List or Change request; returns the exit status.
int run_command_line(const CommandLine& cl, FILE* out, FILE* err);

void print_usage(FILE* out);

}  // namespace roster
