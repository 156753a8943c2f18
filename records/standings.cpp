/*
 * Computes the month's standings. compute_standings_from reads the users from the monthly record
 * file's user table, credits each held slot and its rating to the holder, adds holding times from
 * the holding table, and sorts with standings_order. compute_standings fills the sources from
 * run_paths into the global g_standings, fixing the reference time and the counts at start only on
 * its first call. remember_leaders, records_held_by_name and standings_chaser only read an already
 * computed table.
 */
#include "records/standings.h"

#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "records/data_paths.h"
#include "records/le_bytes.h"
#include "records/record_area.h"
#include "records/user_table.h"

#include <algorithm>

StandingsState g_standings;

void reset_standings() { g_standings = StandingsState{}; }

// More records held ranks first, then a higher rating sum, then a longer holding time, then a
// lower best category index; users tied on all four compare equal.
bool standings_order(const StandingsEntry& a, const StandingsEntry& b) {
    if (a.records_held != b.records_held) return a.records_held > b.records_held;
    if (a.rating_sum != b.rating_sum) return a.rating_sum > b.rating_sum;
    if (a.holding_time != b.holding_time) return a.holding_time > b.holding_time;
    return a.best_category < b.best_category;
}

namespace {

// The release that made the file, by the version in slot 0 (ours if empty).
uint16_t stored_version(SharedFile& file) {
    // Reads slot 0 only as far as its launch version; an empty slot (key 0) or a short read falls
    // back to the program's version.
    uint8_t first[kSlotLaunch + kLaunchVersion + 2] = {};
    if (!file.seek(0) || file.read(first, sizeof first) != static_cast<long>(sizeof first) ||
        first[kSlotKey] == 0)
        return kProgramVersion;
    return get_u16(first + kSlotLaunch + kLaunchVersion);
}

std::vector<StandingsEntry> read_users(SharedFile& file, int64_t table_offset, int categories) {
    std::vector<StandingsEntry> users;
    scan_user_table(file, table_offset, [&](const UserTableEntry& user) {
        StandingsEntry entry;
        entry.name = user.name;
        Quota quota = decode_quota_word(user.record.quota_word);
        entry.quota_counter = quota.counter;
        entry.extended = quota.extended;
        // Starts above every real category index, so a user holding no record loses the last
        // tiebreak to any holder.
        entry.best_category = static_cast<uint16_t>(categories + 1);
        // Capped to fit 16 bits.
        entry.file_index = static_cast<uint16_t>(std::min(user.file_index, 0xFFFF));
        users.push_back(entry);
        // Returns false once kMaxStandingsUsers entries are held.
        return users.size() < static_cast<size_t>(kMaxStandingsUsers);
    });
    return users;
}

void count_records_held(const uint8_t* area, int categories, const RecordHistory* history,
                        std::vector<StandingsEntry>* users) {
    // Only categories the file's version knows, and at most kCategoryCount, are counted.
    for (int k = 0; k < categories && k < kCategoryCount; ++k) {
        SlotReading slot = read_slot(area, k, false);
        if (!slot.is_record) continue;
        auto holder = std::find_if(users->begin(), users->end(),
                                   [&](const StandingsEntry& e) { return e.name == slot.holder; });
        // A holder missing from the user table gains nothing.
        if (holder == users->end()) continue;
        uint32_t rating = slot.rating;
        // A slot with a stored rating of 0 is rated through rate_value when history is given;
        // otherwise it adds 0.
        if (rating == 0 && history) rating = rate_value(*history, k, slot.value, 1000);
        holder->records_held++;
        holder->rating_sum += rating;
        if (k < holder->best_category) holder->best_category = static_cast<uint16_t>(k);
    }
}

}  // namespace

