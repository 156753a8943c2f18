/*
 * Tracks how long each user has held records, counted in working seconds with weekends left out.
 * An entry's holding time is its accumulated seconds plus the working seconds since its last
 * change, multiplied by the records it held at that change. The table is read from its own file
 * or, when that file is absent, rebuilt by replaying the month's standings history.
 * record_holding_change updates the file under one read-write open, or creates it and retries when
 * another machine created it first.
 */
#include "records/holding_time.h"

#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "platform/waiting_open.h"
#include "records/le_bytes.h"
#include "records/standings_history.h"

#include <algorithm>
#include <cstring>

HoldingTable g_holding_table;

void reset_holding_table() { g_holding_table = HoldingTable{}; }

// ---- Working seconds ----

namespace {

// Two days of 86,400 seconds each, taken off once for every weekend crossed.
constexpr int64_t kWeekendSeconds = 172800;

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March so that a leap day falls at the end of a year. For example,
    // 2000-03-01 gives 10957 + 31 + 29 = 11017.
    y -= m <= 2;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int* y, int* m, int* d) {
    z += 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    *y = static_cast<int>(era * 400 + yoe + (*m <= 2));
}

struct LocalMoment {
    int64_t time = 0;  // epoch seconds
    int64_t day = 0;   // days since 1970 of its local date
    int weekday = 0;   // 0 = Sunday
};

LocalMoment local_moment(int64_t t) {
    struct tm local = clock_local_tm(t);
    LocalMoment moment;
    moment.time = t;
    // The local date is used, so the day number changes at local midnight rather than at midnight
    // UTC.
    moment.day = days_from_civil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    moment.weekday = local.tm_wday;
    return moment;
}

