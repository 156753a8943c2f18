/*
 * Implements the display backend on SDL2, keeping one SdlWindow record per window the layer opens,
 * with its SDL window, Presenter, PresentPacer and integer scale. present draws at once unless the
 * pacer finds the last frame too recent; then the window is only marked pending, and
 * show_due_frames draws its current surface later from poll or wait. poll drains SDL events,
 * turning window events into layer notifications and input events into messages rescaled to
 * surface pixels, then reports windows whose foreign X window or X connection disappeared. A
 * window reported gone is destroyed but keeps its record until close_window, so every later
 * per-window request checks gone and returns early. open_window, screen_size and dpi call
 * sdl_video_start; most other SDL calls first check sdl_video_started and x11_connection_lost.
 */
#include "platform/sdl/sdl_backend.h"

#include "platform/clock.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_presenter.h"
#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/sdl_x11.h"
#include "platform/window_internal.h"

#include <SDL.h>
#include <poll.h>

#include <algorithm>
#include <vector>

namespace {

// A wait never lasts longer than this, so a signal that lands between the
// host's check and the start of the wait is still seen soon.
constexpr int64_t kLongestWaitMs = 250;

// One record per window the layer opened; hwnd is the layer's handle and the key for find,
// embedded marks a window placed inside the foreign X window foreign_window.
struct SdlWindow {
    HWND hwnd = nullptr;
    SDL_Window* window = nullptr;
    bool embedded = false;
    // X window id matched against destroy events in destroyed_foreign_windows.
    unsigned long foreign_window = 0;
    Presenter presenter;
    PresentPacer pacer;
    int scale = 1;  // screen pixels a side per surface pixel
    bool gone = false;  // its X window, or the X server, went away under us
};

// poll with no descriptors only waits out the timeout, and it returns early when a signal handler
// runs, so a pending SIGTERM is not held up.
void sleep_interruptibly(int ms) { poll(nullptr, 0, ms); }

// Mouse positions arrive in screen pixels of the window; the program works
// in surface pixels.
LPARAM surface_position(const InputMessage& m, int scale) {
    // Scale 1 and messages outside the mouse range pass through untouched; mouse messages carry x
    // in the low word and y in the high word.
    if (scale <= 1 || m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST) return m.lParam;
    // The words are sign-extended through int16_t, so positions left of or above the window (while
    // the mouse is captured) stay negative.
    const int x = static_cast<int16_t>(m.lParam & 0xFFFF), y = static_cast<int16_t>((m.lParam >> 16) & 0xFFFF);
    // Division rounds toward negative infinity: with scale 2, 5 becomes 2 and -1 becomes -1, so a
    // point just outside the left edge does not land on column 0.
    auto down = [scale](int v) { return v >= 0 ? v / scale : -((-v + scale - 1) / scale); };
    return MAKELPARAM(down(x), down(y));
}

class SdlBackend final : public Backend {
public:
    // Hints are set at construction, before any method reaches sdl_video_start.
    SdlBackend() { sdl_set_hints(); }
    ~SdlBackend() override;
    const char* name() const override { return "sdl"; }

    bool open_window(HWND hwnd, const WindowDesc& desc, int* width, int* height, std::string* error) override;
    void close_window(HWND hwnd) override;
    void present(HWND hwnd, const Surface& surface) override;
    void poll() override;
    void wait(int64_t deadline_ms) override;
    void play_sound(const char* name, const uint8_t* wav, size_t size) override {
        audio_play(&audio_, name, wav, size);
    }
    void clip_cursor(const RECT* rect) override;
    void show_cursor(bool show) override;
    void screen_size(int* width, int* height) override;
    void show_window(HWND hwnd, bool shown) override;
    void move_window(HWND hwnd, int x, int y, int width, int height) override;
    void raise_window(HWND hwnd) override;
    void set_capture(bool on) override;
    void set_title(HWND hwnd, const std::string& title) override;
    void set_cursor(int cursor) override;
    void set_clipboard(const std::string& text) override;
    std::string clipboard() override;
    void set_icon(HWND hwnd, const Surface* icon) override;
    void request_attention(HWND hwnd, bool on) override;
    int dpi() override;

private:
    SdlWindow* find(HWND hwnd);
    SdlWindow* find_sdl(Uint32 window_id);
    SdlWindow* own_main_window();
    SDL_Window* any_sdl_window();
    void destroy(SdlWindow* w);

