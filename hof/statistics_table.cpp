/*
 * Reads the site and category statistics files into a StatisticsTable and turns its counts into
 * the statistics window's text. read_statistics_table reads the expected prefix of each file.
 * decode_statistics_table then takes each 32-bit field that is present in full and leaves missing
 * ones at 0. The table's methods derive ratings per 1000 orbits and the orbit labels from those
 * counts.
 */
#include "hof/statistics_table.h"

#include "platform/plain_file.h"
#include "records/formats.h"
#include "records/log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kLargestStatisticsRead = 1 << 20;  // the files are tiny; more is not ours

uint32_t u32_at(const std::string& bytes, size_t offset) {
    uint32_t v = 0;
    // Little-endian: the bytes 01 00 00 00 give 1.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return v;
}

bool has_u32(const std::string& bytes, size_t offset) { return offset + 4 <= bytes.size(); }

std::string read_prefix(const std::string& path, size_t size) {
    std::string bytes;
    const PlainRead r = read_regular_file(path, kLargestStatisticsRead, &bytes);
    if (r == PlainRead::Failed || r == PlainRead::Refused) zarvi_log("statistics: cannot read %s", path.c_str());
    // Any outcome other than a full read returns nothing, so the file counts as missing. Only
    // failed and refused reads are logged.
    if (r != PlainRead::Read) return {};
    // Bytes beyond the expected size are dropped.
    if (bytes.size() > size) bytes.resize(size);
    return bytes;
}

}  // namespace

double StatisticsTable::cell(int category, int star_index) const {
    if (orbits[star_index] == 0) return 0;
    // Example: a summed rating of 2500 over 10000 orbits gives 250.
    return double(rating[category][star_index]) * 1000.0 / double(orbits[star_index]);
}

double StatisticsTable::row_maximum(int category) const {
    double best = 0;
    for (int s = 0; s < kStatisticsStarIndexes; ++s) best = std::max(best, cell(category, s));
    return best;
}

bool StatisticsTable::is_row_maximum(int category, int star_index) const {
    const double v = cell(category, star_index);
    // A row of zeros has no maximum to mark. The exact comparison holds because both values come
    // from the same cell computation.
    return v > 0 && v == row_maximum(category);
}

bool StatisticsTable::orbits_in_millions() const {
    // The largest count picks one unit for every column.
    return *std::max_element(std::begin(orbits), std::end(orbits)) > 500000;
}

std::string StatisticsTable::orbits_text(int star_index) const {
    const double unit = orbits_in_millions() ? 1e6 : 1e3;
    // Example in millions: 1234567 orbits give 1.234567, which is cut to 1.234 and printed as
    // "1.23". In thousands, 4567 orbits print as "4.57".
    const double cut = std::floor(double(orbits[star_index]) / unit * 1000.0) / 1000.0;
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", cut);
    return text;
}

std::string cell_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

StatisticsTable decode_statistics_table(const std::string& site, const std::string& categories) {
    StatisticsTable t;
    t.site_present = !site.empty();
    t.categories_present = !categories.empty();
    // A field is taken only when all four of its bytes were read; shorter data leaves it at 0.
    if (has_u32(site, kStatisticsCreated)) t.start_time = u32_at(site, kStatisticsCreated);
    for (int s = 0; s < kStatisticsStarIndexes; ++s) {
        const size_t at = statistic_offset(kOrbitsFlown, s);
        if (has_u32(site, at)) t.orbits[s] = u32_at(site, at);
    }
    for (int c = 0; c < kCategoryCount; ++c)
        for (int s = 0; s < kStatisticsStarIndexes; ++s) {
            const size_t at = category_statistic_offset(c, s) + 4;  // the sum of ratings
            if (has_u32(categories, at)) t.rating[c][s] = u32_at(categories, at);
        }
    return t;
}

StatisticsTable read_statistics_table(const std::string& statistics_folder) {
    const std::string dir = statistics_folder + "/";
    return decode_statistics_table(read_prefix(dir + kSiteStatisticsFile, kStatisticsFileSize),
                                   read_prefix(dir + kCategoryStatisticsFile, kCategoryStatisticsSize));
}
