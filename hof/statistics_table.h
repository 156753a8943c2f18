// The numbers of the statistics window: rating per 1000 orbits by category
// and star count, from the site and category statistics files.
#pragma once

#include "records/categories.h"
#include "records/formats.h"
#include "records/statistics.h"

#include <cstdint>
#include <string>


struct StatisticsTable {
    bool site_present = false, categories_present = false;
    uint32_t start_time = 0;                              // seconds since 1970
    uint32_t orbits[kStatisticsStarIndexes] = {};         // by star index
    uint32_t rating[kCategoryCount][kStatisticsStarIndexes] = {};

    // Total rating x 1000 / orbits, 0 without orbits.
    double cell(int category, int star_index) const;
    double row_maximum(int category) const;
    // Shown in red: the row's maximum, when above 0.
    bool is_row_maximum(int category, int star_index) const;
    bool orbits_in_millions() const;  // the largest count passes 500000
    const char* orbit_unit() const { return orbits_in_millions() ? "million" : "thousand"; }
    // A star count's orbits in the unit, cut to three decimals, as "%.3g".
    std::string orbits_text(int star_index) const;
};

// From the bytes read of each file (fewer than a whole file: the fields that
// are there; none: the file counts as missing).
StatisticsTable decode_statistics_table(const std::string& site, const std::string& categories);

// Reads both files from the statistics folder ("Stats" of the data directory).
StatisticsTable read_statistics_table(const std::string& statistics_folder);

// "%.3g" of a cell.
std::string cell_text(double value);
