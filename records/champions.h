// The champions file ("ZACH.DAT" in the data directory): for every month
// of the competition, who led the standings and who was second. An array of
// 44-byte entries indexed by month, entry 0 being August 1998:
//
//   0   u16  month 1 to 12; 0 = no entry (a gap, or beyond the end of the file)
//   2   u16  year, four digits
//   4   20   leader's name, zero-padded, scrambled with the fixed key
//   24  20   second's name, the same; an empty name is 20 zero bytes
//
// The saver rewrites the running month's entry after every monthly world
// record it stores (write_champions, right after compute_standings()), so
// the last one of the month decides it. The viewer lists the finished
// months (read_champions).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kChampionsEntrySize = 44;
constexpr int kChampionsFirstMonth = 1998 * 12 + 8;  // year x 12 + month of entry 0

struct ChampionsEntry {
    uint16_t month = 0;  // 0: no entry
    uint16_t year = 0;
    std::string leader;
    std::string second;
};

ChampionsEntry decode_champions_entry(const uint8_t* bytes);
void encode_champions_entry(const ChampionsEntry& entry, uint8_t* bytes);

// The entry of a month: year x 12 + month - 23984; negative before August 1998.
int64_t champions_index(int year, int month);

// Writes a month's entry in place at index x 44 (a gap before it reads as
// empty entries), creating the file when it does not exist yet and waiting
// while others write. A month before August 1998 has no place and is not
// written.
bool write_champions_entry(const std::string& path, const ChampionsEntry& entry);

// The run's month in the run's data directory: the month whose standings
// the leader and second come from. Empty names for nobody.
bool write_champions(const std::string& leader, const std::string& second);

// The entries in file order (read, others may read and write), up to the
// first one of the given month or later: a running month is not finished.
// Gaps and entries with a month outside 1 to 12 come back as empty entries;
// a torn entry at the end is left out; a missing file gives none.
std::vector<ChampionsEntry> read_champions(const std::string& path, int year, int month);
