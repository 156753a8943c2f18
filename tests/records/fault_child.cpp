/*
 * Forks a child that installs the given write fault, zeroes the write count and runs work. The
 * parent waits for it and returns the raw wait status, or -1 when fork or waitpid fails.
 */
#include "fault_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

int run_child_with_fault(const WriteFault& fault, const std::function<void()>& work) {
    pid_t pid = fork();
    if (pid == 0) {
        // A hung child dies by SIGALRM rather than SIGKILL, so killed_by_fault does not mistake a
        // hang for the injected fault.
        alarm(20);
        g_shared_files.fault = fault;
        g_shared_files.fault_from_environment_read = true;
        g_shared_files.writes = 0;
        work();
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

bool killed_by_fault(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
