/*
 * Parses the viewer's command line and runs the program. It picks a headless or display backend,
 * creates the main window with hooks for the other windows, applies --all-time, --open and
 * --window, then runs the message loop. A headless run waits on a virtual clock until --seconds
 * have passed. It then shows the blinking cells, opens a menu if asked, writes the screenshot and
 * destroys the main window. A modal dialog named by --window is pictured from inside its own loop
 * through an idle hook instead. A failed screenshot makes the exit code 1.
 */
#include "hof/hof_program.h"

#include "effects/sounds.h"
#include "hof/about_box.h"
#include "hof/champions_window.h"
#include "hof/main_window.h"
#include "hof/menus.h"
#include "hof/settings_dialog.h"
#include "hof/statistics_window.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/headless_snapshot.h"
#include "platform/msgbox.h"
#include "platform/png.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "platform/termination.h"
#include "records/formats.h"
#include "records/record_area.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

const char* const kHofUsage =
    "usage: zarvihof [--headless [--seconds N] [--screenshot FILE] [--seed S]]\n"
    "  --headless         run without a display on a virtual clock\n"
    "  --seconds N        headless: run N virtual seconds (default 10)\n"
    "  --screenshot FILE  headless: write the main window as PNG at the end\n"
    "  --seed S           seed the random generator (the star field)\n"
    "  --open FILE        show a record file, as File > Open does\n"
    "  --all-time         show the all-time records\n"
    "  --menu N           headless: open menu N of the bar (0 File .. 6 Help) for the picture\n"
    "  --window NAME      headless: open the viewer's window NAME (about, settings,\n"
    "                     statistics, champions) and\n"
    "                     make the --screenshot of it\n"
    "  --help, --version\n";

namespace {

// A year of virtual seconds bounds --seconds, which keeps the millisecond end time in message_loop
// well inside int64.
constexpr double kLongestHeadlessRun = 366.0 * 24 * 3600;

bool parse_number(const char* text, double* out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Rejects empty text, trailing characters, infinities, NaN and negatives: "12" gives 12, while
    // "12s" and "-1" fail.
    if (end == text || *end != '\0' || !std::isfinite(v) || v < 0) return false;
    *out = v;
    return true;
}

// "--name", "-name"; nullptr when the argument is no option.
const char* option_name(const char* arg) {
    if (arg[0] != '-') return nullptr;
    // "--seed" and "-seed" both give "seed"; a lone "-" or "--" gives "", which matches no option
    // and is reported as unknown.
    return arg[1] == '-' ? arg + 2 : arg + 1;
}

struct WindowChoice {
    const char* name;
    int command;
};
// Each name maps to the command that open_named_window passes to hof_command.
constexpr WindowChoice kWindowChoices[] = {
    {"about", kCmdAbout},
    {"settings", kCmdHofSettings},
    {"statistics", kCmdShowStatistics},
    {"champions", kIdChamps},
};
constexpr const char* kWindowNames = "about, settings, statistics, champions";

// The command that opens a window named on the command line; 0 for none.
int window_command(const std::string& name) {
    // 0 is the not-found value, so every command in the table must be nonzero.
    for (const WindowChoice& c : kWindowChoices)
        if (name == c.name) return c.command;
    return 0;
}

}  // namespace

