/*
 * Runs the settings dialog as a window of its own and turns its result into an exit status. In a
 * headless run, an idle hook visits each modal dialog as it opens. The first visit is the settings
 * dialog: it is photographed, may open the trail dialog (whose visit takes the second branch) and
 * is then ended. A screenshot that cannot be written marks the run as failed.
 */
#include "saver/config/configure.h"

#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "saver/config/settings_dialog.h"
#include "saver/config/trail_dialog.h"

#include <cstdio>

namespace {

// A headless run looks at the dialogs once and closes them, writing
// nothing: EndDialog straight away skips Cancel's registry write.
struct HeadlessVisit {
    const ConfigureShots* shots = nullptr;
    const ConfigServices* services = nullptr;
    // Stays null until the first visit, and that is how the settings dialog is told apart from the
    // trail dialog opened inside it.
    HWND settings = nullptr;
    bool failed = false;
};

bool write_shot(HWND dlg, const std::string& path) {
    // An empty path means no shot was asked for, and that counts as success.
    if (path.empty()) return true;
    if (headless_write_png(dlg, path)) return true;
    std::fprintf(stderr, "zarvi32: cannot write %s\n", path.c_str());
    return false;
}

void visit_dialogs(HWND modal, void* context) {
    HeadlessVisit* v = static_cast<HeadlessVisit*>(context);
    if (!v->settings) {
        v->settings = modal;
        if (!write_shot(modal, v->shots->settings_png)) v->failed = true;
        if (!v->shots->trail_png.empty()) run_trail_dialog(modal, *v->services);
        EndDialog(modal, 0);
        return;
    }
    // The trail dialog, opened from the settings dialog above.
    if (!write_shot(modal, v->shots->trail_png)) v->failed = true;
    EndDialog(modal, 0);
}

}  // namespace

int configure_saver(const HostCommand& command, const ConfigureShots& shots) {
    const ConfigServices services = default_config_services();
    HeadlessVisit visit;
    visit.shots = &shots;
    visit.services = &services;
    if (command.headless) set_modal_idle_hook(visit_dialogs, &visit);
    SetForeignOwnerHint(command.window_id);
    // This starts with defaults only, because the dialog loads the stored values into it when it
    // opens.
    Settings settings;
    const INT_PTR result = run_settings_dialog(nullptr, &settings, services);
    if (command.headless) set_modal_idle_hook(nullptr, nullptr);
    if (result < 0) {
        std::fprintf(stderr, "zarvi32: the settings dialog could not be shown\n");
        return 1;
    }
    return visit.failed ? 1 : 0;
}
