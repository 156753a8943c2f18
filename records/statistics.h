// The statistics files in "Stats" under the data directory, never reset:
// per number of stars (15 to 25, star index = stars - 15) the orbits flown
// and the world records broken and missed, for the site ("ZASTAT2.DAT") and
// for each user ("STAT" + initials + ".DAT"); per category the monthly world
// records set and the sum of their ratings ("CATSTAT2.DAT").
//
// Entry points for the saver, in tournament mode only:
//   each launch (not the re-flight of an unfinished one): count_orbit_statistics
//   each monthly world record: count_world_record_statistics (stored or
//   missed) and count_category_statistic with its rating
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Statistics file: 136 bytes of u32, the creation time (seconds since 1970)
// then three rows of 11 counters by star index.
constexpr size_t kStatisticsFileSize = 136;
constexpr size_t kStatisticsCreated = 0;
constexpr int kStatisticsStarIndexes = 11;
constexpr int kFewestCountedStars = 15;

enum StatisticKind { kOrbitsFlown = 0, kRecordsBroken = 1, kRecordsMissed = 2 };

// Category statistics file: 30 rows of 88 bytes (rows 25 to 29 stay zero),
// each 11 pairs by star index of u32 count and u32 sum of ratings.
constexpr size_t kCategoryStatisticsSize = 2640;
constexpr size_t kCategoryStatisticsRow = 88;
constexpr size_t kCategoryStatisticsPair = 8;

// Where a counter lies: 4 + kind x 44 + star index x 4.
size_t statistic_offset(int kind, int star_index);
// Where a category's pair lies: category x 88 + star index x 8.
size_t category_statistic_offset(int category, int star_index);
// stars - 15, or -1 outside 15 to 25.
int statistics_star_index(int star_count);

// Adds increment to the counter of kind at the star count's index in the
// statistics file of that name ("ZASTAT2.DAT", "STATAB.DAT"). A missing file
// is made with creation time now. Writers take turns, so no count is lost
// to another machine counting at the same moment. False when nothing was
// counted (no data directory, a star count outside 15 to 25, a file that
// cannot be had or read).
bool count_statistic(const std::string& file_name, int kind, uint32_t increment,
                     int star_count);

// Adds one world record with its rating (0 to 1000) to category's pair.
bool count_category_statistic(int category, uint32_t rating, int star_count);

// One orbit flown, for the site and then for the user.
void count_orbit_statistics(int star_count);
// One monthly world record, stored or missed for lack of orbits, for the
// site and then for the user.
void count_world_record_statistics(int star_count, bool missed);

// A statistics file as read back (the one reader of the format).
struct StatisticsCounts {
    uint32_t created = 0;
    uint32_t counters[3][kStatisticsStarIndexes] = {};  // by kind, then star index
    uint64_t total(int kind) const;
};
// Decodes a 136-byte statistics block.
StatisticsCounts decode_statistics(const uint8_t* bytes);
