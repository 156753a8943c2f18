// The records side of a program run, in one place for the saver to call.
#pragma once

// At the start of a run outside preview, in this order: the user's record
// (tournament mode only, news offset taken), the month's names, the
// standings with the counts at start, the leader and second as last known,
// the standings history file if missing, the user's initials. Also says in
// the log when the data directory's locks stay on this machine.
void records_start_of_run(bool tournament_mode);

// Back to the state of a fresh program (tests, and a saver that starts over).
void reset_records_state();
