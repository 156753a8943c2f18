// The dialog driven headless through its messages, as a user would drive it.
#include "roster/dialog.h"
#include "roster/reports.h"

#include "platform/headless/headless_backend.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "roster/roster_files.h"
#include "support/test_env.h"

#include <functional>

using namespace roster;
using namespace roster_test;

namespace {

// One recorded message box. owned says whether the box had an owner window; the registry errors
// shown at start-up have none.
struct Box {
    bool owned = false;
    std::string text;
    std::string caption;
    UINT flags = 0;
    bool operator==(const Box& o) const {
        return owned == o.owned && text == o.text && caption == o.caption && flags == o.flags;
    }
};

// Lets gtest print a mismatched box in full.
std::ostream& operator<<(std::ostream& os, const Box& b) {
    return os << "{" << (b.owned ? "owned" : "no owner") << ", \"" << b.text << "\", " << b.caption << ", "
              << b.flags << "}";
}

// Builds an expected box with the dialog's caption. owned defaults to true because most boxes the
// dialog shows have the dialog as their owner.
Box box(const char* text, UINT flags, bool owned = true) { return Box{owned, text, kCaption, flags}; }

// Runs the dialog; each step runs once the dialog waits for input, and the
// dialog is closed with OK after the last one.
struct Driver {
    // Steps to run in order, one for each time the dialog waits for input.
    std::vector<std::function<void(HWND)>> steps;
    // Index of the next step. step_when_idle advances it before calling the step, so a step that
    // causes another wait for input cannot run twice.
    size_t next = 0;
    // Every message box the dialog showed, in the order they appeared.
    std::vector<Box> boxes;
    bool closed_by_driver = false;  // the steps left the dialog open
};

// The message box hook logs the box and answers IDOK at once, so no box ever waits for input.
int record_box(const MessageBoxRecord& record, void* context) {
    auto* d = static_cast<Driver*>(context);
    d->boxes.push_back(Box{record.owner != nullptr, record.text, record.caption, record.flags});
    return IDOK;
}

// The idle hook runs the next step each time the modal loop has nothing to do. Once the steps are
// used up, it sets closed_by_driver and clicks OK. If a step closes the dialog itself,
// closed_by_driver stays false.
void step_when_idle(HWND modal, void* context) {
    auto* d = static_cast<Driver*>(context);
    if (d->next < d->steps.size()) {
        d->steps[d->next++](modal);
        return;
    }
    d->closed_by_driver = true;
    // Sent as the OK button's own BN_CLICKED notification, carrying the button's handle, the same
    // way click does.
    SendMessage(modal, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(modal, IDOK)));
}

class RosterDialogTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        path = env->datadir() + "/ZAWR2612.DAT";
    }
    // Both hooks hold a pointer to driver, which is destroyed with the fixture, so they are
    // cleared before the base tear-down.
    void TearDown() override {
        set_modal_idle_hook(nullptr, nullptr);
        set_message_box_hook(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    // Stores the directory without a trailing separator; the start-up test expects the monthly
    // path under it.
    void configure() { ASSERT_TRUE(reg_set_string("Software\\Zarvi\\Settings", "Data Directory", env->datadir())); }
    // The hooks are set before run_roster_dialog starts, because boxes can appear during start-up,
    // before the first idle moment.
    int run() {
        set_message_box_hook(record_box, &driver);
        set_modal_idle_hook(step_when_idle, &driver);
        return run_roster_dialog(&state);
    }
    // Queues a step. Steps run in the order they were added, one per idle moment.
    void then(std::function<void(HWND)> step) { driver.steps.push_back(std::move(step)); }

    Driver driver;
    RosterDialogState state;
    std::string path;
};

bool enabled(HWND dialog, UINT id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

// Sends the same WM_COMMAND a real button press would, so the dialog handles it as a click on that
// button.
void click(HWND dialog, UINT id) {
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

}  // namespace

// With no settings key, the dialog first shows the registry error with no owner, then the file
// error with an error icon. It still returns 0 once the driver clicks OK.
TEST_F(RosterDialogTest, StartUpWithoutSettingsTellsWhyInOrder) {
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(driver.boxes, (std::vector<Box>{box("Couldn't open the Zarvi Settings key in the registry!", MB_OK, false),
                                              box("Can't open data file!", MB_ICONERROR)}));
}

// A key that holds only some other value gives the data-directory message, and the file field is
// left empty.
TEST_F(RosterDialogTest, StartUpWithoutTheDataDirectoryValue) {
    ASSERT_TRUE(reg_set_dword("Software\\Zarvi\\Settings", "Accuracy", 8));
    std::string data_file = "unset";
    then([&](HWND d) { data_file = GetDlgItemText(d, IDC_DATA_FILE); });
    run();
    EXPECT_EQ(driver.boxes, (std::vector<Box>{box("Couldn't read the data directory from the registry!", MB_OK, false),
                                              box("Can't open data file!", MB_ICONERROR)}));
    EXPECT_EQ(data_file, "");
}

// At start-up the password field is disabled and limited to 10 characters, and the amount reads
// 30000. The four change buttons stay disabled until a line is selected. The file field holds the
// monthly path, and focus is on the empty user list.
TEST_F(RosterDialogTest, StartsWithItsControlsInTheirStates) {
    configure();
    ASSERT_TRUE(write_file(path, record_file({})));
    then([&](HWND d) {
        EXPECT_EQ(GetWindowText(d), "Zarvi Roster Keeper");
        struct Control {
            UINT id;
            const char* text;
            bool on;
        } controls[] = {
            {IDC_PASSWORD, "", false},        {IDC_QUOTA_AMOUNT, "30000", true},
            {IDC_USER_LIST, "", true},        {IDC_REFRESH_LIST, "&Refresh List", true},
            {IDC_KILL, "&Kill", false},       {IDC_SET_QUOTA, "&Set Quota", false},
            {IDC_REMOVE_QUOTA, "Re&move Quota", false},
            {IDC_EXTEND_QUOTA, "&Extend Quota", false},
            {IDOK, "OK", true},
        };
        for (const Control& c : controls) {
            ASSERT_NE(GetDlgItem(d, c.id), nullptr) << c.id;
            EXPECT_EQ(GetDlgItemText(d, c.id), c.text) << c.id;
            EXPECT_EQ(enabled(d, c.id), c.on) << c.id;
        }
        EXPECT_EQ(GetDlgItemText(d, IDC_DATA_FILE), path);
        EXPECT_TRUE(enabled(d, IDC_DATA_FILE));
        EXPECT_EQ(SendDlgItemMessage(d, IDC_PASSWORD, EM_GETLIMITTEXT, 0, 0), 10);
        EXPECT_EQ(SendDlgItemMessage(d, IDC_USER_LIST, LB_GETCOUNT, 0, 0), 0);
        EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_USER_LIST));
    });
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(driver.boxes.empty());
}

// Escape and WM_CLOSE must each end the dialog without acting on the selected user, even while Set
// Quota is enabled. The empty box log and the unchanged file bytes show that no change was made.
TEST_F(RosterDialogTest, TheCloseCommandAndEscapeEndItWithoutAChange) {
    configure();
    const std::string bytes = record_file({user_record("Pat", 70, 32199)});
    ASSERT_TRUE(write_file(path, bytes));
    // Set Quota has the number the dialog manager uses for Cancel.
    const std::function<void(HWND)> ways_to_close[] = {
        [](HWND d) { headless_press(d, VK_ESCAPE); },
        [](HWND d) { SendMessage(d, WM_CLOSE, 0, 0); },
    };
    for (const auto& close : ways_to_close) {
        // driver is reset for each way of closing, because the previous run used up its steps and
        // boxes.
        driver = Driver();
        then([&](HWND d) {
            SendDlgItemMessage(d, IDC_USER_LIST, LB_SETCURSEL, 0, 0);
            SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_USER_LIST, LBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_USER_LIST)));
            ASSERT_TRUE(enabled(d, IDC_SET_QUOTA));
            close(d);
        });
        EXPECT_EQ(run(), 0);
        // The dialog was closed by the step itself, not by the driver's OK.
        EXPECT_FALSE(driver.closed_by_driver);
        EXPECT_TRUE(driver.boxes.empty());
        EXPECT_TRUE(read_file(path) == bytes);
    }
}

