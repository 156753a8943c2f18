// Windows, the message queue and timers.
#include "platform/window.h"

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

struct Window {
    std::string title;
    WNDPROC proc = nullptr;
    HWND parent = nullptr;
    WindowMode mode = WindowMode::Windowed;
    int width = 0;
    int height = 0;
    POINT origin;  // within the top-level window's surface
    std::unique_ptr<Surface> surface;
    void* user_data = nullptr;
    bool alive = true;
    bool opened_by_backend = false;
    bool dirty = false;
    bool invalid = false;
    bool erase_pending = false;
    RECT invalid_rect;
};

namespace {

struct Timer {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT period = 0;
    int64_t due_ms = 0;
    bool pending = false;  // a WM_TIMER of this timer waits in the queue
};

struct WindowSystem {
    std::vector<std::unique_ptr<Window>> windows;
    std::deque<MSG> queue;
    std::vector<Timer> timers;
    std::unique_ptr<Backend> backend;
    int64_t last_present_ms = -1000000;
    std::string last_error;  // why the backend could not open the last window
    void (*peek_hook)() = nullptr;
};

WindowSystem g_ws;

constexpr int64_t kPresentInterval = 10;

bool is_live(HWND hwnd) { return hwnd != nullptr && hwnd->alive; }

Timer* find_timer(HWND hwnd, UINT id) {
    for (Timer& t : g_ws.timers) {
        if (t.hwnd == hwnd && t.id == id) return &t;
    }
    return nullptr;
}

void drop_queued(HWND hwnd, UINT msg, WPARAM wp, bool match_wp) {
    auto& q = g_ws.queue;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [&](const MSG& m) {
                               return m.hwnd == hwnd && (msg == WM_NULL || m.message == msg) &&
                                      (!match_wp || m.wParam == wp);
                           }),
            q.end());
}

RECT client_rect_of(HWND hwnd) {
    RECT r;
    r.right = hwnd->width;
    r.bottom = hwnd->height;
    return r;
}

RECT union_rect(const RECT& a, const RECT& b) {
    RECT r;
    r.left = std::min(a.left, b.left);
    r.top = std::min(a.top, b.top);
    r.right = std::max(a.right, b.right);
    r.bottom = std::max(a.bottom, b.bottom);
    return r;
}

RECT clamp_to_client(HWND hwnd, const RECT& r) {
    RECT c = client_rect_of(hwnd);
    RECT out;
    out.left = std::max(r.left, c.left);
    out.top = std::max(r.top, c.top);
    out.right = std::min(r.right, c.right);
    out.bottom = std::min(r.bottom, c.bottom);
    return out;
}

// Timers that have come due get one queued WM_TIMER each, unless one is
// already waiting: a slow handler makes timer messages coalesce.
void queue_due_timers() {
    int64_t now = clock_monotonic_ms();
    for (Timer& t : g_ws.timers) {
        if (t.pending || now < t.due_ms) continue;
        t.pending = true;
        t.due_ms = now + t.period;
        MSG m;
        m.hwnd = t.hwnd;
        m.message = WM_TIMER;
        m.wParam = t.id;
        m.time = GetTickCount();
        g_ws.queue.push_back(m);
    }
}

// Paint messages come after everything posted, as usual.
bool make_paint_message(HWND filter, MSG* out) {
    for (auto& w : g_ws.windows) {
        Window* win = w.get();
        if (!win->alive || !win->invalid) continue;
        if (filter && filter != win) continue;
        out->hwnd = win;
        out->message = win->erase_pending ? WM_ERASEBKGND : WM_PAINT;
        out->wParam = 0;
        out->lParam = 0;
        out->time = GetTickCount();
        return true;
    }
    return false;
}

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

void note_removed(const MSG& m) {
    if (m.message == WM_TIMER) {
        if (Timer* t = find_timer(m.hwnd, static_cast<UINT>(m.wParam))) t->pending = false;
    }
}

void present_dirty_windows() {
    for (auto& w : g_ws.windows) {
        if (!w->alive || !w->dirty || !w->surface) continue;
        w->dirty = false;
        if (g_ws.backend && w->opened_by_backend) g_ws.backend->present(w.get(), *w->surface);
    }
    g_ws.last_present_ms = clock_monotonic_ms();
}

int64_t next_timer_due() {
    int64_t due = -1;
    for (const Timer& t : g_ws.timers) {
        if (t.pending) continue;
        if (due < 0 || t.due_ms < due) due = t.due_ms;
    }
    return due;
}

void poll_backend() {
    if (g_ws.backend) g_ws.backend->poll();
}

}  // namespace

// ---- backend hookup ---------------------------------------------------------

void set_backend(std::unique_ptr<Backend> backend) { g_ws.backend = std::move(backend); }
Backend* current_backend() { return g_ws.backend.get(); }

