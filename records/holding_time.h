// Record-holding time: how long each user has held how many world records,
// counted in working seconds (weekends count nothing). The holding-time
// table ("ZABP" + month code + ".DAT", 900 bytes: 30 entries of 30 bytes)
// keeps for each user the time accumulated up to the last change, the time
// of that change and the records held since.
#pragma once

#include "records/formats.h"

#include <array>
#include <cstdint>
#include <string>

// Working seconds between two times (local calendar): a t1 on a weekend
// moves on to Monday 00:00:00, a t2 on a weekend back to Friday 23:59:59,
// and every weekend between them is taken off. 0 when nothing is left.
int64_t working_seconds(int64_t t1, int64_t t2);

constexpr int kHoldingEntries = 30;
constexpr size_t kHoldingEntrySize = 30;
constexpr size_t kHoldingTableSize = kHoldingEntries * kHoldingEntrySize;  // 900

struct HoldingEntry {
    std::array<uint8_t, kNameFieldSize> name{};  // scrambled with the fixed key; free when [0] is 0
    uint32_t accumulated = 0;                    // seconds up to the last change
    uint32_t last_change = 0;                    // seconds since 1970
    uint16_t records_held = 0;                   // since the last change

    bool is_free() const { return name[0] == 0; }
};

struct HoldingTable {
    std::array<HoldingEntry, kHoldingEntries> entries{};
};

// The run's table, as last loaded or written.
extern HoldingTable g_holding_table;
void reset_holding_table();

HoldingTable decode_holding_table(const uint8_t* bytes);  // kHoldingTableSize bytes
void encode_holding_table(const HoldingTable& table, uint8_t* bytes);
std::string holding_entry_name(const HoldingEntry& entry);
void set_holding_entry_name(HoldingEntry* entry, const std::string& name);

// The entry of this user, or -1.
int find_holding_entry(const HoldingTable& table, const std::string& name);
int first_free_holding_entry(const HoldingTable& table);
// Accumulated time plus the working seconds since the last change times the
// records held; 0 for a user without an entry. Saturates at 2^32 - 1.
uint32_t holding_time_of(const HoldingTable& table, const std::string& name, int64_t at);

// The table built from a standings history file alone; *history_unreadable
// (when given) says the history is there but could not be opened, so the
// table is not the whole story.
HoldingTable rebuild_holding_table(const std::string& standings_history_path,
                                   bool* history_unreadable = nullptr);

enum class TableSource { File, Rebuilt, Unreadable };
// Reads a table file (read, others may read). When the file does not exist
// the table is rebuilt from the standings history, and written as a new
// file when write_rebuilt and the history could be read. When the table, or
// the history it would be rebuilt from, exists but cannot be read, the table
// is left empty and the result says so.
TableSource load_holding_table(const std::string& table_path,
                               const std::string& standings_history_path, bool write_rebuilt,
                               HoldingTable* table);

// Sets a user's entry after a change of records held, reading and writing
// the table within one open that keeps other writers out (or creating the
// file, rebuilt from the standings history first, when it does not exist).
// A user who finds no entry and no free one is not recorded. A missing table
// is not created while the history cannot be read: the change is in the
// history, and the next rebuild picks it up.
bool record_holding_change(const std::string& table_path,
                           const std::string& standings_history_path, const std::string& name,
                           uint16_t records_held, int64_t now);
