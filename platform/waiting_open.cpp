#include "platform/waiting_open.h"

#include "platform/window.h"

#include <time.h>

WaitingOpenState g_waiting_open;

void reset_waiting_open_state() { g_waiting_open = WaitingOpenState{}; }

namespace {

bool is_close_request(UINT message) {
    return message == WM_CLOSE || message == WM_DESTROY || message == WM_QUIT;
}

// A window that never validates itself keeps a paint message in the queue
// for ever; the open is tried again after this many messages regardless.
constexpr int kMessagesPerTry = 64;

// Handles the messages waiting in the queue; true when one of them asks the
// program to close.
bool pump_until_close_request() {
    MSG msg;
    for (int handled = 0;
         handled < kMessagesPerTry && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++handled) {
        if (msg.message == WM_TIMER) continue;
        if (msg.message == WM_QUIT) {
            // Leave it for the program's own message loop.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return true;
        }
        if (msg.message == WM_CLOSE) {
            // Closing now would free what the handler that waits still uses;
            // the main loop closes once that handler has returned.
            PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return true;
        }
        DispatchMessage(&msg);
        if (is_close_request(msg.message)) return true;
        if (msg.hwnd && !IsWindow(msg.hwnd)) return true;
    }
    return false;
}

void pause_ms(int ms) {
    if (ms <= 0) return;
    struct timespec ts = {ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

}  // namespace

SharedFile shared_open_waiting(const std::string& path, unsigned access, unsigned share,
                               SharedError* error) {
    SharedError local = SharedError::None;
    SharedError* err = error ? error : &local;
    g_waiting_open.last_attempts = 0;
    for (;;) {
        ++g_waiting_open.last_attempts;
        SharedFile file = shared_open(path, access, share, Disposition::OpenExisting, err);
        if (file) {
            g_waiting_open.last_end = WaitEnd::Opened;
            return file;
        }
        if (!shared_error_is_transient(*err)) {
            g_waiting_open.last_end = WaitEnd::Failed;
            return SharedFile();
        }
        if (g_waiting_open.closing || pump_until_close_request()) {
            g_waiting_open.closing = true;
            g_waiting_open.last_end = WaitEnd::CloseRequested;
            return SharedFile();
        }
        pause_ms(g_waiting_open.retry_pause_ms);
    }
}