bool parse_hof_command(int argc, char** argv, HofCommand* out, std::string* error) {
    HofCommand cmd;
    for (int i = 1; i < argc; ++i) {
        const char* name = option_name(argv[i]);
        // value takes the next argument by advancing i. At the end of argv it writes the error and
        // returns nullptr.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 < argc) return argv[++i];
            *error = std::string("--") + name + " needs " + what;
            return nullptr;
        };
        if (!name) {
            *error = std::string("unknown argument '") + argv[i] + "' (try --help)";
            return false;
        }
        if (!std::strcmp(name, "headless")) {
            cmd.headless = true;
        } else if (!std::strcmp(name, "seconds")) {
            const char* v = value("a number of seconds");
            if (!v) return false;
            // Fractions such as "1.5" are accepted and kept as a double.
            if (!parse_number(v, &cmd.seconds) || cmd.seconds > kLongestHeadlessRun) {
                *error = "--seconds needs a number of seconds (at most a year)";
                return false;
            }
        } else if (!std::strcmp(name, "screenshot")) {
            const char* v = value("a file name");
            if (!v) return false;
            cmd.screenshot = v;
        } else if (!std::strcmp(name, "seed")) {
            const char* v = value("a number");
            double s = 0;
            if (!v) return false;
            // Only 0 to 4294967295 is accepted, so the value fits a 32-bit unsigned; any fraction
            // is dropped by the cast.
            if (!parse_number(v, &s) || s > 4294967295.0) {
                *error = "--seed needs a number";
                return false;
            }
            cmd.seed_given = true;
            cmd.seed = static_cast<unsigned>(s);
        } else if (!std::strcmp(name, "open")) {
            const char* v = value("a record file");
            if (!v) return false;
            cmd.open_file = v;
        } else if (!std::strcmp(name, "all-time")) {
            cmd.all_time = true;
        } else if (!std::strcmp(name, "menu")) {
            const char* v = value("a menu position");
            double n = 0;
            if (!v) return false;
            // n != int(n) rejects fractions such as 2.5; negatives already fail in parse_number.
            if (!parse_number(v, &n) || n > 6 || n != static_cast<int>(n)) {
                *error = "--menu needs a menu position from 0 to 6";
                return false;
            }
            cmd.menu = static_cast<int>(n);
        } else if (!std::strcmp(name, "window")) {
            const char* v = value("a window name");
            if (!v) return false;
            if (!window_command(v)) {
                *error = std::string("--window needs one of: ") + kWindowNames;
                return false;
            }
            // A repeated option overwrites the earlier value.
            cmd.window = v;
        } else if (!std::strcmp(name, "help") || !std::strcmp(name, "h")) {
            cmd.help = true;
        } else if (!std::strcmp(name, "version")) {
            cmd.version = true;
        } else {
            *error = std::string("unknown argument '") + argv[i] + "' (try --help)";
            return false;
        }
    }
    // Checked after all arguments, so option order does not matter. When --window is given, the
    // message names --window.
    if (!cmd.headless && (!cmd.screenshot.empty() || !cmd.window.empty())) {
        *error = cmd.window.empty() ? "--screenshot needs --headless" : "--window needs --headless";
        return false;
    }
    *out = cmd;
    return true;
}

