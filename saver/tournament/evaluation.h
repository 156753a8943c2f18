// Record evaluation after an orbit in tournament mode: the offered values
// judged against the month's world records, the all-time records and the
// user's personal bests; records stored, announced and counted; the
// headline and banner flags left for the scoreboard to draw.
#pragma once

#include "records/record_writer.h"

#include <cstdint>
#include <string>

struct Boards;
struct Scene;
struct Simulation;
struct Tournament;

// The one record of an orbit that is shown.
struct Headline {
    char kind = 0;  // 0 none, 'W' world record, 'P' personal best
    uint32_t value = 0;
    uint16_t category = 0;
    bool chosen = false;              // a world record has been chosen
    bool taken_from_another = false;  // the chosen one was held by another or nobody
    uint32_t rating = 0;
    std::string line1, line2;
};


struct EvaluationState {
    Headline headline;
    bool all_time_loaded = false;
    // The launch retry asked for by personal bests close to the record.
    int32_t retry_level = 0;  // highest asked for; 0 none
    bool retry_lonely = false;  // the last one asking was in categories 10 to 14
    // The finished orbit as record slots keep it, gathered at the first write.
    RecordOrbit orbit;
    bool orbit_gathered = false;

    // The headline was handed over: draw_headline(kind, line1, line2).
    bool headline_handed = false;
};

// What the saver is to do after an evaluation: hold for the record pause,
// or stop for good with a notice ("Stop WR" reached).
struct EvaluationOutcome {
    bool record_pause = false;
    std::string stop_notice;
};

// measure_orbit with every offer judged, then the steps after the judging.
EvaluationOutcome evaluate_finished_orbit(Tournament& t, Boards& b, Scene& sc, Simulation& sim, int32_t end_code);

// The same in pieces: start an evaluation, judge one offered value, finish.
void begin_evaluation(EvaluationState& e);
void judge_offered_value(Tournament& t, Boards& b, Simulation& sim, int32_t category, uint32_t value);
EvaluationOutcome finish_evaluation(Tournament& t, Boards& b, Scene& sc, Simulation& sim);

// The closeness level (1 to 3) of a personal best to the world record that
// asks for a launch retry; 0 asks for none.
int32_t retry_level_for(int category, uint32_t value, uint32_t world_record);
