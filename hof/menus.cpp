/*
 * Builds the main window's menu bar and turns the leader boards' plain menu descriptions into
 * native menus. install_hof_menus lays out File, Replay, four empty board popups and Help, so
 * install_boards can later replace positions 2 to 5 with popups from build_popup; a board with no
 * value keeps its old popup. check_scale keeps the two Replay items' checks opposite each other,
 * and the accelerator table maps F1 to Help.
 */
#include "hof/menus.h"

#include "hof/hof_model.h"
#include "hof/main_window.h"
#include "records/log.h"

namespace {

struct Item {
    const char* text;  // nullptr: a separator
    UINT command;
};

// A null text makes a separator; items are appended in the order given.
HMENU popup_of(std::initializer_list<Item> items) {
    HMENU popup = CreatePopupMenu();
    for (const Item& item : items) {
        if (item.text)
            AppendMenu(popup, MF_STRING, item.command, item.text);
        else
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    }
    return popup;
}

HMENU file_menu() {
    return popup_of({{"&Open...", kCmdOpen},
                     {"&Show Current Records", kCmdShowCurrent},
                     {"Show &All Time Records", kCmdShowAllTime},
                     {nullptr, 0},
                     {"Sho&w Statistics...", kCmdShowStatistics},
                     {"&Hall Of Fame Settings...", kCmdHofSettings},
                     {nullptr, 0},
                     {"Run &Zarvi", kCmdRunZarvi},
                     {nullptr, 0},
                     {"E&xit", kCmdExit}});
}

HMENU replay_menu() { return popup_of({{"&Fit To Screen", kCmdFitToScreen}, {"&Actual Size", kCmdActualSize}}); }

HMENU help_menu() {
    return popup_of({{"&Hall Of Fame\tF1", kCmdHelp}, {nullptr, 0}, {"&About Hall Of Fame...", kCmdAbout}});
}

// A missing board leaves the popup already in place. When ModifyMenu fails, the new popup is
// destroyed and the failure logged.
void replace_board(HMENU bar, int position, const std::optional<BoardMenu>& board) {
    if (!board) return;
    HMENU popup = build_popup(board->lines);
    if (!ModifyMenu(bar, static_cast<UINT>(position), MF_BYPOSITION | MF_POPUP,
                    reinterpret_cast<uintptr_t>(popup), board->title.c_str())) {
        zarvi_log("Could not put the board %s on the menu bar.\n", board->title.c_str());
        DestroyMenu(popup);
    }
}

}  // namespace

// Recurses for Popup lines, so a board can nest submenus to any depth; each Item is set explicitly
// enabled or greyed and checked or unchecked.
HMENU build_popup(const std::vector<MenuLine>& lines) {
    HMENU popup = CreatePopupMenu();
    for (const MenuLine& line : lines) {
        switch (line.kind) {
        case MenuLine::Kind::Separator:
            AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
            break;
        case MenuLine::Kind::Popup:
            AppendMenu(popup, MF_POPUP, reinterpret_cast<uintptr_t>(build_popup(line.submenu)), line.text.c_str());
            break;
        case MenuLine::Kind::Item:
            AppendMenu(popup, (line.enabled ? MF_ENABLED : MF_GRAYED) | (line.checked ? MF_CHECKED : MF_UNCHECKED),
                       line.command, line.text.c_str());
            break;
        }
    }
    return popup;
}

void install_hof_menus(HWND hwnd, DWORD scale) {
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(file_menu()), "&File");
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(replay_menu()), "&Replay");
    // The four boards start as empty popups at positions 2 to 5, after File and Replay, which
    // install_boards replaces by position.
    for (const char* title : {"&Orbits Left", "R&ating", "Re&cords", "&Who Is"})
        AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(CreatePopupMenu()), title);
    AppendMenu(bar, MF_POPUP, reinterpret_cast<uintptr_t>(help_menu()), "&Help");
    RECT before{};
    // The client size is measured before the bar is set, so the resize below can keep it.
    GetClientRect(hwnd, &before);
    SetMenu(hwnd, bar);
    check_scale(hwnd, scale);
    // The window grows by the bar, so the grid keeps its whole client area.
    RECT outer{};
    GetWindowRect(hwnd, &outer);
    MoveWindow(hwnd, outer.left, outer.top, outer.right - outer.left,
               before.bottom + GetWindowNonClientTop(hwnd), 1);
    // Run Zarvi is also on the system menu, sending the same command as the File menu item.
    HMENU system = GetSystemMenu(hwnd, 0);
    AppendMenu(system, MF_SEPARATOR, 0, nullptr);
    AppendMenu(system, MF_STRING, kCmdRunZarvi, "Run Zarvi...");
}

void install_boards(HWND hwnd, const HofBoards& boards) {
    HMENU bar = GetMenu(hwnd);
    // Before install_hof_menus there is no bar and nothing happens.
    if (!bar) return;
    replace_board(bar, kOrbitsLeftPosition, boards.orbits_left);
    replace_board(bar, kRatingPosition, boards.rating);
    replace_board(bar, kRecordsPosition, boards.records);
    replace_board(bar, kWhoIsPosition, boards.who_is);
    // The bar is redrawn once after all four replacements.
    DrawMenuBar(hwnd);
}

void check_scale(HWND hwnd, DWORD scale) {
    HMENU bar = GetMenu(hwnd);
    if (!bar) return;
    // Any nonzero scale checks Fit To Screen; zero checks Actual Size.
    CheckMenuItem(bar, kCmdFitToScreen, MF_BYCOMMAND | (scale ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(bar, kCmdActualSize, MF_BYCOMMAND | (scale ? MF_UNCHECKED : MF_CHECKED));
}

HACCEL create_hof_accelerators() {
    // F1 sends kCmdHelp as if chosen from the Help menu.
    const ACCEL f1{FVIRTKEY, VK_F1, static_cast<uint16_t>(kCmdHelp)};
    return CreateAcceleratorTable(&f1, 1);
}
