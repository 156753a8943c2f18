/*
 * Builds the viewer's leader-board menus as trees of MenuLine values from BoardSources that are
 * already gathered: orbits left, rating, records and orbit hours, plus a who-is list read from the
 * initials file. Users are referred to by their position in s.users, and that index becomes the
 * command of a plain user line. Record items carry replay commands offset by category. Each Sort
 * popup offers two commands, which apply_sort_command maps onto a HofSettings field and writes to
 * the registry. pace_threshold splits the orbits-left board by the share of the quota that matches
 * the weekdays still left in the month.
 */
#include "hof/leader_boards.h"

#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "records/initials_file.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <ctime>

// Builds a text line with its command and its enabled and checked state; separator and popup set a
// different kind instead.
MenuLine MenuLine::item(const std::string& text, UINT command, bool enabled, bool checked) {
    MenuLine line;
    line.text = text;
    line.command = command;
    line.enabled = enabled;
    line.checked = checked;
    return line;
}

MenuLine MenuLine::separator() {
    MenuLine line;
    line.kind = Kind::Separator;
    return line;
}

MenuLine MenuLine::popup(const std::string& text, std::vector<MenuLine> lines) {
    MenuLine line;
    line.kind = Kind::Popup;
    line.text = text;
    line.submenu = std::move(lines);
    return line;
}

// Doubles every ampersand so the menu shows it literally instead of taking it as an access-key
// mark: "R&D" becomes "R&&D".
std::string menu_escaped(const std::string& name) {
    std::string out;
    for (char c : name) {
        out += c;
        if (c == '&') out += '&';
    }
    return out;
}

