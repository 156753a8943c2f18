// Dialogs from templates: keyboard navigation, radio groups, modal runs and
// message boxes, driven headless.
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/msgbox.h"
#include "platform/window.h"
#include "support/test_env.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The ids count up by one from 100 in declaration order, so kRadioA, kRadioB and kRadioC are
// consecutive, which the CheckRadioButton range calls below depend on.
enum : UINT { kName = 100, kCount, kRadioA, kRadioB, kRadioC, kCheck, kApply, kLabel };

// Item order in this template sets both tab order and grouping: WS_GROUP starts a group at the
// Name label, at Alpha and at the check box. Each Static label comes just before the edit its
// mnemonic should focus. Apply starts disabled so tests can check that it is skipped and ignored.
DialogTemplate sample_template() {
    DialogTemplate t;
    t.caption = "Sample";
    t.cx = 200;
    t.cy = 120;
    // The four trailing numbers of each item place it in dialog units, inside the 200 x 120
    // dialog.
    t.items = {
        {IDC_STATIC, ControlKind::Static, "&Name", SS_LEFT | WS_GROUP, 4, 6, 30, 8},
        {kName, ControlKind::Edit, "Pat", WS_TABSTOP, 40, 4, 80, 12},
        {IDC_STATIC, ControlKind::Static, "&Count", SS_LEFT, 4, 22, 30, 8},
        {kCount, ControlKind::Edit, "12", ES_NUMBER | WS_TABSTOP, 40, 20, 30, 12},
        {kRadioA, ControlKind::Button, "&Alpha", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 40, 50, 10},
        {kRadioB, ControlKind::Button, "&Beta", BS_AUTORADIOBUTTON, 4, 52, 50, 10},
        {kRadioC, ControlKind::Button, "Gamma", BS_AUTORADIOBUTTON, 4, 64, 50, 10},
        {kCheck, ControlKind::Button, "Chec&k", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 80, 40, 50, 10},
        {kApply, ControlKind::Button, "A&pply", BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 40, 100, 40, 14},
        {IDOK, ControlKind::Button, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 100, 100, 40, 14},
        {IDCANCEL, ControlKind::Button, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 150, 100, 40, 14},
    };
    return t;
}

// Shared record of what sample_proc saw: each WM_COMMAND as "id:code" in arrival order, plus an
// optional handler that, when set, replaces the default OK/Cancel ending.
struct Seen {
    std::vector<std::string> commands;
    std::function<void(HWND, UINT)> on_command;
};
// Global because a dialog procedure is a plain function with no context. Each DialogTest SetUp
// resets it.
Seen g_seen;

// Formats an id and a notification code as "id:code", so recorded commands and looked-up commands
// compare as equal strings.
std::string command_name(UINT id, UINT code) { return std::to_string(id) + ":" + std::to_string(code); }

// On WM_INITDIALOG it checks Alpha within the A..C range. On WM_COMMAND it records the command,
// then either passes it to on_command or ends the dialog with IDOK or IDCANCEL as the end code.
// Every other message returns 0 for default handling.
INT_PTR sample_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(dlg, kRadioA, kRadioC, kRadioA);
        // A nonzero return leaves the first focus to the dialog manager, which picks the Name edit
        // as the first test shows. Compare focus_second_proc, which returns 0.
        return 1;
    case WM_COMMAND:
        g_seen.commands.push_back(command_name(LOWORD(wp), HIWORD(wp)));
        // Once a test sets on_command it takes over fully, so Enter and Escape only record
        // commands and no longer end the dialog.
        if (g_seen.on_command) {
            g_seen.on_command(dlg, LOWORD(wp));
        } else if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, LOWORD(wp));
        }
        return 1;
    default: return 0;
    }
}

// Linear search of the recorded commands; duplicates do not matter.
bool has_command(const std::string& name) {
    for (const std::string& c : g_seen.commands)
        if (c == name) return true;
    return false;
}

