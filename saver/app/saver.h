// The run: one Saver owns everything a running saver holds (its
// simulation, the scene, the boards, the tournament, its options and
// timers) and hands each part to the functions that need it. The window
// procedure finds its Saver in the window's user data.
#pragma once

#include "platform/instance_lock.h"
#include "platform/random.h"
#include "platform/types.h"
#include "platform/window.h"
#include "saver/app/run_options.h"
#include "saver/boards/boards.h"
#include "saver/scene/scene.h"
#include "saver/sim/simulation.h"
#include "saver/tournament/tournament.h"

#include <cstdint>
#include <string>

struct Saver {
    Simulation sim;
    Scene scene;
    Boards boards;
    Tournament tournament;
    RunOptions options;
    RunSummary summary;
    // The generator of a run that does not share the process's (options.own_random).
    RandomGenerator own_random;

    // This machine's tournament seat for the user; a saver that found it
    // taken (another monitor's) is a sibling: it flies without the
    // tournament and keeps away from the last launch, quota and record files.
    InstanceLock seat;
    bool sibling = false;

    UINT animation_timer = 0;
    UINT pause_timer = 0;
    int32_t month_at_start = 0;
    std::string stop_notice;  // the stop message shown, if any

    std::string version;
    std::string framework_strings[4];
    std::string stat_name;  // "STAT" + initials

    // The screen password setting suspended for a replay, restored at exit.
    bool password_saved = false;
    int32_t saved_use_password = 0;
    DWORD replay_label_deadline = 0;

    Saver() = default;
    Saver(const Saver&) = delete;
    Saver& operator=(const Saver&) = delete;
};

// The saver's window procedure. WM_CREATE's lParam is the Saver the window
// runs; a window created without one is refused.
LRESULT ScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The Saver a window runs (nullptr for another window).
Saver* saver_of(HWND hwnd);

// The play area from the client rectangle: clipped to 800 x 600 outside
// preview, where it is centred on a wide screen.
void set_play_area(Saver& s, const RECT& client);
// The height of the text band under the play area (the standings line) that
// the constellation keeps clear of.
int32_t bottom_text_band_height(const Saver& s);
