// Input: the keyboard focus, the active window, the mouse capture and hover,
// and the routing of the backend's input to the window it is meant for.
#include "platform/backend.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <array>

// The id handed to the backend's set_cursor. LoadCursor returns pointers into g_cursors, so each
// shape has one shared handle and SetCursor can compare cursors by pointer.
struct Cursor {
    int which = IDC_ARROW;
};

namespace {

// All input state lives in this one global. Its handles may outlive their windows, so readers
// check them with live() before use.
struct InputState {
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND hover = nullptr;        // the client window under the pointer
    HWND strip_hover = nullptr;  // the top-level window whose strip is under the pointer
    // Updated only when a message is taken from the queue (window_note_key_taken), or when a key
    // is swallowed for a disabled window. GetKeyState therefore follows the messages handled so
    // far, not keys still waiting in the queue.
    std::array<bool, 256> keys{};          // as the messages taken so far say (GetKeyState)
    // Updated as keys are routed in from the backend. system_key_variant and the Alt+char check
    // read this array, because the queue may not yet have delivered the matching key-down.
    std::array<bool, 256> keys_arrived{};  // as the input that arrived says
    KeyFilter filter = nullptr;
    void* filter_context = nullptr;
    HCURSOR cursor = nullptr;
    std::string clipboard;  // when there is no backend
};

InputState g_input;
Cursor g_cursors[] = {{IDC_ARROW}, {IDC_WAIT}, {IDC_HAND}, {IDC_IBEAM}};

bool live(HWND hwnd) { return window_is_live(hwnd); }

// hwnd is w or lies under it.
bool within(HWND hwnd, HWND w) { return hwnd && (hwnd == w || IsChild(w, hwnd)); }

bool is_keyboard(UINT msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }
// WM_MOUSELEAVE counts as mouse input so that a leave from the backend reaches route_mouse, which
// clears the hover.
bool is_mouse(UINT msg) { return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || msg == WM_MOUSELEAVE; }
// Double-clicks count as presses, so they also activate windows and wake a modal window.
bool is_button_down(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
           msg == WM_RBUTTONDBLCLK;
}

// Out-of-range codes, negative or 256 and above, read as up.
bool key_down(int vk) { return vk >= 0 && vk < 256 && g_input.keys[static_cast<size_t>(vk)]; }
bool key_arrived_down(int vk) { return vk >= 0 && vk < 256 && g_input.keys_arrived[static_cast<size_t>(vk)]; }

// Codes of 256 and above are ignored. WM_CHAR leaves the state unchanged.
void note_key(std::array<bool, 256>* keys, UINT msg, WPARAM vk) {
    if (vk >= 256) return;
    if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) (*keys)[vk] = true;
    if (msg == WM_KEYUP || msg == WM_SYSKEYUP) (*keys)[vk] = false;
}

// The window a disabled owner hands the user to: its enabled, visible
// owned window (a modal dialog), searched down the chain.
HWND enabled_owned_window(HWND owner) {
    // Searches depth first along the owner chain. For example, a main window owns a disabled
    // dialog A, which owns an enabled dialog B: A is skipped and B is returned. Children and
    // popups are never candidates.
    for (HWND w : window_all()) {
        if (w->parent || w->owner != owner || !IsWindowVisible(w) || w->mode == WindowMode::Popup) continue;
        if (IsWindowEnabled(w)) return w;
        if (HWND deeper = enabled_owned_window(w)) return deeper;
    }
    return nullptr;
}

// Another top-level window to activate when the active one goes.
HWND successor_of(HWND gone) {
    // The owner wins if it can take the activation. Otherwise the last visible, enabled top-level
    // window in window_all order is chosen, or nullptr.
    HWND owner = gone->owner;
    if (live(owner) && IsWindowVisible(owner) && IsWindowEnabled(owner)) return owner;
    HWND last = nullptr;
    for (HWND w : window_all()) {
        if (w == gone || w->parent || w->mode == WindowMode::Popup) continue;
        if (IsWindowVisible(w) && IsWindowEnabled(w)) last = w;
    }
    return last;
}