    void handle(const SDL_Event& event);
    void handle_window_event(const SDL_WindowEvent& event);
    void post_input(const SDL_Event& event);
    void report_closed(const std::vector<HWND>& hwnds);
    void report_gone(const std::vector<HWND>& hwnds);
    std::vector<HWND> destroyed_foreign_windows(const SDL_Event& event);
    std::vector<HWND> vanished_foreign_windows();
    std::vector<HWND> all_windows();

    void show(SdlWindow* w, const Surface& surface, int64_t now_ms);
    void show_due_frames();
    int wait_budget_ms(int64_t deadline_ms);
    bool events_waiting();
    void wait_for_events(int timeout_ms);
    void apply_cursor_visibility(const SdlWindow* w);

    // unique_ptr keeps each SdlWindow at a fixed address while the vector grows, so pointers from
    // find stay valid until close_window erases that record.
    std::vector<std::unique_ptr<SdlWindow>> windows_;
    // Scratch list reused by post_input and cleared for each event.
    std::vector<InputMessage> input_;
    // Scratch list that backend_take_damage fills for each show.
    std::vector<RECT> changed_;
    SdlAudio audio_;
    bool cursor_shown_ = true;
    // Indexed by the cursor number 0 to 4 (set_cursor rejects others), created on first use and
    // freed in the destructor.
    SDL_Cursor* cursors_[5] = {};
    int dpi_ = 0;  // asked once
};

// Cursors go first, then windows and audio, and video stops last because the earlier releases
// still go through SDL video.
SdlBackend::~SdlBackend() {
    for (SDL_Cursor*& c : cursors_) {
        // After the X connection is lost the cursor handles are only forgotten, since requests on
        // the connection would fail.
        if (c && !x11_connection_lost()) SDL_FreeCursor(c);
        c = nullptr;
    }
    for (auto& w : windows_) destroy(w.get());
    windows_.clear();
    audio_close(&audio_);
    sdl_video_stop();
}

// ---- windows ---------------------------------------------------------------

bool SdlBackend::open_window(HWND hwnd, const WindowDesc& desc, int* width, int* height, std::string* error) {
    // The first window starts SDL video; a failure leaves its reason in error.
    if (!sdl_video_start(error)) return false;
    SDL_Window* window = sdl_create_window(desc, error);
    if (!window) return false;
    auto w = std::make_unique<SdlWindow>();
    w->hwnd = hwnd;
    w->window = window;
    w->embedded = desc.mode == WindowMode::Embedded;
    w->foreign_window = desc.foreign_window;
    // The record is not yet in windows_, so the SDL window is destroyed here or nothing would ever
    // destroy it.
    if (!presenter_open(&w->presenter, window, error)) {
        SDL_DestroyWindow(window);
        return false;
    }
    x11_survive_connection_loss(window);
    // width and height hold the window size in screen pixels here and are turned into surface
    // pixels just below.
    SDL_GetWindowSize(window, width, height);
    // Scale is kept between 1 and the shorter side so the surface is at least 1x1; embedded
    // windows always use 1. Example: an 800x600 window with desc.scale 3 keeps scale 3 and reports
    // a 266x200 surface.
    w->scale = w->embedded ? 1 : std::clamp(desc.scale, 1, std::max(1, std::min(*width, *height)));
    w->presenter.scale = w->scale;
    *width = std::max(*width / w->scale, 1);
    *height = std::max(*height / w->scale, 1);
    // Only an own window reports its position; an embedded one sits inside the foreign window.
    if (!w->embedded) {
        int x = 0, y = 0;
        SDL_GetWindowPosition(window, &x, &y);
        backend_window_moved(hwnd, x, y);
    }
    if (desc.mode == WindowMode::FullScreen) SDL_RaiseWindow(window);
    // Dialogs stay above the window that owns them.
    if (desc.owner && desc.mode == WindowMode::Windowed) {
        // Modality needs an owner the layer knows that is still present and not embedded; an
        // embedded owner is skipped.
        if (SdlWindow* owner = find(desc.owner); owner && !owner->embedded && !owner->gone)
            SDL_SetWindowModalFor(window, owner->window);
    } else if (desc.mode == WindowMode::Windowed && GetForeignOwnerHint()) {
        // With no owner, a windowed dialog is made transient for the hinted foreign X window, if
        // there is one.
        x11_set_transient_for(window, GetForeignOwnerHint());
    }
    // A new own window takes the show_cursor state set earlier.
    apply_cursor_visibility(w.get());
    windows_.push_back(std::move(w));
    return true;
}

void SdlBackend::close_window(HWND hwnd) {
    auto it = std::find_if(windows_.begin(), windows_.end(), [hwnd](const auto& w) { return w->hwnd == hwnd; });
    // Unknown handles are ignored; destroy runs before erase so the SDL window closes while its
    // record is still valid.
    if (it == windows_.end()) return;
    destroy(it->get());
    windows_.erase(it);
}

// SDL leaves a foreign X window alone: it is the host's to destroy. Without
// an X server the handles are only forgotten.
void SdlBackend::destroy(SdlWindow* w) {
    if (x11_connection_lost()) {
        w->presenter = Presenter();
    } else {
        presenter_close(&w->presenter);
        if (w->window) SDL_DestroyWindow(w->window);
    }
    // A null window makes find_sdl and any_sdl_window skip this record from now on.
    w->window = nullptr;
    w->pacer = PresentPacer();  // no frame is held back for a window that is gone
}

SdlWindow* SdlBackend::find(HWND hwnd) {
    // Linear search that also returns gone records, so callers check gone themselves.
    for (auto& w : windows_)
        if (w->hwnd == hwnd) return w.get();
    return nullptr;
}

SdlWindow* SdlBackend::find_sdl(Uint32 window_id) {
    // Destroyed records have no window and are skipped, so events still naming their id find
    // nothing.
    for (auto& w : windows_)
        if (w->window && SDL_GetWindowID(w->window) == window_id) return w.get();
    return nullptr;
}

// Cursor and pointer confinement belong to the daemon when we are embedded.
SdlWindow* SdlBackend::own_main_window() {
    // The main window as the layer names it, only when it is one of ours and not embedded.
    SdlWindow* w = find(backend_main_window());
    return w && !w->embedded ? w : nullptr;
}

SDL_Window* SdlBackend::any_sdl_window() {
    // The first record still holding an SDL window, used to wait on the X connection.
    for (auto& w : windows_)
        if (w->window) return w->window;
    return nullptr;
}

void SdlBackend::screen_size(int* width, int* height) {
    std::string error;
    // With no video the screen size is reported as 0x0.
    if (!sdl_video_start(&error)) {
        *width = *height = 0;
        return;
    }
    sdl_desktop_size(width, height);
}

void SdlBackend::show_window(HWND hwnd, bool shown) {
    SdlWindow* w = find(hwnd);
    // A gone window's SDL window is null, which is why every per-window request checks gone first.
    if (!w || w->gone || w->embedded) return;
    if (shown)
        SDL_ShowWindow(w->window);
    else
        SDL_HideWindow(w->window);
}

void SdlBackend::move_window(HWND hwnd, int x, int y, int width, int height) {
    SdlWindow* w = find(hwnd);
    if (!w || w->gone || w->embedded) return;
    SDL_SetWindowPosition(w->window, x, y);
    // Position is in screen pixels and passes as it is; the size is in surface pixels, so 320x200
    // at scale 2 asks for 640x400.
    SDL_SetWindowSize(w->window, width * w->scale, height * w->scale);
}

void SdlBackend::raise_window(HWND hwnd) {
    SdlWindow* w = find(hwnd);
    // Only a window already shown is raised.
    if (w && !w->gone && !w->embedded && (SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN)) SDL_RaiseWindow(w->window);
}

void SdlBackend::set_capture(bool on) {
    if (sdl_video_started() && !x11_connection_lost()) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

void SdlBackend::set_title(HWND hwnd, const std::string& title) {
    SdlWindow* w = find(hwnd);
    if (w && !w->gone && !w->embedded) SDL_SetWindowTitle(w->window, title.c_str());
}

void SdlBackend::set_cursor(int cursor) {
    // Numbers other than IDC_WAIT, IDC_HAND and IDC_IBEAM get the arrow shape.
    if (!sdl_video_started() || x11_connection_lost() || cursor < 0 || cursor > 4) return;
    SDL_SystemCursor shape = SDL_SYSTEM_CURSOR_ARROW;
    if (cursor == IDC_WAIT) shape = SDL_SYSTEM_CURSOR_WAIT;
    if (cursor == IDC_HAND) shape = SDL_SYSTEM_CURSOR_HAND;
    if (cursor == IDC_IBEAM) shape = SDL_SYSTEM_CURSOR_IBEAM;
    // Each shape is made once and cached; when creation fails, the next call tries again.
    if (!cursors_[cursor]) cursors_[cursor] = SDL_CreateSystemCursor(shape);
    if (cursors_[cursor]) SDL_SetCursor(cursors_[cursor]);
}

void SdlBackend::set_clipboard(const std::string& text) {
    // SDL_SetClipboardText returns 0 on success; without SDL or on failure the Backend's own
    // clipboard is used.
    if (sdl_video_started() && !x11_connection_lost() && SDL_SetClipboardText(text.c_str()) == 0) return;
    Backend::set_clipboard(text);
}

std::string SdlBackend::clipboard() {
    // Without SDL, or with no text on SDL's clipboard, the Backend's own clipboard answers.
    if (!sdl_video_started() || x11_connection_lost() || !SDL_HasClipboardText()) return Backend::clipboard();
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // The string SDL returns must be released with SDL_free; null yields an empty string.
    SDL_free(text);
    return out;
}

void SdlBackend::set_icon(HWND hwnd, const Surface* icon) {
    SdlWindow* w = find(hwnd);
    if (!w || w->gone || w->embedded || !icon || icon->width <= 0 || icon->height <= 0) return;
    // A local copy, so the caller's Surface is not modified.
    std::vector<uint32_t> pixels(icon->pixels.size());
    // Opaque copy: our pixels keep their top byte free.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = icon->pixels[i] | 0xFF000000u;
    // The SDL surface uses pixels in place, so it is freed before the vector goes out of scope.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon->width, icon->height, 32, icon->width * 4,
                                                        SDL_PIXELFORMAT_ABGR8888);
    if (!s) return;
    SDL_SetWindowIcon(w->window, s);
    SDL_FreeSurface(s);
}

// The urgency hint on X11.
void SdlBackend::request_attention(HWND hwnd, bool on) {
    SdlWindow* w = find(hwnd);
    if (!w || w->gone || w->embedded) return;
    // The flash lasts until the window gets focus, or is cancelled when on is false.
    SDL_FlashWindow(w->window, on ? SDL_FLASH_UNTIL_FOCUSED : SDL_FLASH_CANCEL);
}

int SdlBackend::dpi() {
    // 0 means not yet asked; the desktop DPI is read only on X11, and 96 is used when that gives
    // nothing or video cannot start.
    if (dpi_ == 0) {
        std::string error;
        const int desktop = sdl_video_start(&error) && sdl_video_is_x11() ? x11_desktop_dpi() : 0;
        dpi_ = desktop > 0 ? desktop : 96;
    }
    return dpi_;
}

void SdlBackend::clip_cursor(const RECT* rect) {
    // Confinement applies only to our own main window; with none there is nothing to do.
    SdlWindow* w = own_main_window();
    if (!w) return;
    if (!rect) {
        // A null rectangle releases both the rectangle and the grab.
        SDL_SetWindowMouseRect(w->window, nullptr);
        SDL_SetWindowGrab(w->window, SDL_FALSE);
        return;
    }
    // The rectangle is in screen coordinates, SDL's in the window's.
    int x = 0, y = 0;
    SDL_GetWindowPosition(w->window, &x, &y);
    // Example: window at (100,50), rectangle from (110,60) gives an area starting at (10,10) with
    // the same width and height.
    const SDL_Rect area{rect->left - x, rect->top - y, rect_width(*rect), rect_height(*rect)};
    if (SDL_SetWindowMouseRect(w->window, &area) != 0) SDL_SetWindowGrab(w->window, SDL_TRUE);
}

void SdlBackend::show_cursor(bool show) {
    // The wanted state is kept so windows opened later get it through apply_cursor_visibility.
    cursor_shown_ = show;
    apply_cursor_visibility(own_main_window());
}

// The cursor over a foreign window is the daemon's.
void SdlBackend::apply_cursor_visibility(const SdlWindow* w) {
    // SDL_ShowCursor is global, so it is only called for our own windows.
    if (w && !w->embedded) SDL_ShowCursor(cursor_shown_ ? SDL_ENABLE : SDL_DISABLE);
}

// ---- presenting ------------------------------------------------------------

void SdlBackend::present(HWND hwnd, const Surface& surface) {
    SdlWindow* w = find(hwnd);
    // Frames for unknown or gone windows are dropped.
    if (!w || w->gone) return;
    const int64_t now = clock_monotonic_ms();
    // A frame held back is not copied; show_due_frames later fetches the window's current surface,
    // so only the newest frame is shown.
    if (pacer_may_present(w->pacer, now))
        show(w, surface, now);
    else
        w->pacer.pending = true;
}

void SdlBackend::show(SdlWindow* w, const Surface& surface, int64_t now_ms) {
    // whole from the layer means the entire surface changed; changed_ holds the damaged rectangles
    // otherwise.
    const bool whole = backend_take_damage(w->hwnd, &changed_);
    presenter_show(&w->presenter, surface, changed_, whole);
    // Recording the time also clears pending, since this present carries the newest frame.
    pacer_presented(&w->pacer, now_ms);
}

void SdlBackend::show_due_frames() {
    const int64_t now = clock_monotonic_ms();
    for (auto& w : windows_) {
        // Example: shown at 1000 ms, a present at 1004 is held and drawn by this loop once the
        // clock reaches 1010.
        if (w->gone || !w->pacer.pending || !pacer_may_present(w->pacer, now)) continue;
        const Surface* surface = window_surface(w->hwnd);
        if (surface)
            show(w.get(), *surface, now);
        else
            w->pacer.pending = false;
    }
}

// ---- events ----------------------------------------------------------------

void SdlBackend::poll() {
    // Before video starts there are no windows and no events.
    if (!sdl_video_started()) return;
    SDL_Event event;
    while (!x11_connection_lost() && SDL_PollEvent(&event)) handle(event);
    if (x11_connection_lost()) return report_gone(all_windows());
    report_gone(vanished_foreign_windows());
    // Held-back frames go last, after events may have exposed or resized windows.
    show_due_frames();
}

void SdlBackend::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT: handle_window_event(event.window); break;
    // A quit request asks every live window to close.
    case SDL_QUIT: report_closed(all_windows()); break;
    // Raw X events come through here; a DestroyNotify for a foreign window marks its window gone.
    case SDL_SYSWMEVENT: report_gone(destroyed_foreign_windows(event)); break;
    // Events that are not input produce no messages in post_input.
    default: post_input(event); break;
    }
}