namespace {

bool choose_backend(const HofCommand& cmd, DisplayBackendMaker make_display) {
    if (cmd.headless) {
        // Headless runs use the virtual clock and a 1024 by 768 screen in turbo mode.
        clock_use_virtual(true);
        HeadlessOptions o;
        o.screen_width = 1024;
        o.screen_height = 768;
        o.turbo = true;
        set_backend(make_headless_backend(o));
        return true;
    }
    // A build without display support passes a null maker.
    if (!make_display) {
        std::fprintf(stderr, "zarvihof: no display support in this build; try --headless\n");
        return false;
    }
    set_backend(make_display());
    return true;
}

bool write_screenshot(HWND hwnd, const std::string& path) {
    std::string error;
    if (write_png_with_popups(hwnd, path, &error)) return true;
    std::fprintf(stderr, "zarvihof: %s\n", error.c_str());
    return false;
}

// Opens a menu of the bar as a user would by keyboard, and the submenu of
// its first line when it has one, so the picture shows a leader board.
void open_menu_for_picture(HofWindow* window, int position) {
    // The letter at each position is pressed with Alt, as a keyboard user would open that menu of
    // the bar.
    static const char kMnemonics[] = "FROACWH";
    if (position < 0 || position > 6) return;
    headless_press(window->hwnd, static_cast<UINT>(kMnemonics[position]), MOD_ALT);
    PumpWaitingMessages();
    // Only positions 2 to 5 have leader boards. For the others, or a board not yet built or empty,
    // no submenu is opened; otherwise VK_RIGHT opens the first line's popup.
    const std::optional<BoardMenu>* boards[] = {nullptr, nullptr, &window->boards.orbits_left, &window->boards.rating,
                                                &window->boards.records, &window->boards.who_is, nullptr};
    const std::optional<BoardMenu>* board = boards[position];
    if (board && *board && !(*board)->lines.empty() && (*board)->lines[0].kind == MenuLine::Kind::Popup) {
        headless_press(window->hwnd, VK_RIGHT);
        PumpWaitingMessages();
    }
}

// The viewer's other windows, each open at most once.
struct ViewerWindows {
    StatisticsWindow statistics;
    ChampionsWindow champions;
};

void open_champions(HofWindow* window, ChampionsWindow* champions) {
    const time_t now = std::time(nullptr);
    struct tm local {};
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
    localtime_r(&now, &local);
    DWORD speed = 100;
    reg_get_dword(kZarviSettingsKey, "Animation Speed", &speed);
    open_champions_window(champions, data_file_path(window->model.settings.data_directory, "ZACH.DAT"),
                          local.tm_year + 1900, local.tm_mon + 1, static_cast<int>(speed), window->pictures.icon);
}

void install_window_hooks(HofWindow* window, ViewerWindows* windows) {
    // The hooks hold pointers to window and windows, which live in run_hof for the whole message
    // loop.
    window->hooks.open_champions = [window, windows](HWND) { open_champions(window, &windows->champions); };
    window->hooks.open_statistics = [window, windows](HWND) {
        open_statistics_window(&windows->statistics,
                               data_file_path(window->model.settings.data_directory, kStatisticsDirectory),
                               window->pictures.icon);
    };
    window->hooks.about = [](HWND owner) { show_about_box(owner, desktop_about_request()); };
    window->hooks.hof_settings = [window](HWND owner) { show_hof_settings_dialog(owner, &window->model); };
}

struct ModalPicture {
    std::string path;
    bool failed = false;
    bool taken = false;
};

// A modal dialog is pictured from its own loop and then closed.
void picture_modal_and_close(HWND modal, void* context) {
    auto* picture = static_cast<ModalPicture*>(context);
    // taken keeps a repeated idle call from writing a second picture or ending the dialog twice.
    if (picture->taken) return;
    picture->taken = true;
    // Waiting messages are handled first so that the dialog is painted before it is pictured.
    PumpWaitingMessages();
    if (!picture->path.empty() && !write_screenshot(modal, picture->path)) picture->failed = true;
    // Ending the dialog ends its modal loop, so hof_command in open_named_window returns.
    EndDialog(modal, IDCANCEL);
}

// Opens the window the command line names; a modal one is pictured at once
// (then the main window takes no picture).
HWND open_named_window(const HofCommand& cmd, HofWindow* window, const ViewerWindows& windows,
                       bool* screenshot_failed, bool* pictured) {
    const int command = window_command(cmd.window);
    if (!command) return window->hwnd;
    const bool modal = command == kCmdAbout || command == kCmdHofSettings;
    // picture.path is cmd.screenshot; an empty path closes the dialog without a picture.
    ModalPicture picture{cmd.screenshot};
    if (modal) {
        // The main window is not pictured: its timers would keep the
        // dialog's loop from ever going idle on the virtual clock.
        for (UINT t : {kTimerShowBlink, kTimerHideBlink, kTimerStars, kTimerCheck, kTimerFlashIcon})
            KillTimer(window->hwnd, t);
        // The hook is installed before hof_command, because the dialog's loop runs inside that
        // call and the picture must be taken from there.
        set_modal_idle_hook(picture_modal_and_close, &picture);
    }
    hof_command(window, command);
    // A modeless window is returned so that message_loop pictures it at the end.
    if (command == kCmdShowStatistics) return windows.statistics.hwnd;
    if (command == kIdChamps) return windows.champions.hwnd;
    if (!modal) return window->hwnd;
    // pictured tells run_hof to give message_loop no window, so no second screenshot overwrites
    // the dialog's.
    set_modal_idle_hook(nullptr, nullptr);
    *pictured = true;
    if (picture.failed) *screenshot_failed = true;
    return window->hwnd;
}

// Dispatches messages until the virtual time is up (headless) or the window
// has gone; returns the quit code.
// picture: the window the screenshot shows (nullptr: none, it was taken).
int message_loop(const HofCommand& cmd, HofWindow* window, HWND picture, bool* screenshot_failed) {
    // --seconds 10 puts the end 10000 ms after now on the clock; display runs never use this end.
    const int64_t end_ms = clock_monotonic_ms() + static_cast<int64_t>(cmd.seconds * 1000.0);
    bool ending = false;
    MSG msg;
    for (;;) {
        // A termination request posts WM_CLOSE once, and ending keeps a headless run from waiting
        // for its end time again.
        if (!ending && termination_requested()) {
            ending = true;
            if (IsWindow(window->hwnd)) PostMessage(window->hwnd, WM_CLOSE, 0, 0);
        }
        // Outside headless runs wake up now and then to see a signal.
        const int64_t deadline = cmd.headless ? (ending ? -1 : end_ms) : clock_monotonic_ms() + 100;
        const BOOL r = GetMessageUntil(&msg, deadline);
        // A result of 0 is WM_QUIT, whose wParam is the exit code.
        if (r == 0) return static_cast<int>(msg.wParam);
        // A negative result means the deadline passed. Display runs only loop again to check for a
        // signal. Headless runs finish the picture, destroy the main window and keep pumping until
        // the quit arrives.
        if (r < 0) {
            if (!cmd.headless) continue;
            ending = true;
            // The blinking cells are shown so that the picture has them visible, whatever phase
            // the blink timer left them in.
            if (IsWindow(window->hwnd)) show_blinking_cells(window);
            if (IsWindow(window->hwnd) && cmd.menu >= 0) open_menu_for_picture(window, cmd.menu);
            if (picture && IsWindow(picture) && !cmd.screenshot.empty() && !write_screenshot(picture, cmd.screenshot))
                *screenshot_failed = true;
            if (IsWindow(window->hwnd)) DestroyWindow(window->hwnd);
            continue;
        }
        // An accelerator key is translated and is not dispatched again.
        if (window->accelerators && TranslateAccelerator(window->hwnd, window->accelerators, &msg)) continue;
        DispatchMessage(&msg);
    }
}

}  // namespace

