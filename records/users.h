// The user's record in the user table of the monthly record file, and the
// monthly quota. Entry points for the saver:
//   start of the run:  read_user_record(false)
//   each launch:       quota_step_at_launch(...), then (after its own
//                      month-end check and news read) update_user_record(),
//                      then the launch statistics and compute_standings().
#pragma once

#include <cstdint>
#include <string>

struct UserState {
    int32_t quota_counter = 0;   // orbits flown this month
    bool extended = false;       // the organiser extended the quota
    uint32_t news_offset = 0;    // how far into the news file this user has read
    bool quota_used_up = false;  // counter was 60000 or more at the last read
    // This launch counts and is not in the file yet: the update adds it to
    // the counter the file holds at that moment.
    bool launch_to_count = false;
};
extern UserState g_user;
void reset_user_state();

// Looks the configured user up in the run's monthly record file (read,
// others may read and write, no waiting). The counter and the extended flag
// start from 0 and are taken from the user's record when there is one; the
// news offset too unless keep_news_offset.
void read_user_record(bool keep_news_offset);

// Writes the counter and the news offset back (creating the file, 38950
// zero bytes, and the user's record when missing). With the quota used up
// the quota word is left as it is. The extended mark is kept as the file
// has it. A new user's initials go into the initials file.
bool update_user_record();

struct QuotaStep {
    int64_t orbits_left = 0;         // 60000 - counter, never below 0
    bool stop_orbits_reached = false;  // "Stopped at %ld orbits left": the caller
                                       // holds the run and writes 0 to "Stop Orbits"
    bool quota_now_used_up = false;    // the counter reached 60000 with this launch
};
// Reads the user record (keeping the news offset) and counts this launch:
// not for a re-flight of a launch an earlier run counted, not for an
// extended quota, not when the quota is used up.
QuotaStep quota_step_at_launch(bool reflight, int32_t stop_orbits);
