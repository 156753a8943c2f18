// The initials file ("ZANM" + month code + ".DAT"): 23-byte entries of
// initials (3 bytes) and user name (20 bytes), both zero-terminated and
// scrambled with the fixed key. It tells which name belongs to which
// initials, so personal best and statistics files can be put to names.
#pragma once

#include <string>
#include <vector>

constexpr size_t kInitialsEntrySize = 23;
constexpr size_t kInitialsFieldSize = 3;

struct InitialsEntry {
    std::string initials;
    std::string name;
};

// Puts initials and name into the run's initials file: a name stored under
// the same initials is replaced in place, new initials are appended.
void record_initials(const std::string& initials, const std::string& name);
// Every entry of an initials file, in file order (entries without initials
// included); empty when the file cannot be read.
std::vector<InitialsEntry> read_initials_file(const std::string& path);