void post_leave(HWND hwnd) {
    if (live(hwnd)) PostMessage(hwnd, WM_MOUSELEAVE, 0, 0);
}

void post_strip_mouse(HWND top, UINT msg, WPARAM wp, int x, int y) {
    // The message goes in the low word and the high word of wp in the high word.
    // window_before_dispatch unpacks both, so wp arrives with only its high word set.
    PostMessage(top, WM_LAYER_NCMOUSE, (msg & 0xFFFFu) | (static_cast<WPARAM>(HIWORD(wp)) << 16), MAKELPARAM(x, y));
}

// A strip leave goes through WM_LAYER_NCMOUSE to the strip handler, and a client leave goes as
// WM_MOUSELEAVE. Pass (nullptr, top) while the pointer is over top's strip.
void set_hover(HWND hwnd, HWND strip_top) {
    if (g_input.strip_hover && g_input.strip_hover != strip_top && live(g_input.strip_hover))
        post_strip_mouse(g_input.strip_hover, WM_MOUSELEAVE, 0, 0, 0);
    g_input.strip_hover = strip_top;
    if (g_input.hover != hwnd) post_leave(g_input.hover);
    g_input.hover = hwnd;
}

UINT system_key_variant(UINT msg, UINT vk) {
    // Ctrl+Alt is left as typing. Example: Alt held with 'F' gives WM_SYSKEYDOWN, while
    // Ctrl+Alt+'E' stays WM_KEYDOWN. Alt itself and F10 always become system keys.
    const bool alt = key_arrived_down(VK_MENU) && !key_arrived_down(VK_CONTROL);
    if (!alt && vk != VK_MENU && vk != VK_F10) return msg;
    if (msg == WM_KEYDOWN) return WM_SYSKEYDOWN;
    if (msg == WM_KEYUP) return WM_SYSKEYUP;
    return msg;
}

void route_keyboard(HWND top, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_KEYDOWN || msg == WM_KEYUP) {
        // The conversion comes first so that note_key records the system variant. note_key treats
        // both variants alike.
        msg = system_key_variant(msg, static_cast<UINT>(wp));
        note_key(&g_input.keys_arrived, msg, wp);
    }
    // Alt with a letter is a command (a mnemonic, a menu), not typing.
    if (msg == WM_CHAR && key_arrived_down(VK_MENU) && !key_arrived_down(VK_CONTROL)) return;
    if (!IsWindowEnabled(top)) {
        // A modal window is up: the key goes nowhere, but it is up or down.
        note_key(&g_input.keys, msg, wp);
        return;
    }
    // Falls back to top when the focus lies in another top-level window or there is none.
    HWND target = within(g_input.focus, top) ? g_input.focus : top;
    PostMessage(target, msg, wp, lp);
}

void route_mouse(HWND top, UINT msg, WPARAM wp, LPARAM lp) {
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    if (msg == WM_MOUSELEAVE) return set_hover(nullptr, nullptr);
    // Under capture, p is in surface coordinates, strip included. Adding top->origin gives screen
    // coordinates, which are then mapped into the capturing window's client area.
    if (live(g_input.capture)) {
        // The hover still follows the pointer, so a held button looks hot
        // only while the pointer is over it.
        if (p.y >= top->nc_top && IsWindowEnabled(top)) {
            HWND under = ChildWindowFromPoint(top, POINT{p.x, p.y - top->nc_top});
            set_hover(under ? under : top, nullptr);
        }
        POINT screen{p.x + top->origin.x, p.y + top->origin.y};
        ScreenToClient(g_input.capture, &screen);
        PostMessage(g_input.capture, msg, wp, MAKELPARAM(screen.x, screen.y));
        return;
    }
    if (!IsWindowEnabled(top)) {
        // A click on a window blocked by a modal one brings the modal window forward through
        // WM_LAYER_ACTIVATE. All other mouse input is dropped.
        if (is_button_down(msg)) {
            if (HWND modal = enabled_owned_window(top)) PostMessage(modal, WM_LAYER_ACTIVATE, 0, 0);
        }
        return;
    }
    if (p.y < top->nc_top) {
        set_hover(nullptr, top);
        post_strip_mouse(top, msg, wp, p.x, p.y);
        return;
    }
    POINT client{p.x, p.y - top->nc_top};
    HWND target = ChildWindowFromPoint(top, client);
    if (!target) target = top;
    while (target->parent && !IsWindowEnabled(target)) target = target->parent;
    set_hover(target, nullptr);
    // Converts from surface coordinates to the target's client coordinates.
    const POINT origin = window_origin_in_surface(target);
    PostMessage(target, msg, wp, MAKELPARAM(p.x - origin.x, p.y - origin.y));
}

