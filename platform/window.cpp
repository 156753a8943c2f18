// Windows, the message queue and timers.
#include "platform/window.h"

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/menu_view.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

namespace {

// One entry per (window, id) pair. due_ms is a monotonic-clock deadline. pending stays set from
// the moment a WM_TIMER is queued until note_removed sees it taken, so each timer has at most one
// WM_TIMER in the queue.
struct Timer {
    HWND hwnd = nullptr;
    UINT id = 0;
    UINT period = 0;
    int64_t due_ms = 0;
    bool pending = false;  // a WM_TIMER of this timer waits in the queue
};

// All state of the layer. windows owns every Window ever created. A destroyed one stays in the
// vector with alive false until reset_window_system, so a stale HWND still points at live memory
// and is_live can read its flag.
struct WindowSystem {
    std::vector<std::unique_ptr<Window>> windows;
    std::deque<MSG> queue;
    std::vector<Timer> timers;
    std::unique_ptr<Backend> backend;
    // Starts far in the past, so the first PeekMessage presents at once: now minus -1000000 is
    // always at least kPresentInterval.
    int64_t last_present_ms = -1000000;
    int64_t next_frame_ms = 0;  // when an animation's next frame may be shown
    std::string last_error;  // why the backend could not open the last window
    void (*peek_hook)() = nullptr;
    unsigned long foreign_owner = 0;  // see SetForeignOwnerHint
};

WindowSystem g_ws;

// Minimum gap in milliseconds between presents made while peeking, and the frame length used by
// WaitForNextFrame.
constexpr int64_t kPresentInterval = 10;

bool is_live(HWND hwnd) { return hwnd != nullptr && hwnd->alive; }

bool shown(HWND hwnd) { return IsWindowVisible(hwnd) != 0; }

Timer* find_timer(HWND hwnd, UINT id) {
    for (Timer& t : g_ws.timers) {
        if (t.hwnd == hwnd && t.id == id) return &t;
    }
    return nullptr;
}

// WM_NULL as msg matches every message of hwnd; with match_wp set only messages with that wParam
// go. DestroyWindow drops all of a window's messages this way, and KillTimer drops only its own
// timer's WM_TIMER.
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
    // The client area starts at (0,0) below the non-client strip: height 300 with nc_top 24 gives
    // bottom 276, and it is never negative.
    r.bottom = std::max(0, hwnd->height - hwnd->nc_top);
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

RECT intersect(const RECT& a, const RECT& b) {
    RECT r;
    r.left = std::max(a.left, b.left);
    r.top = std::max(a.top, b.top);
    // Disjoint inputs give an inverted rectangle, which empty() then reports as empty.
    r.right = std::min(a.right, b.right);
    r.bottom = std::min(a.bottom, b.bottom);
    return r;
}

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT offset(RECT r, int dx, int dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

// The child's rectangle in its parent's client coordinates.
RECT child_rect(HWND child) {
    return RECT{child->origin.x, child->origin.y, child->origin.x + child->width, child->origin.y + child->height};
}

// Marks a window and all its children: a window's painting may cover its
// whole client area, whatever part was asked for, so every child is painted
// again above it.
void invalidate_tree(HWND hwnd, const RECT& area, bool erase) {
    RECT r = intersect(area, client_rect_of(hwnd));
    if (empty(r)) return;
    // Repeated invalidations merge into one bounding box: (0,0,10,10) then (50,50,60,60) leave
    // (0,0,60,60) to paint.
    hwnd->invalid_rect = hwnd->invalid ? union_rect(hwnd->invalid_rect, r) : r;
    hwnd->invalid = true;
    if (erase) hwnd->erase_pending = true;
    for (HWND child : hwnd->children) {
        // Each live child is invalidated over its whole client area with erase, whatever part of
        // the parent was asked for.
        if (child->alive) invalidate_tree(child, client_rect_of(child), true);
    }
}

// A top-level window that was not placed goes to the middle of its owner,
// or of the screen.
void place_top_level(const WindowDesc& desc, WindowDesc* placed) {
    // Only a windowed top-level whose x and y are both 0 is centred. Example: a 400x300 window on
    // a 1920x1080 screen gets (760,390). A window larger than the area is pinned at 0 rather than
    // going negative.
    if (desc.mode != WindowMode::Windowed || desc.x != 0 || desc.y != 0) return;
    // Used when there is neither a live owner nor a backend to report the screen size.
    RECT around{0, 0, 800, 600};
    HWND owner = desc.owner ? window_top_level(desc.owner) : nullptr;
    if (is_live(owner)) {
        GetWindowRect(owner, &around);
    } else if (Backend* b = current_backend()) {
        b->screen_size(&around.right, &around.bottom);
    }
    placed->x = std::max(0, around.left + (rect_width(around) - desc.width) / 2);
    placed->y = std::max(0, around.top + (rect_height(around) - desc.height) / 2);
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
        // The next deadline counts from now, not from the missed one, so periods lost to a slow
        // handler are not made up.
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
    // Windows are scanned in creation order and the first shown one that needs painting wins. The
    // message is made up here, not queued, so it comes back on every peek until its flag is
    // cleared: paint_strip clears nc_invalid, DefWindowProc's erase clears erase_pending,
    // BeginPaint clears both.
    for (auto& w : g_ws.windows) {
        Window* win = w.get();
        if (!win->alive || !(win->invalid || win->nc_invalid)) continue;
        if (filter && filter != win) continue;
        if (!shown(win)) continue;
        out->hwnd = win;
        // The strip goes first, then the background, then the paint proper.
        out->message = win->nc_invalid ? static_cast<UINT>(WM_NCPAINT)
                       : win->erase_pending ? static_cast<UINT>(WM_ERASEBKGND) : static_cast<UINT>(WM_PAINT);
        out->wParam = 0;
        out->lParam = 0;
        out->time = GetTickCount();
        return true;
    }
    return false;
}

bool matches(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
    if (hwnd && m.hwnd != hwnd) return false;
    // A null hwnd matches any window. A 0..0 range means no filter; any other range is inclusive
    // at both ends.
    if (lo == 0 && hi == 0) return true;
    return m.message >= lo && m.message <= hi;
}

// Runs only for messages actually removed. A taken WM_TIMER clears its timer's pending flag so it
// can be queued again.
void note_removed(const MSG& m) {
    if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) window_note_key_taken(m);
    if (m.message == WM_TIMER) {
        if (Timer* t = find_timer(m.hwnd, static_cast<UINT>(m.wParam))) t->pending = false;
    }
}

void present_dirty_windows() {
    for (auto& w : g_ws.windows) {
        if (!w->alive || !w->dirty || !w->surface) continue;
        // dirty is cleared even when there is no backend to present to, and the present time is
        // stamped in every case.
        w->dirty = false;
        if (g_ws.backend && w->opened_by_backend) g_ws.backend->present(w.get(), *w->surface);
    }
    g_ws.last_present_ms = clock_monotonic_ms();
}

int64_t next_timer_due() {
    int64_t due = -1;
    for (const Timer& t : g_ws.timers) {
        // A pending timer cannot queue again until its message is taken, so it does not bound the
        // wait. The result is -1 when no timer can fire.
        if (t.pending) continue;
        if (due < 0 || t.due_ms < due) due = t.due_ms;
    }
    return due;
}

void paint_strip(HWND top) {
    // Cleared first, so a window with no handler, strip or surface still stops producing
    // WM_NCPAINT.
    top->nc_invalid = false;
    if (!top->nc || top->nc_top <= 0 || !top->surface) return;
    HDC dc = CreateSurfaceDC(top->surface.get());
    RECT strip{0, 0, top->width, top->nc_top};
    // The handler draws at the very top of the surface, clipped to the strip, and the window is
    // then marked for presenting.
    SelectClipRect(dc, &strip);
    top->nc->paint_strip(top, dc, strip);
    DeleteDC(dc);
    top->dirty = true;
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
        // The first live top-level window in creation order.
        if (w->alive && w->parent == nullptr) return w.get();
    }
    return nullptr;
}

