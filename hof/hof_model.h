// The viewer's state without any window: settings, the view, the grid of
// records, the standings and leaders of the displayed month, and the
// decisions of the periodic check. The main window owns one and draws it.
#pragma once

#include "hof/hof_settings.h"
#include "hof/leader_boards.h"
#include "hof/record_grid.h"
#include "hof/run_saver.h"
#include "hof/view.h"
#include "records/record_history.h"
#include "records/standings.h"

#include <cstdint>
#include <optional>
#include <string>

// User-table positions (file order) of leader 1 and leader 2; -1 unknown.
struct LeaderPositions {
    int first = -1;
    int second = -1;
};

struct HofBoards {
    std::optional<BoardMenu> orbits_left, rating, records, who_is;  // nothing: keep the old one
    BoardMenu orbit_hours;
};

struct HofModel {
    HofSettings settings;
    std::string windows_directory;
    HofView view;
    RecordGrid grid;
    RecordHistory history;
    StandingsTable standings;
    Leaders leaders;
    LeaderPositions positions;           // from the last refresh
    LeaderPositions previous_positions;  // from the refresh before
    int64_t last_refresh_ms = 0;
    bool reread_name_on_activation = false;
};

// Reads the settings and sets up the current month's view at this moment.
void init_hof_model(HofModel* model);

// Reads the files of the view afresh: standings and leaders, then the world
// records, then the personal bests.
void refresh_records(HofModel* model);

// The boards of the displayed month, from the files as they are now.
HofBoards build_boards(const HofModel& model);

// The title of the main window.
std::string hof_title(const HofModel& model);

// Refresh command: acknowledges what is new (current-month view only), then
// reads everything again; the leader positions found count as known, so no
// leader sound follows.
void refresh_command(HofModel* model);

// Writes the acknowledged values when the current-month view still shows
// its own headers.
void acknowledge(HofModel* model);

// A view change: leaders and positions are forgotten (no leader sound), then
// a refresh. Nothing is acknowledged.
void view_change_refresh(HofModel* model);

// The 10-second check. Due when an interval is set and that many minutes
// passed since the last refresh; then refreshes and tells which sound to
// play (nullptr for none).
struct AutoRefreshResult {
    bool refreshed = false;
    const char* sound = nullptr;
};
AutoRefreshResult auto_refresh_check(HofModel* model, int64_t now_ms);
bool auto_refresh_due(const HofModel& model, int64_t now_ms);
// A new interval from the settings dialog, counted from now_ms (0: never).
void set_auto_refresh_interval(HofModel* model, DWORD minutes, int64_t now_ms);

// The sound of an automatic refresh: "NEWLEADER" when leader 1's place in
// the user table changed (and was known), else when leader 2's did, else
// "BREAK" for a new world record; nothing with sound off or a saver running.
const char* refresh_sound(bool sound_on, bool saver_running, const LeaderPositions& before,
                          const LeaderPositions& now, bool new_world_record_found);

// Reads "Zarvi Running" of the saver's settings.
bool screen_saver_running();

// The replay request and program lookup for a run from this view.
RunRequest make_run_request(const HofModel& model, ReplayId replay, const char* run_switch);
