// Trackbars (to come).
#include "platform/controls_internal.h"

LRESULT trackbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }
