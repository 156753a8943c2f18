// The state of a window: style, text, enabled and visible, place and size,
// and the relations between windows.
#include "platform/backend.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cstring>

namespace {

// The window's rectangle in its parent's client coordinates, with right and bottom exclusive: a
// child at origin (10,20) sized 30x40 gives {10,20,40,60}.
RECT rect_in_parent(HWND hwnd) {
    return RECT{hwnd->origin.x, hwnd->origin.y, hwnd->origin.x + hwnd->width, hwnd->origin.y + hwnd->height};
}

// Repaints what the window covered in its parent (a child that moved, was
// hidden or shown).
void invalidate_place(HWND hwnd) {
    // A top-level window has no parent client area to repaint, so nothing happens for it.
    if (!hwnd->parent) return;
    RECT r = rect_in_parent(hwnd);
    InvalidateRect(hwnd->parent, &r, 1);
}

// Half-open test matching rect_in_parent: a point on the right or bottom edge lies outside.
bool contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

DWORD GetWindowStyle(HWND hwnd) { return window_is_live(hwnd) ? hwnd->style : 0; }

// Only the bits in mask change: old 1010b, style 0101b, mask 0011b gives 1001b. The old style
// comes back, or 0 for a dead window, which cannot be told apart from an all-clear style. The
// whole window is erased and repainted.
DWORD SetWindowStyle(HWND hwnd, DWORD style, DWORD mask) {
    if (!window_is_live(hwnd)) return 0;
    DWORD old = hwnd->style;
    hwnd->style = (old & ~mask) | (style & mask);
    InvalidateRect(hwnd, nullptr, 1);
    return old;
}

UINT GetDlgCtrlID(HWND hwnd) { return window_is_live(hwnd) ? hwnd->id : 0; }
HWND GetWindowOwner(HWND hwnd) { return window_is_live(hwnd) ? hwnd->owner : nullptr; }

// Follows parents only, not owners, and starts at hwnd's parent, so a window is never its own
// child.
BOOL IsChild(HWND parent, HWND hwnd) {
    if (!window_is_live(parent) || !window_is_live(hwnd)) return 0;
    for (HWND w = hwnd->parent; w; w = w->parent)
        if (w == parent) return 1;
    return 0;
}

// ---- text --------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char* text) {
    if (!window_is_live(hwnd)) return 0;
    // A null text is stored as empty. WM_SETTEXT goes out after the store, pointing into the
    // stored title, so handlers see the new text.
    hwnd->title = text ? text : "";
    if (!hwnd->parent && hwnd->opened_by_backend && current_backend()) current_backend()->set_title(hwnd, hwnd->title);
    SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(hwnd->title.c_str()));
    return 1;
}

std::string GetWindowText(HWND hwnd) { return window_is_live(hwnd) ? hwnd->title : std::string(); }

