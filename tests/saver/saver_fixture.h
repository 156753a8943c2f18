// A saver run owned by a test, with short names for its parts. Every test
// gets a fresh one: nothing of a run outlives its test.
#pragma once

#include "saver/app/saver.h"

#include <memory>
#include <new>

struct SaverParts {
    std::unique_ptr<Saver> owned{new Saver};
    Saver& saver = *owned;
    Simulation& sim = saver.sim;
    Scene& scene = saver.scene;
    Screen& screen_state = saver.scene.screen;
    Boards& boards = saver.boards;
    Tournament& tournament = saver.tournament;

    // A new run in the same place, so that the names above stay valid
    // (a test that starts the saver more than once).
    void renew_saver() {
        Saver* place = owned.get();
        place->~Saver();
        new (place) Saver();
    }
};
