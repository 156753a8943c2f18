/*
 * Checks the per-machine tournament seat. The first process to take it plays the tournament, and
 * later ones fly as siblings until the holder releases it, with the log naming each role. Each
 * later attempt runs in a forked child, so it comes from a separate process, and the child's exit
 * status reports the role it got. The seat's path lies in the Windows directory and names this
 * machine. An unusable directory still plays, but without holding a lock.
 */
#include "platform/paths.h"
#include "records/log.h"
#include "records/tournament_seat.h"
#include "support/test_env.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Takes the seat in a forked child, which exits 0 only for the Tournament role; the parent turns
// that status back into a role.
SeatRole seat_in_child(const std::string& windir) {
    pid_t pid = fork();
    if (pid == 0) {
        InstanceLock seat;
        _exit(take_tournament_seat(&seat, windir) == SeatRole::Tournament ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WEXITSTATUS(status) == 0 ? SeatRole::Tournament : SeatRole::Sibling;
}

TEST(TournamentSeat, TheFirstSaverPlaysTheOthersFlyAndTheLogSaysWhich) {
    TestEnv env;
    InstanceLock seat;
    EXPECT_EQ(take_tournament_seat(&seat, env.windir()), SeatRole::Tournament);
    EXPECT_EQ(seat_in_child(env.windir()), SeatRole::Sibling);
    EXPECT_EQ(seat_in_child(env.windir()), SeatRole::Sibling);
    std::string log = read_file(log_file_path());
    EXPECT_NE(log.find("plays the tournament on this machine"), std::string::npos) << log;
    EXPECT_NE(log.find("flies without the tournament"), std::string::npos) << log;

    // Once the lock is released, a new process gets the seat.
    seat.release();  // the tournament saver ended
    EXPECT_EQ(seat_in_child(env.windir()), SeatRole::Tournament);
}

TEST(TournamentSeat, TheSeatIsPerMachine) {
    TestEnv env;
    std::string path = tournament_seat_path(env.windir());
    EXPECT_EQ(path.rfind(env.windir() + "/", 0), 0u);
    EXPECT_NE(path.find(machine_name()), std::string::npos);
}

TEST(TournamentSeat, AnUnusableWindowsDirectoryStillPlays) {
    TestEnv env;
    InstanceLock seat;
    // A folder that does not exist still yields Tournament, but no lock is held.
    EXPECT_EQ(take_tournament_seat(&seat, env.root() + "/no/such/folder"), SeatRole::Tournament);
    EXPECT_FALSE(seat.held());
}

}  // namespace
