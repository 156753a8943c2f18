// The scoreboards and the ticker are drawn once the news they show exists;
// until then nothing fills the ticker, so the arrow keys do nothing.
#include "saver/scoreboard.h"

Ticker g_ticker;

bool ticker_has_text() { return !g_ticker.text.empty(); }
void ticker_step() {}
void free_ticker_text() { g_ticker = Ticker(); }
void refresh_live_scoreboard() {}
void clear_standings_display() {}
