/*
 * Tests decoding the site and category statistics files into a StatisticsTable and the window that
 * shows it. Files builds zero-filled buffers of the expected sizes and writes 32-bit counts at
 * offsets given by statistic_offset and category_statistic_offset. Star counts 15 to 25 map to
 * column indexes 0 to 10. The window test writes the same buffers into a Stats folder and opens
 * the window twice.
 */
#include "hof/statistics_table.h"
#include "hof/statistics_window.h"

#include <gtest/gtest.h>

namespace {

void put_u32(std::string* bytes, size_t at, uint32_t v) {
    // Little-endian: byte i takes bits 8i to 8i+7, so 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct Files {
    std::string site = std::string(kStatisticsFileSize, '\0');
    std::string categories = std::string(kCategoryStatisticsSize, '\0');
    Files& orbits(int stars, uint32_t n) {
        put_u32(&site, statistic_offset(kOrbitsFlown, stars - 15), n);
        return *this;
    }
    Files& rating(int category, int stars, uint32_t sum) {
        // The rating sum sits four bytes into the entry for that category and column.
        put_u32(&categories, category_statistic_offset(category, stars - 15) + 4, sum);
        return *this;
    }
    StatisticsTable table() const { return decode_statistics_table(site, categories); }
};

}  // namespace

TEST(StatisticsTable, CellsAndRowMaxima) {
    // Each cell is the rating sum per 1000 orbits of its column. Here that gives 500*1000/1000 =
    // 500, 1000*1000/2000 = 500 and 100*1000/4000 = 25. A column with no orbits gives 0.
    const StatisticsTable t = Files()
                                  .orbits(15, 1000).orbits(16, 2000).orbits(20, 4000).orbits(25, 0)
                                  .rating(0, 15, 500).rating(0, 16, 1000).rating(0, 20, 100)  // 500, 500, 25
                                  .rating(1, 25, 900)  // no orbits: 0, never red
                                  .table();
    const struct {
        int category, stars;
        double value;
        bool red;
    } cases[] = {
        {0, 15, 500, true}, {0, 16, 500, true},  // equal maxima are all red
        {0, 20, 25, false}, {0, 17, 0, false},
        {1, 25, 0, false},  // a row of zeros has no red cell
        {2, 15, 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(t.cell(c.category, c.stars - 15), c.value) << c.category << "/" << c.stars;
        EXPECT_EQ(t.is_row_maximum(c.category, c.stars - 15), c.red) << c.category << "/" << c.stars;
    }
    // Whole values print as integers, while 1234.5 is expected in three-significant-digit exponent
    // form.
    EXPECT_EQ(cell_text(500), "500");
    EXPECT_EQ(cell_text(1234.5), "1.23e+03");
}

TEST(StatisticsTable, OrbitUnitAndBottomRow) {
    const struct {
        uint32_t largest;
        const char* unit;
        const char* shown;
    } cases[] = {
        {600000, "million", "0.6"},
        {500000, "thousand", "500"},
        {1234, "thousand", "1.23"},
        {999, "thousand", "0.999"},
        {4294967295u, "million", "4.29e+03"},
    };
    for (const auto& c : cases) {
        // Column 19 holds only 7, so column 18 is always the largest.
        const StatisticsTable t = Files().orbits(18, c.largest).orbits(19, 7).table();
        EXPECT_STREQ(t.orbit_unit(), c.unit) << c.largest;
        EXPECT_EQ(t.orbits_text(18 - 15), c.shown) << c.largest;
    }
}

TEST(StatisticsTable, MissingAndTruncatedFilesGiveWhatIsThere) {
    const StatisticsTable none = decode_statistics_table("", "");
    EXPECT_FALSE(none.site_present);
    EXPECT_FALSE(none.categories_present);

    Files f;
    f.orbits(15, 100).orbits(25, 100).rating(0, 15, 10).rating(24, 25, 10);
    // Offset 0 of the site file holds the start time used in the title.
    put_u32(&f.site, 0, 1765000000);
    // The site file stops in the middle of the 25-star count; the category
    // file ends before the last category.
    const StatisticsTable t =
        decode_statistics_table(f.site.substr(0, statistic_offset(kOrbitsFlown, 10) + 2), f.categories.substr(0, 2000));
    EXPECT_TRUE(t.site_present);
    EXPECT_TRUE(t.categories_present);
    EXPECT_EQ(t.start_time, 1765000000u);
    EXPECT_EQ(t.orbits[0], 100u);
    EXPECT_EQ(t.orbits[10], 0u);
    EXPECT_EQ(t.rating[0][0], 10u);
    EXPECT_EQ(t.rating[24][10], 0u);
    EXPECT_DOUBLE_EQ(t.cell(24, 10), 0);
}

TEST(StatisticsTable, TitleCarriesTheStartDate) {
    // Even with start time 0 the title keeps its fixed prefix; a non-zero start time appends a
    // date after it.
    EXPECT_EQ(statistics_title(0).rfind("Zarvi Statistics - Total Rating per 1000 orbits since ", 0), 0u);
    EXPECT_GT(statistics_title(1765000000).size(), std::string("Zarvi Statistics - Total Rating per 1000 orbits since ").size());
}

#include "hof_fixture.h"

#include <cstdlib>

class StatisticsWindowTest : public HofTest {};

TEST_F(StatisticsWindowTest, OpensOnceAndReadsTheStatisticsFolder) {
    Files f;
    // 20 stars is column 5, so category 3's cell is 1200*1000/600000 = 2.0. The 600000 orbits
    // select the million unit.
    f.orbits(20, 600000).rating(3, 20, 1200);
    put_u32(&f.site, 0, 1765000000);
    ASSERT_EQ(std::system(("mkdir -p " + data_path("Stats")).c_str()), 0);
    write_data("Stats/ZASTAT2.DAT", f.site);
    write_data("Stats/CATSTAT2.DAT", f.categories);
    StatisticsWindow w;
    open_statistics_window(&w, data_path("Stats"), nullptr);
    ASSERT_NE(w.hwnd, nullptr);
    HWND first = w.hwnd;
    // A second open while the window exists reuses the same handle.
    open_statistics_window(&w, data_path("Stats"), nullptr);
    EXPECT_EQ(w.hwnd, first);  // brought to the front, not made again
    EXPECT_EQ(GetWindowText(w.hwnd), statistics_title(1765000000));
    EXPECT_DOUBLE_EQ(w.table.cell(3, 5), 2.0);
    EXPECT_STREQ(w.table.orbit_unit(), "million");
    PumpWaitingMessages();
    // The test expects destroying the window to reset w.hwnd to null.
    DestroyWindow(w.hwnd);
    EXPECT_EQ(w.hwnd, nullptr);
}
