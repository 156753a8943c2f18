// Renaming the user across the month's files: the monthly record file
// (slot holders and the user table), the holding-time table, the standings
// history file and the initials file change together or not at all.
// Personal best files, the all-time files and the champions file keep the
// old name.
#pragma once

#include "records/shared_access.h"

#include <string>

constexpr const char* kRenameRetryQuestion = "You can't change your name at the moment.\n\nTry again?";

// ask_retry shows kRenameRetryQuestion (caption "Zarvi", Yes and No,
// question icon) and returns true for Yes. False when the user gave up.
bool rename_user(const std::string& old_name, const std::string& new_name,
                 const RetryQuestion& ask_retry);
