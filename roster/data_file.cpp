#include "roster/data_file.h"

#include "platform/clock.h"
#include "platform/registry.h"

#include <cstdio>

namespace roster {

namespace {

constexpr const char* kSettingsKey = "Software\\Zarvi\\Settings";
constexpr const char* kDataDirectoryValue = "Data Directory";
// The value is read into 256 bytes, its terminator included.
constexpr size_t kDataDirectoryCapacity = 255;

}  // namespace

DataDirectoryStatus read_data_directory(std::string* directory) {
    directory->clear();
    if (reg_value_names(kSettingsKey).empty()) return DataDirectoryStatus::NoSettingsKey;
    std::string value;
    if (!reg_get_string(kSettingsKey, kDataDirectoryValue, &value) ||
        value.size() > kDataDirectoryCapacity)
        return DataDirectoryStatus::NoValue;
    // A stored terminator ends the text, as it would for any reader of the value.
    value = value.substr(0, value.find('\0'));
    // An empty directory would name a file at the root of the file system.
    if (value.empty()) return DataDirectoryStatus::NoValue;
    while (!value.empty() && (value.back() == '/' || value.back() == '\\')) value.pop_back();
    *directory = value;
    return DataDirectoryStatus::Found;
}

std::string monthly_record_file(const std::string& directory) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char name[32];
    std::snprintf(name, sizeof name, "/ZAWR%02d%02d.DAT", now.wYear % 100, now.wMonth % 100);
    return directory + name;
}

}  // namespace roster
