// The 25 record categories: their fixed numbering and names, and the
// in-memory table of the records that orbits are judged against.
#pragma once

#include "records/formats.h"

#include <cstdint>

struct Category {
    char name[50] = {};
    uint32_t world_record = 0;
    char world_record_holder[20] = {};
    uint32_t personal_best = 0;
    uint32_t alltime_record = 0;
    char alltime_holder[20] = {};
};

extern Category g_categories[kCategoryCount];

void fill_category_names();
