#include "records/log.h"

#include "platform/clock.h"
#include "platform/paths.h"

#include <cstdarg>
#include <cstdio>

std::string log_file_path() {
    std::string dir = windows_directory();
    return dir.empty() ? std::string() : path_join(dir, "ZarviLog.txt");
}

void zarvi_log(const char* format, ...) {
    std::string path = log_file_path();
    if (path.empty()) return;
    // One entry per open, so concurrent programs append whole entries.
    FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    char line[4096];
    int n = std::snprintf(line, sizeof line, "%u:%02u:%02u> ", static_cast<unsigned>(now.wHour),
                          static_cast<unsigned>(now.wMinute), static_cast<unsigned>(now.wSecond));
    va_list args;
    va_start(args, format);
    if (n > 0 && static_cast<size_t>(n) < sizeof line) std::vsnprintf(line + n, sizeof line - n, format, args);
    va_end(args);
    std::fputs(line, f);
    std::fclose(f);
}
