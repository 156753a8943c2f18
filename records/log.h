// The diagnostic log: failures the saver cannot show on screen are appended
// to "ZarviLog.txt" in the Windows directory, each entry after a local time
// stamp "H:MM:SS> ". Messages carry their own line end.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#if defined(__GNUC__)
#define ZARVI_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define ZARVI_PRINTF(fmt_index, first_arg)
#endif

void zarvi_log(const char* format, ...) ZARVI_PRINTF(1, 2);

// Text fit for one log line: control characters become '?'.
std::string printable_text(const std::string& text);

// The log file in use.
std::string log_file_path();

// File faults (a folder that cannot be written, a full disk, a refused
// file) are told once per cause and file, not at every orbit.
struct FileFaultLog {
    std::set<std::string> told;  // "cause\npath"
    uint32_t faults = 0;         // faults met so far, told or not: the saver's notice
};
extern FileFaultLog g_file_fault_log;
void reset_file_fault_log();
// Logs "Can't use PATH: cause\n" the first time this cause meets this file.
void log_file_fault(const std::string& path, const std::string& cause);
// Routes the platform's refusals of links, FIFOs and devices to the log.
void log_file_refusals();
