/*
 * Holds the category names in index order and turns slot values and names into a category table.
 * The names array must stay in step with CategoryIndex, because category_name and
 * make_category_table index it by that number.
 */
#include "records/categories.h"

#include <cstdio>

namespace {

constexpr uint32_t kEmptySlowestInTable = 10000;

}  // namespace

const char* const kCategoryNames[kCategoryCount] = {
    "Longest Orbit",
    "Longest Home Orbit",
    "Longest Visible Orbit",
    "Longest No Cross Orbit",
    "Longest No Cross Home Orbit",
    "Loopiest Orbit",
    "Loopiest Home Orbit",
    "Loopiest Visible Orbit",
    "Loopiest No Cross Orbit",
    "Loopiest No Cross Home Orbit",
    "Loneliest Orbit",
    "Loneliest Home Orbit",
    "Loneliest Visible Orbit",
    "Loneliest No Cross Orbit",
    "Loneliest No Cross Home Orbit",
    "Tightest Orbit",
    "Fastest Orbit",
    "Slowest Orbit",
    "Luckiest Orbit",
    "Grand Tour Orbit",
    "Grand Tour No Cross Orbit",
    "Most Circular Orbit",
    "Loopiest Natural Orbit",
    "Great Escape Orbit",
    "Longest Visible Natural Orbit",
};

const char* category_name(int category) { return is_category(category) ? kCategoryNames[category] : ""; }

uint32_t category_table_value(int category, uint32_t value) {
    // Only a Slowest Orbit slot holding 1 is replaced: 1 in any other category, or 5 in Slowest,
    // passes through unchanged.
    return category == kSlowestOrbit && value == 1 ? kEmptySlowestInTable : value;
}

CategoryTable make_category_table() {
    CategoryTable table;
    for (int c = 0; c < kCategoryCount; ++c) {
        // snprintf cuts a name longer than the 50-byte field and always zero-terminates it.
        std::snprintf(table[c].name, sizeof table[c].name, "%s", kCategoryNames[c]);
    }
    return table;
}
