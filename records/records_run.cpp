/*
 * Gathers the records side of a run: a start-up sequence that logs unusable settings, loads paths
 * and standings and registers the user in shared files, and a reset of every records module's
 * state.
 */
#include "records/records_run.h"

#include "platform/waiting_open.h"
#include "records/data_paths.h"
#include "records/holding_time.h"
#include "records/initials_file.h"
#include "records/log.h"
#include "records/news.h"
#include "records/record_history.h"
#include "records/records_config.h"
#include "records/shared_access.h"
#include "records/standings.h"
#include "records/standings_history.h"
#include "records/users.h"

void records_start_of_run(bool tournament_mode) {
    log_file_refusals();
    // Only logs; the run continues, and each writer refuses on its own through
    // user_identity_usable.
    if (!user_identity_usable())
        zarvi_log("The name \"%s\" or the initials \"%s\" cannot go into the shared files "
                  "(empty, too long or with control characters): nothing is recorded.\n",
                  printable_text(g_records_config.user_name).c_str(),
                  printable_text(g_records_config.initials).c_str());
    if (data_directory_exists() && !data_directory_writable())
        log_file_fault(g_records_config.data_directory, "cannot be written (no rights, or a read-only file system)");
    if (tournament_mode) read_user_record(false);
    // run_paths must come before compute_standings, which reads the month's paths from it, and
    // remember_leaders reads the table just computed.
    run_paths();
    compute_standings();
    remember_leaders();
    // The shared-file steps need the data directory and are skipped without it.
    if (data_directory_exists()) {
        check_data_directory_locks(g_records_config.data_directory);
        record_records_held_change(g_records_config.user_name, kCreateHistoryOnly);
        record_initials(g_records_config.initials, g_records_config.user_name);
    }
}

void reset_records_state() {
    reset_run_paths();
    reset_record_history();
    reset_user_state();
    reset_standings();
    reset_holding_table();
    reset_waiting_open_state();
    reset_news_state();
    reset_file_fault_log();
}
