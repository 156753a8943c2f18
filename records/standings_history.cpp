/*
 * Reads, creates and extends the standings history file. read_standings_history takes the 4-byte
 * header and then whole entries up to a cap, so a short header or a torn last entry is simply not
 * returned. record_records_held_change is the writer. When the file is missing it first creates
 * it, seeded with every user's present count from a fresh compute_standings. It then appends the
 * change after the last whole entry and passes the change to record_holding_change. Creation and
 * appending share one entry layout through encode_standings_history_entry.
 */
#include "records/standings_history.h"

#include "platform/clock.h"
#include "platform/sharedfile.h"
#include "platform/waiting_open.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/holding_time.h"
#include "records/le_bytes.h"
#include "records/records_config.h"
#include "records/shared_access.h"
#include "records/standings.h"

#include <vector>

StandingsHistory read_standings_history(const std::string& path) {
    StandingsHistory history;
    SharedError error = SharedError::None;
    SharedFile file =
        shared_open(path, FILE_ACCESS_READ, FILE_SHARE_READ, Disposition::OpenExisting, &error);
    // A missing file leaves both flags false; only an open failure for another reason counts as
    // unreadable.
    history.unreadable = !file && error != SharedError::NotFound;
    uint8_t header[kStandingsHistoryHeaderSize];
    // An opened file with a header shorter than 4 bytes still gives readable false and no entries.
    if (!file || file.read(header, sizeof header) != static_cast<long>(sizeof header))
        return history;
    history.readable = true;
    history.start_time = get_u32(header);
    uint8_t entry[kStandingsHistoryEntrySize];
    // Reading stops at the entry cap or at the first short read, so later or partial entries are
    // dropped.
    while (history.entries.size() < static_cast<size_t>(kMaxStandingsHistoryEntries) &&
           file.read(entry, sizeof entry) == static_cast<long>(sizeof entry)) {
        StandingsHistoryEntry e;
        e.name = descramble_field(entry, kNameFieldSize, kFixedKey);
        // The count follows the 20-byte name field, and the time at 22 ends the entry at 26 bytes.
        e.records_held = get_u16(entry + 20);
        e.time = get_u32(entry + 22);
        history.entries.push_back(e);
    }
    return history;
}

void encode_standings_history_entry(const std::string& name, uint16_t records_held,
                                    uint32_t time, uint8_t* bytes) {
    store_scrambled(bytes, kNameFieldSize, name, kFixedKey);
    put_u16(bytes + 20, records_held);
    put_u32(bytes + 22, time);
}

namespace {

uint32_t now_seconds() { return static_cast<uint32_t>(clock_time_seconds()); }

// The header and every user's present count, so the history starts from
// where the month stands.
void create_standings_history(const std::string& path) {
    uint32_t now = now_seconds();
    // The standings are computed here so the seed counts are current; a first call in the run also
    // fixes the reference time.
    compute_standings();
    const StandingsTable& table = g_standings.table;
    std::vector<uint8_t> bytes(kStandingsHistoryHeaderSize +
                               kStandingsHistoryEntrySize * table.entries.size());
    // The header and every seed entry carry the same time, so the seeded counts date from the
    // file's creation.
    put_u32(bytes.data(), now);
    uint8_t* at = bytes.data() + kStandingsHistoryHeaderSize;
    for (const StandingsEntry& entry : table.entries) {
        encode_standings_history_entry(entry.name, entry.records_held, now, at);
        at += kStandingsHistoryEntrySize;
    }
    create_shared_file(path, bytes.data(), bytes.size());
}

// After the last whole entry, so a torn one at the end cannot shift the rest.
bool append_history_entry(const std::string& path, const std::string& name,
                          uint16_t records_held) {
    uint8_t entry[kStandingsHistoryEntrySize];
    encode_standings_history_entry(name, records_held, now_seconds(), entry);
    SharedError error = SharedError::None;
    SharedFile file = shared_open_waiting(path, FILE_ACCESS_WRITE, FILE_SHARE_READ, &error);
    if (!file) return tell_open_failure(path, error);
    int64_t size = file.size();
    // A negative size means the size could not be had; nothing is written.
    if (size < 0) return tell_write_failure(path, file);
    if (size < static_cast<int64_t>(kStandingsHistoryHeaderSize)) {
        // A creation cut short: give the file its header before the entry.
        uint8_t header[kStandingsHistoryHeaderSize];
        put_u32(header, now_seconds());
        // Any partial header bytes are overwritten by the fresh 4-byte header.
        if (!file.append_at(0, header, sizeof header)) return tell_write_failure(path, file);
        size = kStandingsHistoryHeaderSize;
    }
    // For example, a size of 92 gives whole = (92 - 4) / 26 = 3 and at = 4 + 78 = 82, so the 10
    // torn bytes are overwritten.
    int64_t whole = (size - static_cast<int64_t>(kStandingsHistoryHeaderSize)) /
                    static_cast<int64_t>(kStandingsHistoryEntrySize);
    int64_t at = static_cast<int64_t>(kStandingsHistoryHeaderSize) +
                 whole * static_cast<int64_t>(kStandingsHistoryEntrySize);
    // When the write fails, the result is whatever tell_write_failure returns.
    return file.append_at(at, entry, sizeof entry) || tell_write_failure(path, file);
}

}  // namespace

void record_records_held_change(const std::string& name_in, uint16_t records_held) {
    if (!user_name_usable(name_in)) return;
    const RunPaths& paths = run_paths();
    std::string name = clip_name(name_in);
    // The file is created before the append, so the seeded counts come before the change in time
    // order.
    if (!shared_file_exists(paths.standings_history)) create_standings_history(paths.standings_history);
    // With kCreateHistoryOnly nothing is appended and the holding time is left alone.
    if (records_held == kCreateHistoryOnly) return;
    append_history_entry(paths.standings_history, name, records_held);
    // The holding-time entry is updated after the history entry and is given the history path.
    record_holding_change(paths.holding_time, paths.standings_history, name, records_held,
                          clock_time_seconds());
}
