// The record categories: their fixed numbering (the record files' slot
// order), their names, and the in-memory table of one user's records that
// orbits are judged against and meters and lists are drawn from. The saver,
// the viewer and the tools all read categories through this header.
#pragma once

#include <cstdint>

constexpr int kCategoryCount = 25;

// Categories by index: the record files' numbering and the order in which
// every list of categories is shown.
enum CategoryIndex : int {
    kLongestOrbit = 0,
    kLongestHomeOrbit = 1,
    kLongestVisibleOrbit = 2,
    kLongestNoCrossOrbit = 3,
    kLongestNoCrossHomeOrbit = 4,
    kLoopiestOrbit = 5,
    kLoopiestHomeOrbit = 6,
    kLoopiestVisibleOrbit = 7,
    kLoopiestNoCrossOrbit = 8,
    kLoopiestNoCrossHomeOrbit = 9,
    kLoneliestOrbit = 10,
    kLoneliestHomeOrbit = 11,
    kLoneliestVisibleOrbit = 12,
    kLoneliestNoCrossOrbit = 13,
    kLoneliestNoCrossHomeOrbit = 14,
    kTightestOrbit = 15,
    kFastestOrbit = 16,
    kSlowestOrbit = 17,   // the one category where lower is better
    kLuckiestOrbit = 18,  // an empty slot reads 0 here, not 1
    kGrandTourOrbit = 19,
    kGrandTourNoCrossOrbit = 20,
    kMostCircularOrbit = 21,
    kLoopiestNaturalOrbit = 22,
    kGreatEscapeOrbit = 23,
    kLongestVisibleNaturalOrbit = 24,
};

extern const char* const kCategoryNames[kCategoryCount];

inline bool is_category(int category) { return category >= 0 && category < kCategoryCount; }
// The category's name; "" for a number that is no category (a damaged file).
const char* category_name(int category);
inline bool category_lower_is_better(int category) { return category == kSlowestOrbit; }

// A slot value as the category table holds it: an empty "Slowest Orbit"
// slot (1) stands as 10000, so that any real value beats it.
uint32_t category_table_value(int category, uint32_t value);

// One category's row of the table: its name, the month's world record and
// holder, the user's personal best, the all-time record and holder.
struct Category {
    char name[50] = {};
    uint32_t world_record = 0;
    char world_record_holder[20] = {};
    uint32_t personal_best = 0;
    uint32_t alltime_record = 0;
    char alltime_holder[20] = {};
};

struct CategoryTable {
    Category rows[kCategoryCount];

    Category& operator[](int category) { return rows[category]; }
    const Category& operator[](int category) const { return rows[category]; }
    Category* begin() { return rows; }
    Category* end() { return rows + kCategoryCount; }
};

// A table with every name filled in and no records.
CategoryTable make_category_table();