namespace {

// Reads every list line in display order.
std::vector<std::string> list_lines(HWND d) {
    std::vector<std::string> lines;
    HWND list = GetDlgItem(d, IDC_USER_LIST);
    int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) lines.push_back(ListBoxText(list, i));
    return lines;
}

// Selects the line as a click would: the selection, then the notification.
void select_line(HWND d, const std::string& line) {
    HWND list = GetDlgItem(d, IDC_USER_LIST);
    // Searches from the start (-1) for an exact whole-line match. If ASSERT_GE fails, it returns
    // from select_line only, and the calling step carries on.
    int at = static_cast<int>(SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(line.c_str())));
    ASSERT_GE(at, 0) << line;
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    // The notification is what updates the buttons, since setting the selection alone does not
    // send it.
    SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_USER_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

using Lines = std::vector<std::string>;

}  // namespace

// The record with both numbers zero is not listed, the lines come out sorted, and a line ending in
// extended disables Extend Quota while the other buttons stay enabled.
TEST_F(RosterDialogTest, ListsUsersSortedAndOffersExtendOnlyOnce) {
    configure();
    ASSERT_TRUE(write_file(path, record_file({user_record("zed", 70, 32199), user_record("Gone", 0, 0),
                                              user_record("Amy", 71, 1000002199), user_record("kim", 72, 62199)})));
    then([&](HWND d) {
        EXPECT_EQ(list_lines(d), (Lines{"Amy (60000) - extended", "kim (0)", "zed (30000)"}));
        select_line(d, "kim (0)");
        for (UINT id : {IDC_KILL, IDC_SET_QUOTA, IDC_REMOVE_QUOTA, IDC_EXTEND_QUOTA}) EXPECT_TRUE(enabled(d, id)) << id;
        select_line(d, "Amy (60000) - extended");
        for (UINT id : {IDC_KILL, IDC_SET_QUOTA, IDC_REMOVE_QUOTA}) EXPECT_TRUE(enabled(d, id)) << id;
        EXPECT_FALSE(enabled(d, IDC_EXTEND_QUOTA));
    });
    run();
    EXPECT_TRUE(driver.boxes.empty());
}

