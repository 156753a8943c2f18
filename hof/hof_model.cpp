/*
 * Holds the viewer's logic apart from any window. It reads the settings, reloads the record files
 * into the grid, standings and leaders, builds the leader-board menus, and decides automatic
 * refreshes and their sounds. refresh_records is the core step. The refresh command, a view change
 * and the periodic check all go through it, each handling the previous leader positions
 * differently, so a leader sound follows only a change between two refreshes where the position
 * was known. The record areas are read afresh by each function that needs them and are not kept in
 * the model.
 */
#include "hof/hof_model.h"

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "records/record_area.h"
#include "records/le_bytes.h"

#include <vector>

namespace {

std::string data_file(const HofModel& m, const std::string& name) {
    return data_file_path(m.settings.data_directory, name);
}

void compute_leaders(HofModel* m) {
    StandingsSources sources;
    // The standings are built from the view's world-record, holding-time and standings-history
    // files, with a reference time worked out from the view's files and the current clock.
    sources.monthly_record = world_record_path(m->view, m->settings.data_directory);
    sources.holding_time = m->view.files.holding_time;
    sources.standings_history = m->view.files.standings_history;
    sources.reference_time = view_reference_time(m->view.files, clock_time_seconds());
    sources.history = &m->history;
    sources.write_rebuilt_table = false;  // the viewer only looks
    compute_standings_from(sources, &m->standings);
    const std::vector<StandingsEntry>& e = m->standings.entries;
    // With fewer than two standings entries, the missing leaders stay empty and their positions
    // -1, which refresh_sound treats as unknown.
    m->leaders.first = e.size() > 0 ? e[0].name : std::string();
    m->leaders.second = e.size() > 1 ? e[1].name : std::string();
    m->leaders.third = standings_chaser(m->standings);
    m->positions.first = e.size() > 0 ? e[0].file_index : -1;
    m->positions.second = e.size() > 1 ? e[1].file_index : -1;
}

struct AreaRead {
    // The buffer is zero-filled at full size, so the readers always get kRecordBufferSize bytes,
    // whether or not the file could be read.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kRecordBufferSize);
    bool unavailable = false;
};

AreaRead read_area(const std::string& path) {
    AreaRead area;
    // Only the Unavailable status marks the area as unavailable; any other status counts as read.
    area.unavailable = read_record_area(path, area.bytes.data()) == RecordAreaStatus::Unavailable;
    return area;
}

}  // namespace

void init_hof_model(HofModel* m) {
    m->settings = read_hof_settings();
    m->windows_directory = windows_directory();
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The view starts on the local month at startup.
    m->view = make_current_view(m->settings.data_directory, m->settings.initials, now.wYear, now.wMonth);
}

void refresh_records(HofModel* m) {
    // The time is noted first, so the auto-refresh interval counts from the start of this refresh.
    m->last_refresh_ms = clock_monotonic_ms();
    // The history is reset before loading, so entries from an earlier view or read do not carry
    // over.
    m->history = RecordHistory{};
    load_record_history_file(data_file(*m, kRecordHistoryFile), &m->history);
    compute_leaders(m);
    // Blinking marks are cleared before the rows are refilled. One FillContext serves both halves,
    // and only its area fields change between the world-record and personal-best reads.
    clear_blinking(&m->grid);
    const Acknowledged ack = read_acknowledged();
    FillContext c;
    c.history = &m->history;
    c.acknowledged = &ack;
    c.user_name = m->settings.name;
    c.world_file_is_current = shows_current_world_records(m->view);
    AreaRead world = read_area(world_record_path(m->view, m->settings.data_directory));
    c.area = world.bytes.data();
    c.area_unavailable = world.unavailable;
    fill_world_rows(&m->grid, c);
    AreaRead best = read_area(m->view.files.personal_best);
    c.area = best.bytes.data();
    c.area_unavailable = best.unavailable;
    fill_best_rows(&m->grid, c);
}

