// The checker of a whole data folder, for the organiser and for our own
// tests: every file of ours is read with its own reader and its size,
// structure, keys, names, dates, star counts and counters are checked; per
// user the month's quota counter is compared with the orbits counted in the
// user's statistics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DataProblem {
    std::string file;  // path
    std::string what;  // "slot 5 (Loopiest Orbit): holder not readable"
};

struct UserOrbits {
    std::string month;     // "2612"
    std::string name;
    std::string initials;  // from the month's initials file; empty when unknown
    int32_t quota_counter = 0;
    bool extended = false;
    int64_t orbits_counted = -1;  // in "Stats/STAT" + initials + ".DAT"; -1 when there is none
};

struct DataCheckReport {
    int files_checked = 0;
    std::vector<DataProblem> problems;
    std::vector<UserOrbits> users;
};

// month: "YYMM" to check only that month's monthly files (the files of no
// month are always checked), or empty for every month found.
DataCheckReport check_data_directory(const std::string& directory, const std::string& month);
