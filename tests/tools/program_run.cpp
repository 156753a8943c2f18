/*
 * Runs a built program as a child process with its stdout and stderr sent to files in a scratch
 * directory, then collects its exit status, signal and captured text. start_program forks and
 * execs without waiting and returns the pid and the two output paths. finish_program must then be
 * called with that result to reap the child, enforce the time limit and read the files back.
 * run_program is the two in sequence under the tag "run".
 */
#include "program_run.h"

#include "support/test_env.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

StartedProgram start_program(const std::string& exe, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, const std::string& scratch,
                             const std::string& tag) {
    StartedProgram started;
    // Output files are named by tag, so programs running at once in the same scratch directory
    // need different tags; a reused tag truncates the earlier files.
    started.out_path = scratch + "/" + tag + ".out";
    started.err_path = scratch + "/" + tag + ".err";
    std::string path = std::string(ZARVI_BINARY_DIR) + "/" + exe;
    std::vector<std::string> all = args;
    all.insert(all.begin(), path);
    pid_t pid = fork();
    // Only the child runs this branch, so its environment changes and redirections never reach the
    // calling test process.
    if (pid == 0) {
        for (const std::string& e : env) {
            size_t eq = e.find('=');
            setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
        }
        int out = open(started.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(started.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only when execv returns, that is when the program could not be started; the
        // parent then sees status 127.
        _exit(127);
    }
    started.pid = pid;
    return started;
}

ProgramRun finish_program(const StartedProgram& started, int timeout_seconds) {
    ProgramRun run;
    // A failed fork leaves pid -1, and the run comes back with status -1, no signal and no output.
    if (started.pid < 0) return run;
    int status = 0;
    struct timespec step = {0, 2000000};
    // Polls every 2 ms without blocking; waited_ms counts sleeps, not wall time, so with a
    // 20-second limit the kill comes once the count passes 20000, after 10001 sleeps.
    for (long waited_ms = 0;; waited_ms += 2) {
        pid_t done = waitpid(started.pid, &status, WNOHANG);
        if (done == started.pid) break;
        if (waited_ms > timeout_seconds * 1000L) {
            run.timed_out = true;
            kill(started.pid, SIGKILL);
            // The blocking wait reaps the killed child, so the status below reports SIGKILL and
            // leaves run.status at -1.
            waitpid(started.pid, &status, 0);
            break;
        }
        nanosleep(&step, nullptr);
    }
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = read_file(started.out_path);
    run.err = read_file(started.err_path);
    return run;
}

ProgramRun run_program(const std::string& exe, const std::vector<std::string>& args,
                       const std::vector<std::string>& env, const std::string& scratch,
                       int timeout_seconds) {
    return finish_program(start_program(exe, args, env, scratch, "run"), timeout_seconds);
}
