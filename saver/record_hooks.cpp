// The saver's calls into the record files. What is not wired yet (news,
// evaluation, the scoreboards) is a clearly named call that does nothing:
// an orbit is measured without being judged.
#include "saver/record_hooks.h"

#include "records/data_paths.h"
#include "records/record_area.h"
#include "records/records_run.h"
#include "records/standings.h"
#include "records/statistics.h"
#include "saver/categories.h"
#include "saver/constellation.h"
#include "saver/measures.h"
#include "saver/saver.h"
#include "saver/settings.h"

#include <cstring>

namespace {

constexpr uint32_t kEmptySlowestInTable = 10000;

void copy_name(char* field, size_t size, const std::string& name) {
    std::strncpy(field, name.c_str(), size - 1);
    field[size - 1] = '\0';
}

// An empty "Slowest Orbit" slot reads 1; in the table it stands as 10000,
// so that any real value below that beats it.
uint32_t table_value(int category, uint32_t value) {
    return category == kSlowestOrbit && value == 1 ? kEmptySlowestInTable : value;
}

void read_world_records() {
    ReadRecordData(run_paths().monthly_record);
    for (int c = 0; c < kCategoryCount; ++c) {
        const SlotReading slot = ReadSlot(c, false);
        g_categories[c].world_record = table_value(c, slot.value);
        copy_name(g_categories[c].world_record_holder, sizeof g_categories[c].world_record_holder, slot.holder);
    }
}

void read_personal_bests() {
    ReadRecordData(form_path('P', g_settings.initials));
    for (int c = 0; c < kCategoryCount; ++c) g_categories[c].personal_best = table_value(c, ReadSlot(c, false).value);
}

}  // namespace

void load_category_records() {
    read_personal_bests();
    read_world_records();
}

void start_user_records() {
    records_start_of_run(g_settings.tournament_mode != 0 && g_saver.saver_state != Replaying);
}

void free_category_buffers() {}

void count_orbit_in_statistics() { count_orbit_statistics(g_constellation.count); }
void read_announcements() {}
void draw_standings() { compute_standings(); }
void draw_dashboard() {}
void refresh_scoreboard() {}

void evaluate_orbit(int32_t end_code) { measure_orbit(end_code, nullptr, nullptr); }

void draw_centred_notice(const char*, HFONT, bool) {}
void draw_record_banner() {}
void draw_retry_mark() {}