void SdlBackend::handle_window_event(const SDL_WindowEvent& event) {
    SdlWindow* w = find_sdl(event.windowID);
    // Events for windows without a record are ignored.
    if (!w) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: report_closed({w->hwnd}); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        w->presenter.whole_needed = true;
        // The next show redraws everything; the new size goes to the layer in surface pixels, at
        // least 1, so 641 wide at scale 2 is 320.
        backend_window_resized(w->hwnd, std::max(event.data1 / w->scale, 1), std::max(event.data2 / w->scale, 1));
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        w->presenter.whole_needed = true;
        // Setting pending makes show_due_frames repaint from the current surface without waiting
        // for a new present.
        w->pacer.pending = true;
        break;
    // The position is in screen pixels and is not scaled.
    case SDL_WINDOWEVENT_MOVED: backend_window_moved(w->hwnd, event.data1, event.data2); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: backend_window_focused(w->hwnd, true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: backend_window_focused(w->hwnd, false); break;
    case SDL_WINDOWEVENT_LEAVE: backend_input(w->hwnd, WM_MOUSELEAVE, 0, 0); break;
    default: break;
    }
}

// Input goes to the window SDL names, else to the main window. Whether a
// saver acts on it (not when embedded) is the host's business.
void SdlBackend::post_input(const SDL_Event& event) {
    // One SDL event may yield several messages, such as a key down followed by WM_CHAR, or one
    // WM_CHAR per character of typed text.
    input_.clear();
    append_input_messages(event, &input_);
    if (input_.empty()) return;
    SdlWindow* w = find_sdl(input_event_window_id(event));
    HWND target = w ? w->hwnd : backend_main_window();
    if (!target) return;
    // Without a window record the main window gets positions unscaled.
    const int scale = w ? w->scale : 1;
    for (const InputMessage& m : input_) backend_input(target, m.message, m.wParam, surface_position(m, scale));
}

