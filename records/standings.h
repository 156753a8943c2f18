// The month's standings: who holds how many of the month's world records,
// ordered by records held, then rating sum, then holding time (all more
// first), then the best (lowest) category held.
#pragma once

#include "records/holding_time.h"
#include "records/record_history.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int kMaxStandingsUsers = 44;
constexpr int kMaxCapturedUsers = 30;

struct StandingsEntry {
    std::string name;
    uint16_t records_held = 0;
    int32_t quota_counter = 0;
    uint16_t best_category = 0;  // N + 1 when no record is held
    uint32_t rating_sum = 0;
    uint32_t holding_time = 0;   // working seconds, at the reference time
    bool extended = false;
    uint16_t file_index = 0;     // position in the user table, free records counted
};

struct StandingsTable {
    std::vector<StandingsEntry> entries;  // sorted; [0] leads, [1] is second
    int categories = kCategoryCount;      // N of the file's release
};

// The run's standings.
struct StandingsState {
    StandingsTable table;
    bool reference_time_set = false;
    int64_t reference_time = 0;  // the run's first computation
    bool counts_captured = false;
    std::array<uint16_t, kMaxCapturedUsers> counts_at_start{};  // by file index
    // The leader and second this program last knew (set at the start of the
    // run and whenever the standings are shown); a record evaluation
    // announces changes against them.
    std::string last_leader, last_second;
};
extern StandingsState g_standings;
void reset_standings();

struct StandingsSources {
    std::string monthly_record;
    std::string holding_time;
    std::string standings_history;
    int64_t reference_time = 0;
    const RecordHistory* history = nullptr;  // for slots without a stored rating
    bool write_rebuilt_table = false;         // readers that only look pass false
    HoldingTable* keep_table = nullptr;       // receives the holding-time table used
    TableSource* holding_source = nullptr;    // receives where the holding times came from
};

enum class StandingsStatus { Computed, NoFile, Unreadable };
// The standings of any month's files; a file that does not exist or cannot
// be read gives no users.
StandingsStatus compute_standings_from(const StandingsSources& sources, StandingsTable* out);

// The run's standings from the run's files, into g_standings. The first call
// fixes the reference time and captures each user's records held. Returns
// the number of users.
int compute_standings();

// Takes the present leader and second as the last known ones.
void remember_leaders();

// Records held by a user and the 1-based place; 0 and users + 1 when absent.
void records_held_by_name(const StandingsTable& table, const std::string& name,
                          uint16_t* records_held, int* position);
// The user with the highest holding time from the third place on (the
// first of equal ones); empty with two users or fewer.
std::string standings_chaser(const StandingsTable& table);

// True when a comes before b.
bool standings_order(const StandingsEntry& a, const StandingsEntry& b);
