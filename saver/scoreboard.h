// The scoreboards, banners and news ticker.
#pragma once

#include <cstdint>
#include <string>

// The news ticker's text and scroll position.
struct Ticker {
    std::string text;
};
extern Ticker g_ticker;

// True while the news ticker holds text to scroll.
bool ticker_has_text();
// One scroll step of the ticker (ticker timer).
void ticker_step();
// Frees the ticker's text.
void free_ticker_text();
// Refreshes the live scoreboard of the orbit in flight.
void refresh_live_scoreboard();
// Forgets the standings shown (at start).
void clear_standings_display();