// The window (or the nearest one above it) that says which cursor shows.
void update_cursor(HWND target, UINT msg) {
    // WM_SETCURSOR carries the hovered window in wParam and the mouse message in lParam. The first
    // window up the parent chain that returns nonzero stops the search.
    for (HWND w = target; w; w = w->parent)
        if (SendMessage(w, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), msg)) return;
}

// Makes top the active window: the old one hears it lost the activation,
// top is raised and hears it gained it.
void switch_active(HWND top) {
    HWND old = GetActiveWindow();
    // The new active window is stored before any message is sent, so the handlers of WM_ACTIVATE
    // already see it from GetActiveWindow. The old window is told even when top is no longer live.
    g_input.active = top;
    if (old) SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    if (!live(top)) return;
    if (top->opened_by_backend && current_backend()) current_backend()->raise_window(top);
    SendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

}  // namespace

// ---- from the backend ------------------------------------------------------

void backend_input(HWND top, UINT msg, WPARAM wp, LPARAM lp) { window_route_input(top, msg, wp, lp); }

void window_route_input(HWND top, UINT msg, WPARAM wp, LPARAM lp) {
    // Input may name any window in a tree; it is routed relative to that window's top-level
    // window. Any message that is neither keyboard nor mouse is posted to the top-level window.
    top = window_top_level(top);
    if (!live(top)) return;
    if (is_keyboard(msg))
        route_keyboard(top, msg, wp, lp);
    else if (is_mouse(msg))
        route_mouse(top, msg, wp, lp);
    else
        PostMessage(top, msg, wp, lp);
}

void backend_window_focused(HWND hwnd, bool focused) {
    // Activation is posted rather than done here, so it takes its turn among the queued messages.
    if (focused && live(hwnd)) PostMessage(hwnd, WM_LAYER_ACTIVATE, 0, 0);
    // Keys released in another program (Alt+Tab) were never seen going up.
    if (!focused) {
        // Both arrays are cleared, so that a stale Alt does not turn later keys into system keys.
        g_input.keys.fill(false);
        g_input.keys_arrived.fill(false);
    }
}

