// A modal dialog on the SDL backend for the smoke test: it prints where its
// OK button is on its window once it shows, and "ended N" when a click (or a
// key) ended it.
#include "platform/dialog.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/window.h"

#include <cstdio>

namespace {

struct DemoState {
    bool told = false;
};
DemoState g_demo;

DialogTemplate demo_template() {
    DialogTemplate t;
    t.caption = "Zarvi SDL dialog";
    t.cx = 160;
    t.cy = 60;
    t.items = {
        {IDC_STATIC, ControlKind::Static, "A dialog on the X screen.", SS_LEFT, 8, 8, 144, 10},
        {100, ControlKind::Edit, "text", WS_TABSTOP, 8, 22, 80, 12},
        {IDOK, ControlKind::Button, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 104, 40, 48, 14},
    };
    return t;
}

INT_PTR demo_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_PAINT:
        if (!g_demo.told) {
            // Once painted, say where OK is (window coordinates).
            g_demo.told = true;
            RECT r;
            GetWindowRect(GetDlgItem(dlg, IDOK), &r);
            RECT w;
            GetWindowRect(dlg, &w);
            std::printf("ok-button %d %d\n", (r.left + r.right) / 2 - w.left, (r.top + r.bottom) / 2 - w.top);
            std::fflush(stdout);
        }
        return 0;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
        return 1;
    default: return 0;
    }
}

}  // namespace

int main() {
    set_backend(make_sdl_backend());
    const INT_PTR r = DialogBoxParam(demo_template(), nullptr, demo_proc, 0);
    std::printf("ended %d\n", static_cast<int>(r));
    set_backend(nullptr);
    return r == IDOK ? 0 : 1;
}
