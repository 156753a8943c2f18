// The screen-saver host: the command line, the saver window and its loop.
#include "platform/host.h"

#include "platform/clock.h"
#include "platform/headless/headless_backend.h"
#include "platform/png.h"
#include "platform/random.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Read by saver code as the preview flag; run_screen_saver sets it from the parsed mode before the
// window is created, so it is already set for the window's first messages.
BOOL fChildPreview = 0;

namespace {

// The state of the one run, shared by run_loop, begin_ending and DefScreenSaverProc;
// run_screen_saver resets it before each run. command and program point at that function's own
// command and argument, so they hold only while it runs.
struct HostState {
    SaverMode mode = SaverMode::FullScreen;
    HWND window = nullptr;
    // True only for modes with a window of their own; embedded previews and foreign windows ignore
    // keys, clicks and moves.
    bool ends_on_input = false;
    bool have_first_mouse = false;
    POINT first_mouse;
    bool end_requested = false;
    // Set once by begin_ending so the headless report, screenshot and WM_CLOSE happen a single
    // time.
    bool ending = false;
    bool screenshot_failed = false;  // the run then ends with status 1
    const HostCommand* command = nullptr;
    const SaverProgram* program = nullptr;
};

HostState g_host;
// Written only by on_terminate_signal; notice_end_requests turns it into an ordinary close at the
// next look at the queue.
volatile sig_atomic_t g_terminate = 0;

// Pixels the mouse may drift on either axis from its first position before a move ends the saver.
constexpr int kMouseSlack = 4;
// The most virtual seconds --seconds accepts: one year.
constexpr double kLongestHeadlessRun = 365.0 * 24 * 3600;  // pixels a mouse may drift before it counts

void on_terminate_signal(int) { g_terminate = 1; }

// The handler only raises a flag, so SIGTERM, SIGINT and SIGHUP all end the run through the same
// WM_CLOSE path the loop uses.
void install_signal_handlers() {
    struct sigaction sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_terminate_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

// "-s", "/s", "--s" all name option "s"; "/p:123" carries its value.
std::string option_name(const char* arg, std::string* inline_value) {
    std::string a(arg);
    if (a.compare(0, 2, "--") == 0) {
        a = a.substr(2);
    } else if (!a.empty() && (a[0] == '-' || a[0] == '/')) {
        a = a.substr(1);
    } else {
        // No prefix gives an empty name, which matches no host option and ends as an unknown
        // argument. For example "--seconds=5" gives "seconds" with value "5", and "/p:123" gives
        // "p" with "123".
        return std::string();
    }
    size_t sep = a.find('=');
    // The colon form counts only right after a one-letter name, so a longer name keeps any colon
    // it contains.
    if (sep == std::string::npos && a.size() > 1 && a[1] == ':') sep = 1;  // "/p:123"
    if (sep != std::string::npos) {
        *inline_value = a.substr(sep + 1);
        a = a.substr(0, sep);
    }
    // The host's own one-letter modes are case-blind ("/S").
    if (a.size() == 1) a[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(a[0])));
    return a;
}

bool parse_window_id(const std::string& text, unsigned long* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Base 0 accepts decimal, "0x" hex and leading-zero octal; trailing text and the value 0 are
    // refused, so "0x1a" gives 26 and "12ab" fails.
    unsigned long v = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0' || v == 0) return false;
    *out = v;
    return true;
}

bool parse_size(const std::string& text, int* w, int* h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    // Exactly three conversions are wanted: "800x600" fills a, x and b, while "800x600px" also
    // fills extra and is refused.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (a < 16 || b < 16 || a > 16384 || b > 16384) return false;
    *w = a;
    *h = b;
    return true;
}

bool parse_number(const std::string& text, double* out) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The test !(v >= 0) turns away negatives and NaN alike; an empty text is refused even though
    // strtod would read it as 0.
    if (text.empty() || *end != '\0' || !(v >= 0)) return false;
    *out = v;
    return true;
}

