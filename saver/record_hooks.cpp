// Placeholders until the record files, the standings and the scoreboards
// are in place: nothing is read, counted or shown, and an orbit is measured
// without being judged.
#include "saver/record_hooks.h"

#include "saver/measures.h"

void load_category_records() {}
void start_user_records() {}
void free_category_buffers() {}

void look_up_user_quota() {}
void write_user_quota() {}
void count_orbit_in_statistics() {}
void read_announcements() {}
void draw_standings() {}
void draw_dashboard() {}
void refresh_scoreboard() {}

void evaluate_orbit(int32_t end_code) { measure_orbit(end_code, nullptr, nullptr); }

void draw_centred_notice(const char*, HFONT, bool) {}
void draw_record_banner() {}
void draw_retry_mark() {}
