/*
 * Appends time-stamped lines to a log file in the Windows directory, with one open and one write
 * per line. It keeps log_file_fault from repeating a cause for the same file by remembering each
 * cause and path pair in g_file_fault_log.
 */
#include "records/log.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/plain_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>

FileFaultLog g_file_fault_log;

void reset_file_fault_log() { g_file_fault_log = FileFaultLog{}; }

std::string log_file_path() {
    std::string dir = windows_directory();
    // No Windows directory means no log file, and zarvi_log then writes nothing.
    return dir.empty() ? std::string() : path_join(dir, "ZarviLog.txt");
}

void zarvi_log(const char* format, ...) {
    std::string path = log_file_path();
    if (path.empty()) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char line[4096];
    int n = std::snprintf(line, sizeof line, "%u:%02u:%02u> ", static_cast<unsigned>(now.wHour),
                          static_cast<unsigned>(now.wMinute), static_cast<unsigned>(now.wSecond));
    va_list args;
    va_start(args, format);
    // The message is added only when the stamp fitted; vsnprintf cuts a longer message at 4096
    // bytes, terminator included.
    if (n > 0 && static_cast<size_t>(n) < sizeof line) std::vsnprintf(line + n, sizeof line - n, format, args);
    va_end(args);
    // One entry per open and one write, so concurrent programs append whole
    // entries; never through a link planted under the log's name.
    int fd = open_regular(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0) return;
    size_t length = std::char_traits<char>::length(line);
    ssize_t written = ::write(fd, line, length);
    (void)written;  // a log that cannot be written has nowhere to say so
    ::close(fd);
}

std::string printable_text(const std::string& text) {
    std::string out = text;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return out;
}

void log_file_fault(const std::string& path, const std::string& cause) {
    // Counted before the duplicate check, so faults counts every call while the log gets each pair
    // once.
    ++g_file_fault_log.faults;
    if (!g_file_fault_log.told.insert(cause + "\n" + path).second) return;
    // The path is made printable, so a control character in it cannot break the log line.
    zarvi_log("Can't use %s: %s\n", printable_text(path).c_str(), cause.c_str());
}

namespace {

void log_refusal(const std::string& path, const char* reason) {
    log_file_fault(path, std::string("refused, ") + reason);
}

}  // namespace

void log_file_refusals() { set_file_refusal_reporter(log_refusal); }
