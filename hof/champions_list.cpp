/*
 * Turns the champions file's entries into drawable lines and moves the list's scroll offset. Each
 * entry becomes one line with its date formatted, and the heading line is always added last, so
 * callers find it with back().
 */
#include "hof/champions_list.h"

#include "records/champions.h"

#include <climits>

namespace {

const char* const kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

}  // namespace

std::string champion_date_text(int month, int year) {
    if (month < 1 || month > 12) return {};
    return std::string(kMonthNames[month - 1]) + ", " + std::to_string(year);
}

std::vector<ChampionLine> champion_lines(const std::string& champions_file, int year, int month) {
    std::vector<ChampionLine> lines;
    for (const ChampionsEntry& e : read_champions(champions_file, year, month)) {
        if (e.month == 0) {
            lines.push_back({});
            continue;
        }
        lines.push_back({e.leader, e.second, champion_date_text(e.month, e.year)});
    }
    lines.push_back({"WINNER", "RUNNER UP", ""});
    return lines;
}

int scrolled_offset(int offset, int step) {
    // Offset -6 with step 4 fails -6 > -4 and gives -2; offset -2 passes and clamps to 0 rather
    // than going to 2.
    if (step > 0) return offset > -step ? 0 : offset + step;
    if (offset < INT_MIN - step) return INT_MIN;  // no limit, but no overflow either
    return offset + step;
}
