/*
 * Resets the headless dialog fixture for each test: a fresh global DialogScript, a stored name,
 * initials and data directory, and fake services that only write into that script. The modal-idle
 * hook runs the script's steps in order, one per idle call, on the modal dialog. The message-box
 * hook records each box and answers it from a queue.
 */
#include "config_fixture.h"

#include "platform/registry.h"
#include "saver/config/settings.h"

DialogScript g_dialog_script;

namespace {

void run_next_step(HWND modal, void*) {
    DialogScript& s = g_dialog_script;
    if (s.next < s.steps.size()) s.steps[s.next++](modal);
}

// Each box is recorded before it is answered, so a test can check the text and caption even of a
// box it never planned for.
int answer_box(const MessageBoxRecord& box, void*) {
    g_dialog_script.boxes.push_back(box);
    if (g_dialog_script.answers.empty()) return IDOK;
    const int answer = g_dialog_script.answers.front();
    g_dialog_script.answers.pop_front();
    return answer;
}

}  // namespace

void ConfigDialogTest::SetUp() {
    RecordsTest::SetUp();
    // The script is global because the hooks and the capture-free fake services can reach no test
    // object; resetting it here keeps one test's steps, answers and records out of the next.
    g_dialog_script = DialogScript();
    reg_set_string(kSettingsKey, "Name", "Pat");
    reg_set_string(kSettingsKey, "Initials", "PT");
    reg_set_string(kSettingsKey, "Data Directory", env->datadir());
    services.start_program = [](const std::string& line, std::string*) {
        g_dialog_script.started.push_back(line);
        return true;
    };
    services.open_help = [](unsigned context, std::string*) {
        g_dialog_script.help_contexts.push_back(context);
        return true;
    };
    services.choose_folder = [](HWND, std::string* path) {
        if (g_dialog_script.chosen_folder.empty()) return false;
        *path = g_dialog_script.chosen_folder;
        return true;
    };
    services.lock_reach = [](const std::string&) { return g_dialog_script.reach; };
    services.program_path = "/opt/zarvi/bin/zarvi32";
    services.product_version = "3.17";
    set_modal_idle_hook(run_next_step, nullptr);
    set_message_box_hook(answer_box, nullptr);
}

void ConfigDialogTest::TearDown() {
    // Both hooks are cleared before the records fixture is torn down, so no modal loop or box
    // after the test reaches the finished script.
    set_modal_idle_hook(nullptr, nullptr);
    set_message_box_hook(nullptr, nullptr);
    RecordsTest::TearDown();
}
