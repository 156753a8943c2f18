// One tournament per user per machine: xscreensaver runs a saver on every
// monitor, and only the first of them to start may play the tournament. The
// others fly for the show and keep away from the last launch file, the quota
// and the record files. The seat is taken once, at start: a sibling never
// takes over when the tournament saver ends, so nobody joins mid-orbit.
#pragma once

#include "platform/instance_lock.h"

#include <string>

enum class SeatRole { Tournament, Sibling };

// The seat's lock file in the Windows directory, one per machine (the
// Windows directory may be a home folder shared between machines).
std::string tournament_seat_path(const std::string& windows_directory);

// Takes the seat for this process and says in the log which role it got.
// When the lock cannot be used at all the saver plays the tournament, as a
// single saver would.
SeatRole take_tournament_seat(InstanceLock* seat, const std::string& windows_directory);