void backend_window_resized(HWND hwnd, int width, int height) {
    // Zero or negative sizes and unchanged sizes are ignored. Otherwise the surface is rebuilt
    // blank, so the whole window must be painted again.
    if (!is_live(hwnd) || !hwnd->surface || width <= 0 || height <= 0) return;
    if (width == hwnd->width && height == hwnd->height) return;
    hwnd->width = width;
    hwnd->height = height;
    *hwnd->surface = Surface(width, height, 0);
    hwnd->damage.reset(width, height);
    RECT client = client_rect_of(hwnd);
    // WM_SIZE carries the client size, which excludes the strip.
    PostMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(hwnd, nullptr, 1);
    if (hwnd->nc_top > 0) hwnd->nc_invalid = true;
}

void backend_window_moved(HWND hwnd, int x, int y) {
    // Only a top-level records its screen position; a child's origin stays relative to its parent.
    if (!is_live(hwnd) || hwnd->parent) return;
    hwnd->origin.x = x;
    hwnd->origin.y = y;
}

void backend_window_closed(HWND hwnd) {
    if (!is_live(hwnd)) return;
    // Posted rather than sent, so the close is handled in queue order; DefWindowProc then destroys
    // the window.
    PostMessage(hwnd, WM_CLOSE, 0, 0);
}

