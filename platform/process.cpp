/*
 * Starts other programs without waiting for them. A command line is split into words, and the
 * first word is resolved to an executable path. posix_spawn then runs it with the current
 * environment. Resolution looks in this program's own directory before each PATH directory, and a
 * name containing a slash is used as given. open_with_desktop uses the same spawn path with
 * xdg-open, and SetPriorityClass changes the calling process's nice value.
 */
#include "platform/process.h"

#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Splits a command line into words; double quotes group blanks.
std::vector<std::string> split_command_line(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false, quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            // A quote marks a word even when nothing follows it, so a lone "" yields one empty
            // word. The quotes themselves are dropped, so x "a b" gives the words x and a b.
            in_word = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (in_word) words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word) words.push_back(word);
    return words;
}

bool is_executable(const std::string& path) { return access(path.c_str(), X_OK) == 0 && file_exists(path); }

// Our own programs live side by side, so look beside ourselves first.
std::string resolve_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    std::string beside = path_join(executable_directory(), name);
    if (is_executable(beside)) return beside;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = path_join(dirs.substr(start, end - start), name);
        // end > start skips empty PATH entries, so /a::/b tries only /a and /b.
        if (end > start && is_executable(candidate)) return candidate;
        start = end + 1;
    }
    return std::string();
}

bool spawn(const std::vector<std::string>& words, std::string* error) {
    // words is never empty here: start_program checks for that, and open_with_desktop passes two
    // words.
    std::string program = resolve_program(words[0]);
    if (program.empty()) {
        if (error) *error = "cannot find the program " + words[0];
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        if (error) *error = "cannot start " + program + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

}  // namespace

bool start_program(const std::string& command_line, std::string* error) {
    std::vector<std::string> words = split_command_line(command_line);
    if (words.empty()) {
        if (error) *error = "empty command line";
        return false;
    }
    return spawn(words, error);
}

bool SetPriorityClass(unsigned priority_class) {
    // Any class other than IDLE_PRIORITY_CLASS asks for nice 0.
    int nice_value = priority_class == IDLE_PRIORITY_CLASS ? 19 : 0;
    return setpriority(PRIO_PROCESS, 0, nice_value) == 0;
}

bool open_with_desktop(const std::string& target) {
    return spawn({"xdg-open", target}, nullptr);
}