// Local time of day on another day, as a moment (time -1 when the calendar
// cannot say).
LocalMoment moment_on_day(int64_t day, int hour, int minute, int second) {
    int y, m, d;
    civil_from_days(day, &y, &m, &d);
    LocalMoment moment;
    moment.time = clock_from_local(y, m, d, hour, minute, second);
    moment.day = day;
    // Day 0 gives (0 + 7 + 4) % 7 = 4, a Thursday, and day -1 gives 3, so negative days also land
    // in 0 to 6.
    moment.weekday = static_cast<int>(((day % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    return moment;
}

bool on_weekend(const LocalMoment& m) { return m.weekday == 0 || m.weekday == 6; }

}  // namespace

int64_t working_seconds(int64_t t1, int64_t t2) {
    LocalMoment from = local_moment(t1);
    LocalMoment to = local_moment(t2);
    // A start on Saturday or Sunday moves to the following Monday at midnight. An end on either
    // day moves back to the preceding Friday at 23:59:59.
    if (on_weekend(from)) from = moment_on_day(from.day + (from.weekday == 6 ? 2 : 1), 0, 0, 0);
    if (on_weekend(to)) to = moment_on_day(to.day - (to.weekday == 6 ? 1 : 2), 23, 59, 59);
    // Both on one weekend (or a move that leaves nothing between them).
    if (from.time < 0 || to.time < 0 || from.time >= to.time) return 0;
    // Whole days between the dates rather than days of the month, so a span
    // that ends in the next month (an end-of-month reference) counts right.
    int64_t weeks = (to.day - from.day + from.weekday - to.weekday) / 7;
    int64_t seconds = (to.time - from.time) - weeks * kWeekendSeconds;
    return seconds < 0 ? 0 : seconds;
}

// ---- The table ----

HoldingTable decode_holding_table(const uint8_t* bytes) {
    HoldingTable table;
    for (int i = 0; i < kHoldingEntries; ++i) {
        // Entry layout: the scrambled name in the first 20 bytes, accumulated seconds at 20, the
        // last change at 24 and records held at 28.
        const uint8_t* p = bytes + kHoldingEntrySize * i;
        HoldingEntry& entry = table.entries[i];
        std::memcpy(entry.name.data(), p, kNameFieldSize);
        entry.accumulated = get_u32(p + 20);
        entry.last_change = get_u32(p + 24);
        entry.records_held = get_u16(p + 28);
    }
    return table;
}

void encode_holding_table(const HoldingTable& table, uint8_t* bytes) {
    for (int i = 0; i < kHoldingEntries; ++i) {
        uint8_t* p = bytes + kHoldingEntrySize * i;
        const HoldingEntry& entry = table.entries[i];
        std::memcpy(p, entry.name.data(), kNameFieldSize);
        put_u32(p + 20, entry.accumulated);
        put_u32(p + 24, entry.last_change);
        put_u16(p + 28, entry.records_held);
    }
}

std::string holding_entry_name(const HoldingEntry& entry) {
    // Names here use the fixed key, not a key of their own as record slots do.
    return descramble_field(entry.name.data(), entry.name.size(), kFixedKey);
}

void set_holding_entry_name(HoldingEntry* entry, const std::string& name) {
    store_scrambled(entry->name.data(), entry->name.size(), name, kFixedKey);
}

int find_holding_entry(const HoldingTable& table, const std::string& name) {
    for (int i = 0; i < kHoldingEntries; ++i) {
        // Free entries are skipped, and the first entry with a matching name wins.
        if (!table.entries[i].is_free() && holding_entry_name(table.entries[i]) == name) return i;
    }
    return -1;
}

int first_free_holding_entry(const HoldingTable& table) {
    for (int i = 0; i < kHoldingEntries; ++i) {
        if (table.entries[i].is_free()) return i;
    }
    return -1;
}

namespace {

uint32_t saturating_u32(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

uint32_t entry_holding_time(const HoldingEntry& entry, int64_t at) {
    // Example: 1000 accumulated seconds, 3600 working seconds since the last change and 2 records
    // held give 1000 + 3600 x 2 = 8200. The sum is formed in 64 bits and capped at the largest
    // 32-bit value.
    uint64_t since = static_cast<uint64_t>(working_seconds(entry.last_change, at));
    return saturating_u32(entry.accumulated + since * entry.records_held);
}

}  // namespace

uint32_t holding_time_of(const HoldingTable& table, const std::string& name, int64_t at) {
    int i = find_holding_entry(table, name);
    return i < 0 ? 0 : entry_holding_time(table.entries[i], at);
}

HoldingTable rebuild_holding_table(const std::string& standings_history_path,
                                   bool* history_unreadable) {
    HoldingTable table;
    StandingsHistory history = read_standings_history(standings_history_path);
    if (history_unreadable) *history_unreadable = history.unreadable;
    // Changes are replayed in order. Each one closes the running span at its own time and starts a
    // new span with the new record count.
    for (const StandingsHistoryEntry& change : history.entries) {
        // A change without a name belongs to no entry.
        if (change.name.empty()) continue;
        int i = find_holding_entry(table, change.name);
        if (i >= 0) {
            table.entries[i].accumulated = entry_holding_time(table.entries[i], change.time);
        } else {
            i = first_free_holding_entry(table);
            if (i < 0) continue;  // more than 30 users: the rest go unrecorded
            table.entries[i].accumulated = 0;
        }
        HoldingEntry& entry = table.entries[i];
        entry.last_change = change.time;
        entry.records_held = change.records_held;
        set_holding_entry_name(&entry, change.name);
    }
    return table;
}

namespace {

bool write_new_table_file(const std::string& path, const HoldingTable& table, SharedError* error) {
    uint8_t bytes[kHoldingTableSize];
    encode_holding_table(table, bytes);
    // Whole before it has a name: an empty table would hide every holding time.
    return static_cast<bool>(
        shared_create_filled(path, FILE_ACCESS_WRITE, FILE_SHARE_NONE, bytes, sizeof bytes, error));
}

bool read_table_bytes(SharedFile& file, HoldingTable* table) {
    // The buffer is zeroed first and only a negative read result fails, so a short file reads its
    // missing tail as zeroed entries.
    uint8_t bytes[kHoldingTableSize] = {};
    if (!file.seek(0) || file.read(bytes, sizeof bytes) < 0) return false;
    *table = decode_holding_table(bytes);
    return true;
}

// False when the user found no entry (nothing to write).
bool apply_holding_change(HoldingTable* table, const std::string& name, uint16_t records_held,
                          int64_t now) {
    // A known user's running span is closed at now and carried into accumulated. A new user takes
    // the first free entry and starts from zero.
    int i = find_holding_entry(*table, name);
    uint32_t held_so_far = 0;
    if (i >= 0) {
        held_so_far = entry_holding_time(table->entries[i], now);
    } else {
        i = first_free_holding_entry(*table);
        if (i < 0) return false;
    }
    HoldingEntry& entry = table->entries[i];
    entry.accumulated = held_so_far;
    entry.last_change = static_cast<uint32_t>(now);
    entry.records_held = records_held;
    set_holding_entry_name(&entry, name);
    return true;
}

}  // namespace

TableSource load_holding_table(const std::string& table_path,
                               const std::string& standings_history_path, bool write_rebuilt,
                               HoldingTable* table) {
    SharedError error = SharedError::None;
    if (shared_file_exists(table_path)) {
        SharedFile file = shared_open(table_path, FILE_ACCESS_READ, FILE_SHARE_READ,
                                      Disposition::OpenExisting, &error);
        if (file && read_table_bytes(file, table)) return TableSource::File;
        // NotFound means the file vanished after the existence check, so the table is rebuilt
        // instead. Any other failure, including a failed read after a good open, returns an empty
        // table marked Unreadable.
        if (error != SharedError::NotFound) {
            *table = HoldingTable{};
            return TableSource::Unreadable;
        }
    }
    bool history_unreadable = false;
    *table = rebuild_holding_table(standings_history_path, &history_unreadable);
    // A table written now from a history we could not read would hide the
    // month's holding times for good.
    if (history_unreadable) {
        *table = HoldingTable{};
        return TableSource::Unreadable;
    }
    // Without a history there is nothing to keep yet, and an empty table
    // file would hide the counts the history starts with once it exists.
    if (write_rebuilt && shared_file_exists(standings_history_path))
        write_new_table_file(table_path, *table, &error);
    return TableSource::Rebuilt;
}

bool record_holding_change(const std::string& table_path,
                           const std::string& standings_history_path, const std::string& name,
                           uint16_t records_held, int64_t now) {
    // A round repeats only when creating the file found that it already exists; the next round
    // then reads and updates that file.
    for (int round = 0; round < 4; ++round) {
        HoldingTable table;
        if (shared_file_exists(table_path)) {
            // Read and written back under one open: two machines recording a
            // change at once must not drop each other's entries.
            SharedFile file =
                shared_open_waiting(table_path, FILE_ACCESS_READ_WRITE, FILE_SHARE_READ);
            if (!file || !read_table_bytes(file, &table)) return false;
            // Set before the change, so callers see the file's current table even when nothing
            // gets written.
            g_holding_table = table;
            // A new user with no free entry leaves nothing to store, and this counts as success.
            if (!apply_holding_change(&table, name, records_held, now)) return true;
            uint8_t bytes[kHoldingTableSize];
            encode_holding_table(table, bytes);
            // The whole table is rewritten from offset 0 within the same open.
            if (!file.seek(0) || !file.write(bytes, sizeof bytes)) return false;
            g_holding_table = table;
            return true;
        }
        bool history_unreadable = false;
        table = rebuild_holding_table(standings_history_path, &history_unreadable);
        // Fails rather than create a table from a history that could not be read.
        if (history_unreadable) return false;
        g_holding_table = table;
        if (!apply_holding_change(&table, name, records_held, now)) return true;
        SharedError error = SharedError::None;
        if (write_new_table_file(table_path, table, &error)) {
            g_holding_table = table;
            return true;
        }
        // Exists means another machine created the file between the existence check and the
        // create.
        if (error != SharedError::Exists) return false;
    }
    // After four rounds of such races the call gives up and returns false.
    return false;
}
