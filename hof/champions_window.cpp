/*
 * Runs the champions window: the monthly winners, drawn into an off-screen bitmap and copied below
 * the heading, over a fireworks effect driven by three timers. The explosion timer animates the
 * stars, and the launch timer adds bursts and re-arms itself with a random delay of 200 to 399 ms.
 * The scroll timer moves the list while a scroll button is held. The stars draw by XOR on the DC
 * the window keeps, so repaints clear them and restart the effect, and holding a scroll button
 * stops the effect until it is released. All state lives in the ChampionsWindow given at creation,
 * kept as the window's user data.
 */
#include "hof/champions_window.h"

#include "effects/explosions.h"
#include "hof/art.h"
#include "platform/controls.h"
#include "platform/random.h"

namespace {

constexpr int kListTop = 50;
constexpr int kLineHeight = 30;
constexpr COLORREF kDateColour = RGB(255, 255, 255);
constexpr COLORREF kWinnerColour = RGB(255, 255, 0);
constexpr COLORREF kRunnerUpColour = RGB(0, 255, 255);

// Gives 0 for n of 0 or less, so callers need not guard empty widths or counts; otherwise a value
// from 0 to n-1.
int random_below(int n) { return n > 0 ? random_next() % n : 0; }

void start_effect(ChampionsWindow* w) {
    // A running effect is not started twice. If the palette cannot be set up, effect_running stays
    // false and no timers are set, so a later call tries again.
    if (w->effect_running) return;
    if (!SetupExplosionPalette(w->dc)) return;
    w->effect_running = true;
    SetTimer(w->hwnd, kTimerExplosions, 1);
    SetTimer(w->hwnd, kTimerLaunch, 200 + random_below(200));
}

void stop_effect(ChampionsWindow* w) {
    KillTimer(w->hwnd, kTimerExplosions);
    KillTimer(w->hwnd, kTimerLaunch);
    w->effect_running = false;
}

void launch(ChampionsWindow* w) {
    // One to three bursts per launch; the third burst (i == 2) also gets a second star at the same
    // spot with half the frames.
    const int n = 1 + random_below(3);
    const int width = w->area.right - w->area.left, height = w->area.bottom - w->area.top;
    for (int i = 0; i < n; ++i) {
        const int kind = random_below(6);
        const int x = random_below(width), y = random_below(height);
        // length_base 300 gives 300 plus 0 to 74 frames; a length_base below 2 falls back to 100
        // to 149.
        const int frames =
            w->length_base >= 2 ? w->length_base + random_below(w->length_base / 4) : 100 + random_below(50);
        AddStar(kind, x, y, frames, random_below(7));
        if (i >= 2) AddStar(kind, x, y, frames / 2, random_below(7));
    }
    // Re-arming with a fresh random delay each time spaces the launches unevenly.
    SetTimer(w->hwnd, kTimerLaunch, 200 + random_below(200));
}

void text_at(HDC hdc, int x, int y, const std::string& text, HFONT font, COLORREF colour) {
    ScopedSelect use(hdc, font);
    SetTextColor(hdc, colour);
    TextOut(hdc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void paint_list(ChampionsWindow* w, HDC hdc) {
    RECT client;
    GetClientRect(w->hwnd, &client);
    HFONT small = CreateFont(-18, FW_NORMAL, false, "Arial");
    HFONT large = CreateFont(-24, FW_NORMAL, false, "Arial");
    SetBkMode(hdc, TRANSPARENT);
    // The heading is the last line. It is drawn at fixed spots above kListTop, outside the
    // scrolling bitmap, so it does not move with offset.
    if (!w->lines.empty()) {
        const ChampionLine& heading = w->lines.back();
        text_at(hdc, 200, 14, heading.winner, large, kWinnerColour);
        text_at(hdc, 420, 20, heading.runner_up, small, kRunnerUpColour);
    }
    // The height is kept at least 1 so the bitmap has a nonzero size even when the client area is
    // no taller than kListTop.
    const int width = client.right, height = std::max(1, static_cast<int>(client.bottom) - kListTop);
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP picture = CreateCompatibleBitmap(hdc, width, height);
    {
        ScopedSelect use(mem, picture);
        RECT all{0, 0, width, height};
        // Each frame fills the whole bitmap black and redraws every visible line, so no earlier
        // scroll position shows through.
        FillRect(mem, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        SetBkMode(mem, TRANSPARENT);
        // months leaves out the heading; with only the heading, or no lines at all, the loop draws
        // nothing.
        const int months = static_cast<int>(w->lines.size()) - 1;
        for (int i = 0; i < months; ++i) {
            const ChampionLine& line = w->lines[months - 1 - i];  // the newest at the top
            const long long y = static_cast<long long>(i) * kLineHeight + w->offset;
            if (y < -kLineHeight || y > height) continue;
            text_at(mem, 50, static_cast<int>(y) + 4, line.date, small, kDateColour);
            text_at(mem, 200, static_cast<int>(y), line.winner, large, kWinnerColour);
            text_at(mem, 420, static_cast<int>(y) + 4, line.runner_up, small, kRunnerUpColour);
        }
        // The finished list reaches the window in one copy rather than line by line.
        BitBlt(hdc, 0, kListTop, width, height, mem, 0, 0, SRCCOPY);
    }
    DeleteObject(picture);
    DeleteDC(mem);
    DeleteObject(small);
    DeleteObject(large);
}

// The list is drawn under the fireworks, which draw by XOR: they go first.
void redraw_list(ChampionsWindow* w) {
    // The running flag is read before it is cleared. A running effect is then restarted after the
    // list is painted, with fresh timers and a fresh palette setup.
    const bool running = w->effect_running;
    clear_explosions(w->dc);
    w->effect_running = false;
    paint_list(w, w->dc);
    if (running) {
        stop_effect(w);
        start_effect(w);
    }
}

void button_held(ChampionsWindow* w, UINT id, bool held) {
    // Up adds +4 to the offset, towards 0 and the top; down adds -4.
    const int step = id == kChampionsScrollUpId ? kChampionScrollStep : -kChampionScrollStep;
    // Only the first button held starts a scroll. A release counts only for the button whose step
    // is active, so the other button does nothing meanwhile. The stars are cleared first because
    // paint_list repaints on every 1 ms tick while scrolling.
    if (held && w->scroll_step == 0) {
        stop_effect(w);
        clear_explosions(w->dc);
        w->scroll_step = step;
        SetTimer(w->hwnd, kTimerChampionsScroll, 1);
    } else if (!held && w->scroll_step == step) {
        KillTimer(w->hwnd, kTimerChampionsScroll);
        w->scroll_step = 0;
        start_effect(w);
    }
}

void draw_button(ChampionsWindow* w, const DRAWITEMSTRUCT& item) {
    // The ODS_SELECTED state seen at each redraw picks the face and also starts and stops
    // scrolling, through button_held.
    const bool held = (item.itemState & ODS_SELECTED) != 0;
    const auto& faces = item.CtlID == kChampionsScrollUpId ? w->up_faces : w->down_faces;
    HDC mem = CreateCompatibleDC(item.hDC);
    {
        // Face 0 is the normal one, face 1 the pressed one.
        ScopedSelect use(mem, faces[held ? 1 : 0]);
        BitBlt(item.hDC, 0, 0, item.rcItem.right, item.rcItem.bottom, mem, 0, 0, SRCCOPY);
    }
    DeleteDC(mem);
    button_held(w, item.CtlID, held);
}

void create_buttons(ChampionsWindow* w) {
    // The faces are made once per window and deleted in destroy.
    w->up_faces = {make_push_button("Scroll Up", kButtonNormal), make_push_button("Scroll Up", kButtonPressed)};
    w->down_faces = {make_push_button("Scroll Down", kButtonNormal), make_push_button("Scroll Down", kButtonPressed)};
    RECT client;
    GetClientRect(w->hwnd, &client);
    CreateControl(ControlKind::Button, "Scroll Up", BS_OWNERDRAW | WS_VISIBLE, 10, 10, kPushButtonWidth,
                  kPushButtonHeight, w->hwnd, kChampionsScrollUpId);
    // Scroll Up sits at 10,10; Scroll Down sits at x 0, along the bottom edge of the client area.
    CreateControl(ControlKind::Button, "Scroll Down", BS_OWNERDRAW | WS_VISIBLE, 0, client.bottom - kPushButtonHeight,
                  kPushButtonWidth, kPushButtonHeight, w->hwnd, kChampionsScrollDownId);
}

void destroy(ChampionsWindow* w) {
    // The timers stop before the DC is released and the fields are reset, so no later tick uses
    // them.
    stop_effect(w);
    KillTimer(w->hwnd, kTimerChampionsScroll);
    clear_explosions(w->dc);
    release_explosion_palette(w->dc);
    ReleaseDC(w->hwnd, w->dc);
    for (HBITMAP b : w->up_faces) DeleteObject(b);
    for (HBITMAP b : w->down_faces) DeleteObject(b);
    w->up_faces = {};
    w->down_faces = {};
    w->lines.clear();
    w->scroll_step = 0;
    // With hwnd cleared, open_champions_window builds a new window next time instead of trying to
    // show this one.
    w->hwnd = nullptr;
    w->dc = nullptr;
}

LRESULT champions_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* w = static_cast<ChampionsWindow*>(GetWindowUserData(hwnd));
    if (msg == WM_CREATE) {
        // The ChampionsWindow arrives in lp and is stored as user data so that later messages find
        // it; messages that come before, with no user data yet, go to DefWindowProc.
        w = reinterpret_cast<ChampionsWindow*>(lp);
        SetWindowUserData(hwnd, w);
        w->hwnd = hwnd;
        // This DC is kept for the window's whole life, because the timers draw outside WM_PAINT.
        w->dc = GetDC(hwnd);
        // area is read once at creation; bursts stay within the client size the window had then.
        GetClientRect(hwnd, &w->area);
        create_buttons(w);
        start_effect(w);
        return 0;
    }
    if (!w) return DefWindowProc(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_ERASEBKGND:
        clear_explosions(w->dc);
        // effect_running is forced off so that start_effect does not return early and restarts the
        // effect after the erase.
        if (w->effect_running) {
            w->effect_running = false;
            start_effect(w);
        }
        return DefWindowProc(hwnd, msg, wp, lp);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        // BeginPaint and EndPaint only validate the region; the list is then drawn through the
        // kept DC by redraw_list.
        EndPaint(hwnd, &ps);
        redraw_list(w);
        return 0;
    }
    case WM_TIMER:
        if (wp == kTimerExplosions) animate_explosions(w->dc);
        if (wp == kTimerLaunch) launch(w);
        // A scroll tick that arrives after scroll_step went back to 0 is ignored.
        if (wp == kTimerChampionsScroll && w->scroll_step != 0) {
            w->offset = scrolled_offset(w->offset, w->scroll_step);
            paint_list(w, w->dc);
        }
        return 0;
    case WM_DRAWITEM:
        draw_button(w, *reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        // Returns 1 to report that the item was drawn.
        return 1;
    case WM_ACTIVATE:
        // The fireworks pause while the window is inactive and resume on activation, unless a
        // scroll is in progress.
        if (LOWORD(wp) == WA_INACTIVE) stop_effect(w);
        else if (w->scroll_step == 0) start_effect(w);
        return 0;
    case WM_DESTROY:
        destroy(w);
        return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
    }
}

}  // namespace

void open_champions_window(ChampionsWindow* w, const std::string& champions_file, int year, int month,
                           int animation_speed, HBITMAP icon) {
    // A window that still exists is only brought forward; the file is not reread and the offset is
    // kept.
    if (w->hwnd && IsWindow(w->hwnd)) {
        ShowWindow(w->hwnd, SW_SHOW);
        SetForegroundWindow(w->hwnd);
        return;
    }
    w->lines = champion_lines(champions_file, year, month);
    w->offset = 0;
    // animation_speed 100 gives length_base 300; a speed of 0 gives 100.
    w->length_base = 3 * animation_speed != 0 ? 3 * animation_speed : 100;
    WindowDesc d;
    d.title = "Zarvi Hall Of Champions";
    d.proc = champions_proc;
    d.width = 600;
    d.height = 460;
    d.x = 60;
    d.y = 60;
    d.user_data = w;
    HWND hwnd = CreateWindowFromDesc(d);
    // If creation fails, the lines and offset set above stay in w.
    if (!hwnd) return;
    if (icon) SetWindowIcons(hwnd, icon, icon);
    SetActiveWindow(hwnd);
}