StandingsStatus compute_standings_from(const StandingsSources& sources, StandingsTable* out) {
    *out = StandingsTable{};
    if (!shared_file_exists(sources.monthly_record)) return StandingsStatus::NoFile;
    std::vector<StandingsEntry> users;
    {
        // Scoped so the file is closed before read_record_area opens it again.
        SharedFile file = shared_open(sources.monthly_record, FILE_ACCESS_READ,
                                      FILE_SHARE_READ_WRITE, Disposition::OpenExisting);
        if (!file) return StandingsStatus::Unreadable;
        uint16_t version = stored_version(file);
        out->categories = categories_for_version(version);
        users = read_users(file, user_table_offset_for_version(version), out->categories);
    }
    std::vector<uint8_t> area(kRecordBufferSize);
    // If the area cannot be read, every user keeps zero records and ranking falls to holding time.
    if (read_record_area(sources.monthly_record, area.data()) == RecordAreaStatus::Read)
        count_records_held(area.data(), out->categories, sources.history, &users);
    HoldingTable holding;
    TableSource source = load_holding_table(sources.holding_time, sources.standings_history,
                                            sources.write_rebuilt_table, &holding);
    // Both outputs are optional and filled only when their pointers are set.
    if (sources.holding_source) *sources.holding_source = source;
    if (sources.keep_table) *sources.keep_table = holding;
    for (StandingsEntry& entry : users)
        entry.holding_time = holding_time_of(holding, entry.name, sources.reference_time);
    std::sort(users.begin(), users.end(), standings_order);
    out->entries = users;
    return StandingsStatus::Computed;
}

namespace {

void capture_counts_at_start(const StandingsTable& table) {
    g_standings.counts_at_start.fill(0);
    for (const StandingsEntry& entry : table.entries) {
        // Indexed by the user's position in the file; users at kMaxCapturedUsers or beyond are not
        // captured.
        if (entry.file_index < kMaxCapturedUsers)
            g_standings.counts_at_start[entry.file_index] = entry.records_held;
    }
    g_standings.counts_captured = true;
}

}  // namespace

int compute_standings() {
    const RunPaths& paths = run_paths();
    // Fixed at the first call, so later recomputations measure holding times at the same moment.
    if (!g_standings.reference_time_set) {
        g_standings.reference_time = clock_time_seconds();
        g_standings.reference_time_set = true;
    }
    StandingsSources sources;
    sources.monthly_record = paths.monthly_record;
    sources.holding_time = paths.holding_time;
    sources.standings_history = paths.standings_history;
    sources.reference_time = g_standings.reference_time;
    sources.write_rebuilt_table = true;
    sources.keep_table = &g_holding_table;
    // The record history is loaded only when the monthly file exists; otherwise sources.history is
    // not set.
    if (shared_file_exists(paths.monthly_record)) {
        ensure_record_history_loaded();
        sources.history = &g_record_history;
    }
    compute_standings_from(sources, &g_standings.table);
    // Captured once, after the first computation; only reset_standings allows another capture.
    if (!g_standings.counts_captured) capture_counts_at_start(g_standings.table);
    return static_cast<int>(g_standings.table.entries.size());
}

void remember_leaders() {
    const std::vector<StandingsEntry>& entries = g_standings.table.entries;
    g_standings.last_leader = entries.size() > 0 ? entries[0].name : std::string();
    g_standings.last_second = entries.size() > 1 ? entries[1].name : std::string();
}

void records_held_by_name(const StandingsTable& table, const std::string& name,
                          uint16_t* records_held, int* position) {
    for (size_t i = 0; i < table.entries.size(); ++i) {
        if (table.entries[i].name == name) {
            *records_held = table.entries[i].records_held;
            *position = static_cast<int>(i) + 1;
            return;
        }
    }
    *records_held = 0;
    *position = static_cast<int>(table.entries.size()) + 1;
}

std::string standings_chaser(const StandingsTable& table) {
    // With two entries or fewer there is no chaser. Otherwise leader and second are passed over
    // and the chaser is the entry from third place on with the longest holding time, the earlier
    // one on a tie: third and fourth both at 50 give the third.
    if (table.entries.size() <= 2) return std::string();
    size_t best = 2;
    for (size_t i = 3; i < table.entries.size(); ++i) {
        if (table.entries[i].holding_time > table.entries[best].holding_time) best = i;
    }
    return table.entries[best].name;
}