// ---- layer-internal ---------------------------------------------------------

Surface* window_surface(HWND hwnd) { return is_live(hwnd) ? hwnd->surface.get() : nullptr; }

// Only windows with a surface, which are the top-level ones, keep damage.
SurfaceDamage* window_damage(HWND top) { return is_live(top) && top->surface ? &top->damage : nullptr; }

SurfaceDamage* surface_damage_of(const Surface* surface) {
    for (auto& w : g_ws.windows)
        if (w->alive && w->surface.get() == surface) return &w->damage;
    return nullptr;
}

bool backend_take_damage(HWND hwnd, std::vector<RECT>* rects) {
    // A dead or surfaceless window reports no rectangles and success.
    if (!is_live(hwnd) || !hwnd->surface) {
        rects->clear();
        return true;
    }
    return hwnd->damage.take(rects);
}
bool window_is_live(HWND hwnd) { return is_live(hwnd); }
RECT window_client_rect(HWND hwnd) { return is_live(hwnd) ? client_rect_of(hwnd) : RECT(); }

std::vector<HWND> window_all() {
    std::vector<HWND> all;
    for (auto& w : g_ws.windows)
        if (w->alive) all.push_back(w.get());
    return all;
}

POINT window_origin_in_surface(HWND hwnd) {
    POINT p;
    HWND w = hwnd;
    for (; w && w->parent; w = w->parent) {
        p.x += w->origin.x;
        p.y += w->origin.y;
    }
    // Sums the origins along the child chain but leaves out the top-level's own screen origin,
    // then adds the strip. Example: a child at (10,20) in a top-level with nc_top 24 draws at
    // (10,44).
    if (w) p.y += w->nc_top;
    return p;
}

