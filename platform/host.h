// The screen-saver host: command line, the saver's window, and the routing of
// every message to the program's saver procedure with DefScreenSaverProc for
// the rest.
//
// Modes: "/s" full screen, "/p XID" preview in a foreign window, "/c [XID]"
// configuration, "/a" password change (not ours on Linux: one line, exit 0),
// and the xscreensaver conventions "--window-id XID", "--root", "--window".
// "--headless" runs on the virtual clock without a display.
#pragma once

#include "platform/backend.h"
#include "platform/window.h"

#include <memory>
#include <string>

// Set by the host before the window is created: 1 in preview mode.
extern BOOL fChildPreview;

struct HostCommand;

struct SaverProgram {
    const char* name = "";         // program name for messages ("zarvi32")
    const char* title = "";        // window title
    const char* version = "";      // printed by --version
    WNDPROC saver_proc = nullptr;  // ScreenSaverProc
    void* saver_data = nullptr;    // handed to saver_proc in WM_CREATE's lParam
    // Runs the configuration dialog (/c [XID]) with the saver's data; returns
    // the exit status. The command says whether it runs headless (and where
    // its screenshot goes) and which foreign window, if any, asked for it.
    int (*configure)(const HostCommand& command, void* saver_data) = nullptr;
    // Extra options of the program: returns how many arguments it took at
    // argv[i] (0 when it does not know the option, -1 for a bad value after
    // printing a one-line message).
    int (*parse_option)(int argc, char** argv, int i) = nullptr;
    // Usage lines for the program's own options (printed by --help).
    const char* extra_usage = "";
    // Makes the display backend (SDL); nullptr when the program has none.
    std::unique_ptr<Backend> (*make_display_backend)() = nullptr;
    // Called once a headless run has finished, before the window is destroyed.
    void (*after_headless_run)(HWND hwnd) = nullptr;
    // The display scale the program's settings ask for (0: automatic); a
    // given --scale overrides it. Automatic is the largest whole number that
    // keeps the program's screen at least smallest_width x smallest_height.
    int (*stored_display_scale)() = nullptr;
    int smallest_width = 0, smallest_height = 0;
};

// Parses the command line, runs the saver and returns the exit status
// (2 for a bad argument, with a one-line message on stderr).
int run_screen_saver(int argc, char** argv, const SaverProgram& program);

LRESULT DefScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// What the host decided from the command line (exposed for tests).
enum class SaverMode { FullScreen, OwnWindow, Preview, Root, WindowId, Configure, Password, Headless };
struct HostCommand {
    SaverMode mode = SaverMode::FullScreen;
    unsigned long window_id = 0;    // for /c: the window that asked (a hint)
    bool headless = false;          // --headless (also with /c)
    int width = 800, height = 600;  // headless size
    double seconds = 60;            // headless virtual seconds
    bool seconds_given = false;
    bool turbo = false;
    bool seed_given = false;
    unsigned seed = 0;
    std::string screenshot;
    int scale = -1;  // --scale N; -1: not given (the program's setting)
    bool help = false, version = false;
};

constexpr int kLargestDisplayScale = 3;
// The whole-number scale a screen of screen_width x screen_height is shown
// at: asked (1 .. kLargestDisplayScale) or, for 0, the largest that keeps the
// drawn screen at least smallest_width x smallest_height (at least 1).
int choose_display_scale(int asked, int screen_width, int screen_height, int smallest_width, int smallest_height);
// Returns false with a one-line message in *error for a bad argument.
bool parse_host_command(int argc, char** argv, const SaverProgram& program, HostCommand* out,
                        std::string* error);

// Ends a headless or embedded run from the program (for example after a set
// number of orbits): the window is closed through the normal path.
void host_request_end();
