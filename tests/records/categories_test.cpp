// The category numbering and names every program shares, and the table the
// saver judges orbits against.
#include "records/categories.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The numbering constants must give the names in this same order. The last constant must equal
// kCategoryCount - 1, so a category added after it fails here.
TEST(Categories, NumberingAndNamesStayInFileOrder) {
    struct Case {
        int index;
        const char* name;
    };
    const Case cases[] = {
        {kLongestOrbit, "Longest Orbit"},
        {kLoneliestNoCrossHomeOrbit, "Loneliest No Cross Home Orbit"},
        {kSlowestOrbit, "Slowest Orbit"},
        {kLuckiestOrbit, "Luckiest Orbit"},
        {kMostCircularOrbit, "Most Circular Orbit"},
        {kLongestVisibleNaturalOrbit, "Longest Visible Natural Orbit"},
    };
    for (const Case& c : cases) EXPECT_STREQ(category_name(c.index), c.name) << c.index;
    EXPECT_EQ(kLongestVisibleNaturalOrbit, kCategoryCount - 1);
}

// Both ends are checked: -1, kCategoryCount itself and a far value all give an empty name, not an
// error.
TEST(Categories, ANumberOutsideTheTableHasNoName) {
    for (int bad : {-1, kCategoryCount, 1000}) {
        EXPECT_FALSE(is_category(bad));
        EXPECT_STREQ(category_name(bad), "");
    }
}

// A stored 1 in the Slowest slot reads as 10000, while 2 reads as 2 and a 1 in Longest stays 1.
// Slowest is the category where lower wins.
TEST(Categories, OnlyTheEmptySlowestSlotStandsForTenThousand) {
    EXPECT_EQ(category_table_value(kSlowestOrbit, 1), 10000u);
    EXPECT_EQ(category_table_value(kSlowestOrbit, 2), 2u);
    EXPECT_EQ(category_table_value(kLongestOrbit, 1), 1u);
    EXPECT_TRUE(category_lower_is_better(kSlowestOrbit));
    EXPECT_FALSE(category_lower_is_better(kFastestOrbit));
}

// Every row of a new table carries its category's name, zero values and an empty holder.
TEST(Categories, AFreshTableIsNamedAndEmpty) {
    const CategoryTable table = make_category_table();
    for (int c = 0; c < kCategoryCount; ++c) {
        EXPECT_STREQ(table[c].name, kCategoryNames[c]);
        EXPECT_EQ(table[c].world_record, 0u);
        EXPECT_EQ(table[c].personal_best, 0u);
        EXPECT_EQ(table[c].world_record_holder[0], '\0');
    }
}

}  // namespace