RECT window_visible_client(HWND hwnd) {
    if (!is_live(hwnd)) return RECT();
    RECT visible = client_rect_of(hwnd);
    int dx = 0, dy = 0;  // from hwnd's client to the ancestor's
    for (HWND w = hwnd; w->parent; w = w->parent) {
        dx += w->origin.x;
        dy += w->origin.y;
        // Each ancestor's client rectangle is moved into hwnd's coordinates and clips the result.
        // Example: a child at x=90 of width 50 in a parent 100 wide keeps only left 0 to right 10.
        visible = intersect(visible, offset(client_rect_of(w->parent), -dx, -dy));
    }
    return visible;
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
    // A child needs a live parent. A null parent makes a top-level window.
    if (desc.parent && !is_live(desc.parent)) return nullptr;
    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    WindowDesc placed = desc;
    w->title = desc.title;
    w->proc = desc.proc;
    w->parent = desc.parent;
    w->mode = desc.parent ? WindowMode::Child : desc.mode;
    w->style = desc.style | (desc.parent ? static_cast<DWORD>(WS_CHILD) : 0u);
    w->id = desc.id;
    w->width = std::max(0, desc.width);
    w->height = std::max(0, desc.height);
    w->user_data = desc.user_data;
    if (desc.parent == nullptr) {
        // The owner is always stored as a top-level window, so the owned-window loop in
        // DestroyWindow compares against top-levels.
        w->owner = desc.owner ? window_top_level(desc.owner) : nullptr;
        placed.owner = w->owner;
        place_top_level(desc, &placed);
        w->origin.x = placed.x;
        w->origin.y = placed.y;
        if (g_ws.backend) {
            // Cleared before each attempt, so window_creation_error only reports this creation.
            // The backend may change width and height through the pointers.
            g_ws.last_error.clear();
            // On failure the unique_ptr frees the unregistered window.
            if (!g_ws.backend->open_window(w, placed, &w->width, &w->height, &g_ws.last_error)) return nullptr;
            w->opened_by_backend = true;
        }
        // Only top-level windows get a surface; children are drawn into their top-level's surface
        // at window_origin_in_surface.
        w->surface = std::make_unique<Surface>(w->width, w->height, 0);
        w->damage.reset(w->width, w->height);
    }
    if (desc.parent) {
        w->origin.x = desc.x;
        w->origin.y = desc.y;
    }
    // Registered before WM_CREATE, so the procedure can already use the handle, for example to
    // create children of it.
    g_ws.windows.push_back(std::move(owned));
    if (w->parent) w->parent->children.push_back(w);
    LRESULT r = w->proc ? w->proc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(desc.user_data)) : 0;
    // A return of -1 refuses the window: it is unlinked and its resources freed, but it stays in
    // windows as a dead entry.
    if (r == -1) {
        // A refused creation never ran, so it gets no WM_DESTROY.
        w->alive = false;
        if (w->parent) {
            auto& siblings = w->parent->children;
            siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
        }
        if (w->opened_by_backend && g_ws.backend) g_ws.backend->close_window(w);
        w->surface.reset();
        gdi_forget_window(w);
        return nullptr;
    }
    // The whole new window is invalidated with erase, so the next paint pass draws it.
    InvalidateRect(w, nullptr, 1);
    // Visible top-level windows that are not popups become active on creation.
    if (!w->parent && (w->style & WS_VISIBLE) && w->mode != WindowMode::Popup) SetActiveWindow(w);
    return w;
}

const std::string& window_creation_error() { return g_ws.last_error; }

BOOL DestroyWindow(HWND hwnd) {
    if (!is_live(hwnd)) return 0;
    // Owned windows go first, as they would with their owner's children.
    for (size_t i = 0; i < g_ws.windows.size(); ++i) {
        Window* owned = g_ws.windows[i].get();
        if (owned->alive && owned->owner == hwnd) DestroyWindow(owned);
    }
    // Read before the window dies, to know whether the parent must repaint where it was.
    const bool was_visible = shown(hwnd);
    window_forget_input(hwnd);
    if (!is_live(hwnd)) return 1;
    if (hwnd->proc) hwnd->proc(hwnd, WM_DESTROY, 0, 0);
    // A copy, because destroying each child erases it from this very list. The children are
    // destroyed after the parent's WM_DESTROY, so that handler still sees them alive.
    const std::vector<HWND> children = hwnd->children;
    for (HWND child : children) DestroyWindow(child);
    if (!is_live(hwnd)) return 1;  // its WM_DESTROY destroyed it already
    hwnd->alive = false;
    window_forget_input(hwnd);
    if (HWND parent = hwnd->parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
        if (was_visible && is_live(parent)) {
            RECT gone = child_rect(hwnd);
            // The area the child covered is given back to the parent to repaint.
            InvalidateRect(parent, &gone, 1);
        }
    }
    // Its timers and queued messages are removed, so nothing is delivered to the dead window
    // afterwards.
    g_ws.timers.erase(std::remove_if(g_ws.timers.begin(), g_ws.timers.end(),
                                     [&](const Timer& t) { return t.hwnd == hwnd; }),
                      g_ws.timers.end());
    drop_queued(hwnd, WM_NULL, 0, false);
    if (hwnd->opened_by_backend && g_ws.backend) g_ws.backend->close_window(hwnd);
    hwnd->opened_by_backend = false;
    hwnd->surface.reset();
    hwnd->extra.reset();  // a control's contents, a dialog's font
    gdi_forget_window(hwnd);
    menu_forget_window(hwnd);
    return 1;
}

