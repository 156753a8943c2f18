/*
 * Runs the roster dialog on the headless backend with a virtual clock. Two hooks stand in for a
 * user: each message box is printed to out and answered OK, and when the dialog goes idle waiting
 * for input, an optional PNG is written and the dialog ended. The hooks share a HeadlessRun that
 * carries the output streams and records a failed PNG write; they are cleared once the dialog
 * returns.
 */
#include "roster/headless_dialog.h"

#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "platform/msgbox.h"
#include "roster/dialog.h"

namespace roster {

namespace {

struct HeadlessRun {
    std::string screenshot;
    FILE* out = nullptr;
    FILE* err = nullptr;
    bool failed = false;
};

int print_message_box(const MessageBoxRecord& box, void* context) {
    auto* run = static_cast<HeadlessRun*>(context);
    std::fprintf(run->out, "%s\n", box.text.c_str());
    // Every box is answered with IDOK, which is also what the dialog's MB_OK boxes can return.
    return IDOK;
}

// The dialog waits for input: take its picture and close it.
void finish_when_idle(HWND modal, void* context) {
    auto* run = static_cast<HeadlessRun*>(context);
    if (!run->screenshot.empty() && !headless_write_png(modal, run->screenshot)) {
        std::fprintf(run->err, "rosterkeeper: cannot write %s\n", run->screenshot.c_str());
        // Does not stop the close; the failure shows only in the returned status.
        run->failed = true;
    }
    EndDialog(modal, 0);
}

}  // namespace

int run_headless_dialog(const std::string& screenshot, FILE* out, FILE* err) {
    clock_use_virtual(true);
    set_backend(make_headless_backend(HeadlessOptions()));
    HeadlessRun run;
    run.screenshot = screenshot;
    run.out = out;
    run.err = err;
    set_message_box_hook(print_message_box, &run);
    set_modal_idle_hook(finish_when_idle, &run);
    RosterDialogState state;
    int status = run_roster_dialog(&state);
    set_modal_idle_hook(nullptr, nullptr);
    set_message_box_hook(nullptr, nullptr);
    if (status != 0) {
        std::fprintf(err, "rosterkeeper: the dialog could not be made\n");
        return 1;
    }
    // A dialog that was made but whose PNG could not be written still exits with 1.
    return run.failed ? 1 : 0;
}

}  // namespace roster