// Each test gets a fresh 640 x 480 owner window and an empty g_seen. TearDown clears both hooks
// before the base teardown so a hook set in one test cannot fire in the next.
class DialogTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // Reset before the owner is created, so nothing recorded by an earlier test is still
        // present when this test's windows start sending messages.
        g_seen = Seen();
        WindowDesc d;
        d.title = "Owner";
        d.width = 640;
        d.height = 480;
        owner = CreateWindowFromDesc(d);
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override {
        set_modal_idle_hook(nullptr, nullptr);
        set_message_box_hook(nullptr, nullptr);
        PlatformTest::TearDown();
    }
    HWND modeless() {
        // The dialog is modeless and owned by the fixture's window; PumpWaitingMessages then
        // delivers whatever creation queued, before the test checks focus.
        HWND dlg = CreateDialogParam(sample_template(), owner, sample_proc, 0);
        EXPECT_NE(dlg, nullptr);
        PumpWaitingMessages();
        return dlg;
    }
    // Runs the queue through the dialog manager as a program's loop would.
    void pump(HWND dlg) {
        MSG m;
        // IsDialogMessage looks at every message first, turning Tab, arrows, Enter, Escape and
        // mnemonics into dialog actions. Only messages it declines are dispatched normally.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessage(dlg, &m)) DispatchMessage(&m);
        }
    }
    void press(HWND dlg, UINT vk, UINT mods = 0) {
        // Pumping straight after the key means its effects are visible as soon as press returns.
        headless_press(dlg, vk, mods);
        pump(dlg);
    }
    HWND owner = nullptr;
};

// Forward order skips both labels (no tab stop), Beta and Gamma (no WS_TABSTOP) and the disabled
// Apply, then wraps from Cancel back to Name. Shift+Tab from Name wraps back to Cancel.
TEST_F(DialogTest, TabMovesInTemplateOrderOverEnabledTabStops) {
    HWND dlg = modeless();
    // The streamed id and text appear only on failure, to show where the focus actually went.
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, kName)) << GetDlgCtrlID(GetFocus()) << " " << GetWindowText(GetFocus());
    const UINT forward[] = {kCount, kRadioA, kCheck, IDOK, IDCANCEL, kName};
    for (UINT id : forward) {
        press(dlg, VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    press(dlg, VK_TAB, MOD_SHIFT);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), IDCANCEL);
    // Tabbing into the radio group lands on its checked button.
    CheckRadioButton(dlg, kRadioA, kRadioC, kRadioB);
    // From Cancel, three Shift+Tab steps go to OK (skipping the disabled Apply), then Check, then
    // into the radio group.
    press(dlg, VK_TAB, MOD_SHIFT);
    press(dlg, VK_TAB, MOD_SHIFT);
    press(dlg, VK_TAB, MOD_SHIFT);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioB);
}

// Tab from Name lands on Count, whose two-character text "12" is then fully selected as bytes 0 to
// 2.
TEST_F(DialogTest, TabIntoAnEditSelectsItsText) {
    HWND dlg = modeless();
    press(dlg, VK_TAB);
    // Preset to 9 so the test fails if EM_GETSEL writes neither value.
    DWORD start = 9, end = 9;
    SendDlgItemMessage(dlg, kCount, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 2u);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeIsCancel) {
    HWND dlg = modeless();
    // A no-op handler keeps the dialog alive, so Enter and Escape can be checked one after the
    // other.
    g_seen.on_command = [](HWND, UINT) {};
    // Focus is on the Name edit here, so Enter goes to the default button, OK.
    press(dlg, VK_RETURN);
    EXPECT_TRUE(has_command(command_name(IDOK, BN_CLICKED)));
    g_seen.commands.clear();
    press(dlg, VK_ESCAPE);
    EXPECT_TRUE(has_command(command_name(IDCANCEL, BN_CLICKED)));
    // On a push button Enter presses that button instead.
    g_seen.commands.clear();
    SetFocus(GetDlgItem(dlg, IDCANCEL));
    press(dlg, VK_RETURN);
    EXPECT_TRUE(has_command(command_name(IDCANCEL, BN_CLICKED)));
    EXPECT_FALSE(has_command(command_name(IDOK, BN_CLICKED)));
    // Enter in the edit does not type into it.
    SetFocus(GetDlgItem(dlg, kName));
    press(dlg, VK_RETURN);
    EXPECT_EQ(GetDlgItemText(dlg, kName), "Pat");
}

// Down from Alpha moves to Beta and checks it, since these are auto radio buttons. Two more Downs
// go to Gamma, then wrap to Alpha. Up from Alpha wraps to Gamma, and the recorded BN_CLICKED shows
// that arrow moves also notify.
TEST_F(DialogTest, ArrowsMoveWithinARadioGroupAndCheckAsTheyGo) {
    HWND dlg = modeless();
    SetFocus(GetDlgItem(dlg, kRadioA));
    press(dlg, VK_DOWN);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioB);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioB), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioA), BST_UNCHECKED);
    press(dlg, VK_DOWN);
    press(dlg, VK_DOWN);  // wraps within the group, never into the check box
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioA);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioA), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioC), BST_UNCHECKED);
    press(dlg, VK_UP);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kRadioC);
    EXPECT_TRUE(has_command(command_name(kRadioC, BN_CLICKED)));
}

