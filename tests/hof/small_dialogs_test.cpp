/*
 * Drives modal dialogs in the headless backend and checks the auto-refresh clock. with_script
 * installs run_script as the modal idle hook, so one scripted step runs inside the dialog's own
 * message loop; the hook is cleared once the dialog returns. The settings tests check what
 * pressing OK and closing store in the model and the registry. The about test checks the caption,
 * the version text and which clicks reach the link callback.
 */
#include "hof/about_box.h"
#include "hof/settings_dialog.h"
#include "hof_fixture.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs one step inside a modal dialog's loop, then leaves the dialog to it.
struct ModalScript {
    // step receives the dialog window; done limits the hook to running it once.
    std::function<void(HWND)> step;
    bool done = false;
};

void run_script(HWND dlg, void* context) {
    auto* script = static_cast<ModalScript*>(context);
    // If the hook fires again after the step, the step left the dialog open. Ending it with
    // IDCANCEL keeps the test from hanging in the modal loop.
    if (script->done) {
        EndDialog(dlg, IDCANCEL);  // a step that did not close it
        return;
    }
    script->done = true;
    script->step(dlg);
}

void with_script(const std::function<void(HWND)>& step, const std::function<void()>& open) {
    ModalScript script{step};
    // The script lives on this stack frame, so the hook must be removed before returning.
    set_modal_idle_hook(run_script, &script);
    open();
    set_modal_idle_hook(nullptr, nullptr);
}

// Sends the same WM_COMMAND that a click on the OK button produces.
void press_ok(HWND dlg) { SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

constexpr int64_t kMinute = 60 * 1000;

}  // namespace

TEST(AutoRefreshInterval, CountsFromTheMomentItIsSet) {
    const struct {
        DWORD minutes;
        int64_t set_at, asked_at;
        bool due;
    } cases[] = {
        {0, 1000, 1000 + 100 * kMinute, false},  // 0: never, however long
        {5, 1000, 1000 + 5 * kMinute - 1, false},
        {5, 1000, 1000 + 5 * kMinute, true},
        {1, 50 * kMinute, 50 * kMinute + kMinute / 2, false},  // not from the last refresh
    };
    for (const auto& c : cases) {
        HofModel model;
        model.last_refresh_ms = 0;
        set_auto_refresh_interval(&model, c.minutes, c.set_at);
        EXPECT_EQ(auto_refresh_due(model, c.asked_at), c.due) << c.minutes << " min asked at " << c.asked_at;
    }
}

class SmallDialogsTest : public HofTest {};

TEST_F(SmallDialogsTest, SettingsOkStoresTheIntervalAndRestartsTheClock) {
    start_model();
    model.last_refresh_ms = 0;
    std::string shown;
    // The first pass finds the default 5 and stores 0, which never becomes due. The second pass
    // stores 3 and expects the clock restarted at the moment of OK.
    with_script(
        [&](HWND dlg) {
            shown = GetDlgItemText(dlg, kSettingsIntervalId);
            SetDlgItemText(dlg, kSettingsIntervalId, "0");
            press_ok(dlg);
        },
        [&] { EXPECT_TRUE(show_hof_settings_dialog(nullptr, &model)); });
    EXPECT_EQ(shown, "5");  // the default
    EXPECT_EQ(model.settings.auto_refresh_interval, 0u);
    EXPECT_EQ(setting(kAutoRefreshIntervalValue), "0");
    EXPECT_FALSE(auto_refresh_due(model, model.last_refresh_ms + 1000 * kMinute));

    with_script(
        [&](HWND dlg) {
            EXPECT_EQ(GetDlgItemText(dlg, kSettingsIntervalId), "0");
            SetDlgItemText(dlg, kSettingsIntervalId, "3");
            press_ok(dlg);
        },
        [&] {
            model.last_refresh_ms = -100 * kMinute;  // long ago
            show_hof_settings_dialog(nullptr, &model);
        });
    const int64_t ok_at = model.last_refresh_ms;
    // Equality relies on the test clock not advancing on its own.
    EXPECT_EQ(ok_at, clock_monotonic_ms());
    EXPECT_FALSE(auto_refresh_due(model, ok_at + 3 * kMinute - 1));
    EXPECT_TRUE(auto_refresh_due(model, ok_at + 3 * kMinute));
}

TEST_F(SmallDialogsTest, ClosingTheSettingsChangesNothing) {
    start_model();
    const DWORD before = model.settings.auto_refresh_interval;
    model.last_refresh_ms = 77;
    // Typing 9 and then closing with WM_CLOSE must return false and leave the interval,
    // last_refresh_ms and the registry untouched.
    with_script(
        [&](HWND dlg) {
            SetDlgItemText(dlg, kSettingsIntervalId, "9");
            SendMessage(dlg, WM_CLOSE, 0, 0);
        },
        [&] { EXPECT_FALSE(show_hof_settings_dialog(nullptr, &model)); });
    EXPECT_EQ(model.settings.auto_refresh_interval, before);
    EXPECT_EQ(model.last_refresh_ms, 77);
    EXPECT_EQ(setting(kAutoRefreshIntervalValue), "<none>");
}

TEST_F(SmallDialogsTest, AboutShowsTheVersionAndTheLinkOpensTheWebPage) {
    std::vector<std::string> opened;
    AboutRequest request;
    request.open_link = [&](const std::string& address) {
        opened.push_back(address);
        return true;
    };
    std::string version, caption;
    // The captured open_link records the address instead of opening anything. A right click comes
    // first, so only the left click may add an entry.
    with_script(
        [&](HWND dlg) {
            caption = GetWindowText(dlg);
            version = GetDlgItemText(dlg, kAboutVersionId);
            HWND link = GetDlgItem(dlg, kAboutLinkId);
            ASSERT_NE(link, nullptr);
            headless_mouse(link, WM_RBUTTONDOWN, 5, 5);
            headless_mouse(link, WM_RBUTTONUP, 5, 5);
            headless_click(link, 5, 5);
            // Delivers the queued mouse messages before OK closes the dialog.
            PumpWaitingMessages();
            press_ok(dlg);
        },
        [&] { show_about_box(nullptr, request); });
    EXPECT_EQ(caption, "About Hall Of Fame");
    EXPECT_EQ(version, "Version 3.17");
    EXPECT_EQ(opened, std::vector<std::string>{kZarviWebAddress});  // the right button opens nothing
}
