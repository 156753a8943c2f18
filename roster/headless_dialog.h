// The dialog without a display: start-up runs as on a desktop, its message
// boxes are printed instead of shown, and once the dialog waits for input a
// PNG of it may be written before it closes.
#pragma once

#include <cstdio>
#include <string>

namespace roster {

// Returns the exit status: 0, or 1 when the dialog could not be made or the
// PNG could not be written (with a line on err).
int run_headless_dialog(const std::string& screenshot, FILE* out, FILE* err);

}  // namespace roster
