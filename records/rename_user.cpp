/*
 * Renames the user in the month's shared files. Both names are clipped, the four files are opened
 * all together or not at all, and every matching name field is rewritten in place. The in-memory
 * holding table is renamed last. Names are compared and written scrambled: slot holders and the
 * user record use their own keys, the other files the fixed key. A file that does not exist is
 * skipped.
 */
#include "records/rename_user.h"

#include "records/data_paths.h"
#include "records/formats.h"
#include "records/holding_time.h"
#include "records/initials_file.h"
#include "records/standings_history.h"
#include "records/user_table.h"

#include <vector>

namespace {

// Writes the whole field width, not just the name's bytes.
bool write_name_field(SharedFile& file, int64_t offset, const std::string& name, uint8_t key) {
    uint8_t field[kNameFieldSize];
    store_scrambled(field, sizeof field, name, key);
    return file.seek(offset) && file.write(field, sizeof field);
}

void rename_slot_holders(SharedFile& file, const std::string& from, const std::string& to) {
    for (int slot = 0; slot < kSlotsInArea; ++slot) {
        int64_t base = static_cast<int64_t>(kSlotSize) * slot;
        uint8_t key = 0;
        uint8_t holder[kNameFieldSize];
        if (!file.seek(base) || file.read(&key, 1) != 1) return;
        // A key of 0 marks an empty slot; a failed seek or read ends the scan, leaving later slots
        // unchanged.
        if (key == 0) continue;
        if (!file.seek(base + kSlotHolder) ||
            file.read(holder, sizeof holder) != static_cast<long>(sizeof holder))
            return;
        // The slot's own key is reused for the new name so the slot still descrambles.
        if (descramble_field(holder, sizeof holder, key) == from)
            write_name_field(file, base + kSlotHolder, to, key);
    }
}

void rename_monthly_record_file(SharedFile& file, const std::string& from, const std::string& to) {
    rename_slot_holders(file, from, to);
    UserTableEntry user;
    if (find_user_record(file, from, &user))
        write_name_field(file, user.offset + kUserName, to, user.record.key);
}

// Every fixed-key name field of a file of equal entries whose name leads.
void rename_entries(SharedFile& file, int64_t first, size_t entry_size, size_t name_at,
                    size_t name_size, const std::string& from, const std::string& to,
                    bool first_only) {
    std::vector<uint8_t> entry(entry_size);
    // Walks fixed-size entries from first until a seek or a full-entry read fails, which ends the
    // scan at the file's end.
    for (int64_t offset = first;; offset += static_cast<int64_t>(entry_size)) {
        if (!file.seek(offset) || file.read(entry.data(), entry_size) != static_cast<long>(entry_size))
            return;
        std::string name = descramble_field(entry.data() + name_at, name_size, kFixedKey);
        if (name.empty() || name != from) continue;  // free entries have no name
        if (!write_name_field(file, offset + static_cast<int64_t>(name_at), to, kFixedKey)) return;
        // Only the initials file passes first_only, so only its first match is renamed.
        if (first_only) return;
    }
}

}  // namespace

bool rename_user(const std::string& old_name, const std::string& new_name,
                 const RetryQuestion& ask_retry) {
    const RunPaths& paths = run_paths();
    std::string from = clip_name(old_name);
    std::string to = clip_name(new_name);
    // Equal clipped names count as done without opening anything; this also keeps the loop below
    // from finding its own rename.
    if (from == to) return true;
    std::vector<SharedFile> files;
    if (!open_all_or_nothing(
            {paths.monthly_record, paths.holding_time, paths.standings_history, paths.initials},
            &files, ask_retry))
        return false;
    // The files line up with the path list by index; a missing file holds its place as an invalid
    // handle.
    if (files[0]) rename_monthly_record_file(files[0], from, to);
    if (files[1])
        rename_entries(files[1], 0, kHoldingEntrySize, 0, kNameFieldSize, from, to, false);
    if (files[2])
        rename_entries(files[2], kStandingsHistoryHeaderSize, kStandingsHistoryEntrySize, 0,
                       kNameFieldSize, from, to, false);
    if (files[3])
        rename_entries(files[3], 0, kInitialsEntrySize, kInitialsFieldSize, kNameFieldSize, from,
                       to, true);
    // The table in memory follows the file.
    int entry;
    // Repeats because the table may hold the name more than once.
    while ((entry = find_holding_entry(g_holding_table, from)) >= 0)
        set_holding_entry_name(&g_holding_table.entries[entry], to);
    return true;
}