void print_usage(const SaverProgram& program) {
    std::printf(
        "usage: %s [/s | /p XID | /c [XID] | /a] [options]\n"
        "  /s                 run full screen\n"
        "  /p XID             preview inside the X window XID\n"
        "  /c [XID]           open the settings (over the X window XID)\n"
        "  --window           run in a window of its own (1024x768)\n"
        "  --root             draw into $XSCREENSAVER_WINDOW, else the root window\n"
        "  --window-id XID    draw into the X window XID\n"
        "  --headless         run without a display on a virtual clock\n"
        "  --seconds N        headless: virtual seconds to run (default 60)\n"
        "  --size WxH         headless: screen size (default 800x600)\n"
        "  --seed S           seed the random generator\n"
        "  --screenshot FILE  headless: write the screen as PNG at the end\n"
        "                     (with /c: the settings dialog as it opens)\n"
        "  --turbo            headless: jump the clock to the next timer\n"
        "  --scale N          show each pixel N x N (1 to 3; 0: automatic)\n"
        "%s"
        "  --help, --version\n",
        program.name, program.extra_usage ? program.extra_usage : "");
}

// The modes whose window the saver owns, where input ends the run through ends_on_input.
bool is_own_window(SaverMode mode) {
    return mode == SaverMode::FullScreen || mode == SaverMode::OwnWindow || mode == SaverMode::Headless;
}

}  // namespace

int choose_display_scale(int asked, int screen_width, int screen_height, int smallest_width, int smallest_height) {
    if (asked > 0) return std::min(asked, kLargestDisplayScale);
    // Grows the scale while one step more still leaves at least the smallest size: 1920x1080 with
    // a smallest 640x360 passes at 2 (960x540) and at 3 (640x360) and stops at the cap; 1024x768
    // with 640x480 stays 1, since 512 < 640.
    int scale = 1;
    while (scale < kLargestDisplayScale && screen_width / (scale + 1) >= smallest_width &&
           screen_height / (scale + 1) >= smallest_height)
        ++scale;
    return scale;
}

