/*
 * Tests `build_boards`, which turns the model into the menu-bar boards: orbits left, rating,
 * records, who is and orbit hours. Each test writes a month file with `RecordFile`, calls
 * `start_model`, then checks the boards' line texts, kinds, checks and commands. Other tests cover
 * the version quota, sort commands that persist to the registry, and month files full of garbage.
 */
#include "hof_fixture.h"

#include "platform/clock.h"
#include "platform/registry.h"

namespace {

// Separators have no text of their own, so they are flattened to "--" to make whole boards
// comparable as string lists.
std::vector<std::string> texts(const std::vector<MenuLine>& lines) {
    std::vector<std::string> out;
    for (const MenuLine& l : lines)
        out.push_back(l.kind == MenuLine::Kind::Separator ? "--" : l.text);
    return out;
}

const MenuLine* line_starting(const BoardMenu& board, const std::string& prefix) {
    for (const MenuLine& l : board.lines)
        if (l.text.compare(0, prefix.size(), prefix) == 0) return &l;
    return nullptr;
}

}  // namespace

TEST_F(HofTest, EmptyUserTableLeavesTheBoardsAsTheyWere) {
    write_month(RecordFile().slot(0, {"Kim", 100, 500}));
    start_model();
    HofBoards boards = build_boards(model);
    // With no user records the optional boards stay unset, which tells the caller to keep the
    // menus it already has.
    EXPECT_FALSE(boards.orbits_left);
    EXPECT_FALSE(boards.rating);
    EXPECT_FALSE(boards.records);
    EXPECT_FALSE(boards.who_is) << "no initials file: the menu stays";
}

TEST_F(HofTest, OrbitsLeftWithOneUserHasNoPaceSeparator) {
    // Far behind pace on the first morning, but a lone line has nothing to be
    // separated from.
    clock_set_local(2026, 12, 1, 8, 0, 0);
    // The test expects this quota word to show as 1000 orbits left.
    write_month(RecordFile().user("Kim", 2199 + 59000));
    start_model();
    HofBoards boards = build_boards(model);
    ASSERT_TRUE(boards.orbits_left);
    EXPECT_EQ(texts(boards.orbits_left->lines),
              (std::vector<std::string>{"Kim:\t1000", "--", "&Sort"}));
}

TEST_F(HofTest, OrbitsLeftSortsByNumberAndSeparatesThoseBehindPace) {
    // 14 December 10:00: 13 weekdays after today plus 14/24 of today, of 23.
    write_month(RecordFile()
                    .user("Slow", 2199 + 100)
                    .user("Fast", 2199 + 59000)
                    .user("Mid", 1000000000 + 2199 + 30000)
                    .slot(0, {"Fast", 100, 500}));
    start_model();
    // The expected threshold is 59999 × (13 + 14/24) / 23, which truncates to 35434.
    const int64_t pace = pace_threshold(60000, clock_time_seconds());
    EXPECT_EQ(pace, static_cast<int64_t>(59999.0 * (13 + 14.0 / 24) / 23));
    HofBoards boards = build_boards(model);
    ASSERT_TRUE(boards.orbits_left);
    // When sorting by number, lines run from most to fewest orbits left. Only Slow sits above the
    // first separator.
    EXPECT_EQ(texts(boards.orbits_left->lines),
              (std::vector<std::string>{"Slow:\t59900", "--", "Mid:\t30000 (ext)", "Fast:\t1000", "--",
                                        "&Sort"}));
    const MenuLine& sort = boards.orbits_left->lines.back();
    // The last line is the Sort popup with two choices. The first is checked because sorting by
    // number is on, and it carries command 125.
    ASSERT_EQ(sort.submenu.size(), 2u);
    EXPECT_TRUE(sort.submenu[0].checked);
    EXPECT_EQ(sort.submenu[0].command, 125u);
    EXPECT_FALSE(sort.submenu[1].checked);

    model.settings.sort_orbits_left_by_number = 0;
    boards = build_boards(model);
    // With sorting by number turned off, the order changes and only the separator before Sort
    // remains.
    EXPECT_EQ(texts(boards.orbits_left->lines),
              (std::vector<std::string>{"Fast:\t1000", "Slow:\t59900", "Mid:\t30000 (ext)", "--", "&Sort"}));
}