// The user asked to close: the program may still refuse, so the window
// stays as it is. The layer may destroy windows while handling a report, so
// each is looked up afresh.
void SdlBackend::report_closed(const std::vector<HWND>& hwnds) {
    for (HWND hwnd : hwnds)
        if (find(hwnd)) backend_window_closed(hwnd);
}

// A window that is gone (its foreign X window, or the whole X server) is
// reported once, and SDL lets go of it at once: every further request on it
// would fail.
void SdlBackend::report_gone(const std::vector<HWND>& hwnds) {
    for (HWND hwnd : hwnds) {
        SdlWindow* w = find(hwnd);
        if (!w || w->gone) continue;
        // gone is set before destroy and the report, so a window found again by a later destroy
        // event or X error is skipped; its record stays until close_window.
        w->gone = true;
        destroy(w);
        backend_window_closed(hwnd);
    }
}

std::vector<HWND> SdlBackend::all_windows() {
    std::vector<HWND> hwnds;
    for (auto& w : windows_)
        if (!w->gone) hwnds.push_back(w->hwnd);
    return hwnds;
}

std::vector<HWND> SdlBackend::destroyed_foreign_windows(const SDL_Event& event) {
    std::vector<HWND> hwnds;
    for (auto& w : windows_)
        if (w->embedded && !w->gone && x11_is_destroy_event(event, w->foreign_window)) hwnds.push_back(w->hwnd);
    return hwnds;
}

