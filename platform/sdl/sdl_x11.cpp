/*
 * Fills in the Xlib services SDL lacks: process-wide error handlers that record X errors in one
 * shared state instead of exiting, existence checks, watching a foreign window, transient hints,
 * the desktop DPI, and a wait that a signal can end. Functions given an SDL window reach its X
 * display and window through display_of and use SDL's own connection. x11_window_exists,
 * x11_root_window and x11_desktop_dpi open and close a private connection, so they work before SDL
 * has a window.
 */
#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>

namespace {

// reported_other lets only the first non-window error print; window_error stays set until
// x11_take_window_error reads it.
struct X11ErrorState {
    bool window_error = false;
    bool reported_other = false;
    bool connection_lost = false;
};
X11ErrorState x11_errors;

// Runs inside Xlib: it may not make X requests. The host destroys a foreign
// window whenever it likes, so BadWindow and BadDrawable are expected.
int note_x_error(Display*, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) {
        x11_errors.window_error = true;
    } else if (!x11_errors.reported_other) {
        x11_errors.reported_other = true;
        std::fprintf(stderr, "X error %d on request %d ignored\n", error->error_code,
                     error->request_code);
    }
    return 0;
}

int note_connection_loss(Display*) {
    // Xlib can call this more than once on a dead connection, so the message is printed only the
    // first time.
    if (!x11_errors.connection_lost) std::fprintf(stderr, "lost the connection to the X server\n");
    x11_errors.connection_lost = true;
    return 0;
}

// Returning from here tells Xlib not to exit.
void stay_alive(Display*, void*) {}

// Null when SDL gives no window-manager info or the window is not on X11; xwindow may be null when
// only the display is wanted.
Display* display_of(SDL_Window* window, Window* xwindow) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo requires the version field to be filled in before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    if (xwindow) *xwindow = info.info.x11.window;
    return info.info.x11.display;
}

bool exists_on(Display* display, Window xwindow) {
    XWindowAttributes attributes;
    // A missing window makes XGetWindowAttributes return zero; its BadWindow error also reaches
    // the process-wide handler and sets window_error.
    return XGetWindowAttributes(display, xwindow, &attributes) != 0;
}

}  // namespace

void x11_install_error_handlers() {
    XSetErrorHandler(note_x_error);
    XSetIOErrorHandler(note_connection_loss);
}

void x11_survive_connection_loss(SDL_Window* window) {
    if (Display* display = display_of(window, nullptr)) XSetIOErrorExitHandler(display, stay_alive, nullptr);
}

bool x11_connection_lost() { return x11_errors.connection_lost; }

// Reads and clears, so each batch of window errors is reported once.
bool x11_take_window_error() {
    const bool seen = x11_errors.window_error;
    x11_errors.window_error = false;
    return seen;
}

bool x11_window_exists(unsigned long xid) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    // An id of 0 is answered without sending any request.
    const bool exists = xid != 0 && exists_on(display, xid);
    XCloseDisplay(display);
    return exists;
}

unsigned long x11_root_window() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    const unsigned long root = DefaultRootWindow(display);
    XCloseDisplay(display);
    return root;
}

bool x11_sdl_window_exists(SDL_Window* window) {
    Window xwindow = 0;
    Display* display = display_of(window, &xwindow);
    return display && exists_on(display, xwindow);
}

bool x11_watch_foreign_window(SDL_Window* window) {
    Window xwindow = 0;
    Display* display = display_of(window, &xwindow);
    if (!display) return false;
    // StructureNotifyMask brings the DestroyNotify that x11_is_destroy_event looks for; the flush
    // sends the selection at once.
    XSelectInput(display, xwindow, StructureNotifyMask | ExposureMask);
    XFlush(display);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return true;
}

bool x11_is_destroy_event(const SDL_Event& event, unsigned long xid) {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
    const SDL_SysWMmsg& msg = *event.syswm.msg;
    if (msg.subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = msg.msg.x11.event;
    return x.type == DestroyNotify && x.xdestroywindow.window == xid;
}

bool x11_wait_for_input(SDL_Window* window, int timeout_ms) {
    Display* display = display_of(window, nullptr);
    if (!display) return false;
    XFlush(display);
    // Events already read into Xlib's queue leave the socket quiet, so poll would sleep past them.
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    // Unlike SDL's own wait, poll() is never restarted after a signal, so a
    // SIGTERM handler's flag is seen at once.
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    // Input, timeout and signal are not told apart; the caller checks for itself what happened.
    poll(&fd, 1, timeout_ms);
    return true;
}

int x11_desktop_dpi() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    int dpi = 0;
    if (const char* resources = XResourceManagerString(display)) {
        XrmInitialize();
        XrmDatabase db = XrmGetStringDatabase(resources);
        char* type = nullptr;
        XrmValue value;
        if (db && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr)
            dpi = static_cast<int>(std::strtod(value.addr, nullptr) + 0.5);
        if (db) XrmDestroyDatabase(db);
    }
    XCloseDisplay(display);
    // Values outside 48..480 count as unset: 960 returns 0.
    return dpi >= 48 && dpi <= 480 ? dpi : 0;
}

bool x11_set_transient_for(SDL_Window* window, unsigned long xid) {
    Window own = 0;
    Display* display = display_of(window, &own);
    if (!display || !exists_on(display, static_cast<Window>(xid))) return false;
    XSetTransientForHint(display, own, static_cast<Window>(xid));
    XFlush(display);
    return true;
}
