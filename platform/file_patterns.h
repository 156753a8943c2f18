// File name patterns of the choosers: '*' stands for any run of characters,
// '?' for one character; letters match without regard to case, as the
// patterns programs give ("*.dat") are meant for names of any case
// ("ZAWR2612.DAT"). A list separates patterns with ';'.
#pragma once

#include <string>
#include <vector>

bool file_name_matches(const std::string& pattern, const std::string& name);
// Any pattern of a ';' list (blanks around a pattern are ignored). An
// empty list matches nothing.
bool file_name_matches_any(const std::string& patterns, const std::string& name);

struct FileFilter {
    std::string description;  // "Tournament Records"
    std::string patterns;     // "zawr9*.dat;zawr0*.dat"
};

// Reads the one-string form "Description|patterns|Description|patterns|"
// whose last character is the separator. An unpaired description at the
// end is dropped.
std::vector<FileFilter> file_filters_from_string(const std::string& text);