TEST_F(HofTest, OldFilesUseTheQuotaOfTheirVersion) {
    const struct {
        uint16_t version;
        int32_t quota;
    } cases[] = {{317, 60000}, {309, 60000}, {308, 30000}, {180, 30000}, {179, 19000}, {100, 19000}};
    // The cases pin the boundaries: 309 and above give 60000, 180 to 308 give 30000, and below 180
    // give 19000.
    for (const auto& c : cases) EXPECT_EQ(quota_for_version(c.version), c.quota) << c.version;
}

TEST_F(HofTest, RatingBoardKeepsTheRecordsOfANameWithAnAmpersand) {
    write_month(RecordFile()
                    .slot(0, {"R&D", 100, 700})
                    .slot(5, {"R&D", 100, 900})
                    .slot(6, {"Kim", 100, 100})
                    .user("R&D", 3000)
                    .user("Kim", 3000)
                    .user("Nil", 3000));
    start_model();
    HofBoards boards = build_boards(model);
    ASSERT_TRUE(boards.rating);
    // The name is searched in its menu form, where an ampersand is doubled so it is not taken as a
    // mnemonic marker.
    const MenuLine* rnd = line_starting(*boards.rating, "R&&D:");
    ASSERT_NE(rnd, nullptr);
    // The 1600 is the sum of R&D's two record values, 700 and 900.
    EXPECT_EQ(rnd->text, "R&&D:\t1600  (80%)");
    ASSERT_EQ(rnd->kind, MenuLine::Kind::Popup);
    EXPECT_EQ(texts(rnd->submenu),
              (std::vector<std::string>{"900\tLoopiest Orbit", "700\tLongest Orbit"}));
    // The submenu command is 10000 plus the slot number, here slot 5; a later window test replays
    // slot 7 through 10007.
    EXPECT_EQ(rnd->submenu[0].command, 10005u);
    const MenuLine* nil = line_starting(*boards.rating, "Nil:");
    ASSERT_NE(nil, nullptr);
    // A user with no records gets a disabled plain item instead of a popup.
    EXPECT_EQ(nil->kind, MenuLine::Kind::Item);
    EXPECT_FALSE(nil->enabled);
    EXPECT_EQ(nil->text, "Nil:\t0  (0%)");
}

TEST_F(HofTest, RecordsBoardListsOnlyRecordsWithOrbitsLeft) {
    write_month(RecordFile()
                    .slot(0, {"Kim", 100, 500, 20, 0})
                    .slot(1, {"Kim", 100, 500, 20, 1000000000 + 5})
                    .slot(2, {"Kim", 100, 500, 20, 200})
                    .slot(3, {"Kim", 100, 500, 20, 30000})
                    .user("Kim", 3000));
    start_model();
    HofBoards boards = build_boards(model);
    ASSERT_TRUE(boards.records);
    ASSERT_EQ(boards.records->lines.size(), 1u);
    const MenuLine& kim = boards.records->lines[0];
    // The slot with zero orbits left is left out of the submenu but still counted, giving 4.
    EXPECT_EQ(kim.text, "Kim:\t4") << "the record without orbits left still counts";
    // The remaining records are listed by falling orbits left; the test expects the 1000000000
    // part of the fourth value to show as "(ext)".
    EXPECT_EQ(texts(kim.submenu),
              (std::vector<std::string>{"30000\tLongest No Cross Orbit", "200\tLongest Visible Orbit",
                                        "5(ext)\tLongest Home Orbit"}));
}

