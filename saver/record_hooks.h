// What the saver asks of the record files at start.
#pragma once

// Reads the user's personal bests and the month's world records into the
// category table.
void load_category_records();
// Looks the user up in the month's user table, reads the month's leader and
// runner-up, updates the standings history and registers the initials.
void start_user_records();
// Frees the per-category record buffers.
void free_category_buffers();