// The check box starts its own WS_GROUP, so clicking Beta clears Alpha but leaves the check box
// checked; the click also moves the focus to Beta.
TEST_F(DialogTest, ClickingARadioButtonUnchecksOnlyItsGroup) {
    HWND dlg = modeless();
    CheckDlgButton(dlg, kCheck, BST_CHECKED);
    HWND beta = GetDlgItem(dlg, kRadioB);
    headless_click(beta, 4, 4);
    pump(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioB), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioA), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_CHECKED);
    EXPECT_EQ(GetFocus(), beta);
}

// Alt+C matches the "&Count" label; a static cannot take focus, so focus goes to the next item,
// the Count edit. Alt+K matches "Chec&k", which clicks and focuses the check box.
TEST_F(DialogTest, MnemonicsFocusTheFieldAfterALabelAndPressButtons) {
    HWND dlg = modeless();
    press(dlg, 'C', MOD_ALT);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kCount);
    press(dlg, 'K', MOD_ALT);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kCheck), BST_CHECKED);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kCheck);
    // With a button focused a plain letter is enough.
    headless_type(dlg, "b");
    pump(dlg);
    EXPECT_EQ(IsDlgButtonChecked(dlg, kRadioB), BST_CHECKED);
    // A disabled button's mnemonic does nothing.
    g_seen.commands.clear();
    // "A&pply" matches Alt+P, but Apply is disabled, so no BN_CLICKED may be recorded.
    press(dlg, 'P', MOD_ALT);
    EXPECT_FALSE(has_command(command_name(kApply, BN_CLICKED)));
}

// The same click on Apply is ignored while it is disabled and produces BN_CLICKED once
// EnableWindow turns it on.
TEST_F(DialogTest, DisabledControlsIgnoreClicksAndSkipTheFocus) {
    HWND dlg = modeless();
    headless_click(GetDlgItem(dlg, kApply), 5, 5);
    pump(dlg);
    EXPECT_FALSE(has_command(command_name(kApply, BN_CLICKED)));
    EnableWindow(GetDlgItem(dlg, kApply), 1);
    headless_click(GetDlgItem(dlg, kApply), 5, 5);
    pump(dlg);
    EXPECT_TRUE(has_command(command_name(kApply, BN_CLICKED)));
}

// ok starts at 2 so every case must overwrite it with 0 or 1. A leading space is accepted. "-3"
// read as signed gives the two's complement of 3 as a UINT, while read as unsigned it fails. Empty
// text fails, trailing characters as in "12x" fail with value 0, and "4294967296" (2^32) overflows
// a UINT and fails.
TEST_F(DialogTest, ItemIntegersReadTheLeadingNumberOnly) {
    HWND dlg = modeless();
    struct Case {
        const char* text;
        BOOL is_signed;
        BOOL ok;
        UINT value;
    } cases[] = {
        {"42", 0, 1, 42},   {" 7", 0, 1, 7},     {"-3", 1, 1, static_cast<UINT>(-3)},
        {"-3", 0, 0, 0},    {"", 0, 0, 0},       {"12x", 0, 0, 0},
        {"4294967296", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetDlgItemText(dlg, kName, c.text);
        BOOL ok = 2;
        const UINT v = GetDlgItemInt(dlg, kName, &ok, c.is_signed);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // A signed SetDlgItemInt formats the wrapped UINT back as "-5".
    SetDlgItemInt(dlg, kName, static_cast<UINT>(-5), 1);
    EXPECT_EQ(GetDlgItemText(dlg, kName), "-5");
}

// Pixels are dialog units times the base unit over 4 across and over 8 down. For example, cx 200
// gives 50 times base.cx, and the rect's left 4 and top 8 map to exactly one base unit each. The
// base units come from an 8-point MS Sans Serif dialog font.
TEST_F(DialogTest, DialogUnitsFollowTheFontsBaseUnits) {
    HWND dlg = modeless();
    const SIZE base = dialog_base_units(CreateDialogFont("MS Sans Serif", 8));
    RECT client;
    GetClientRect(dlg, &client);
    EXPECT_EQ(client.right, 200 * base.cx / 4);
    EXPECT_EQ(client.bottom, 120 * base.cy / 8);
    RECT r{4, 8, 8, 16};
    MapDialogRect(dlg, &r);
    EXPECT_EQ(r.left, base.cx);
    EXPECT_EQ(r.top, base.cy);
}

// ---- modal runs ------------------------------------------------------------

struct ModalScript {
    // One step runs at each modal idle turn, in order; next indexes the step to run. owner_enabled
    // records, at every turn, whether the owner was enabled.
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    std::vector<bool> owner_enabled;
};
// Globals because the idle hook is a plain function; its context pointer is passed as null.
ModalScript g_script;
HWND g_owner = nullptr;

// Called by the modal loop on each idle turn. It records the owner's state first, then runs the
// next step, if any, with the modal window it was given. As the nested tests show, that window is
// the innermost modal one, for example a message box opened from the dialog. After the last step
// it only records.
void run_script(HWND modal, void*) {
    g_script.owner_enabled.push_back(IsWindowEnabled(g_owner) != 0);
    if (g_script.next < g_script.steps.size()) g_script.steps[g_script.next++](modal);
}

class ModalTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        g_script = ModalScript();
        g_owner = owner;
        // Installed after g_owner is set so the first idle turn reads the right window;
        // DialogTest::TearDown removes it.
        set_modal_idle_hook(run_script, nullptr);
    }
};

