// The leader boards of the menu bar ("&Orbits Left", "R&ating",
// "Re&cords", "&Who Is") and the graph window's "&Orbit Hours", built as
// plain menu descriptions from the displayed month's standings and world
// records. The window turns them into menus.
#pragma once

#include "hof/hof_settings.h"
#include "records/formats.h"
#include "records/standings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Commands of the boards.
enum : UINT {
    kCmdSortOrbitsLeftNumber = 125,
    kCmdSortOrbitsLeftBoard = 129,
    kCmdSortOrbitHoursNumber = 130,
    kCmdSortOrbitHoursBoard = 132,
    kCmdSortRatingNumber = 134,
    kCmdSortRatingBoard = 136,
    kCmdClearShading = 111,
    kCmdReplayWorldRecordFirst = 10000,  // + category: replay that world record
    kCmdOrbitHoursUserFirst = 10000,     // + user index on the Orbit Hours board
};

struct MenuLine {
    enum class Kind { Item, Separator, Popup };
    Kind kind = Kind::Item;
    std::string text;
    UINT command = 0;
    bool enabled = true;
    bool checked = false;
    std::vector<MenuLine> submenu;  // Popup only

    static MenuLine item(const std::string& text, UINT command, bool enabled = true,
                         bool checked = false);
    static MenuLine separator();
    static MenuLine popup(const std::string& text, std::vector<MenuLine> lines);
};

struct BoardMenu {
    std::string title;  // as on the menu bar, e.g. "&Orbits Left"
    std::vector<MenuLine> lines;
};

// Menu bar positions of the boards that are replaced at each rebuild.
enum : int { kOrbitsLeftPosition = 2, kRatingPosition = 3, kRecordsPosition = 4,
             kWhoIsPosition = 5 };

// What the boards are built from.
struct CategoryInfo {
    int category = 0;
    bool is_record = false;
    std::string holder;      // as stored
    uint16_t rating = 0;     // 0 to 1000
    int64_t orbits_left = 0; // plus 1,000,000,000 when set on an extended quota
};

struct BoardSources {
    std::vector<StandingsEntry> users;  // leader-board order
    std::array<CategoryInfo, kCategoryCount> categories{};
    uint16_t version = kProgramVersion;  // of the world-record file (slot 0), ours when empty
    int64_t now = 0;                     // for the pace of Orbits Left
};

// Doubles every "&" so a menu shows it literally.
std::string menu_escaped(const std::string& name);

// The monthly quota of a file by the version that wrote it.
int32_t quota_for_version(uint16_t version);
// Orbits a user should still have left at this moment of the month to keep
// pace with the quota: (quota - 1) x remaining weekdays / weekdays of the month.
int64_t pace_threshold(int32_t quota, int64_t now);

// Each returns nothing when the board is to stay as it was (no users).
std::optional<BoardMenu> build_orbits_left_board(const BoardSources& s, bool by_number);
std::optional<BoardMenu> build_rating_board(const BoardSources& s, bool by_number);
std::optional<BoardMenu> build_records_board(const BoardSources& s);
// From an initials file; nothing when it cannot be opened.
std::optional<BoardMenu> build_who_is_board(const std::string& initials_path);
// The graph window's board; `chaser` is checked.
BoardMenu build_orbit_hours_board(const BoardSources& s, bool by_number, const std::string& chaser);

// A sort command of the boards: sets and writes its setting. False when the
// choice was already made (nothing to do) or the command is no sort command.
bool apply_sort_command(UINT command, HofSettings* settings);