namespace {

int asked_display_scale(const HostCommand& cmd, const SaverProgram& program) {
    // A given --scale, 0 included, wins; else the program's stored setting with negatives read as
    // 0 (automatic); a program without one gets 1.
    if (cmd.scale >= 0) return cmd.scale;
    return program.stored_display_scale ? std::max(program.stored_display_scale(), 0) : 1;
}

// The scale of the saver's own screen: a preview or a foreign window is
// shown as it is.
int display_scale_for(const HostCommand& cmd, const SaverProgram& program, int screen_width, int screen_height) {
    if (cmd.mode == SaverMode::Preview || cmd.mode == SaverMode::WindowId || cmd.mode == SaverMode::Root) return 1;
    return choose_display_scale(asked_display_scale(cmd, program), screen_width, screen_height,
                                program.smallest_width, program.smallest_height);
}

WindowDesc window_desc_for(const HostCommand& cmd, const SaverProgram& program) {
    WindowDesc desc;
    desc.title = program.title;
    desc.proc = program.saver_proc;
    desc.user_data = program.saver_data;
    switch (cmd.mode) {
    case SaverMode::OwnWindow:
        desc.mode = WindowMode::Windowed;
        desc.width = 1024;
        desc.height = 768;
        desc.scale = display_scale_for(cmd, program, desc.width, desc.height);
        break;
    case SaverMode::Preview:
    case SaverMode::WindowId:
    case SaverMode::Root:
        desc.mode = WindowMode::Embedded;
        desc.foreign_window = cmd.window_id;  // 0: the root window
        break;
    case SaverMode::Headless: {
        // Nobody sees a headless screen: it is drawn at its logical size.
        const int scale = display_scale_for(cmd, program, cmd.width, cmd.height);
        desc.mode = WindowMode::FullScreen;
        // Same division as choose_backend, so the full-screen window matches the headless screen:
        // --size 800x600 at scale 2 gives 400x300.
        desc.width = cmd.width / scale;
        desc.height = cmd.height / scale;
        break;
    }
    default: {
        int width = 0, height = 0;
        // The real screen size feeds only the scale here; width and height stay at the
        // description's defaults.
        if (Backend* b = current_backend()) b->screen_size(&width, &height);
        desc.mode = WindowMode::FullScreen;
        desc.scale = display_scale_for(cmd, program, width, height);
        break;
    }
    }
    return desc;
}

// Headless runs switch to the virtual clock before the backend exists, so later timers and
// run_loop's end time read virtual time.
bool choose_backend(const HostCommand& cmd, const SaverProgram& program) {
    if (cmd.headless) {
        clock_use_virtual(true);
        HeadlessOptions o;
        const int scale = display_scale_for(cmd, program, cmd.width, cmd.height);
        o.screen_width = cmd.width / scale;
        o.screen_height = cmd.height / scale;
        o.turbo = cmd.turbo;
        set_backend(make_headless_backend(o));
        return true;
    }
    if (!program.make_display_backend) {
        std::fprintf(stderr, "%s: no display support in this build; try --headless\n", program.name);
        return false;
    }
    set_backend(program.make_display_backend());
    return true;
}

void end_headless_run(const HostCommand& cmd, const SaverProgram& program) {
    // The program's hook runs before the screenshot is taken from the window's surface; a missing
    // surface or a failed write is reported and marks the run failed.
    if (program.after_headless_run) program.after_headless_run(g_host.window);
    if (!cmd.screenshot.empty()) {
        std::string error;
        Surface* s = window_surface(g_host.window);
        if (!s || !save_png(*s, cmd.screenshot, &error)) {
            std::fprintf(stderr, "%s: %s\n", program.name,
                         s ? error.c_str() : "no screen to write a screenshot of");
            g_host.screenshot_failed = true;
        }
    }
}

// The run ends through the normal close path, once: a headless run first
// leaves its report and screenshot.
void begin_ending() {
    // Headless runs take their screenshot here, while the window still exists, before WM_CLOSE is
    // posted.
    if (g_host.ending) return;
    g_host.ending = true;
    if (g_host.mode == SaverMode::Headless) end_headless_run(*g_host.command, *g_host.program);
    if (IsWindow(g_host.window)) PostMessage(g_host.window, WM_CLOSE, 0, 0);
}

// Runs whenever the queue is looked at, so a signal also ends a wait that
// pumps messages inside a handler (a file another machine holds).
void notice_end_requests() {
    if (g_terminate || g_host.end_requested) begin_ending();
}

// Pumps messages until GetMessageUntil returns 0 and gives back that message's wParam, which
// DefScreenSaverProc's PostQuitMessage(0) makes 0.
int run_loop(const HostCommand& cmd) {
    bool headless = cmd.mode == SaverMode::Headless;
    // With --seconds 60 the end lies 60000 ms ahead on the clock, virtual in headless runs;
    // outside them end_ms goes unused.
    int64_t end_ms = clock_monotonic_ms() + static_cast<int64_t>(cmd.seconds * 1000.0);
    MSG msg;
    for (;;) {
        notice_end_requests();
        // Outside headless runs wake up now and then to see a signal.
        int64_t deadline = headless ? (g_host.ending ? -1 : end_ms) : clock_monotonic_ms() + 100;
        BOOL r = GetMessageUntil(&msg, deadline);
        if (r == 0) return static_cast<int>(msg.wParam);
        if (r < 0) {
            // A negative result, taken as the deadline passing, asks for the end in a headless
            // run; outside them it is just the 100 ms wake-up.
            if (headless && !g_host.ending) g_host.end_requested = true;
            if (!IsWindow(g_host.window) && g_host.ending) return 0;
            continue;
        }
        DispatchMessage(&msg);
    }
}

}  // namespace