// On the first idle turn the owner is already disabled and the dialog is active. Escape then ends
// the run with IDCANCEL, after which the owner is enabled and active again.
TEST_F(ModalTest, AModalDialogDisablesItsOwnerAndReturnsItsEndCode) {
    g_script.steps = {[](HWND dlg) {
        EXPECT_EQ(GetWindowOwner(dlg), g_owner);
        EXPECT_EQ(GetActiveWindow(), dlg);
        headless_press(dlg, VK_ESCAPE);
    }};
    const INT_PTR r = DialogBoxParam(sample_template(), owner, sample_proc, 0);
    EXPECT_EQ(r, IDCANCEL);
    ASSERT_FALSE(g_script.owner_enabled.empty());
    EXPECT_FALSE(g_script.owner_enabled.front());
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
}

// The first idle turn sends a key and a click to the owner while it is disabled, and the second
// ends the dialog with 5. The owner's procedure must have seen neither input.
TEST_F(ModalTest, InputForTheDisabledOwnerIsDropped) {
    std::vector<UINT> keys;
    // Static because the captureless lambda given to SetWindowProc cannot reach locals; it points
    // at this test's keys vector.
    static std::vector<UINT>* seen_keys;
    seen_keys = &keys;
    SetWindowProc(owner, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_KEYDOWN || m == WM_LBUTTONDOWN) seen_keys->push_back(m);
        return DefWindowProc(h, m, w, l);
    });
    g_script.steps = {[](HWND) {
                          headless_press(g_owner, 'X');
                          headless_click(g_owner, 10, 10);
                      },
                      [](HWND dlg) { EndDialog(dlg, 5); }};
    EXPECT_EQ(DialogBoxParam(sample_template(), owner, sample_proc, 0), 5);
    EXPECT_TRUE(keys.empty());
}

// OK opens a Yes/No box, and answering Yes calls EndDialog(7) while the box's own loop is running.
// The second step gets the box, with both the dialog and the owner disabled. After the run the
// owner is enabled and active again and the dialog is destroyed.
TEST_F(ModalTest, TheOwnerComesBackWhenADialogEndsFromANestedMessageBox) {
    // OK asks first; the answer ends the dialog from inside the box's turn.
    g_seen.on_command = [](HWND dlg, UINT id) {
        if (id != IDOK) return;
        if (MessageBox(dlg, "Really?", "Sample", MB_YESNO | MB_ICONQUESTION) == IDYES) EndDialog(dlg, 7);
    };
    HWND* dialog = new HWND(nullptr);
    // Reached through a static because the step lambdas cannot capture.
    static HWND* s_dialog;
    s_dialog = dialog;
    g_script.steps = {
        [](HWND dlg) {
            *s_dialog = dlg;
            headless_press(dlg, VK_RETURN);
        },
        [](HWND box) {
            EXPECT_NE(box, *s_dialog);
            EXPECT_FALSE(IsWindowEnabled(*s_dialog));  // the box disabled the dialog
            EXPECT_FALSE(IsWindowEnabled(g_owner));
            EXPECT_EQ(GetWindowText(box), "Sample");
            headless_press(box, VK_RETURN);  // Yes is the default
        },
    };
    EXPECT_EQ(DialogBoxParam(sample_template(), owner, sample_proc, 0), 7);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(*dialog));
    EXPECT_EQ(GetActiveWindow(), owner);
    delete dialog;
}