TEST_F(RosterDialogTest, ChangesTheSelectedUserAndReloads) {
    configure();
    ASSERT_TRUE(write_file(path, record_file({user_record("Pat", 70, 32199), user_record("Lee", 71, 1000002199),
                                              user_record("Kim", 72, 12199)})));
    Lines after_set, after_extend, after_remove, after_kill;
    // Each of the four steps runs at its own idle moment and changes a different user. The list is
    // captured right after each click to show the file was reloaded. After Set, no line is
    // selected, so Set Quota is disabled again.
    then([&](HWND d) {
        select_line(d, "Pat (30000)");
        SetDlgItemText(d, IDC_QUOTA_AMOUNT, "60000");
        click(d, IDC_SET_QUOTA);
        after_set = list_lines(d);
        EXPECT_FALSE(enabled(d, IDC_SET_QUOTA));
    });
    then([&](HWND d) {
        select_line(d, "Kim (50000)");
        SetDlgItemText(d, IDC_QUOTA_AMOUNT, "20000");
        click(d, IDC_EXTEND_QUOTA);
        after_extend = list_lines(d);
    });
    then([&](HWND d) {
        select_line(d, "Lee (60000) - extended");
        click(d, IDC_REMOVE_QUOTA);
        after_remove = list_lines(d);
    });
    then([&](HWND d) {
        select_line(d, "Lee (0)");
        click(d, IDC_KILL);
        after_kill = list_lines(d);
    });
    run();
    EXPECT_EQ(after_set, (Lines{"Kim (50000)", "Lee (60000) - extended", "Pat (60000)"}));
    EXPECT_EQ(after_extend, (Lines{"Kim (60000) - extended", "Lee (60000) - extended", "Pat (60000)"}));
    EXPECT_EQ(after_remove, (Lines{"Kim (60000) - extended", "Lee (0)", "Pat (60000)"}));
    EXPECT_EQ(after_kill, (Lines{"Kim (60000) - extended", "Pat (60000)"}));
    EXPECT_EQ(driver.boxes, (std::vector<Box>{box("Pat now has 60000 orbits left.", MB_OK),
                                              box("Kim now has 60000 orbits left.", MB_OK),
                                              box("Lee now has 0 orbits left.", MB_OK),
                                              box("Lee has been killed!", MB_ICONEXCLAMATION)}));
    // A killed record keeps its bytes except for the first one, which is zeroed. 62199 is the
    // used-up word that Remove left on Lee.
    std::string killed = user_record("Lee", 71, 62199);
    killed[0] = '\0';
    // Setting 60000 stored Pat's word as 0. Extending Kim from 50000 left (counter 10000) by 20000
    // stops at counter 0 with the mark, giving 1000002199.
    EXPECT_TRUE(read_file(path) == record_file({user_record("Pat", 70, 0), killed, user_record("Kim", 72, 1000002199)}));
}

TEST_F(RosterDialogTest, ChangesMatchTheNameInTheFileNow) {
    configure();
    ASSERT_TRUE(write_file(path, record_file({user_record("Pat", 70, 32199), user_record("Lee", 71, 2299)})));
    // Meanwhile a saver freed Pat and Lee went and came back further down.
    const std::string now = record_file({user_record("Pat", 0, 32199), user_record("Lee", 0, 2299),
                                         user_record("Ann", 73, 0), user_record("Lee", 74, 2399)});
    Lines after_kill;
    then([&](HWND d) {
        // The file is rewritten after the list was loaded, so the dialog's lines no longer match
        // it.
        ASSERT_TRUE(write_file(path, now));
        select_line(d, "Pat (30000)");
        click(d, IDC_SET_QUOTA);
        select_line(d, "Lee (59900)");
        // Set uses the 30000 still in the amount field and reaches the later Lee record, whose
        // word is 2399.
        click(d, IDC_SET_QUOTA);
    });
    then([&](HWND d) {
        select_line(d, "Ann (60000)");
        // The file is emptied after Ann is selected, so the kill finds no Ann. The box still says
        // killed, and the reloaded list is empty.
        ASSERT_TRUE(write_file(path, record_file({})));
        click(d, IDC_KILL);
        after_kill = list_lines(d);
    });
    run();
    EXPECT_EQ(driver.boxes, (std::vector<Box>{box("Pat's quota was not extended!", MB_ICONEXCLAMATION),
                                              box("Lee now has 30000 orbits left.", MB_OK),
                                              box("Ann has been killed!", MB_ICONEXCLAMATION)}));
    EXPECT_TRUE(after_kill.empty());
}

// An empty amount, one above 60000 and one far too large each refuse both Set and Extend. That
// makes two boxes per amount and six in all, and the file stays as it was.
TEST_F(RosterDialogTest, RefusesABadQuotaAmount) {
    configure();
    const std::string bytes = record_file({user_record("Pat", 70, 32199)});
    ASSERT_TRUE(write_file(path, bytes));
    then([&](HWND d) {
        select_line(d, "Pat (30000)");
        for (const char* amount : {"", "60001", "99999999999"}) {
            SetDlgItemText(d, IDC_QUOTA_AMOUNT, amount);
            click(d, IDC_SET_QUOTA);
            click(d, IDC_EXTEND_QUOTA);
        }
    });
    run();
    EXPECT_EQ(driver.boxes.size(), 6u);
    for (const Box& b : driver.boxes) EXPECT_EQ(b, box(kBadQuotaAmountText, MB_ICONEXCLAMATION));
    EXPECT_TRUE(read_file(path) == bytes);
}