// Returns true when the layer consumed the message and the window procedure must not see it.
bool window_before_dispatch(const MSG& msg) {
    HWND hwnd = msg.hwnd;
    switch (msg.message) {
    case WM_LAYER_NCMOUSE: {
        if (hwnd->nc)
            hwnd->nc->strip_mouse(hwnd, LOWORD(msg.wParam), static_cast<WPARAM>(HIWORD(msg.wParam)) << 16,
                                  GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        return true;
    }
    case WM_LAYER_ACTIVATE: {
        // A window blocked by a modal one passes the activation on to that modal window.
        HWND target = IsWindowEnabled(hwnd) ? hwnd : enabled_owned_window(hwnd);
        if (target) {
            SetActiveWindow(target);
            BringWindowToTop(target);
        }
        return true;
    }
    // The cursor is updated first, then the move is still dispatched.
    case WM_MOUSEMOVE: update_cursor(hwnd, msg.message); return false;
    default: break;
    }
    if (is_button_down(msg.message)) {
        HWND top = window_top_level(hwnd);
        // A press activates the window it falls in. Popups are never activated this way.
        if (top->mode != WindowMode::Popup && top != g_input.active && IsWindowEnabled(top)) SetActiveWindow(top);
    }
    return false;
}

bool window_pretranslate(const MSG& msg) {
    HWND top = window_top_level(msg.hwnd);
    // The strip handler of the top-level window sees the key first. The process-wide filter sees
    // it only when the handler did not consume it.
    if (live(top) && top->nc && top->nc->pretranslate_key(top, msg)) return true;
    return g_input.filter && g_input.filter(msg, g_input.filter_context);
}

void set_key_filter(KeyFilter filter, void* context) {
    g_input.filter = filter;
    g_input.filter_context = context;
}

// ---- focus and activation ---------------------------------------------------

HWND GetFocus() { return live(g_input.focus) ? g_input.focus : nullptr; }
HWND GetActiveWindow() { return live(g_input.active) ? g_input.active : nullptr; }

HWND SetFocus(HWND hwnd) {
    HWND old = GetFocus();
    // Clearing the focus sends WM_KILLFOCUS with a null wParam, since there is no new focus.
    if (!hwnd) {
        g_input.focus = nullptr;
        if (old) SendMessage(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    // A refused window yields nullptr, not the old focus, and the focus stays where it was.
    if (!live(hwnd) || !IsWindowEnabled(hwnd)) return nullptr;
    HWND top = window_top_level(hwnd);
    if (!IsWindowEnabled(top)) return nullptr;
    // Recorded even when hwnd already has the focus, so SetActiveWindow restores this window
    // later.
    top->last_focus = hwnd;
    if (hwnd == old) return old;
    if (top != g_input.active && top->mode != WindowMode::Popup) {
        // Only the activation: SetActiveWindow would also hand the focus
        // to the window's last focus.
        switch_active(top);
        // WM_ACTIVATE handlers may have moved the focus, so the old focus is read again.
        old = GetFocus();
        if (old == hwnd) return old;
    }
    if (!live(hwnd)) return nullptr;
    g_input.focus = hwnd;
    if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere. WM_SETFOCUS is sent only if
    // hwnd still holds it.
    if (g_input.focus == hwnd && live(hwnd)) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND old = GetActiveWindow();
    HWND top = window_top_level(hwnd);
    if (!live(top) || top->mode == WindowMode::Popup) return old;
    if (top != old) switch_active(top);
    // The focus is restored only when it is not already inside top. A stale, disabled or hidden
    // last focus falls back to top itself.
    if (live(top) && g_input.active == top && !within(GetFocus(), top)) {
        HWND restore = top->last_focus;
        if (!live(restore) || !within(restore, top) || !IsWindowEnabled(restore) || !IsWindowVisible(restore))
            restore = top;
        SetFocus(restore);
    }
    return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!live(hwnd)) return 0;
    SetActiveWindow(hwnd);
    // The result is BringWindowToTop's, which is 1 for any live window.
    return BringWindowToTop(hwnd);
}

BOOL BringWindowToTop(HWND hwnd) {
    HWND top = window_top_level(hwnd);
    if (!live(top)) return 0;
    // Only windows the backend opened are raised. Without a backend the call still returns 1.
    if (top->opened_by_backend && current_backend()) current_backend()->raise_window(top);
    return 1;
}

// Clears every reference the input state holds to hwnd or anything under it. Focus moves to hwnd's
// top-level window when hwnd is a control inside an enabled one; otherwise the focus is cleared.
void window_forget_input(HWND hwnd, bool keep_active) {
    HWND focus = GetFocus();
    if (within(focus, hwnd)) {
        HWND top = window_top_level(hwnd);
        // A control that goes leaves the focus with its top-level window.
        HWND next = (top != hwnd && live(top) && IsWindowEnabled(top)) ? top : nullptr;
        if (next)
            SetFocus(next);
        else
            SetFocus(nullptr);
    }
    if (within(g_input.capture, hwnd)) {
        HWND old = g_input.capture;
        g_input.capture = nullptr;
        if (current_backend()) current_backend()->set_capture(false);
        // The capture window hears of the loss with lParam 0, meaning no window takes it.
        SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    if (within(g_input.hover, hwnd)) g_input.hover = nullptr;
    if (g_input.strip_hover == hwnd) g_input.strip_hover = nullptr;
    if (!keep_active && g_input.active == hwnd) {
        // The active window is cleared before choosing a successor, so switch_active sends no
        // WA_INACTIVE to the window that is going.
        g_input.active = nullptr;
        if (HWND next = successor_of(hwnd)) SetActiveWindow(next);
    }
}

// ---- capture and hover ----------------------------------------------------------

HWND SetCapture(HWND hwnd) {
    HWND old = GetCapture();
    if (!live(hwnd)) return old;
    g_input.capture = hwnd;
    // The backend is told only when a capture starts, not when one window takes the capture from
    // another.
    if (!old && current_backend()) current_backend()->set_capture(true);
    // The replaced window receives WM_CAPTURECHANGED with the new capturing window in lParam.
    if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture() {
    HWND old = GetCapture();
    g_input.capture = nullptr;
    if (old && current_backend()) current_backend()->set_capture(false);
    if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    // Returns 1 even when nothing had the capture.
    return 1;
}

HWND GetCapture() { return live(g_input.capture) ? g_input.capture : nullptr; }
HWND GetHoverWindow() { return live(g_input.hover) ? g_input.hover : nullptr; }

void window_note_key_taken(const MSG& msg) { note_key(&g_input.keys, msg.message, msg.wParam); }

// Only the high bit is ever set (0x8000). No toggle state is kept.
int16_t GetKeyState(int vk) { return key_down(vk) ? static_cast<int16_t>(0x8000) : 0; }

// ---- cursors and icons --------------------------------------------------------

HCURSOR LoadCursor(int which) {
    // An unknown id yields nullptr.
    for (Cursor& c : g_cursors)
        if (c.which == which) return &c;
    return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
    HCURSOR old = g_input.cursor;
    // Setting the same shape again makes no backend call. nullptr reaches the backend as 0.
    if (cursor == old) return old;
    g_input.cursor = cursor;
    if (current_backend()) current_backend()->set_cursor(cursor ? cursor->which : 0);
    return old;
}

HCURSOR GetCursor() { return g_input.cursor; }

void SetWindowCursor(HWND hwnd, HCURSOR cursor) {
    if (live(hwnd)) hwnd->cursor = cursor;
}

void SetWindowIcons(HWND hwnd, HBITMAP normal, HBITMAP alternate) {
    // Icons belong to the top-level window. Setting them clears the attention look, and only the
    // normal icon is shown.
    HWND top = window_top_level(hwnd);
    if (!live(top)) return;
    top->icon = normal;
    top->icon_alternate = alternate;
    top->flashed = false;
    if (top->opened_by_backend && current_backend()) current_backend()->set_icon(top, GetBitmapSurface(normal));
}

BOOL FlashWindow(HWND hwnd, BOOL invert) {
    HWND top = window_top_level(hwnd);
    if (!live(top)) return 0;
    const BOOL was = top->flashed ? 1 : 0;
    // Example: unflashed, then TRUE gives flashed (the alternate icon, or the normal one when
    // there is no alternate). TRUE again gives unflashed and the normal icon. FALSE always gives
    // unflashed. The result is the state before the call.
    top->flashed = invert ? !top->flashed : false;
    HBITMAP shown = top->flashed && top->icon_alternate ? top->icon_alternate : top->icon;
    if (top->opened_by_backend && current_backend()) {
        if (shown) current_backend()->set_icon(top, GetBitmapSurface(shown));
        current_backend()->request_attention(top, invert != 0);
    }
    return was;
}

BOOL IsWindowFlashed(HWND hwnd) {
    HWND top = window_top_level(hwnd);
    return live(top) && top->flashed ? 1 : 0;
}

void SetClipboardText(const std::string& text) {
    // Without a backend the text stays in-process, so GetClipboardText still returns it.
    if (current_backend())
        current_backend()->set_clipboard(text);
    else
        g_input.clipboard = text;
}

std::string GetClipboardText() { return current_backend() ? current_backend()->clipboard() : g_input.clipboard; }

// Resets the whole InputState, not only the cursor: focus, activation, capture, hover, keys,
// filter and the fallback clipboard.
void window_forget_cursors() { g_input = InputState(); }
