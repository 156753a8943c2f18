// X11 helper for the SDL smoke test.
//   x11_probe host-window WxH   make and map a plain window, print its id, then
//                               obey "resize W H" and "destroy" lines on stdin
//   x11_probe find TITLE        print the id of the top-level window so named
//   x11_probe check XID [WxH]   verify the smoke pattern in the window (and
//                               its size)
//   x11_probe exists XID        exit 0 when the window exists
//   x11_probe ping              exit 0 when the display answers
//   x11_probe click XID X Y     move the pointer there and click the left button
//   x11_probe pixel XID X Y     print the colour there as RRGGBB
//   x11_probe size XID          print the window's size as "W H"
//   x11_probe transient XID     print the window it is kept above (WM_TRANSIENT_FOR)
#include "smoke_pattern.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace {

struct ProbeErrors {
    bool failed = false;
};
ProbeErrors probe_errors;

int note_error(Display*, XErrorEvent*) {
    probe_errors.failed = true;
    return 0;
}

Display* open_display() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "x11_probe: cannot open the display\n");
        std::exit(2);
    }
    XSetErrorHandler(note_error);
    return d;
}

Window parse_xid(const char* text) { return std::strtoul(text, nullptr, 0); }

int host_window(const char* size) {
    int w = 0, h = 0;
    if (std::sscanf(size, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return 2;
    Display* d = open_display();
    Window win = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, w, h, 0, 0, BlackPixel(d, DefaultScreen(d)));
    XMapWindow(d, win);
    XSync(d, False);
    std::printf("0x%lx\n", win);
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        if (command == "resize" && words >> w >> h) XResizeWindow(d, win, w, h);
        if (command == "destroy") XDestroyWindow(d, win);
        XSync(d, False);
    }
    XCloseDisplay(d);
    return 0;
}

int find(const char* title) {
    Display* d = open_display();
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(d, children[i], &name) && name) {
                if (std::strcmp(name, title) == 0) found = children[i];
                XFree(name);
            }
        }
        XFree(children);
    }
    XCloseDisplay(d);
    if (!found) return 1;
    std::printf("0x%lx\n", found);
    return 0;
}

// 0..255 from a pixel through a visual's channel mask.
unsigned channel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
}

enum class Colour { Black, Red, Green, Other };

Colour classify(XImage* image, const Visual* visual, int x, int y) {
    const unsigned long p = XGetPixel(image, x, y);
    const unsigned r = channel(p, visual->red_mask), g = channel(p, visual->green_mask),
                   b = channel(p, visual->blue_mask);
    if (r > 200 && g < 60 && b < 60) return Colour::Red;
    if (g > 200 && r < 60 && b < 60) return Colour::Green;
    if (r < 60 && g < 60 && b < 60) return Colour::Black;
    return Colour::Other;
}

// The centre and the four corners (2 pixels in) of a block.
bool block_is(XImage* image, const Visual* visual, const PatternRect& b, Colour colour) {
    const int xs[] = {b.left + 2, (b.left + b.right) / 2, b.right - 3};
    const int ys[] = {b.top + 2, (b.top + b.bottom) / 2, b.bottom - 3};
    for (int x : xs)
        for (int y : ys)
            if (classify(image, visual, x, y) != colour) return false;
    return true;
}

int check(const char* xid_text, const char* expected_size) {
    Display* d = open_display();
    const Window win = parse_xid(xid_text);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a)) {
        std::printf("no window %s\n", xid_text);
        return 1;
    }
    XImage* image = XGetImage(d, win, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!image) {
        std::printf("cannot read window %s\n", xid_text);
        return 1;
    }
    const bool red = block_is(image, a.visual, pattern_red(a.width, a.height), Colour::Red);
    const bool green = block_is(image, a.visual, pattern_green(a.width, a.height), Colour::Green);
    const bool gap = classify(image, a.visual, a.width / 2, 10) == Colour::Black;
    XDestroyImage(image);
    XCloseDisplay(d);
    char size[32];
    std::snprintf(size, sizeof size, "%dx%d", a.width, a.height);
    const bool size_ok = !expected_size || std::strcmp(size, expected_size) == 0;
    const bool ok = red && green && gap && size_ok;
    std::printf("%s %s (red %d, green %d, black %d)\n", ok ? "pattern" : "no pattern", size, red, green, gap);
    return ok ? 0 : 1;
}

// Prints the colour at a point of the window as RRGGBB.
int pixel(const char* xid_text, int x, int y) {
    Display* d = open_display();
    const Window win = parse_xid(xid_text);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a) || x < 0 || y < 0 || x >= a.width || y >= a.height) {
        std::printf("no such point\n");
        XCloseDisplay(d);
        return 1;
    }
    XImage* image = XGetImage(d, win, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        XCloseDisplay(d);
        return 1;
    }
    const unsigned long p = XGetPixel(image, 0, 0);
    std::printf("%02x%02x%02x\n", channel(p, a.visual->red_mask), channel(p, a.visual->green_mask),
                channel(p, a.visual->blue_mask));
    XDestroyImage(image);
    XCloseDisplay(d);
    return 0;
}

int exists(const char* xid_text) {
    Display* d = open_display();
    XWindowAttributes a;
    const bool found = XGetWindowAttributes(d, parse_xid(xid_text), &a) != 0;
    XCloseDisplay(d);
    return found ? 0 : 1;
}

int size(const char* xid_text) {
    Display* d = open_display();
    XWindowAttributes a;
    const bool found = XGetWindowAttributes(d, parse_xid(xid_text), &a) != 0;
    XCloseDisplay(d);
    if (!found) return 1;
    std::printf("%d %d\n", a.width, a.height);
    return 0;
}

int transient(const char* xid_text) {
    Display* d = open_display();
    Window above = 0;
    const bool found = XGetTransientForHint(d, parse_xid(xid_text), &above) != 0;
    XCloseDisplay(d);
    if (!found) return 1;
    std::printf("0x%lx\n", static_cast<unsigned long>(above));
    return 0;
}

int ping() {
    XCloseDisplay(open_display());
    return 0;
}

}  // namespace

// The pointer is really moved (the window sees it enter); the button is
// sent as an event, there being no input extension to ask for.
int click(const char* xid_text, int x, int y) {
    Display* d = open_display();
    const Window win = parse_xid(xid_text);
    XWarpPointer(d, None, win, 0, 0, 0, 0, x, y);
    XSync(d, False);
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e{};
        e.xbutton.type = type;
        e.xbutton.display = d;
        e.xbutton.window = win;
        e.xbutton.root = DefaultRootWindow(d);
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        XSendEvent(d, win, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        XSync(d, False);
    }
    const bool ok = !probe_errors.failed;
    XCloseDisplay(d);
    return ok ? 0 : 1;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "host-window") == 0) return host_window(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "find") == 0) return find(argv[2]);
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "check") == 0) return check(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 3 && std::strcmp(argv[1], "exists") == 0) return exists(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "ping") == 0) return ping();
    if (argc == 5 && std::strcmp(argv[1], "pixel") == 0) return pixel(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "size") == 0) return size(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "transient") == 0) return transient(argv[2]);
    if (argc == 5 && std::strcmp(argv[1], "click") == 0) return click(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    std::fprintf(stderr, "usage: x11_probe host-window WxH | find TITLE | check XID [WxH] | exists XID | size XID | transient XID | pixel XID X Y | ping | click XID X Y\n");
    return 2;
}
