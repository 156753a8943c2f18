// What the saver asks of the record files, the standings and the
// scoreboards. Each call stands where the saver needs it; the record and
// scoreboard work fills them in.
#pragma once

#include "platform/types.h"

#include <cstdint>

// ---- Start of the run ----

// Reads the user's personal bests and the month's world records into the
// category table (also before every evaluation).
void load_category_records();
// Looks the user up in the month's user table, reads the month's leader and
// runner-up, updates the standings history and registers the initials.
void start_user_records();
// Frees the per-category record buffers.
void free_category_buffers();

// ---- Each launch in tournament mode ----

// Adds one orbit to the site's and the user's statistics.
void count_orbit_in_statistics();
// Reads what was appended to the month's news file into the ticker.
void read_announcements();
// Reads the month's standings and redraws the standings line.
void draw_standings();
// The panel of read-outs, with the record meters reset for the new orbit.
void draw_dashboard();
// The scoreboard shows the orbits left (used up, or after an orbit).
void refresh_scoreboard();

// ---- End of an orbit in tournament mode ----

// Measures the finished orbit and judges its values against the records.
// A record found holds the saver (begin_record_pause).
void evaluate_orbit(int32_t end_code);

// ---- Notices ----

// Draws (or, with erase, removes) a text centred on the screen in yellow.
void draw_centred_notice(const char* text, HFONT font, bool erase);
// The record banner of a record broken earlier, when one is pending.
void draw_record_banner();
// "Retrying..." while the launch search runs, else its place cleared.
void draw_retry_mark();