// The second step, running in the box's turn, ends the dialog with 3. The owner is re-enabled at
// once, before Escape closes the box. Only then does the outer run return 3, with the dialog
// destroyed.
TEST_F(ModalTest, EndingTheDialogWhileItsMessageBoxIsUpEndsBothInTurn) {
    g_seen.on_command = [](HWND dlg, UINT id) {
        if (id == IDOK) MessageBox(dlg, "Wait", "Sample", MB_OK);
    };
    static HWND s_dialog;
    g_script.steps = {
        [](HWND dlg) {
            s_dialog = dlg;
            headless_press(dlg, VK_RETURN);
        },
        [](HWND box) {
            EndDialog(s_dialog, 3);
            EXPECT_TRUE(IsWindowEnabled(g_owner));
            headless_press(box, VK_ESCAPE);
        },
    };
    EXPECT_EQ(DialogBoxParam(sample_template(), owner, sample_proc, 0), 3);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(s_dialog));
}

// A lone OK answers IDOK even to Escape. OK/Cancel answers IDCANCEL to Escape. In a Yes/No box,
// Enter picks the default button, which MB_DEFBUTTON2 moves to No, and Alt+N picks No. g_script is
// reset each case so every box gets one fresh step.
TEST_F(ModalTest, MessageBoxAnswersFollowItsButtons) {
    struct Case {
        UINT flags;
        UINT key;
        int answer;
    } cases[] = {
        {MB_OK, VK_RETURN, IDOK},          {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL}, {MB_YESNO, VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO}, {MB_YESNO, 'N', IDNO},
    };
    for (const Case& c : cases) {
        // Static so the captureless step lambda can read the current key; only 'N' is pressed with
        // Alt.
        static UINT s_key;
        s_key = c.key;
        g_script = ModalScript();
        g_script.steps = {[](HWND box) { headless_press(box, s_key, s_key == static_cast<UINT>('N') ? static_cast<UINT>(MOD_ALT) : 0u); }};
        EXPECT_EQ(MessageBox(owner, "Text", "Caption", c.flags), c.answer) << c.flags << " " << c.key;
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
}

// Escape does nothing on a Yes/No box, so the box stays up. Right then moves from Yes to No, and
// Enter answers IDNO, which takes three idle turns.
TEST_F(ModalTest, EscapeCannotEndAYesNoBox) {
    g_script.steps = {[](HWND box) { headless_press(box, VK_ESCAPE); },
                      [](HWND box) { headless_press(box, VK_RIGHT); },
                      [](HWND box) { headless_press(box, VK_RETURN); }};
    EXPECT_EQ(MessageBox(owner, "Text", "Caption", MB_YESNO), IDNO);
}

// The hook replaces showing the box. It gets the record and the context pointer, and its return
// value becomes the answer. Because no box appears, focus stays on Count.
TEST_F(DialogTest, TheMessageBoxHookRecordsWhatWouldShow) {
    std::vector<MessageBoxRecord> shown;
    set_message_box_hook(
        [](const MessageBoxRecord& box, void* context) {
            static_cast<std::vector<MessageBoxRecord>*>(context)->push_back(box);
            return static_cast<int>(IDNO);
        },
        &shown);
    HWND dlg = modeless();
    SetFocus(GetDlgItem(dlg, kCount));
    EXPECT_EQ(MessageBox(dlg, "Please enter a name.", "Zarvi", MB_YESNO), IDNO);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Zarvi");
    EXPECT_EQ(shown[0].text, "Please enter a name.");
    EXPECT_EQ(shown[0].owner, dlg);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kCount);
}

}  // namespace

namespace {

// Sets the focus itself and returns 0, so the dialog manager keeps that focus instead of choosing
// the first tab stop.
INT_PTR focus_second_proc(HWND dlg, UINT msg, WPARAM, LPARAM) {
    if (msg != WM_INITDIALOG) return 0;
    SetFocus(GetDlgItem(dlg, kCount));
    return 0;  // the focus is set already
}

TEST_F(DialogTest, InitDialogReturningZeroKeepsTheFocusItSet) {
    HWND dlg = CreateDialogParam(sample_template(), owner, focus_second_proc, 0);
    PumpWaitingMessages();
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), kCount);
    // Modeless dialogs are not ended by EndDialog here, so the test destroys this one itself.
    DestroyWindow(dlg);
}

}  // namespace
