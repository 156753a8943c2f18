// Termination signals (SIGTERM, SIGINT, SIGHUP) for programs that end
// through their normal close path, so what they keep at exit is written.
#pragma once

// Installs the handlers; afterwards a signal only sets the request.
void watch_termination_signals();
bool termination_requested();
