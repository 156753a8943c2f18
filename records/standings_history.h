// The standings history file ("ZASH" + month code + ".DAT"): a 4-byte
// creation time, then 26-byte entries appended in time order, each the
// user name (20 bytes, scrambled with the fixed key), the records that user
// holds from then on (u16) and the time of the change (u32 seconds).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kStandingsHistoryHeaderSize = 4;
constexpr size_t kStandingsHistoryEntrySize = 26;
// As a new count: only make sure the file exists.
constexpr uint16_t kCreateHistoryOnly = 0xFFFF;

struct StandingsHistoryEntry {
    std::string name;
    uint16_t records_held = 0;
    uint32_t time = 0;
};

struct StandingsHistory {
    bool readable = false;  // the header could be read
    bool unreadable = false;  // there, but it could not be opened (in use, no rights)
    uint32_t start_time = 0;
    std::vector<StandingsHistoryEntry> entries;  // a torn last entry left out
};

// Reads the whole file (read, others may read, no waiting).
StandingsHistory read_standings_history(const std::string& path);
void encode_standings_history_entry(const std::string& name, uint16_t records_held,
                                    uint32_t time, uint8_t* bytes);

// A user's count of records held changed (the saver calls it for every user
// whose count a world record changed). Creates the run's standings history
// file when missing, with every user's count of fresh standings; appends
// the change; updates the user's holding-time entry. With the count
// kCreateHistoryOnly it only creates the file.
void record_records_held_change(const std::string& name, uint16_t records_held);
