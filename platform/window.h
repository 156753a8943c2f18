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
    WM_SETTEXT,        // sent after the text changed (lParam: the new text)
    WM_ENABLE,         // wParam: enabled
    WM_SHOWWINDOW,     // wParam: shown
    WM_MOVE,           // lParam: the new position in the parent's client (or screen)
    WM_MOUSELEAVE,     // the pointer left the window (or went to a child of it)
    WM_CAPTURECHANGED, // lParam: the window that takes the capture
    WM_GETDLGCODE,     // what keys a control wants from the dialog manager
    WM_SETFONT,        // wParam: HFONT, lParam: redraw
    WM_GETFONT,
    WM_NEXTDLGCTL,     // wParam: the control (lParam 1) to focus
    WM_NCPAINT,        // the layer paints a non-client strip (never reaches a procedure)
    WM_CTLCOLOREDIT,
    WM_CTLCOLORLISTBOX,
    WM_CTLCOLORBTN,
    WM_CTLCOLORDLG,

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
    VK_F10 = 0x79,
    VK_F12 = 0x7B,
    VK_RMENU = 0xA5,  // right Alt: AltGr on many layouts, so it types rather than commands
};

// Window styles. The low 16 bits belong to the control kind (controls.h).
enum : DWORD {
    WS_OVERLAPPED = 0,
    WS_TABSTOP = 0x00010000,
    WS_GROUP = 0x00020000,
    WS_THICKFRAME = 0x00040000,  // a top-level window the user may resize (WM_SIZE follows)
    WS_BORDER = 0x00800000,
    WS_DISABLED = 0x08000000,
    WS_VISIBLE = 0x10000000,
    WS_CHILD = 0x40000000,
    WS_POPUP = 0x80000000,
};

// wParam of WM_ACTIVATE.
enum : WPARAM { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
    return static_cast<WPARAM>((low & 0xFFFFu) | ((high & 0xFFFFu) << 16));
}
constexpr unsigned LOWORD(uintptr_t v) { return static_cast<unsigned>(v & 0xFFFFu); }
constexpr unsigned HIWORD(uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFFu); }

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
    Child,       // a child of another of our windows (controls)
    Popup,       // borderless, at screen coordinates x/y, above its owner, never
                 // activated by a click (menus, drop-downs)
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
    // WS_VISIBLE by default so a plain top-level window shows at once. A
    // child needs WS_CHILD (a parent implies it).
    DWORD style = WS_VISIBLE;
    UINT id = 0;           // control id of a child (GetDlgCtrlID)
    HWND owner = nullptr;  // top-level windows: stays above its owner
    // Top-level windows: each surface pixel is shown as scale x scale screen
    // pixels, so the surface is the window's size divided by scale.
    int scale = 1;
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

// An animation drawn outside the message loop has finished a frame: waits
// for the frame's turn on the display (at most one frame per present
// interval, about 10 ms), presents it and returns. Returns early, the frame
// still shown, as soon as a new message arrives (input, or the end of the
// run that the peek hook posts), so that the animation can give way at
// once. Free on a virtual clock (headless runs, tests): animations there
// run as fast as they can.
void WaitForNextFrame();

// A function PeekMessage calls before it looks at the queue (the host uses
// it to turn a termination signal into WM_CLOSE wherever messages are
// pumped). nullptr removes it.
void set_peek_hook(void (*hook)());

// A window of another program (an X window id, 0 for none) that asked for
// our windows, such as a settings panel starting "/c XID": top-level
// windows without an owner of ours are kept above it where the display
// allows. A hint only: a window id that does not exist is ignored.
void SetForeignOwnerHint(unsigned long xid);
unsigned long GetForeignOwnerHint();

// Timers: period in milliseconds (at least 1). Setting an existing id
// restarts it with the new period. Returns the id, or 0 on failure.
UINT SetTimer(HWND hwnd, UINT id, UINT period_ms);
BOOL KillTimer(HWND hwnd, UINT id);

// Cursor confinement (a no-op where the backend has no pointer).
void ClipCursor(const RECT* rect);
void ShowCursor(bool show);

// ---- state of a window ---------------------------------------------------

DWORD GetWindowStyle(HWND hwnd);
// Replaces the style bits in mask; the window is redrawn. Returns the old style.
DWORD SetWindowStyle(HWND hwnd, DWORD style, DWORD mask);
UINT GetDlgCtrlID(HWND hwnd);
HWND GetWindowOwner(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);  // hwnd lies somewhere under parent

// Text (UTF-8). WM_SETTEXT is sent after it changed.
BOOL SetWindowText(HWND hwnd, const char* text);
std::string GetWindowText(HWND hwnd);
int GetWindowText(HWND hwnd, char* buffer, int size);  // copies at most size-1 bytes
int GetWindowTextLength(HWND hwnd);

// A disabled window gets no mouse or keyboard input; WM_ENABLE is sent.
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns whether it was disabled
BOOL IsWindowEnabled(HWND hwnd);

enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5, SW_SHOWNA = 8 };
BOOL ShowWindow(HWND hwnd, int cmd);  // returns whether it was visible
// Visible itself and every window above it.
BOOL IsWindowVisible(HWND hwnd);