// At most size-1 bytes are copied and the buffer is always terminated: a title "Hello" with size 4
// gives "Hel" and returns 3. The buffer is emptied even for a dead window.
int GetWindowText(HWND hwnd, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = '\0';
    if (!window_is_live(hwnd)) return 0;
    const int n = std::min<int>(static_cast<int>(hwnd->title.size()), size - 1);
    std::memcpy(buffer, hwnd->title.data(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n;
}

int GetWindowTextLength(HWND hwnd) { return window_is_live(hwnd) ? static_cast<int>(hwnd->title.size()) : 0; }

// ---- enabled and visible -----------------------------------------------------

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    if (!window_is_live(hwnd)) return 0;
    // The result is whether the window was disabled before the call.
    const BOOL was_disabled = (hwnd->style & WS_DISABLED) ? 1 : 0;
    // No change means no message and no repaint: enabling an enabled window compares 0 with 0 and
    // returns 0.
    if (was_disabled == !enable) return was_disabled;
    if (enable)
        hwnd->style &= ~WS_DISABLED;
    else
        hwnd->style |= WS_DISABLED;
    // Disabling lets go of focus, capture and hover but keeps activation.
    if (!enable) window_forget_input(hwnd, true);
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    InvalidateRect(hwnd, nullptr, 1);
    return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) { return window_is_live(hwnd) && !(hwnd->style & WS_DISABLED) ? 1 : 0; }

BOOL ShowWindow(HWND hwnd, int cmd) {
    if (!window_is_live(hwnd)) return 0;
    const bool was = (hwnd->style & WS_VISIBLE) != 0;
    // Every command other than SW_HIDE shows the window.
    const bool show = cmd != SW_HIDE;
    if (was == show) return was ? 1 : 0;
    if (show)
        hwnd->style |= WS_VISIBLE;
    else
        hwnd->style &= ~WS_VISIBLE;
    // Hiding also gives up activation, unlike disabling.
    if (!show) window_forget_input(hwnd);
    SendMessage(hwnd, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!hwnd->parent) {
        if (hwnd->opened_by_backend && current_backend()) current_backend()->show_window(hwnd, show);
        // Only top-level windows are activated here, and not for SW_SHOWNA or popups.
        if (show && cmd != SW_SHOWNA && hwnd->mode != WindowMode::Popup) SetActiveWindow(hwnd);
    }
    if (show) InvalidateRect(hwnd, nullptr, 1);
    // Both showing and hiding repaint the window's place in its parent, so a hidden child's area
    // is redrawn.
    invalidate_place(hwnd);
    return was ? 1 : 0;
}

BOOL IsWindowVisible(HWND hwnd) {
    if (!window_is_live(hwnd)) return 0;
    // Visible only when the window and every ancestor carry WS_VISIBLE; being covered by other
    // windows is not considered.
    for (HWND w = hwnd; w; w = w->parent)
        if (!(w->style & WS_VISIBLE)) return 0;
    return 1;
}

// ---- place and size ----------------------------------------------------------

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    (void)repaint;
    // repaint is ignored; SetWindowPos always invalidates.
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowPos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags) {
    (void)insert_after;
    if (!window_is_live(hwnd)) return 0;
    // Hiding comes first, while the window is still at its old place.
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    const bool move = !(flags & SWP_NOMOVE);
    const bool size = !(flags & SWP_NOSIZE);
    if (move || size) {
        // The old place is invalidated before origin and size change, and the new place again
        // after, so both areas are redrawn.
        invalidate_place(hwnd);
        if (move) {
            hwnd->origin.x = x;
            hwnd->origin.y = y;
        }
        if (size) {
            // Negative sizes are clamped to 0.
            hwnd->width = std::max(0, cx);
            hwnd->height = std::max(0, cy);
        }
        if (!hwnd->parent) {
            if (size && hwnd->surface) {
                *hwnd->surface = Surface(hwnd->width, hwnd->height, 0);
                hwnd->damage.reset(hwnd->width, hwnd->height);
            }
            if (hwnd->opened_by_backend && current_backend())
                current_backend()->move_window(hwnd, hwnd->origin.x, hwnd->origin.y, hwnd->width, hwnd->height);
            if (hwnd->nc_top > 0) RedrawNonClient(hwnd);
        }
        if (move) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(hwnd->origin.x, hwnd->origin.y));
        if (size) {
            RECT client = window_client_rect(hwnd);
            // WM_SIZE carries the client rectangle's right and bottom, not the window's width and
            // height.
            SendMessage(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
        }
        InvalidateRect(hwnd, nullptr, 1);
        invalidate_place(hwnd);
    }
    // Z-order is only honoured as a raise, and only for top-level windows the backend opened;
    // insert_after plays no part.
    if (!(flags & SWP_NOZORDER) && !hwnd->parent && current_backend() && hwnd->opened_by_backend)
        current_backend()->raise_window(hwnd);
    // SWP_NOACTIVATE maps to SW_SHOWNA, so the window shows without activation.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    return 1;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    if (!window_is_live(hwnd) || !rect) return 0;
    // A top-level window's origin already is on the screen.
    if (!hwnd->parent) {
        *rect = RECT{hwnd->origin.x, hwnd->origin.y, hwnd->origin.x + hwnd->width, hwnd->origin.y + hwnd->height};
        return 1;
    }
    POINT p;
    ClientToScreen(hwnd, &p);
    *rect = RECT{p.x, p.y, p.x + hwnd->width, p.y + hwnd->height};
    return 1;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    if (!window_is_live(hwnd) || !point) return 0;
    // Client offset within the top-level surface plus that surface's screen origin: offset (10,30)
    // and top-level at (100,200) map client (5,5) to (115,235).
    const POINT in_surface = window_origin_in_surface(hwnd);
    const HWND top = window_top_level(hwnd);
    point->x += in_surface.x + top->origin.x;
    point->y += in_surface.y + top->origin.y;
    return 1;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    if (!window_is_live(hwnd) || !point) return 0;
    POINT origin;
    ClientToScreen(hwnd, &origin);
    // Subtracts what ClientToScreen adds for this window.
    point->x -= origin.x;
    point->y -= origin.y;
    return 1;
}

void MapWindowPoints(HWND from, HWND to, POINT* points, int count) {
    for (int i = 0; i < count; ++i) {
        // A null from means the points are screen coordinates; a null to leaves them as screen
        // coordinates.
        if (from) ClientToScreen(from, &points[i]);
        if (to) ScreenToClient(to, &points[i]);
    }
}

HWND GetWindow(HWND hwnd, UINT relation) {
    if (!window_is_live(hwnd)) return nullptr;
    if (relation == GW_OWNER) return hwnd->owner;
    // Siblings follow the parent's creation order; GW_CHILD gives the first created child.
    if (relation == GW_CHILD) return hwnd->children.empty() ? nullptr : hwnd->children.front();
    // Top-level windows have no siblings here, and relations other than those handled give
    // nullptr.
    if (!hwnd->parent) return nullptr;
    const auto& siblings = hwnd->parent->children;
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    if (it == siblings.end()) return nullptr;
    switch (relation) {
    case GW_HWNDNEXT: return it + 1 == siblings.end() ? nullptr : *(it + 1);
    case GW_HWNDPREV: return it == siblings.begin() ? nullptr : *(it - 1);
    case GW_HWNDLAST: return siblings.back();
    default: return nullptr;
    }
}

HWND ChildWindowFromPoint(HWND hwnd, POINT point) {
    // point is in hwnd's client coordinates. The result is the deepest visible, mouse-taking child
    // under it, hwnd itself when none is, or nullptr when the point lies outside.
    if (!window_is_live(hwnd) || !contains(window_client_rect(hwnd), point)) return nullptr;
    // The last one drawn lies on top.
    for (auto it = hwnd->children.rbegin(); it != hwnd->children.rend(); ++it) {
        HWND child = *it;
        if (!child->alive || !(child->style & WS_VISIBLE) || child->mouse_transparent) continue;
        if (!contains(rect_in_parent(child), point)) continue;
        POINT inner{point.x - child->origin.x, point.y - child->origin.y};
        // The point is shifted into the child's coordinates by its origin before searching deeper.
        HWND deeper = ChildWindowFromPoint(child, inner);
        return deeper ? deeper : child;
    }
    return hwnd;
}
