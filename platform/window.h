// Windows, the message queue, window procedures and timers.
//
// One thread, one queue. Messages are posted to the queue and dispatched one
// at a time to the window's procedure. Timers are messages too: a running
// timer has at most one WM_TIMER pending; when it is due again while one is
// still queued, nothing more is posted.
#pragma once

#include "platform/types.h"

#include <string>

enum : UINT {
    WM_NULL = 0,
    WM_CREATE,
    WM_DESTROY,
    WM_CLOSE,
    WM_QUIT,
    WM_SIZE,
    WM_PAINT,
    WM_ERASEBKGND,
    WM_TIMER,
    WM_SETFOCUS,
    WM_KILLFOCUS,
    WM_ACTIVATE,
    WM_SETCURSOR,
    WM_SYSCOMMAND,
    WM_COMMAND,
    WM_NOTIFY,
    WM_INITDIALOG,
    WM_DRAWITEM,
    WM_HSCROLL,
    WM_VSCROLL,
    WM_CTLCOLORSTATIC,

    WM_KEYFIRST = 0x100,
    WM_KEYDOWN = WM_KEYFIRST,
    WM_KEYUP,
    WM_CHAR,
    WM_SYSKEYDOWN,
    WM_SYSKEYUP,
    WM_KEYLAST = WM_SYSKEYUP,

    WM_MOUSEFIRST = 0x200,
    WM_MOUSEMOVE = WM_MOUSEFIRST,
    WM_LBUTTONDOWN,
    WM_LBUTTONUP,
    WM_LBUTTONDBLCLK,
    WM_RBUTTONDOWN,
    WM_RBUTTONUP,
    WM_RBUTTONDBLCLK,
    WM_MBUTTONDOWN,
    WM_MBUTTONUP,
    WM_MOUSEWHEEL,
    WM_MOUSELAST = WM_MOUSEWHEEL,

    WM_USER = 0x400,
};

// Virtual key codes (ours). Letters and digits use their ASCII upper-case code.
enum : UINT {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_DELETE = 0x2E,
    VK_F1 = 0x70,
};

// Mouse messages carry the position in lParam: x in the low 16 bits, y in the
// high 16 bits (both signed).
constexpr LPARAM MAKELPARAM(int x, int y) {
    return static_cast<LPARAM>((static_cast<uint32_t>(x) & 0xFFFFu) |
                               ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(lp & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>((lp >> 16) & 0xFFFF); }

struct MSG {
    HWND hwnd = nullptr;
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// How a top-level window is shown by the backend.
enum class WindowMode {
    Windowed,    // a window of its own at the given size
    FullScreen,  // a window of its own covering the screen
    Embedded,    // drawing into a foreign window (preview, xscreensaver)
    Child,       // a child of another of our windows (controls, dialogs)
};

struct WindowDesc {
    std::string title;
    WNDPROC proc = nullptr;
    HWND parent = nullptr;
    WindowMode mode = WindowMode::Windowed;
    int x = 0, y = 0;
    int width = 800, height = 600;
    unsigned long foreign_window = 0;  // X11 window id for Embedded
    void* user_data = nullptr;         // passed in WM_CREATE's lParam
};

// Creates the window and sends WM_CREATE synchronously; a procedure that
// returns -1 from WM_CREATE makes creation fail (nullptr). A top-level window
// gets a surface from the backend and a full WM_ERASEBKGND queued.
HWND CreateWindowFromDesc(const WindowDesc& desc);
// Why the backend could not give the last window a place on the screen
// (empty when it was the window procedure that refused).
const std::string& window_creation_error();
// Sends WM_DESTROY, kills the window's timers, frees its surface. Destroying
// the last top-level window does not quit the loop; PostQuitMessage does.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL GetClientRect(HWND hwnd, RECT* rect);
HWND GetParent(HWND hwnd);
void* GetWindowUserData(HWND hwnd);
void SetWindowUserData(HWND hwnd, void* data);
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);  // subclassing; returns the old one
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Marks the whole client area (rect == nullptr) or a part of it as needing a
// repaint: a WM_ERASEBKGND followed by WM_PAINT is queued.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);

// Paint bracket used inside WM_ERASEBKGND and WM_PAINT. The paint rectangle
// is the area that was invalidated (the whole client area for a full repaint).
struct PAINTSTRUCT {
    HDC hdc = nullptr;
    RECT rcPaint;
    BOOL fErase = 0;
};
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// Queue.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
void PostQuitMessage(int exit_code);

enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };
// Looks for a message for hwnd (or any window when nullptr) within
// [filter_min, filter_max] (both 0: any message). Polls the backend for
// input first but never waits. Returns 1 and fills msg when one is found.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
// Waits for the next message (timers included); returns 0 on WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max);
// Like GetMessage, but gives up when the monotonic clock reaches deadline_ms
// (negative: never): 1 for a message, 0 for WM_QUIT, -1 at the deadline.
BOOL GetMessageUntil(MSG* msg, int64_t deadline_ms);
LRESULT DispatchMessage(const MSG* msg);
// Runs the loop until WM_QUIT; returns the quit code.
int RunMessageLoop();

// A function PeekMessage calls before it looks at the queue (the host uses
// it to turn a termination signal into WM_CLOSE wherever messages are
// pumped). nullptr removes it.
void set_peek_hook(void (*hook)());

// Timers: period in milliseconds (at least 1). Setting an existing id
// restarts it with the new period. Returns the id, or 0 on failure.
UINT SetTimer(HWND hwnd, UINT id, UINT period_ms);
BOOL KillTimer(HWND hwnd, UINT id);

// Cursor confinement (a no-op where the backend has no pointer).
void ClipCursor(const RECT* rect);
void ShowCursor(bool show);

// Drops every window, timer and queued message; tests call it between cases.
void reset_window_system();