// Reads every argument in order into a fresh HostCommand and copies it to *out only on success, so
// a bad argument leaves *out untouched.
bool parse_host_command(int argc, char** argv, const SaverProgram& program, HostCommand* out,
                        std::string* error) {
    HostCommand cmd;
    bool window_id_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        std::string name = option_name(argv[i], &value);
        // An inline value ("--size=640x480") wins; otherwise the next argument is consumed. An
        // empty inline value such as "--seconds=" falls back to the next argument.
        auto next_value = [&](std::string* v) {
            if (!value.empty()) {
                *v = value;
                return true;
            }
            if (i + 1 >= argc) return false;
            *v = argv[++i];
            return true;
        };
        // The program sees each argument first, so its options shadow the host's.
        if (program.parse_option) {
            int took = program.parse_option(argc, argv, i);
            if (took < 0) {
                *error = "";  // the program said why
                return false;
            }
            if (took > 0) {
                // If it took 2, i moves on by 1 here and by 1 more in the loop, past both.
                i += took - 1;
                continue;
            }
        }
        std::string v;
        if (name == "s") {
            // Once --window-id is given, /s, /p, --root and --window no longer change the mode, in
            // either order.
            if (!window_id_given) cmd.mode = SaverMode::FullScreen;
        } else if (name == "p" || name == "l") {
            if (!next_value(&v) || !parse_window_id(v, &cmd.window_id)) {
                *error = "/p needs the id of the window to preview in";
                return false;
            }
            if (!window_id_given) cmd.mode = SaverMode::Preview;
        } else if (name == "c") {
            cmd.mode = SaverMode::Configure;
            // The id after /c is only a hint: an inline one that does not parse is ignored, and a
            // following argument is taken only if it parses.
            if (!value.empty()) parse_window_id(value, &cmd.window_id);
            else if (i + 1 < argc && parse_window_id(argv[i + 1], &cmd.window_id)) ++i;
        } else if (name == "a") {
            cmd.mode = SaverMode::Password;
            // /a may carry one argument; a following word starting with neither '-' nor '/' is
            // skipped.
            if (i + 1 < argc && argv[i + 1][0] != '-' && argv[i + 1][0] != '/') ++i;
        } else if (name == "window-id") {
            if (!next_value(&v) || !parse_window_id(v, &cmd.window_id)) {
                *error = "--window-id needs an X window id";
                return false;
            }
            cmd.mode = SaverMode::WindowId;
            window_id_given = true;
        } else if (name == "root") {
            if (!window_id_given) {
                cmd.mode = SaverMode::Root;
                const char* xs = std::getenv("XSCREENSAVER_WINDOW");
                unsigned long id = 0;
                cmd.window_id = (xs && parse_window_id(xs, &id)) ? id : 0;
            }
        } else if (name == "window") {
            if (!window_id_given) cmd.mode = SaverMode::OwnWindow;
        } else if (name == "headless") {
            cmd.headless = true;
            // With /c before it, --headless keeps Configure and only makes the dialog run
            // headless.
            if (cmd.mode != SaverMode::Configure) cmd.mode = SaverMode::Headless;
        } else if (name == "seconds") {
            if (!next_value(&v) || !parse_number(v, &cmd.seconds) || cmd.seconds > kLongestHeadlessRun) {
                *error = "--seconds needs a number of seconds (at most a year)";
                return false;
            }
            cmd.seconds_given = true;
        } else if (name == "size") {
            if (!next_value(&v) || !parse_size(v, &cmd.width, &cmd.height)) {
                *error = "--size needs WIDTHxHEIGHT, for example 1024x768";
                return false;
            }
        } else if (name == "seed") {
            double s = 0;
            if (!next_value(&v) || !parse_number(v, &s) || s > 4294967295.0) {
                *error = "--seed needs a number";
                return false;
            }
            cmd.seed_given = true;
            cmd.seed = static_cast<unsigned>(s);
        } else if (name == "screenshot") {
            if (!next_value(&cmd.screenshot)) {
                *error = "--screenshot needs a file name";
                return false;
            }
        } else if (name == "scale") {
            double n = 0;
            // Only whole numbers 0 .. kLargestDisplayScale pass: "2.5" fails the whole-number
            // test, negatives fail parse_number.
            if (!next_value(&v) || !parse_number(v, &n) || n != static_cast<int>(n) || n > kLargestDisplayScale) {
                *error = "--scale needs a whole number from 0 (automatic) to 3";
                return false;
            }
            cmd.scale = static_cast<int>(n);
        } else if (name == "turbo") {
            cmd.turbo = true;
        } else if (name == "help" || name == "h") {
            cmd.help = true;
        } else if (name == "version") {
            cmd.version = true;
        } else {
            *error = std::string("unknown argument '") + argv[i] + "' (try --help)";
            return false;
        }
    }
    *out = cmd;
    return true;
}

