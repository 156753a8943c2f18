/*
 * Gives the sharing tests a second process by re-running this test executable with the request in
 * an environment variable. HelperEnvironment's SetUp checks that variable before any test runs; in
 * a helper it parses the mode and runs the holder or appender, neither of which returns. The
 * parent talks to the child over two pipes: one on the child's stdin carries the go byte, and the
 * other, moved to descriptor 3, carries the one-line report. start_holder waits for the open's
 * report; finish_helper then releases, reads the report, reaps and closes.
 */
#include "share_helper.h"

#include "platform/sharedfile.h"
#include "records/shared_access.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kHelperVariable = "ZARVI_SHARE_HELPER";
constexpr int kReportFd = 3;

void report(const std::string& line) {
    std::string text = line + "\n";
    ssize_t ignored = write(kReportFd, text.data(), text.size());
    (void)ignored;
}

// A byte from the test (or the test closing the pipe).
void wait_for_word() {
    char byte;
    // Returns on a byte or on end of file; only a failed read is retried.
    while (read(0, &byte, 1) < 0) {
    }
}

[[noreturn]] void run_holder(std::istringstream& in) {
    unsigned access = 0, share = 0;
    int disposition = 0;
    std::string path;
    in >> access >> share >> disposition;
    // The path is the rest of the line after skipping spaces, so it may itself contain spaces.
    std::getline(in >> std::ws, path);
    SharedError error = SharedError::None;
    SharedFile file =
        shared_open(path, access, share, static_cast<Disposition>(disposition), &error);
    // A failed open reports its SharedError as an integer after "err".
    report(file ? "ok" : "err " + std::to_string(static_cast<int>(error)));
    wait_for_word();
    file.close();
    // _exit skips the test framework's teardown and exit handlers in the child.
    _exit(0);
}

// Appends through the same call the records code uses for the news file.
[[noreturn]] void run_appender(std::istringstream& in) {
    int count = 0, size = 0;
    std::string id, path;
    in >> count >> size >> id;
    std::getline(in >> std::ws, path);
    std::vector<char> record(static_cast<size_t>(size), id.empty() ? '?' : id[0]);
    wait_for_word();  // all appenders start together
    bool all = true;
    // all goes last in the && so a failed append does not stop the later ones.
    for (int i = 0; i < count; ++i) all = append_to_shared_file(path, record.data(), record.size()) && all;
    report(all ? "ok" : "append failed");
    _exit(0);
}

void run_helper_if_asked() {
    const char* request = std::getenv(kHelperVariable);
    if (!request) return;
    std::istringstream in(request);
    std::string mode;
    in >> mode;
    if (mode == "hold") run_holder(in);
    if (mode == "append") run_appender(in);
    // An unknown mode ends the helper with status 3.
    _exit(3);
}

// A helper does its work once the test program is up (and its globals with
// it), before any test runs, and never returns to the tests.
class HelperEnvironment : public ::testing::Environment {
public:
    void SetUp() override { run_helper_if_asked(); }
};

::testing::Environment* const kHelperEnvironment =
    ::testing::AddGlobalTestEnvironment(new HelperEnvironment);

std::string own_executable() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return std::string();
    path[n] = 0;
    return path;
}

Helper spawn(const std::string& request) {
    (void)kHelperEnvironment;
    // A helper that has already let go must not kill us when told again.
    signal(SIGPIPE, SIG_IGN);
    int to_child[2], from_child[2];
    // O_CLOEXEC closes these ends on exec, but the dup2 copies made in the child do not carry the
    // flag, so only descriptors 0 and 3 reach the helper.
    if (pipe2(to_child, O_CLOEXEC) != 0) return Helper{};
    if (pipe2(from_child, O_CLOEXEC) != 0) {
        close(to_child[0]);
        close(to_child[1]);
        return Helper{};
    }
    // Everything the child needs is made before fork: after it, only
    // async-signal-safe calls until exec.
    std::string exe = own_executable();
    std::string variable = std::string(kHelperVariable) + "=" + request;
    std::vector<char*> env;
    // Any inherited request variable is dropped so the child sees exactly one.
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, kHelperVariable, std::strlen(kHelperVariable)) != 0) env.push_back(*e);
    }
    env.push_back(const_cast<char*>(variable.c_str()));
    env.push_back(nullptr);
    char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], 0);
        dup2(from_child[1], kReportFd);
        // The helper's own test output goes to /dev/null instead of mixing with the parent's.
        int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) dup2(null_fd, 1);
        execve(exe.c_str(), argv, env.data());
        _exit(127);
    }
    // The parent drops the child's ends, so end of file arrives when the child exits or when the
    // parent closes to_child.
    close(to_child[0]);
    close(from_child[1]);
    Helper helper;
    helper.pid = pid;
    helper.to_child = to_child[1];
    helper.from_child = from_child[0];
    return helper;
}

std::string read_report(const Helper& helper) {
    std::string line;
    char c;
    while (read(helper.from_child, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

}  // namespace

Helper start_holder(const std::string& path, unsigned access, unsigned share, int disposition,
                    bool* opened) {
    std::ostringstream request;
    request << "hold " << access << " " << share << " " << disposition << " " << path;
    Helper helper = spawn(request.str());
    *opened = helper.pid > 0 && read_report(helper) == "ok";
    return helper;
}

Helper start_appender(const std::string& path, int count, int size, char id) {
    std::ostringstream request;
    request << "append " << count << " " << size << " " << id << " " << path;
    return spawn(request.str());
}

void release_holder(const Helper& helper) {
    char byte = 1;
    ssize_t ignored = write(helper.to_child, &byte, 1);
    (void)ignored;
}

std::string finish_helper(Helper* helper) {
    if (helper->pid <= 0) return "not started";
    release_holder(*helper);
    std::string line = read_report(*helper);
    int status = 0;
    waitpid(helper->pid, &status, 0);
    close(helper->to_child);
    close(helper->from_child);
    // A pid of -1 makes a second call return "not started" instead of waiting again.
    helper->pid = -1;
    return line;
}
