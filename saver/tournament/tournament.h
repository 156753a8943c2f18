// The tournament: the records an orbit is judged against, the judging of a
// finished orbit and the replay of a stored record. One Tournament per run;
// its functions take it with the Boards, the Scene and the Simulation.
#pragma once

#include "records/categories.h"
#include "saver/tournament/evaluation.h"
#include "saver/tournament/replay.h"

struct Tournament {
    CategoryTable categories = make_category_table();
    EvaluationState evaluation;
    ReplayState replay;
};