HofBoards build_boards(const HofModel& m) {
    BoardSources s;
    s.users = m.standings.entries;
    s.now = clock_time_seconds();
    AreaRead world = read_area(world_record_path(m.view, m.settings.data_directory));
    // The version is read only when the file was readable and the slot key byte is set; otherwise
    // s.version keeps its default.
    if (!world.unavailable && world.bytes[kSlotKey] != 0)
        s.version = get_u16(world.bytes.data() + kSlotLaunch + kLaunchVersion);
    for (int k = 0; k < kCategoryCount; ++k) {
        SlotReading slot = read_slot(world.bytes.data(), k, false);
        CategoryInfo& c = s.categories[k];
        c.category = k;
        // A category never counts as a record when the world-record file was unavailable.
        c.is_record = !world.unavailable && slot.is_record;
        c.holder = slot.holder;
        // A zero rating in the slot is replaced by one computed from the history for that category
        // and value.
        c.rating = slot.rating != 0 ? slot.rating
                                    : static_cast<uint16_t>(rate_value(m.history, k, slot.value, 1000));
        c.orbits_left = slot.orbits_left;
    }
    HofBoards boards;
    // The boards are rebuilt each time from the files as they are now; each board's sort order
    // comes from its own setting.
    boards.orbits_left = build_orbits_left_board(s, m.settings.sort_orbits_left_by_number != 0);
    boards.rating = build_rating_board(s, m.settings.sort_rating_by_number != 0);
    boards.records = build_records_board(s);
    boards.who_is = build_who_is_board(m.view.files.initials);
    boards.orbit_hours = build_orbit_hours_board(s, m.settings.sort_orbit_hours_by_number != 0,
                                                 standings_chaser(m.standings));
    return boards;
}

std::string hof_title(const HofModel& m) {
    return std::string("Zarvi Hall Of Fame") +
           (m.grid.unseen_new_world_records ? " - NEW WORLD RECORDS" : "");
}

void acknowledge(HofModel* m) {
    // Nothing is acknowledged for a past-month or opened-file view, nor when the headers are not
    // the expected world-record and personal-best ones.
    if (!m->view.current_month) return;
    if (m->view.world_header != kWorldRecordHeader || m->view.best_header != kPersonalBestHeader) return;
    acknowledge_new_records(m->grid);
}

void refresh_command(HofModel* m) {
    acknowledge(m);
    refresh_records(m);
    // Copying the positions after the refresh makes the next automatic check compare against this
    // one, so a leader change seen here plays no sound later.
    m->previous_positions = m->positions;
}

void view_change_refresh(HofModel* m) {
    m->leaders = Leaders{};
    m->positions = LeaderPositions{};
    m->previous_positions = LeaderPositions{};
    // The positions of the old view are forgotten: the next check cannot
    // take the change of view for a change of leader.
    refresh_records(m);
}

// With before.first 3 and now.first 5 the result is "NEWLEADER", even if a world record was also
// found. A before value of -1 skips that comparison.
const char* refresh_sound(bool sound_on, bool saver_running, const LeaderPositions& before,
                          const LeaderPositions& now, bool new_world_record_found) {
    if (!sound_on || saver_running) return nullptr;
    if (before.first != -1 && before.first != now.first) return "NEWLEADER";
    if (before.second != -1 && before.second != now.second) return "NEWLEADER";
    if (new_world_record_found) return "BREAK";
    return nullptr;
}

bool screen_saver_running() {
    DWORD running = 0;
    return reg_get_dword(kZarviSettingsKey, "Zarvi Running", &running) && running == 1;
}

bool auto_refresh_due(const HofModel& m, int64_t now_ms) {
    // Minutes are turned into milliseconds in 64 bits: 5 minutes gives 300000. An interval of 0 is
    // never due.
    const int64_t interval_ms = static_cast<int64_t>(m.settings.auto_refresh_interval) * 60 * 1000;
    return interval_ms != 0 && now_ms - m.last_refresh_ms >= interval_ms;
}

void set_auto_refresh_interval(HofModel* m, DWORD minutes, int64_t now_ms) {
    m->settings.auto_refresh_interval = minutes;
    // Resetting the last refresh time makes the new interval count from the moment of the change.
    m->last_refresh_ms = now_ms;
}

AutoRefreshResult auto_refresh_check(HofModel* m, int64_t now_ms) {
    AutoRefreshResult result;
    if (!auto_refresh_due(*m, now_ms)) return result;
    refresh_records(m);
    result.refreshed = true;
    result.sound = refresh_sound(m->settings.sound != 0, screen_saver_running(), m->previous_positions,
                                 m->positions, m->grid.new_world_record_found);
    // The positions are saved only after the sound is chosen, since the sound compares the old
    // positions with the new. last_refresh_ms is then set to the caller's now_ms.
    m->previous_positions = m->positions;
    m->last_refresh_ms = now_ms;
    return result;
}

RunRequest make_run_request(const HofModel& m, ReplayId replay, const char* run_switch) {
    RunRequest r;
    r.replay = replay;
    r.run_switch = run_switch;
    r.world_record_path = world_record_path(m.view, m.settings.data_directory);
    r.personal_best_path = m.view.files.personal_best;
    r.scale = m.settings.scale;
    r.instant_replay = m.settings.instant_replay;
    r.windows_directory = m.windows_directory;
    return r;
}