// Exit status: 2 for a bad argument, 0 for help, version and /a, 1 when no backend or window can
// be had, else the configure hook's status in /c or the loop's.
int run_screen_saver(int argc, char** argv, const SaverProgram& program) {
    HostCommand cmd;
    std::string error;
    if (!parse_host_command(argc, argv, program, &cmd, &error)) {
        if (!error.empty()) std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
        return 2;
    }
    if (cmd.help) {
        print_usage(program);
        return 0;
    }
    if (cmd.version) {
        std::printf("%s %s\n", program.name, program.version);
        return 0;
    }
    if (cmd.mode == SaverMode::Password) {
        std::printf("%s: the screen password belongs to your desktop's screen locker; nothing to change here\n",
                    program.name);
        return 0;
    }
    if (!choose_backend(cmd, program)) return 1;
    // The seed is fixed before configure or the window runs, so the saver's first random numbers
    // already come from it.
    if (cmd.seed_given) random_fix_seed(cmd.seed);
    if (cmd.mode == SaverMode::Configure) {
        const int status = program.configure ? program.configure(cmd, program.saver_data) : 0;
        set_backend(nullptr);
        return status;
    }
    g_host = HostState();
    g_host.mode = cmd.mode;
    g_host.command = &cmd;
    g_host.program = &program;
    // The hook is in place before the window is made, so a signal is noticed even while messages
    // are pumped during creation or inside a handler.
    set_peek_hook(notice_end_requests);
    g_host.ends_on_input = is_own_window(cmd.mode);
    fChildPreview = cmd.mode == SaverMode::Preview ? 1 : 0;
    install_signal_handlers();
    g_host.window = CreateWindowFromDesc(window_desc_for(cmd, program));
    if (!g_host.window) {
        if (!window_creation_error().empty()) {
            std::fprintf(stderr, "%s: %s\n", program.name, window_creation_error().c_str());
        }
        set_backend(nullptr);
        return 1;
    }
    if (cmd.mode == SaverMode::FullScreen) ShowCursor(false);
    int status = run_loop(cmd);
    set_peek_hook(nullptr);
    set_backend(nullptr);
    // A screenshot asked for and not written is a failed run.
    return status == 0 && g_host.screenshot_failed ? 1 : status;
}

// Only sets the flag; the close starts at the next look at the queue through notice_end_requests.
void host_request_end() { g_host.end_requested = true; }

LRESULT DefScreenSaverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The arrows steer the saver; every other key ends it.
        if (wp == VK_LEFT || wp == VK_RIGHT) return 0;
        if (g_host.ends_on_input) PostMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (g_host.ends_on_input) PostMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_MOUSEMOVE: {
        if (!g_host.ends_on_input) return 0;
        POINT p;
        p.x = GET_X_LPARAM(lp);
        p.y = GET_Y_LPARAM(lp);
        // The first move only records the pointer: with a first point of (100,100), a move to
        // (104,103) stays and one to (105,100) ends the saver.
        if (!g_host.have_first_mouse) {
            g_host.have_first_mouse = true;
            g_host.first_mouse = p;
        } else if (std::abs(p.x - g_host.first_mouse.x) > kMouseSlack ||
                   std::abs(p.y - g_host.first_mouse.y) > kMouseSlack) {
            PostMessage(hwnd, WM_CLOSE, 0, 0);
        }
        return 0;
    }
    case WM_DESTROY:
        // Only the host's own window quits the loop; other windows of the program can be destroyed
        // without ending the run.
        if (hwnd == g_host.window) PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProc(hwnd, msg, wp, lp);
    }
}
