// What the tool tells the organiser, word for word, and how.
#pragma once

#include "roster/user_table.h"

#include <string>

namespace roster {

constexpr const char* kCaption = "Zarvi Roster Keeper";
constexpr const char* kNoSettingsKeyText = "Couldn't open the Zarvi Settings key in the registry!";
constexpr const char* kNoDataDirectoryText = "Couldn't read the data directory from the registry!";
constexpr const char* kCantOpenDataFileText = "Can't open data file!";
constexpr const char* kCantWriteDataFileText =
    "Can't open the data file for writing.\nTry again in a second.";
constexpr const char* kBadQuotaAmountText = "The Quota Amount must be a number from 0 to 60000.";

enum class ReportIcon { None, Error, Exclamation };

struct Report {
    std::string text;
    ReportIcon icon = ReportIcon::None;
    bool reload = false;   // the list is loaded again before the message shows
    bool success = false;  // a record was changed
};

// The message after a change of the named user.
Report change_report(Change change, const std::string& name, const ChangeResult& result);

}  // namespace roster
