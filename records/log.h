// The diagnostic log: failures the saver cannot show on screen are appended
// to "ZarviLog.txt" in the Windows directory, each entry after a local time
// stamp "H:MM:SS> ". Messages carry their own line end.
#pragma once

#include <string>

#if defined(__GNUC__)
#define ZARVI_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define ZARVI_PRINTF(fmt_index, first_arg)
#endif

void zarvi_log(const char* format, ...) ZARVI_PRINTF(1, 2);

// The log file in use.
std::string log_file_path();