// Place and size: a child's in its parent's client coordinates, a top-level
// window's on the screen (its whole surface, non-client strip included).
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
enum : UINT { SWP_NOSIZE = 1, SWP_NOMOVE = 2, SWP_NOZORDER = 4, SWP_NOACTIVATE = 0x10, SWP_SHOWWINDOW = 0x40,
              SWP_HIDEWINDOW = 0x80 };
inline constexpr HWND HWND_TOP = nullptr;
BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Converts points from one window's client coordinates to another's
// (nullptr: the screen).
void MapWindowPoints(HWND from, HWND to, POINT* points, int count);

// Children in creation order (which is also their tab order).
enum : UINT { GW_HWNDNEXT = 2, GW_HWNDPREV = 3, GW_OWNER = 4, GW_CHILD = 5, GW_HWNDLAST = 1 };
HWND GetWindow(HWND hwnd, UINT relation);
// The deepest visible child under a point of the window's client area
// (the window itself when no child is there; nullptr outside).
HWND ChildWindowFromPoint(HWND hwnd, POINT point);

// ---- focus, activation, capture -------------------------------------------

// Keyboard input goes to the focus window. Setting the focus activates its
// top-level window; WM_KILLFOCUS goes to the old focus (wParam: the new
// one), then WM_SETFOCUS to the new one (wParam: the old one). A disabled or
// hidden window cannot take the focus. Returns the previous focus.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// The active top-level window (never a popup). WM_ACTIVATE goes to the old
// one (WA_INACTIVE) and the new one, which is raised; the new one's last
// focused window (or itself) gets the focus back.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
BOOL BringWindowToTop(HWND hwnd);
// While a window has the capture every mouse message goes to it, in its
// client coordinates, whichever window the pointer is over.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Keys that are down now (the high bit set), as the input seen so far tells.
int16_t GetKeyState(int vk);

// The mouse: WM_MOUSEMOVE goes to the window under the pointer; the window it
// leaves gets WM_MOUSELEAVE. Controls use this for hover feedback.
HWND GetHoverWindow();

// ---- non-client strip -----------------------------------------------------
//
// A top-level window may reserve a strip across the top of its surface (a
// menu bar). GetClientRect excludes it; the client area and its children are
// drawn below it. The layer sends the strip's painting and mouse input to the
// handler, and shows every keyboard message meant for any window inside the
// top-level window to the handler before it is dispatched (F10, Alt and
// accelerators), in every message loop, modal ones included.
class NonClientHandler {
public:
    virtual ~NonClientHandler() = default;
    // Draws the strip; hdc draws on the top-level surface with (0, 0) at the
    // strip's top left and is clipped to the strip.
    virtual void paint_strip(HWND hwnd, HDC hdc, const RECT& strip) = 0;
    // A mouse message over the strip (strip coordinates); WM_MOUSELEAVE when
    // the pointer left the strip.
    virtual void strip_mouse(HWND hwnd, UINT msg, WPARAM wp, int x, int y) = 0;
    // A keyboard message (WM_KEYDOWN, WM_SYSKEYDOWN, WM_CHAR, WM_KEYUP,
    // WM_SYSKEYUP) for msg.hwnd, which is this top-level window or lies in it.
    // Returning true consumes it.
    virtual bool pretranslate_key(HWND hwnd, const MSG& msg) = 0;
};
// height 0 (or handler nullptr) removes the strip. The window keeps its size;
// its client area shrinks or grows (WM_SIZE is posted). The handler is
// borrowed: remove it before it goes away.
BOOL SetWindowNonClientTop(HWND hwnd, int height, NonClientHandler* handler);
int GetWindowNonClientTop(HWND hwnd);
// Queues a repaint of the strip.
void RedrawNonClient(HWND hwnd);

// A process-wide key filter, called like a strip handler's pretranslate_key
// for every keyboard message before dispatch (accelerators of windows without
// a strip). Returns true to consume. nullptr removes it.
using KeyFilter = bool (*)(const MSG& msg, void* context);
void set_key_filter(KeyFilter filter, void* context);

// Dispatches every message that is waiting now (paints included) and
// returns without waiting for more.
void PumpWaitingMessages();

// The desktop's clipboard (text, UTF-8).
void SetClipboardText(const std::string& text);
std::string GetClipboardText();

// ---- cursor, icon, attention ------------------------------------------------

struct Cursor;
using HCURSOR = Cursor*;
enum : int { IDC_ARROW = 1, IDC_WAIT = 2, IDC_HAND = 3, IDC_IBEAM = 4 };
HCURSOR LoadCursor(int which);
// Sets the pointer's shape now; returns the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// The shape DefWindowProc sets on WM_SETCURSOR over the window (default arrow).
void SetWindowCursor(HWND hwnd, HCURSOR cursor);

// The window's icon (a 32-bit bitmap, borrowed) and its "attention" look:
// FlashWindow(hwnd, TRUE) shows the alternate icon (or the normal one again
// on the next call) and asks the desktop for attention; FALSE puts the
// normal icon back and stops asking.
void SetWindowIcons(HWND hwnd, HBITMAP normal, HBITMAP alternate);
BOOL FlashWindow(HWND hwnd, BOOL invert);
// Whether the alternate icon shows now (tests).
BOOL IsWindowFlashed(HWND hwnd);

// Drops every window, timer and queued message; tests call it between cases.
void reset_window_system();