// After an X error about a missing window, find out whose window is gone.
std::vector<HWND> SdlBackend::vanished_foreign_windows() {
    std::vector<HWND> hwnds;
    // Without a recorded window error, no window is checked.
    if (!x11_take_window_error()) return hwnds;
    for (auto& w : windows_)
        if (w->embedded && !w->gone && !x11_sdl_window_exists(w->window)) hwnds.push_back(w->hwnd);
    return hwnds;
}

// ---- waiting ---------------------------------------------------------------

void SdlBackend::wait(int64_t deadline_ms) {
    const int timeout = wait_budget_ms(deadline_ms);
    // The wait is skipped when the budget is 0 or events are already queued; due frames are shown
    // either way.
    if (timeout > 0 && !events_waiting()) wait_for_events(timeout);
    show_due_frames();
}

// Until the deadline, a held-back frame's turn, or the longest wait.
int SdlBackend::wait_budget_ms(int64_t deadline_ms) {
    const int64_t now = clock_monotonic_ms();
    // Example: at 1000 ms with deadline 1100 and a pending window last shown at 995, the budget is
    // 5 ms; a negative deadline leaves 250.
    int64_t until = now + kLongestWaitMs;
    if (deadline_ms >= 0) until = std::min(until, deadline_ms);
    for (auto& w : windows_)
        if (w->pacer.pending) until = std::min(until, pacer_due_ms(w->pacer));
    // A deadline or due time already past gives 0, so no wait happens.
    return static_cast<int>(std::clamp<int64_t>(until - now, 0, kLongestWaitMs));
}

bool SdlBackend::events_waiting() {
    if (!sdl_video_started() || x11_connection_lost()) return false;
    // Pumping moves events SDL already read from the X socket into its queue; otherwise they would
    // not wake a wait on the socket.
    SDL_PumpEvents();
    return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE;
}

// SDL's own wait on X11 restarts itself after a signal, which would keep a
// SIGTERM waiting; the X connection is waited on directly instead.
void SdlBackend::wait_for_events(int timeout_ms) {
    // Without video or an X connection there is nothing to wait on but the clock.
    if (!sdl_video_started() || x11_connection_lost()) return sleep_interruptibly(timeout_ms);
    SDL_Window* any = any_sdl_window();
    if (any && x11_wait_for_input(any, timeout_ms)) return;
    // When the X wait was not used, SDL waits itself; a null event pointer leaves the event queued
    // for poll.
    SDL_WaitEventTimeout(nullptr, timeout_ms);
}

}  // namespace

// The backend starts with no windows and no video.
std::unique_ptr<Backend> make_sdl_backend() { return std::make_unique<SdlBackend>(); }
