// The tournament's calls into the record files.
#include "saver/tournament/record_hooks.h"

#include "records/data_paths.h"
#include "records/record_area.h"
#include "records/records_run.h"
#include "records/standings.h"
#include "records/statistics.h"
#include "saver/sim/simulation.h"
#include "saver/tournament/tournament.h"

#include <cstring>

namespace {

void copy_name(char* field, size_t size, const std::string& name) {
    // Copies at most size - 1 bytes, and the terminator is set explicitly because strncpy adds
    // none to a name that fills the field.
    std::strncpy(field, name.c_str(), size - 1);
    field[size - 1] = '\0';
}

void read_world_records(CategoryTable& table) {
    ReadRecordData(run_paths().monthly_record);
    for (int c = 0; c < kCategoryCount; ++c) {
        const SlotReading slot = ReadSlot(c, false);
        table[c].world_record = category_table_value(c, slot.value);
        copy_name(table[c].world_record_holder, sizeof table[c].world_record_holder, slot.holder);
    }
}

void read_personal_bests(CategoryTable& table, const Settings& settings) {
    ReadRecordData(form_path('P', settings.initials));
    for (int c = 0; c < kCategoryCount; ++c) table[c].personal_best = category_table_value(c, ReadSlot(c, false).value);
}

}  // namespace

void load_category_records(Tournament& t, const Settings& settings) {
    // Each reader names its own file with ReadRecordData before its ReadSlot loop, so the two
    // reads follow one another and do not interleave.
    read_personal_bests(t.categories, settings);
    read_world_records(t.categories);
}

void start_user_records(const Simulation& sim) {
    // Passes true only in tournament mode while no stored orbit is being replayed.
    records_start_of_run(sim.settings.tournament_mode != 0 && sim.state != Replaying);
}

void count_orbit_in_statistics(const Simulation& sim) { count_orbit_statistics(sim.constellation.count); }