TEST_F(HofTest, WhoIsIsAlphabeticalAndSkipsEmptyInitials) {
    write_month(RecordFile().user("Kim", 3000));
    write_data("ZANM2612.DAT", initials_file({{"PT", "pat"}, {"", "ghost"}, {"KM", "Kim"}, {"AB", "Al"}}));
    start_model();
    HofBoards boards = build_boards(model);
    ASSERT_TRUE(boards.who_is);
    EXPECT_EQ(boards.who_is->title, "&Who Is");
    // The entry with empty initials is dropped, and the rest are ordered by name.
    EXPECT_EQ(texts(boards.who_is->lines), (std::vector<std::string>{"Al:\tAB", "Kim:\tKM", "pat:\tPT"}));
    for (const MenuLine& l : boards.who_is->lines) EXPECT_FALSE(l.enabled);
    // A torn last entry and garbage are read as far as they are whole.
    write_data("ZANM2612.DAT", initials_file({{"KM", "Kim"}}) + std::string(10, '\x33'));
    // Without another `start_model`, the changed result shows that `build_boards` reads the
    // initials file again. The 10 trailing bytes are ignored.
    EXPECT_EQ(texts(build_boards(model).who_is->lines), (std::vector<std::string>{"Kim:\tKM"}));
}

TEST_F(HofTest, OrbitHoursBoardChecksTheChaser) {
    write_month(RecordFile()
                    .slot(0, {"Kim", 100, 500})
                    .slot(1, {"Kim", 100, 500})
                    .slot(2, {"Ann", 100, 500})
                    .user("Kim", 3000)
                    .user("Ann", 3000)
                    .user("Lee", 3000)
                    .user("Bo", 3000));
    start_model();
    BoardMenu hours = build_boards(model).orbit_hours;
    EXPECT_EQ(hours.title, "&Orbit Hours");
    ASSERT_GE(hours.lines.size(), 4u);
    int checked = 0;
    for (const MenuLine& l : hours.lines) checked += l.checked ? 1 : 0;
    // Exactly one orbit hours line is checked; the board also ends with Sort and contains a Clear
    // Shading line.
    EXPECT_EQ(checked, 1);
    EXPECT_EQ(texts(hours.lines).back(), "&Sort");
    EXPECT_NE(line_starting(hours, "&Clear Shading"), nullptr);
}

TEST_F(HofTest, SortCommandsWriteTheirSettingOnlyWhenTheyChangeIt) {
    start_model();
    // The function returns true only when the setting actually changes; only then is the new value
    // written to the registry.
    EXPECT_FALSE(apply_sort_command(kCmdSortRatingNumber, &model.settings)) << "already by number";
    EXPECT_TRUE(apply_sort_command(kCmdSortRatingBoard, &model.settings));
    EXPECT_EQ(model.settings.sort_rating_by_number, 0u);
    DWORD stored = 1;
    ASSERT_TRUE(reg_get_dword(kZarviSettingsKey, "Sort Rating By Number", &stored));
    EXPECT_EQ(stored, 0u);
    // An unknown command number changes nothing and returns false.
    EXPECT_FALSE(apply_sort_command(4242, &model.settings));
}

TEST_F(HofTest, GarbageMonthFilesNeitherCrashNorInventUsers) {
    std::string month = RecordFile().slot(0, {"Kim", 100, 500}).user("Kim", 3000).bytes();
    month += std::string(17, '\x7F');  // a torn user record at the end
    write_data("ZAWR2612.DAT", month);
    std::string noise;
    // Deterministic noise, so a failure can be reproduced; the other files are cut to assorted
    // lengths.
    for (int i = 0; i < 5000; ++i) noise += static_cast<char>((i * 7919) & 0xFF);
    write_data("ZASH2612.DAT", noise);
    write_data("ZABP2612.DAT", noise.substr(0, 901));
    write_data("ZANM2612.DAT", noise.substr(0, 50));
    start_model();
    // The 17 torn bytes after the one whole user record do not produce a second standings entry.
    ASSERT_EQ(model.standings.entries.size(), 1u);
    EXPECT_EQ(model.leaders.first, "Kim");
    HofBoards boards = build_boards(model);
    ASSERT_TRUE(boards.orbits_left);
    EXPECT_EQ(boards.orbits_left->lines[0].text, "Kim:\t59199");
    ASSERT_TRUE(boards.who_is);
    EXPECT_LE(boards.who_is->lines.size(), 2u) << "only whole entries";
    // No orbit hours text may contain "nan" when it is built from garbage input.
    for (const MenuLine& l : boards.orbit_hours.lines) EXPECT_EQ(l.text.find("nan"), std::string::npos);
}