namespace {

// Stored orbits-left values at or above this carry an extended-quota flag: 1000000250 means 250
// left on an extended quota.
constexpr int64_t kExtendedOrbits = 1000000000;

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char text[256];
    va_list args;
    va_start(args, fmt);
    // Text longer than 255 characters is cut off by vsnprintf to fit the buffer.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

MenuLine sort_popup(const char* first, UINT first_cmd, bool by_number, UINT board_cmd) {
    // Exactly one of the two items is checked: the first when by_number is set, otherwise the
    // Leader Board item.
    return MenuLine::popup("&Sort", {MenuLine::item(first, first_cmd, true, by_number),
                                     MenuLine::item("&Leader Board", board_cmd, true, !by_number)});
}

// tm_wday counts Sunday as 0, so 1 to 5 are Monday to Friday.
bool is_weekday(int wday) { return wday >= 1 && wday <= 5; }

// Users in the board's order: by a key, most first, or leader-board order.
template <typename Key>
std::vector<const StandingsEntry*> ordered_users(const BoardSources& s, bool by_key, Key key) {
    std::vector<const StandingsEntry*> users;
    for (const StandingsEntry& e : s.users) users.push_back(&e);
    // When by_key is false, the users stay in s.users order, which is the leader-board order.
    // stable_sort keeps that order among equal keys.
    if (by_key)
        std::stable_sort(users.begin(), users.end(),
                         [&](const StandingsEntry* a, const StandingsEntry* b) { return key(*a) > key(*b); });
    return users;
}

std::vector<const CategoryInfo*> held_records(const BoardSources& s) {
    std::vector<const CategoryInfo*> held;
    for (const CategoryInfo& c : s.categories)
        if (c.is_record) held.push_back(&c);
    return held;
}

// The index of a user's line (its place on the leader board), the line's command.
UINT user_index(const BoardSources& s, const StandingsEntry* e) {
    // This is a pointer difference, so e must point into s.users, as every pointer from
    // ordered_users does.
    return static_cast<UINT>(e - s.users.data());
}

std::string orbits_left_text(int64_t stored) {
    // For example, 1000000250 gives "250(ext)".
    if (stored >= kExtendedOrbits) return format("%ld(ext)", static_cast<long>(stored - kExtendedOrbits));
    return format("%ld", static_cast<long>(stored));
}

std::string lower_case(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Version 309 or later gets 60000, 180 through 308 gets 30000, and anything older gets 19000.
int32_t quota_for_version(uint16_t version) {
    if (version >= 309) return 60000;
    if (version >= 180) return 30000;
    return 19000;
}

// Counts the month's weekdays, taking each day at noon, and the weekdays after today; days whose
// local-time conversion fails are skipped. Example: 22 weekdays, 10 of them after today, and now
// at 18:00 give a rest of 10 + 0.25. With a quota of 30000, 29999 * 10.25 / 22 = 13976.
int64_t pace_threshold(int32_t quota, int64_t now) {
    struct tm today = clock_local_tm(now);
    const int year = today.tm_year + 1900, month = today.tm_mon + 1;
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int days = kDays[month - 1];  // February always 28
    int month_weekdays = 0, later_weekdays = 0;
    for (int d = 1; d <= days; ++d) {
        int64_t t = clock_from_local(year, month, d, 12, 0, 0);
        if (t < 0 || !is_weekday(clock_local_tm(t).tm_wday)) continue;
        ++month_weekdays;
        if (d > today.tm_mday) ++later_weekdays;
    }
    if (month_weekdays == 0) return 0;
    const int64_t start_of_today = clock_from_local(year, month, today.tm_mday, 0, 0, 0);
    // If the start of today cannot be converted, nothing of today is counted.
    const int64_t to_midnight = start_of_today < 0 ? 0 : start_of_today + 86400 - now;
    double rest_of_today = to_midnight > 0 ? static_cast<double>(to_midnight) / 86400.0 : 0.0;
    // Clamped so that today counts as at most one whole day.
    if (rest_of_today > 1.0) rest_of_today = 1.0;
    const double rest = later_weekdays + rest_of_today;
    return static_cast<int64_t>(static_cast<double>(quota - 1) * rest / month_weekdays);
}

std::optional<BoardMenu> build_orbits_left_board(const BoardSources& s, bool by_number) {
    // With no users there is no menu at all, rather than an empty one.
    if (s.users.empty()) return std::nullopt;
    const int32_t quota = quota_for_version(s.version);
    auto left = [&](const StandingsEntry& e) {
        // Never negative: a counter past the quota shows 0 left.
        return std::max<int64_t>(0, static_cast<int64_t>(quota) - e.quota_counter);
    };
    const int64_t pace = pace_threshold(quota, s.now);
    BoardMenu board;
    board.title = "&Orbits Left";
    bool separated = false;
    std::vector<const StandingsEntry*> users = ordered_users(s, by_number, left);
    for (size_t i = 0; i < users.size(); ++i) {
        const StandingsEntry& e = *users[i];
        // Only in number order, and never above the first line: one separator goes above the first
        // user with fewer orbits left than the pace.
        if (by_number && i > 0 && !separated && left(e) < pace) {
            board.lines.push_back(MenuLine::separator());
            separated = true;
        }
        // Plain user lines are disabled; the command is the user's index in s.users.
        board.lines.push_back(MenuLine::item(
            format("%s:\t%lu%s", menu_escaped(e.name).c_str(), static_cast<unsigned long>(left(e)),
                   e.extended ? " (ext)" : ""),
            user_index(s, users[i]), false));
    }
    board.lines.push_back(MenuLine::separator());
    board.lines.push_back(
        sort_popup("&Number", kCmdSortOrbitsLeftNumber, by_number, kCmdSortOrbitsLeftBoard));
    return board;
}

std::optional<BoardMenu> build_rating_board(const BoardSources& s, bool by_number) {
    if (s.users.empty()) return std::nullopt;
    std::vector<const CategoryInfo*> held = held_records(s);
    std::stable_sort(held.begin(), held.end(),
                     [](const CategoryInfo* a, const CategoryInfo* b) { return a->rating > b->rating; });
    BoardMenu board;
    board.title = "R&ating";
    auto sum = [](const StandingsEntry& e) { return e.rating_sum; };
    for (const StandingsEntry* e : ordered_users(s, by_number, sum)) {
        const long r = static_cast<long>(e->rating_sum);
        // Percentage of 1000 per held record: a sum of 2500 over 3 records gives 250000 / 3000 =
        // 83%.
        const int pct = e->records_held == 0 ? 0 : static_cast<int>(r * 100 / (e->records_held * 1000L));
        std::string line = format("%s:\t%ld  (%d%%)", menu_escaped(e->name).c_str(), r, pct);
        std::vector<MenuLine> items;
        for (const CategoryInfo* c : held) {
            // Records are matched to users by name. A user whose rating sum is not positive gets
            // no sub-items.
            if (r > 0 && c->holder == e->name)
                items.push_back(MenuLine::item(
                    format("%ld\t%s", static_cast<long>(c->rating), kCategoryNames[c->category]),
                    kCmdReplayWorldRecordFirst + c->category));
        }
        // A user with no matching records becomes a disabled plain line. Otherwise the line
        // becomes a popup whose items replay world records, highest rating first.
        if (items.empty())
            board.lines.push_back(MenuLine::item(line, user_index(s, e), false));
        else
            board.lines.push_back(MenuLine::popup(line, std::move(items)));
    }
    board.lines.push_back(MenuLine::separator());
    board.lines.push_back(sort_popup("&Number", kCmdSortRatingNumber, by_number, kCmdSortRatingBoard));
    return board;
}

std::optional<BoardMenu> build_records_board(const BoardSources& s) {
    if (s.users.empty()) return std::nullopt;
    std::vector<const CategoryInfo*> held = held_records(s);
    // Records set on a normal quota first, then within each kind more orbits left first.
    std::stable_sort(held.begin(), held.end(), [](const CategoryInfo* a, const CategoryInfo* b) {
        const bool a_ext = a->orbits_left >= kExtendedOrbits, b_ext = b->orbits_left >= kExtendedOrbits;
        if (a_ext != b_ext) return !a_ext;
        return a->orbits_left > b->orbits_left;
    });
    BoardMenu board;
    board.title = "Re&cords";
    // Always in s.users order; this board has no Sort popup.
    for (const StandingsEntry& e : s.users) {
        std::string line = format("%s:\t%d", menu_escaped(e.name).c_str(), e.records_held);
        std::vector<MenuLine> items;
        for (const CategoryInfo* c : held) {
            // Records with fewer than one orbit left are left out of a user's popup.
            if (e.records_held > 0 && c->holder == e.name && c->orbits_left >= 1)
                items.push_back(MenuLine::item(
                    format("%s\t%s", orbits_left_text(c->orbits_left).c_str(), kCategoryNames[c->category]),
                    kCmdReplayWorldRecordFirst + c->category));
        }
        if (items.empty())
            board.lines.push_back(MenuLine::item(line, user_index(s, &e), false));
        else
            board.lines.push_back(MenuLine::popup(line, std::move(items)));
    }
    return board;
}

std::optional<BoardMenu> build_who_is_board(const std::string& initials_path) {
    // Existing is not enough: the file must also open for reading with read and write sharing. The
    // probe closes at the end of the block, before the file is read.
    if (initials_path.empty() || !shared_file_exists(initials_path)) return std::nullopt;
    {
        SharedFile probe = shared_open(initials_path, FILE_ACCESS_READ, FILE_SHARE_READ_WRITE,
                                       Disposition::OpenExisting);
        if (!probe) return std::nullopt;
    }
    BoardMenu board;
    board.title = "&Who Is";
    std::vector<std::string> sort_keys;
    UINT index = 0;
    for (const InitialsEntry& entry : read_initials_file(initials_path)) {
        // The index counts every entry, including those skipped below for having no initials. A
        // command is therefore the entry's zero-based position in the file.
        ++index;
        if (entry.initials.empty()) continue;
        std::string line = format("%s:\t%s", menu_escaped(entry.name).c_str(), entry.initials.c_str());
        std::string key = lower_case(line);
        // Before the first line that sorts after it, so equal lines keep file order.
        size_t at = 0;
        while (at < sort_keys.size() && sort_keys[at] <= key) ++at;
        sort_keys.insert(sort_keys.begin() + static_cast<long>(at), key);
        board.lines.insert(board.lines.begin() + static_cast<long>(at),
                           MenuLine::item(line, index - 1, false));
    }
    return board;
}

// Unlike the other boards, this one always returns a menu, even with no users. Its user items are
// enabled, and only the chaser's item is checked; an empty chaser checks none.
BoardMenu build_orbit_hours_board(const BoardSources& s, bool by_number, const std::string& chaser) {
    BoardMenu board;
    board.title = "&Orbit Hours";
    auto hours = [](const StandingsEntry& e) { return e.holding_time; };
    for (const StandingsEntry* e : ordered_users(s, by_number, hours)) {
        board.lines.push_back(MenuLine::item(
            format("%s:\t%.1f", menu_escaped(e->name).c_str(), e->holding_time / 3600.0),
            kCmdOrbitHoursUserFirst + user_index(s, e), true, !chaser.empty() && e->name == chaser));
    }
    board.lines.push_back(MenuLine::separator());
    board.lines.push_back(MenuLine::item("&Clear Shading", kCmdClearShading));
    board.lines.push_back(MenuLine::separator());
    board.lines.push_back(sort_popup("&Hours", kCmdSortOrbitHoursNumber, by_number, kCmdSortOrbitHoursBoard));
    return board;
}

// Returns true only when the command changes a setting; choosing the order that is already active
// does nothing. The value in memory changes even if the registry write fails, which is only
// logged.
bool apply_sort_command(UINT command, HofSettings* settings) {
    struct Choice {
        UINT command;
        DWORD HofSettings::*field;
        const char* value_name;
        DWORD value;
    };
    static const Choice kChoices[] = {
        {kCmdSortOrbitsLeftNumber, &HofSettings::sort_orbits_left_by_number, kSortOrbitsLeftValue, 1},
        {kCmdSortOrbitsLeftBoard, &HofSettings::sort_orbits_left_by_number, kSortOrbitsLeftValue, 0},
        {kCmdSortRatingNumber, &HofSettings::sort_rating_by_number, kSortRatingValue, 1},
        {kCmdSortRatingBoard, &HofSettings::sort_rating_by_number, kSortRatingValue, 0},
        {kCmdSortOrbitHoursNumber, &HofSettings::sort_orbit_hours_by_number, kSortOrbitHoursValue, 1},
        {kCmdSortOrbitHoursBoard, &HofSettings::sort_orbit_hours_by_number, kSortOrbitHoursValue, 0},
    };
    for (const Choice& c : kChoices) {
        if (c.command != command) continue;
        DWORD& current = settings->*c.field;
        // Any nonzero stored value counts as by number, so a stored 2 makes the Number command do
        // nothing.
        if ((current != 0) == (c.value != 0)) return false;
        current = c.value;
        write_hof_setting(c.value_name, c.value);
        return true;
    }
    return false;
}
