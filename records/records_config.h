// What the records code needs to know of the running program's settings.
// The program fills it once its settings are loaded (and again when they
// change); the records code never reads settings itself.
#pragma once

#include <string>

struct RecordsConfig {
    std::string data_directory;  // "Data Directory"
    std::string user_name;       // "Name", at most 19 characters
    std::string initials;        // "Initials", at most 2 characters
};
extern RecordsConfig g_records_config;
void reset_records_config();