BOOL SetWindowNonClientTop(HWND hwnd, int height, NonClientHandler* handler) {
    if (!is_live(hwnd) || hwnd->parent) return 0;
    // Without a handler there is no strip. The height is clamped to the window's own height.
    if (!handler) height = 0;
    height = std::clamp(height, 0, hwnd->height);
    hwnd->nc = height > 0 ? handler : nullptr;
    // An unchanged height only asks for the strip to be drawn again. A new height changes the
    // client size, so WM_SIZE and a full repaint follow.
    if (height == hwnd->nc_top) {
        hwnd->nc_invalid = height > 0;
        return 1;
    }
    hwnd->nc_top = height;
    hwnd->nc_invalid = height > 0;
    RECT client = client_rect_of(hwnd);
    PostMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(hwnd, nullptr, 1);
    return 1;
}

int GetWindowNonClientTop(HWND hwnd) { return is_live(hwnd) ? hwnd->nc_top : 0; }

// Scans the list instead of dereferencing, so a pointer that was never a window gives 0 instead of
// being read.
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
    (void)lp;
    switch (msg) {
    case WM_SETCURSOR:
        // A child without a shape of its own lets its parent decide.
        if (!is_live(hwnd)) return 0;
        // Returns 0 so the parent's handler can set the shape.
        if (!hwnd->cursor && hwnd->parent) return 0;
        SetCursor(hwnd->cursor ? hwnd->cursor : LoadCursor(IDC_ARROW));
        return 1;
    case WM_SETFONT:
        if (is_live(hwnd)) hwnd->font = reinterpret_cast<HFONT>(wp);
        // A nonzero lParam also asks for a redraw.
        if (lp) InvalidateRect(hwnd, nullptr, 1);
        return 0;
    case WM_GETFONT:
        return is_live(hwnd) ? reinterpret_cast<LRESULT>(hwnd->font) : 0;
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
        // Validates the window, so a procedure that does not paint is not sent the same WM_PAINT
        // again.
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
    // A null rect means the whole client area.
    RECT r = rect ? clamp_to_client(hwnd, *rect) : client_rect_of(hwnd);
    if (empty(r)) return 1;
    // What shows through is repainted from the parent up.
    if (hwnd->see_through && hwnd->parent) {
        RECT in_parent = offset(r, hwnd->origin.x, hwnd->origin.y);
        // The parent is invalidated in its own coordinates with erase forced, and its
        // invalidate_tree then marks this child again.
        return InvalidateRect(hwnd->parent, &in_parent, 1);
    }
    invalidate_tree(hwnd, r, erase != 0);
    return 1;
}

void RedrawNonClient(HWND hwnd) {
    HWND top = window_top_level(hwnd);
    if (is_live(top) && top->nc_top > 0) top->nc_invalid = true;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (!is_live(hwnd) || !ps) return nullptr;
    // rcPaint is empty when nothing was invalid. Clearing both flags here is what stops
    // make_paint_message producing this window's paint.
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
    // A null hwnd is allowed for messages not bound to a window, such as WM_QUIT; a dead window is
    // refused.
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

void SetForeignOwnerHint(unsigned long xid) { g_ws.foreign_owner = xid; }
unsigned long GetForeignOwnerHint() { return g_ws.foreign_owner; }

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
    // Backend events and the hook run first, so what they post can be returned by this very call.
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
    // First pass skips WM_TIMER, so a timer waiting in front of a posted message does not block
    // it.
    for (auto it = g_ws.queue.begin(); it != g_ws.queue.end(); ++it) {
        if (it->message != WM_TIMER && matches(*it, hwnd, filter_min, filter_max)) return take(it);
    }
    MSG paint;
    // The paint message never sits in the queue, so PM_REMOVE has no effect on it; it keeps coming
    // until the window is validated.
    if (make_paint_message(hwnd, &paint) && matches(paint, hwnd, filter_min, filter_max)) {
        if (msg) *msg = paint;
        return 1;
    }
    for (auto it = g_ws.queue.begin(); it != g_ws.queue.end(); ++it) {
        if (it->message == WM_TIMER && matches(*it, hwnd, filter_min, filter_max)) return take(it);
    }
    return 0;
}

