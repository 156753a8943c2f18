// Where the month's record file is: the "Data Directory" of the settings
// and the file name of this month.
#pragma once

#include <string>

namespace roster {

enum class DataDirectoryStatus { Found, NoSettingsKey, NoValue };

// Reads "Data Directory" (at most 255 characters, not empty) with every
// trailing separator removed ("/" stays the root: "" joined with "/ZAWR...").
DataDirectoryStatus read_data_directory(std::string* directory);

// "<dir>/ZAWRyymm.DAT" for the local date now.
std::string monthly_record_file(const std::string& directory);

}  // namespace roster
