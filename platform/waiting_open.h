// The waiting open: a writer that must get a file keeps trying while other
// programs hold it, handling the window's messages between tries so that
// the program stays responsive. Timer messages are taken from the queue and
// dropped meanwhile (nothing timed runs while a file operation is half
// done); a close request ends the wait.
#pragma once

#include "platform/sharedfile.h"

#include <string>

// Opens an existing file. Returns an invalid handle when the program is
// closing (WM_CLOSE, WM_DESTROY or WM_QUIT seen, or the window a message was
// for went away), or when the failure cannot pass by waiting (the file or
// its folder is missing, permissions); *error then says which.
SharedFile shared_open_waiting(const std::string& path, unsigned access, unsigned share,
                               SharedError* error = nullptr);

// Why the last waiting open gave up, for callers that ask again.
enum class WaitEnd { Opened, Failed, CloseRequested };

struct WaitingOpenState {
    // Set by the first close request seen: the program is on its way out, so
    // later waiting opens try once and give up instead of waiting for
    // messages that will never come.
    bool closing = false;
    WaitEnd last_end = WaitEnd::Opened;
    unsigned last_attempts = 0;  // opens tried by the last waiting open
    int retry_pause_ms = 2;      // pause between tries when no message waits
};
extern WaitingOpenState g_waiting_open;
void reset_waiting_open_state();
