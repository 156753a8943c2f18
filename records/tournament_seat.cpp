/*
 * Decides whether this saver plays the tournament by trying the machine's seat lock and logging
 * the result; only a lock held by another process makes it a sibling.
 */
#include "records/tournament_seat.h"

#include "platform/paths.h"
#include "records/log.h"

#include <unistd.h>

std::string tournament_seat_path(const std::string& windows_directory) {
    // The machine name in the file name gives each machine sharing the directory its own seat.
    return path_join(windows_directory, "ZarviTournament-" + machine_name() + ".lock");
}

SeatRole take_tournament_seat(InstanceLock* seat, const std::string& windows_directory) {
    std::string error;
    const long pid = static_cast<long>(getpid());
    switch (seat->try_take(tournament_seat_path(windows_directory), &error)) {
        case InstanceLock::Result::Taken:
            zarvi_log("Saver %ld plays the tournament on this machine.\n", pid);
            return SeatRole::Tournament;
        case InstanceLock::Result::HeldElsewhere:
            zarvi_log("Saver %ld flies without the tournament: another saver of this user plays it on this "
                      "machine.\n",
                      pid);
            return SeatRole::Sibling;
        case InstanceLock::Result::Failed:
            break;
    }
    // Reached only when try_take failed outright; the saver then plays the tournament.
    zarvi_log("Saver %ld plays the tournament; it cannot tell whether another saver does (%s).\n", pid,
              error.c_str());
    return SeatRole::Tournament;
}
