// What the tournament reads from and counts in the shared record files at
// the start of the run and at each launch.
#pragma once

struct Settings;
struct Simulation;
struct Tournament;

// Reads the user's personal bests and the month's world records into the
// category table (also before every evaluation).
void load_category_records(Tournament& t, const Settings& settings);
// Looks the user up in the month's user table, reads the month's leader and
// runner-up, updates the standings history and registers the initials.
void start_user_records(const Simulation& sim);
// Adds one orbit to the site's and the user's statistics.
void count_orbit_in_statistics(const Simulation& sim);