int run_hof(const HofCommand& cmd, DisplayBackendMaker make_display) {
    if (cmd.help) {
        std::fputs(kHofUsage, stdout);
        return 0;
    }
    if (cmd.version) {
        std::printf("zarvihof 3.17\n");
        return 0;
    }
    // The backend must be set before any window work; without one the run ends with 1.
    if (!choose_backend(cmd, make_display)) return 1;
    watch_termination_signals();
    if (cmd.seed_given) random_fix_seed(cmd.seed);
    register_record_sounds();
    // If the record data cannot be allocated, the run returns -1 before any window exists.
    if (!allocate_record_data()) return -1;
    HofWindow window;
    ViewerWindows windows;
    install_window_hooks(&window, &windows);
    HWND hwnd = create_hof_window(&window, 0);
    if (!hwnd) {
        std::fprintf(stderr, "zarvihof: Couldn't create the dialog window. %s\n", window_creation_error().c_str());
        if (!cmd.headless) MessageBox(nullptr, "Couldn't create the dialog window.", kHofCaption, MB_OK | MB_ICONERROR);
        free_record_data();
        // A failed window creation frees the record data and still returns 0.
        return 0;
    }
    window.accelerators = create_hof_accelerators();
    if (!window.accelerators) std::fprintf(stderr, "zarvihof: Couldn't load accelerators!\n");
    SetActiveWindow(hwnd);
    SetFocus(hwnd);
    // --all-time is applied before --open, so a named file ends up as the view shown.
    if (cmd.all_time) hof_command(&window, kCmdShowAllTime);
    if (!cmd.open_file.empty()) hof_open_file(&window, cmd.open_file);
    bool screenshot_failed = false, pictured = false;
    HWND picture = hwnd;
    if (!cmd.window.empty()) picture = open_named_window(cmd, &window, windows, &screenshot_failed, &pictured);
    // When a modal dialog was already pictured, the loop gets no window to picture.
    const int code = message_loop(cmd, &window, pictured ? nullptr : picture, &screenshot_failed);
    DestroyAcceleratorTable(window.accelerators);
    free_record_data();
    // A failed screenshot turns the loop's code into 1.
    return screenshot_failed ? 1 : code;
}
