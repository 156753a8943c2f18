// The main window's menu bar: "&File", "&Replay", the four leader boards
// and "&Help", and the F1 accelerator. The boards are rebuilt from their
// descriptions at every refresh.
#pragma once

#include "hof/leader_boards.h"
#include "platform/accelerators.h"
#include "platform/menu.h"

struct HofBoards;

// Sets the bar on the window (the window grows by the bar's height so the
// grid keeps its room) and adds "Run Zarvi..." to the system menu.
void install_hof_menus(HWND hwnd, DWORD scale);
// Puts freshly built boards in place of the old ones; a board that was not
// built (no users) stays as it was.
void install_boards(HWND hwnd, const HofBoards& boards);
// Checks "&Fit To Screen" or "&Actual Size".
void check_scale(HWND hwnd, DWORD scale);
// A popup holding these lines (submenus included).
HMENU build_popup(const std::vector<MenuLine>& lines);

// F1 for Help.
HACCEL create_hof_accelerators();
