// Layer-internal access to windows for the drawing code, the dialogs and
// controls, and the backends. Not for programs.
#pragma once

#include "platform/gdi.h"
#include "platform/surface_damage.h"
#include "platform/window.h"

#include <memory>
#include <string>
#include <vector>

// State a window kind keeps beside its window (a control's contents, a
// dialog's procedure); owned by the window.
struct WindowExtra {
    virtual ~WindowExtra() = default;
};

struct Window {
    std::string title;
    WNDPROC proc = nullptr;
    HWND parent = nullptr;
    HWND owner = nullptr;
    WindowMode mode = WindowMode::Windowed;
    DWORD style = 0;
    UINT id = 0;
    int width = 0;   // top-level: the whole surface, strip included
    int height = 0;
    POINT origin;    // child: in the parent's client; top-level: on the screen
    std::unique_ptr<Surface> surface;
    SurfaceDamage damage;  // top-level: what changed on the surface since the display took it
    void* user_data = nullptr;
    std::unique_ptr<WindowExtra> extra;
    std::vector<HWND> children;  // creation order
    HFONT font = nullptr;
    HCURSOR cursor = nullptr;
    HWND last_focus = nullptr;  // top-level: the focus to give back on activation
    int nc_top = 0;
    NonClientHandler* nc = nullptr;
    HBITMAP icon = nullptr;
    HBITMAP icon_alternate = nullptr;
    bool flashed = false;
    bool alive = true;
    bool opened_by_backend = false;
    bool dirty = false;
    bool invalid = false;
    bool erase_pending = false;
    bool nc_invalid = false;
    // The window does not take the mouse: it goes to what lies below (group
    // boxes, plain labels).
    bool mouse_transparent = false;
    // The window shows its parent through (a label over a picture): a repaint
    // of it repaints the parent's area below first.
    bool see_through = false;
    RECT invalid_rect;
};

// The surface a top-level window draws on (nullptr for child windows, which
// draw into their top-level window's surface at their offset).
Surface* window_surface(HWND hwnd);
// The offset of the window's client area within its top-level surface.
POINT window_origin_in_surface(HWND hwnd);
// The part of the window's client area that is visible within every
// ancestor's client area, in the window's client coordinates.
RECT window_visible_client(HWND hwnd);
HWND window_top_level(HWND hwnd);
// What changed on a top-level window's surface (nullptr for child windows),
// and the same found by the surface (nullptr for surfaces of no window).
SurfaceDamage* window_damage(HWND top);
SurfaceDamage* surface_damage_of(const Surface* surface);
// Marks the window's surface as changed so the next batch presents it.
void window_mark_dirty(HWND hwnd);
bool window_is_live(HWND hwnd);
RECT window_client_rect(HWND hwnd);
// Every window alive, in creation order (parents before their children).
std::vector<HWND> window_all();

// Input from the backend for a top-level window: keyboard messages go to the
// focus inside it, mouse messages (coordinates on its surface) to the
// window under the pointer or the capture, the strip's to its handler.
void window_route_input(HWND top, UINT msg, WPARAM wp, LPARAM lp);
// Focus, capture and hover let go of a window that is destroyed, hidden or
// disabled (and activation, unless keep_active).
void window_forget_input(HWND hwnd, bool keep_active = false);
// Messages the layer queues for itself and handles in DispatchMessage.
enum : UINT {
    WM_LAYER_NCMOUSE = 0x3F0,  // strip mouse: wParam = message | HIWORD(wParam) << 16
    WM_LAYER_ACTIVATE = 0x3F1, // the desktop focused this top-level window
};
// What DispatchMessage does before a message reaches its window: strip
// input, activation on click, the cursor shape. True when the message was
// handled here.
bool window_before_dispatch(const MSG& msg);
// Keyboard messages through the strip handler and the key filter; true when
// one of them consumed the message.
bool window_pretranslate(const MSG& msg);
void window_forget_cursors();
// A keyboard message was taken from the queue: GetKeyState follows it.
void window_note_key_taken(const MSG& msg);
