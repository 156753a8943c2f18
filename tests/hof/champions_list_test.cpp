#include "hof/champions_list.h"
#include "hof_fixture.h"
#include "records/champions.h"

#include <gtest/gtest.h>

#include <climits>

class ChampionsListTest : public HofTest {};

TEST_F(ChampionsListTest, FinishedMonthsThenTheHeading) {
    const std::string path = data_path("ZACH.DAT");
    EXPECT_EQ(champion_lines(path, 2026, 12).size(), 1u);  // no file: the heading alone
    ASSERT_TRUE(write_champions_entry(path, {9, 1998, "Kim", "Ann"}));
    ASSERT_TRUE(write_champions_entry(path, {11, 1998, "Ann", ""}));  // October 1998 is a gap
    ASSERT_TRUE(write_champions_entry(path, {1, 1999, "Pat", "Kim"}));
    const std::vector<ChampionLine> lines = champion_lines(path, 1999, 1);  // January 1999 still runs
    const struct {
        const char *winner, *runner_up, *date;
    } expected[] = {
        {"", "", ""},  // August 1998: nothing
        {"Kim", "Ann", "September, 1998"},
        {"", "", ""},  // the gap is a blank line
        {"Ann", "", "November, 1998"},
        {"", "", ""},  // December 1998
        {"WINNER", "RUNNER UP", ""},
    };
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].winner, expected[i].winner) << i;
        EXPECT_EQ(lines[i].runner_up, expected[i].runner_up) << i;
        EXPECT_EQ(lines[i].date, expected[i].date) << i;
    }
    EXPECT_EQ(champion_lines(path, 1999, 2).size(), lines.size() + 1);  // once January is over
}

TEST(ChampionsScroll, UpStopsAtTheTopDownHasNoLimit) {
    const struct {
        int offset, step, expected;
    } cases[] = {
        {0, 4, 0}, {-2, 4, 0}, {-4, 4, 0}, {-10, 4, -6},
        {0, -4, -4}, {-100000, -4, -100004}, {INT_MIN + 2, -4, INT_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(scrolled_offset(c.offset, c.step), c.expected) << c.offset << " " << c.step;
    EXPECT_EQ(champion_date_text(0, 2000), "");
    EXPECT_EQ(champion_date_text(12, 2026), "December, 2026");
}