// A failed refresh keeps the old lines and selection, so Set Quota stays enabled. Clicking it then
// fails to open the missing file for writing, and the write error is shown.
TEST_F(RosterDialogTest, AnUnreadableFileLeavesTheListAsItWas) {
    configure();
    ASSERT_TRUE(write_file(path, record_file({user_record("Pat", 70, 32199)})));
    Lines after;
    bool set_still_on = false;
    then([&](HWND d) {
        select_line(d, "Pat (30000)");
        SetDlgItemText(d, IDC_DATA_FILE, (path + ".missing").c_str());
        click(d, IDC_REFRESH_LIST);
        after = list_lines(d);
        set_still_on = enabled(d, IDC_SET_QUOTA);
        click(d, IDC_SET_QUOTA);
    });
    run();
    EXPECT_EQ(after, (Lines{"Pat (30000)"}));
    EXPECT_TRUE(set_still_on);
    EXPECT_EQ(driver.boxes, (std::vector<Box>{box("Can't open data file!", MB_ICONERROR),
                                              box("Can't open the data file for writing.\nTry again in a second.",
                                                  MB_ICONERROR)}));
}

// Text entering the password field reloads the list, which picks up a record added after start-up.
// The field is enabled by hand because it starts disabled.
TEST_F(RosterDialogTest, TypingAPasswordLoadsTheListAgain) {
    configure();
    ASSERT_TRUE(write_file(path, record_file({user_record("Pat", 70, 32199)})));
    Lines after;
    then([&](HWND d) {
        ASSERT_TRUE(write_file(path, record_file({user_record("Pat", 70, 32199), user_record("Ann", 71, 0)})));
        EnableWindow(GetDlgItem(d, IDC_PASSWORD), 1);
        SetDlgItemText(d, IDC_PASSWORD, "x");
        after = list_lines(d);
    });
    run();
    EXPECT_EQ(after, (Lines{"Ann (60000)", "Pat (30000)"}));
}

TEST_F(RosterDialogTest, WorksWithTheMouseAndKeyboard) {
    configure();
    ASSERT_TRUE(write_file(path, record_file({user_record("Pat", 70, 32199), user_record("Ann", 71, 0)})));
    bool extend_on = false;
    then([&](HWND d) {
        HWND list = GetDlgItem(d, IDC_USER_LIST);
        // Clicking 1.5 item heights down lands in the middle of the second line.
        int line = static_cast<int>(SendMessage(list, LB_GETITEMHEIGHT, 0, 0));
        headless_click(list, 10, line + line / 2);  // "Pat (30000)", the second line
    });
    then([&](HWND d) {
        extend_on = enabled(d, IDC_EXTEND_QUOTA);
        HWND amount = GetDlgItem(d, IDC_QUOTA_AMOUNT);
        GotoDlgCtrl(amount);
        headless_type(amount, "12x5");  // digits only: 125
        headless_click(GetDlgItem(d, IDC_EXTEND_QUOTA), 5, 5);
    });
    run();
    EXPECT_TRUE(extend_on);
    EXPECT_EQ(driver.boxes, (std::vector<Box>{box("Pat now has 30125 orbits left.", MB_OK)}));
    // Extending Pat from counter 30000 by 125 gives counter 29875, and the stored word is that
    // counter plus 2199 plus the mark.
    EXPECT_TRUE(read_file(path) == record_file({user_record("Pat", 70, 1000000000 + 29875 + 2199), user_record("Ann", 71, 0)}));
}
