// A window with a menu bar on the SDL backend for the smoke test: it prints
// where its "File" bar item is once painted, where the "Exit" item of the
// open popup is once the popup shows, and "command N" when an item was
// chosen.
#include "platform/menu.h"
#include "platform/menu_bar.h"
#include "platform/menu_tracking.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"

#include <cstdio>

namespace {

enum : UINT { kOpen = 116, kExit = 101, kTellPopup = WM_USER + 1 };

struct MenuDemo {
    bool told_bar = false;
    int command = 0;
};
MenuDemo g_demo;

void tell_bar_item(HWND hwnd) {
    const MenuBarLayout layout = menu_bar_layout(hwnd);
    if (layout.items.empty()) return;
    const RECT& r = layout.items[0];
    std::printf("bar-item %d %d\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::fflush(stdout);
    g_demo.told_bar = true;
}

void tell_popup_item() {
    const MenuTracking& t = menu_tracking();
    if (t.levels.empty()) return;
    const MenuLevel& l = t.levels[0];
    const RECT& r = l.layout.items[2];  // "E&xit"
    std::printf("popup-item %d %d\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    std::fflush(stdout);
}

LRESULT demo_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        if (!g_demo.told_bar) tell_bar_item(hwnd);
        return 0;
    }
    case WM_INITMENUPOPUP: PostMessage(hwnd, kTellPopup, 0, 0); return 0;
    case kTellPopup: tell_popup_item(); return 0;
    case WM_COMMAND:
        g_demo.command = static_cast<int>(LOWORD(wp));
        std::printf("command %d\n", g_demo.command);
        std::fflush(stdout);
        PostQuitMessage(0);
        return 0;
    case WM_CLOSE: PostQuitMessage(1); return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace

int main() {
    set_backend(make_sdl_backend());
    WindowDesc d;
    d.title = "Zarvi SDL menu";
    d.proc = demo_proc;
    d.width = 400;
    d.height = 300;
    HWND hwnd = CreateWindowFromDesc(d);
    if (!hwnd) {
        std::fprintf(stderr, "no window: %s\n", window_creation_error().c_str());
        return 2;
    }
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, kOpen, "&Open...");
    AppendMenu(file, MF_SEPARATOR, 0, nullptr);
    AppendMenu(file, MF_STRING, kExit, "E&xit");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file), "&File");
    SetMenu(hwnd, bar);
    RunMessageLoop();
    DestroyWindow(hwnd);
    set_backend(nullptr);
    return g_demo.command == kExit ? 0 : 1;
}
