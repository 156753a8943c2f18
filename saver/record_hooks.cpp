// The saver's calls into the record files, the evaluation and the
// scoreboards, in the order the saver needs them.
#include "saver/record_hooks.h"

#include "records/data_paths.h"
#include "records/record_area.h"
#include "records/records_run.h"
#include "records/standings.h"
#include "records/statistics.h"
#include "saver/categories.h"
#include "saver/constellation.h"
#include "saver/evaluation.h"
#include "saver/measures.h"
#include "saver/orbit.h"
#include "saver/saver.h"
#include "saver/scoreboard.h"
#include "saver/settings.h"

#include <cstring>

namespace {

// Copies at most size - 1 characters and then writes the terminator, so a holder name longer than
// the field is cut short but always ends in '\0'. The size must be at least 1.
void copy_name(char* field, size_t size, const std::string& name) {
    std::strncpy(field, name.c_str(), size - 1);
    field[size - 1] = '\0';
}

// Loads the month's record file first, then reads each category's slot from it into the world
// record value and the name of its holder.
void read_world_records() {
    ReadRecordData(run_paths().monthly_record);
    for (int c = 0; c < kCategoryCount; ++c) {
        const SlotReading slot = ReadSlot(c, false);
        g_categories[c].world_record = category_table_value(c, slot.value);
        copy_name(g_categories[c].world_record_holder, sizeof g_categories[c].world_record_holder, slot.holder);
    }
}

// Reads the file formed from 'P' and the user's initials. Only the slot values are kept here, not
// the holder names.
void read_personal_bests() {
    ReadRecordData(form_path('P', g_settings.initials));
    for (int c = 0; c < kCategoryCount; ++c) g_categories[c].personal_best = category_table_value(c, ReadSlot(c, false).value);
}

}  // namespace

// Each reader loads its own file through ReadRecordData before reading slots, so each pass sees
// its own file's slots. The world records are read second.
void load_category_records() {
    read_personal_bests();
    read_world_records();
}

void start_user_records() {
    // The user's records start in tournament mode only, and never while a replay runs.
    records_start_of_run(g_settings.tournament_mode != 0 && g_saver.saver_state != Replaying);
}

void free_category_buffers() {}

void count_orbit_in_statistics() { count_orbit_statistics(g_constellation.count); }
void read_announcements() { ticker_read_news(); }
void draw_standings() { draw_standings_line(); }
void draw_dashboard() { draw_dashboard_panel(); }
void refresh_scoreboard() { refresh_dashboard(); }

void evaluate_orbit(int32_t end_code) { evaluate_finished_orbit(end_code); }

void draw_centred_notice(const char* text, HFONT font, bool erase) { draw_notice(text, font, erase); }
void draw_record_banner() { draw_banner(); }
// The mark shows while g_launch.search_mode is nonzero.
void draw_retry_mark() { draw_retry(g_launch.search_mode != 0); }