void WaitForNextFrame() {
    // With no backend or a virtual clock, frames are not paced.
    if (!g_ws.backend || clock_is_virtual()) return;
    const size_t waiting = g_ws.queue.size();
    const int64_t due = g_ws.next_frame_ms;
    while (clock_monotonic_ms() < due) {
        poll_backend();
        if (g_ws.peek_hook) g_ws.peek_hook();
        // A newly posted message ends the wait early.
        if (g_ws.queue.size() > waiting) break;
        g_ws.backend->wait(due);
    }
    // The interval counts from the frame's start: a slow present (a large
    // screen drawn in software) eats into it instead of adding to it.
    g_ws.next_frame_ms = clock_monotonic_ms() + kPresentInterval;
    present_dirty_windows();
}

BOOL GetMessageUntil(MSG* msg, int64_t deadline_ms) {
    for (;;) {
        // Returns 1 with a message, 0 on WM_QUIT, and -1 when the deadline has passed or, without
        // a backend, nothing can ever arrive. A negative deadline means none.
        if (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
            if (clock_monotonic_ms() - g_ws.last_present_ms >= kPresentInterval) present_dirty_windows();
            return msg->message == WM_QUIT ? 0 : 1;
        }
        present_dirty_windows();
        int64_t due = next_timer_due();
        // The wait ends at the earlier of the next timer and the deadline.
        if (deadline_ms >= 0 && (due < 0 || deadline_ms < due)) due = deadline_ms;
        if (deadline_ms >= 0 && clock_monotonic_ms() >= deadline_ms) return -1;
        if (!g_ws.backend) {
            // No backend: time only moves when someone moves it.
            if (due < 0) return -1;
            int64_t now = clock_monotonic_ms();
            // A virtual clock jumps straight to the next due time, so timers fire without real
            // waiting.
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
    // The filters are ignored. A -1 from GetMessageUntil also counts as 0 here, ending the
    // caller's loop.
    return r == 1 ? 1 : 0;
}

void PumpWaitingMessages() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // WM_QUIT is put back and the loop stops, leaving it for the main loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        DispatchMessage(&m);
    }
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !is_live(msg->hwnd)) return 0;
    if (msg->message == WM_NCPAINT) {
        // The strip is painted by the layer itself; no window procedure sees WM_NCPAINT.
        paint_strip(msg->hwnd);
        return 0;
    }
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && window_pretranslate(*msg)) return 0;
    if (window_before_dispatch(*msg)) return 0;
    // Checked again because the pretranslate and pre-dispatch hooks may have destroyed the window.
    if (!is_live(msg->hwnd)) return 0;
    return CallWindowProc(msg->hwnd->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

int RunMessageLoop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    // After WM_QUIT this is the exit code given to PostQuitMessage.
    return static_cast<int>(msg.wParam);
}

// ---- timers ------------------------------------------------------------------

UINT SetTimer(HWND hwnd, UINT id, UINT period_ms) {
    // Id 0 is refused and a zero period becomes 1 ms. Setting an existing id restarts its period
    // from now and keeps its pending flag.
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

// Works on dead windows too. A WM_TIMER of this id already queued is dropped, so none arrives
// after the kill.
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
    // Frees every Window without sending WM_DESTROY, before the backend goes away.
    g_ws.windows.clear();
    g_ws.backend.reset();
    g_ws.last_present_ms = -1000000;
    g_ws.next_frame_ms = 0;
    g_ws.peek_hook = nullptr;
    g_ws.foreign_owner = 0;
    window_forget_cursors();
}