HWND backend_main_window() {
    for (auto& w : g_ws.windows) {
        if (w->alive && w->parent == nullptr) return w.get();
    }
    return nullptr;
}

void backend_window_resized(HWND hwnd, int width, int height) {
    if (!is_live(hwnd) || !hwnd->surface || width <= 0 || height <= 0) return;
    if (width == hwnd->width && height == hwnd->height) return;
    hwnd->width = width;
    hwnd->height = height;
    *hwnd->surface = Surface(width, height, 0);
    PostMessage(hwnd, WM_SIZE, 0, MAKELPARAM(width, height));
    InvalidateRect(hwnd, nullptr, 1);
}

void backend_window_closed(HWND hwnd) {
    if (!is_live(hwnd)) return;
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

// ---- layer-internal ---------------------------------------------------------

Surface* window_surface(HWND hwnd) { return is_live(hwnd) ? hwnd->surface.get() : nullptr; }

POINT window_origin_in_surface(HWND hwnd) {
    POINT p;
    for (HWND w = hwnd; w && w->parent; w = w->parent) {
        p.x += w->origin.x;
        p.y += w->origin.y;
    }
    return p;
}

HWND window_top_level(HWND hwnd) {
    HWND w = hwnd;
    while (w && w->parent) w = w->parent;
    return w;
}

void window_mark_dirty(HWND hwnd) {
    if (HWND top = window_top_level(hwnd)) top->dirty = true;
}

// ---- windows -----------------------------------------------------------------

HWND CreateWindowFromDesc(const WindowDesc& desc) {
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->title = desc.title;
    w->proc = desc.proc;
    w->parent = desc.parent;
    w->mode = desc.mode;
    w->width = desc.width;
    w->height = desc.height;
    w->origin.x = desc.x;
    w->origin.y = desc.y;
    w->user_data = desc.user_data;
    if (desc.parent == nullptr) {
        if (g_ws.backend) {
            g_ws.last_error.clear();
            if (!g_ws.backend->open_window(w, desc, &w->width, &w->height, &g_ws.last_error)) return nullptr;
            w->opened_by_backend = true;
        }
        w->surface = std::make_unique<Surface>(w->width, w->height, 0);
    }
    g_ws.windows.push_back(std::move(owned));
    LRESULT r = w->proc ? w->proc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(desc.user_data)) : 0;
    if (r == -1) {
        // A refused creation never ran, so it gets no WM_DESTROY.
        w->alive = false;
        if (w->opened_by_backend && g_ws.backend) g_ws.backend->close_window(w);
        w->surface.reset();
        gdi_forget_window(w);
        return nullptr;
    }
    InvalidateRect(w, nullptr, 1);
    return w;
}

const std::string& window_creation_error() { return g_ws.last_error; }

BOOL DestroyWindow(HWND hwnd) {
    if (!is_live(hwnd)) return 0;
    for (size_t i = 0; i < g_ws.windows.size(); ++i) {
        Window* child = g_ws.windows[i].get();
        if (child->alive && child->parent == hwnd) DestroyWindow(child);
    }
    if (hwnd->proc) hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    hwnd->alive = false;
    g_ws.timers.erase(std::remove_if(g_ws.timers.begin(), g_ws.timers.end(),
                                     [&](const Timer& t) { return t.hwnd == hwnd; }),
                      g_ws.timers.end());
    drop_queued(hwnd, WM_NULL, 0, false);
    if (hwnd->opened_by_backend && g_ws.backend) g_ws.backend->close_window(hwnd);
    hwnd->opened_by_backend = false;
    hwnd->surface.reset();
    gdi_forget_window(hwnd);
    return 1;
}

BOOL IsWindow(HWND hwnd) {
    for (auto& w : g_ws.windows) {
        if (w.get() == hwnd) return w->alive;
    }
    return 0;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    if (!is_live(hwnd) || !rect) return 0;
    *rect = client_rect_of(hwnd);
    return 1;
}

HWND GetParent(HWND hwnd) { return is_live(hwnd) ? hwnd->parent : nullptr; }
void* GetWindowUserData(HWND hwnd) { return is_live(hwnd) ? hwnd->user_data : nullptr; }
void SetWindowUserData(HWND hwnd, void* data) {
    if (is_live(hwnd)) hwnd->user_data = data;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc) {
    if (!is_live(hwnd)) return nullptr;
    WNDPROC old = hwnd->proc;
    hwnd->proc = proc;
    return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    return proc ? proc(hwnd, msg, wp, lp) : DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    (void)wp;
    (void)lp;
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        // Leaves the area invalid so WM_PAINT follows.
        if (is_live(hwnd)) hwnd->erase_pending = false;
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return 0;
    }
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!is_live(hwnd)) return 0;
    RECT r = rect ? clamp_to_client(hwnd, *rect) : client_rect_of(hwnd);
    if (r.right <= r.left || r.bottom <= r.top) return 1;
    hwnd->invalid_rect = hwnd->invalid ? union_rect(hwnd->invalid_rect, r) : r;
    hwnd->invalid = true;
    if (erase) hwnd->erase_pending = true;
    return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (!is_live(hwnd) || !ps) return nullptr;
    ps->rcPaint = hwnd->invalid ? hwnd->invalid_rect : RECT();
    ps->fErase = hwnd->erase_pending ? 1 : 0;
    hwnd->invalid = false;
    hwnd->erase_pending = false;
    ps->hdc = GetDC(hwnd);
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    (void)ps;
    return is_live(hwnd) ? 1 : 0;
}

