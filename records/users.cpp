/*
 * Keeps the configured user's quota state in g_user and writes it back to that user's record in
 * the monthly record file. quota_step_at_launch re-reads the record and counts the launch in
 * memory, setting launch_to_count. update_user_record then adds that launch to whatever counter
 * the file holds at write time, through write_found_user for an existing record or new_user_record
 * for a new one. Both clear the mark once the record is written.
 */
#include "records/users.h"

#include "platform/sharedfile.h"
#include "records/data_paths.h"
#include "records/formats.h"
#include "records/initials_file.h"
#include "records/le_bytes.h"
#include "records/record_area.h"
#include "records/records_config.h"
#include "records/shared_access.h"
#include "records/user_table.h"

UserState g_user;

void reset_user_state() { g_user = UserState{}; }

void read_user_record(bool keep_news_offset) {
    g_user.quota_counter = 0;
    g_user.extended = false;
    // With keep_news_offset the offset in memory stays, even when no record is found.
    if (!keep_news_offset) g_user.news_offset = 0;
    SharedFile file = shared_open(run_paths().monthly_record, FILE_ACCESS_READ,
                                  FILE_SHARE_READ_WRITE, Disposition::OpenExisting);
    UserTableEntry entry;
    if (file && find_user_record(file, clip_name(g_records_config.user_name), &entry)) {
        Quota quota = decode_quota_word(entry.record.quota_word);
        g_user.quota_counter = quota.counter;
        g_user.extended = quota.extended;
        if (!keep_news_offset) g_user.news_offset = entry.record.news_offset;
    }
    // With no file or no record the counter stays 0, so the quota is not used up.
    g_user.quota_used_up = g_user.quota_counter >= kMonthlyQuota;
}

namespace {

// The count goes on from what the file holds now, not from what this
// saver read at the launch: another machine of the same user may have
// counted since. Quota word and news offset lie side by side: one write.
bool write_found_user(SharedFile& file, const UserTableEntry& entry) {
    Quota stored = decode_quota_word(entry.record.quota_word);
    uint8_t fields[8];
    // The news offset goes at fields + 4 because it follows the quota word, so a single 8-byte
    // write covers both.
    put_u32(fields + 4, g_user.news_offset);
    // When either the file or this saver sees the quota used up, only the news offset is written,
    // the counter adopts the stored value, and launch_to_count is left as it is.
    if (stored.counter >= kMonthlyQuota || g_user.quota_used_up) {
        g_user.quota_counter = stored.counter;
        return file.seek(entry.offset + kUserNewsOffset) && file.write(fields + 4, 4);
    }
    // For example, with 120 in the file and a pending launch, 121 is written, even if this saver
    // read 118 at launch.
    int32_t counter = stored.counter + (g_user.launch_to_count ? 1 : 0);
    // The extended mark is the organiser's: keep it as the file has it now.
    put_i32(fields, encode_quota_word(counter, stored.extended));
    // On a failed write launch_to_count stays set, so a later update can still add the launch.
    if (!file.seek(entry.offset + kUserQuotaWord) || !file.write(fields, sizeof fields))
        return false;
    g_user.quota_counter = counter;
    g_user.launch_to_count = false;
    return true;
}

UserRecord new_user_record() {
    // A new record starts at 1 with a pending launch, otherwise 0, and is never marked extended.
    g_user.quota_counter = g_user.launch_to_count ? 1 : 0;
    g_user.launch_to_count = false;
    return make_user_record(clip_name(g_records_config.user_name), new_scramble_key(),
                            encode_quota_word(g_user.quota_counter, false), g_user.news_offset);
}

}  // namespace

bool update_user_record() {
    if (!user_identity_usable()) return false;
    const std::string& path = run_paths().monthly_record;
    // The record file is created when missing; if creation fails, nothing is written.
    if (!shared_file_exists(path) && !create_record_file(path)) return false;
    UserUpdate result = find_or_append_user_record(path, clip_name(g_records_config.user_name),
                                                   write_found_user, new_user_record);
    // The initials are recorded only for a newly appended user, not for an updated one.
    if (result == UserUpdate::Appended)
        record_initials(g_records_config.initials, g_records_config.user_name);
    return result != UserUpdate::Failed;
}

QuotaStep quota_step_at_launch(bool reflight, int32_t stop_orbits) {
    // The counter is refreshed from the file, so another machine's counts are included.
    read_user_record(true);
    QuotaStep step;
    // The mark is cleared first, so only this launch can be pending after the step.
    g_user.launch_to_count = false;
    if (!g_user.quota_used_up && !g_user.extended && !reflight) {
        ++g_user.quota_counter;
        g_user.launch_to_count = true;
        step.quota_now_used_up = g_user.quota_counter >= kMonthlyQuota;
    }
    step.orbits_left = orbits_left(g_user.quota_counter);
    // For example, counter 59950 and stop_orbits 50 give 60000 - 59950 = 50 <= 50, so the stop is
    // reached; a stop_orbits of 0 or below never triggers it.
    step.stop_orbits_reached =
        stop_orbits > 0 && static_cast<int64_t>(kMonthlyQuota) - g_user.quota_counter <= stop_orbits;
    return step;
}
