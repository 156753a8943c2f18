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

// A name that may go into the shared files: 1 to 19 bytes after clipping,
// no control characters (they would garble every reader's text).
bool user_name_usable(const std::string& name);
// Initials become part of file names: their first 2 characters (the rest is
// cut off where they are used) printable, no separator. Empty initials are allowed (they give "PB2612.DAT").
bool initials_usable(const std::string& initials);
// Both of the configured user's.
bool user_identity_usable();
