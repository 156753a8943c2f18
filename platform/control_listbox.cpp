// List boxes (to come).
#include "platform/controls_internal.h"

LRESULT listbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }
std::string ListBoxText(HWND, int) { return std::string(); }
