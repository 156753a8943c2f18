// The record history (every monthly world record ever set, "ZAWRHIST.DAT":
// 6-byte entries of category u16 and value u32, appended in time order and
// never shortened), its appending, and the rating of a value against it.
#pragma once

#include "platform/sharedfile.h"
#include "records/formats.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr size_t kHistoryEntrySize = 6;

struct RecordHistory {
    // Per category, sorted ascending (Slowest Orbit: descending), so that the
    // better values are at the end.
    std::vector<uint32_t> values[kCategoryCount];
    bool loaded = false;
    bool unavailable = false;  // memory ran out: every rating is 0
};

// The run's history, loaded at the first rating request.
extern RecordHistory g_record_history;
void reset_record_history();

// Reads a history file into *history (empty when the file is missing or
// unreadable; entries of unknown categories and a torn last entry skipped).
// False when the file is there but could not be opened; *error says why.
bool load_record_history_file(const std::string& path, RecordHistory* history,
                              SharedError* error = nullptr);

// Appends one entry (category, value) to a history file, creating the file
// when missing without ever truncating one another machine just made. A
// torn last entry is written over, so the entries stay 6-byte aligned.
bool append_record_history_file(const std::string& path, int category, uint32_t value);
// The same for the run's "ZAWRHIST.DAT" (nothing without a data directory).
// The run's loaded history stays as it was loaded.
bool append_record_history(int category, uint32_t value);

// 0 to scale: how the value ranks among the top fifth of the history.
// A value at least as good as every earlier record scores scale.
uint32_t rate_value(const RecordHistory& history, int category, uint32_t value, uint32_t scale);

// The run's rating (scale 1000 gives the stored rating, 5 the stars); loads
// the run's history file on first use.
uint32_t record_rating(int category, uint32_t value, uint32_t scale);
void ensure_record_history_loaded();