// ---- queue -------------------------------------------------------------------

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (hwnd != nullptr && !is_live(hwnd)) return 0;
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wp;
    m.lParam = lp;
    m.time = GetTickCount();
    g_ws.queue.push_back(m);
    return 1;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (!is_live(hwnd)) return 0;
    return CallWindowProc(hwnd->proc, hwnd, msg, wp, lp);
}

void PostQuitMessage(int exit_code) { PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(exit_code), 0); }

void set_peek_hook(void (*hook)()) { g_ws.peek_hook = hook; }

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    poll_backend();
    if (g_ws.peek_hook) g_ws.peek_hook();
    // Animations that only peek between frames still reach the screen.
    if (clock_monotonic_ms() - g_ws.last_present_ms >= kPresentInterval) present_dirty_windows();
    queue_due_timers();
    // Posted messages first, then paints, then timers.
    auto take = [&](std::deque<MSG>::iterator it) {
        if (msg) *msg = *it;
        if (remove & PM_REMOVE) {
            MSG taken = *it;
            g_ws.queue.erase(it);
            note_removed(taken);
        }
        return 1;
    };
    for (auto it = g_ws.queue.begin(); it != g_ws.queue.end(); ++it) {
        if (it->message != WM_TIMER && matches(*it, hwnd, filter_min, filter_max)) return take(it);
    }
    MSG paint;
    if (make_paint_message(hwnd, &paint) && matches(paint, hwnd, filter_min, filter_max)) {
        if (msg) *msg = paint;
        return 1;
    }
    for (auto it = g_ws.queue.begin(); it != g_ws.queue.end(); ++it) {
        if (it->message == WM_TIMER && matches(*it, hwnd, filter_min, filter_max)) return take(it);
    }
    return 0;
}

BOOL GetMessageUntil(MSG* msg, int64_t deadline_ms) {
    for (;;) {
        if (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
            if (clock_monotonic_ms() - g_ws.last_present_ms >= kPresentInterval) present_dirty_windows();
            return msg->message == WM_QUIT ? 0 : 1;
        }
        present_dirty_windows();
        int64_t due = next_timer_due();
        if (deadline_ms >= 0 && (due < 0 || deadline_ms < due)) due = deadline_ms;
        if (deadline_ms >= 0 && clock_monotonic_ms() >= deadline_ms) return -1;
        if (!g_ws.backend) {
            // No backend: time only moves when someone moves it.
            if (due < 0) return -1;
            int64_t now = clock_monotonic_ms();
            if (clock_is_virtual() && due > now) clock_advance_ms(due - now);
            continue;
        }
        g_ws.backend->wait(due);
    }
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max) {
    (void)hwnd;
    (void)filter_min;
    (void)filter_max;
    BOOL r = GetMessageUntil(msg, -1);
    return r == 1 ? 1 : 0;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !is_live(msg->hwnd)) return 0;
    return CallWindowProc(msg->hwnd->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return static_cast<int>(msg.wParam);
}

// ---- timers ------------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT period_ms) {
    if (!is_live(hwnd) || id == 0) return 0;
    if (period_ms == 0) period_ms = 1;
    Timer* t = find_timer(hwnd, id);
    if (!t) {
        g_ws.timers.push_back(Timer());
        t = &g_ws.timers.back();
        t->hwnd = hwnd;
        t->id = id;
    }
    t->period = period_ms;
    t->due_ms = clock_monotonic_ms() + period_ms;
    return id;
}

BOOL KillTimer(HWND hwnd, UINT id) {
    auto& ts = g_ws.timers;
    auto it = std::find_if(ts.begin(), ts.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == ts.end()) return 0;
    ts.erase(it);
    drop_queued(hwnd, WM_TIMER, id, true);
    return 1;
}

void ClipCursor(const RECT* rect) {
    if (g_ws.backend) g_ws.backend->clip_cursor(rect);
}

void ShowCursor(bool show) {
    if (g_ws.backend) g_ws.backend->show_cursor(show);
}

void reset_window_system() {
    g_ws.queue.clear();
    g_ws.timers.clear();
    g_ws.windows.clear();
    g_ws.backend.reset();
    g_ws.last_present_ms = -1000000;
    g_ws.peek_hook = nullptr;
}
