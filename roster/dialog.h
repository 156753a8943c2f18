// The "Zarvi Roster Keeper" dialog: the month's users with the orbits each
// has left, and the four changes of one user at a time.
#pragma once

#include "platform/dialog.h"
#include "roster/user_table.h"

#include <vector>

namespace roster {

enum : UINT {
    IDC_ROSTER_OK = IDOK,
    IDC_SET_QUOTA = 2,  // the number the dialog manager gives Cancel: see the procedure
    IDC_EXTEND_QUOTA = 3,
    IDC_REMOVE_QUOTA = 4,
    IDC_REFRESH_LIST = 5,
    IDC_KILL = 6,
    IDC_USER_LIST = 1000,
    IDC_DATA_FILE = 1001,
    IDC_PASSWORD = 1002,
    IDC_QUOTA_AMOUNT = 1003,
};

// What the dialog keeps between messages: the users of the last load. Each
// list line carries the index of its user here.
struct RosterDialogState {
    std::vector<RosterUser> users;
};

DialogTemplate roster_dialog_template();
INT_PTR RosterDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Shows the dialog modally (no owner); returns 0 when it closes.
int run_roster_dialog(RosterDialogState* state);

}  // namespace roster
