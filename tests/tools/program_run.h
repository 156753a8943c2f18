// Running our programs from a test the way scripts run them: arguments,
// extra environment, stdout and stderr captured, a time limit.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;     // exit status; -1 when it died of a signal
    int signal = 0;      // the signal it died of
    bool timed_out = false;
    std::string out, err;
};

// exe is a path under the build directory ("tools/zarvictl"). env holds
// "NAME=value" entries added to the test's own environment.
ProgramRun run_program(const std::string& exe, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& scratch,
                       int timeout_seconds = 20);

// Starts a program without waiting; finish_program() collects it.
struct StartedProgram {
    int pid = -1;
    std::string out_path, err_path;
};
StartedProgram start_program(const std::string& exe, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, const std::string& scratch,
                             const std::string& tag);
ProgramRun finish_program(const StartedProgram& started, int timeout_seconds = 30);
