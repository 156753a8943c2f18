// The list of the Hall Of Champions: one line per finished month (newest
// first when drawn), the column heading after them, and the scroll offset.
#pragma once

#include <string>
#include <vector>

struct ChampionLine {
    std::string winner, runner_up, date;  // a month 0 entry: all empty (a blank line)
};

// The lines of the champions file's entries before the running month, then
// the heading "WINNER" / "RUNNER UP".
std::vector<ChampionLine> champion_lines(const std::string& champions_file, int year, int month);

// "January, 2001"; empty for a month outside 1 to 12.
std::string champion_date_text(int month, int year);

// Scrolling by step pixels: the offset is 0 or negative and never goes
// above 0 (the top); downwards it has no limit.
constexpr int kChampionScrollStep = 4;
int scrolled_offset(int offset, int step);
