// What the control kinds share: their state beside the window, their font,
// colours and notifications. Layer-internal.
#pragma once

#include "platform/controls.h"
#include "platform/theme.h"
#include "platform/window_internal.h"

#include <string>

struct ControlState : WindowExtra {
    ControlKind kind = ControlKind::Static;
};

template <class T>
T* control_data(HWND hwnd) {
    return window_is_live(hwnd) ? dynamic_cast<T*>(hwnd->extra.get()) : nullptr;
}

// The control's font: its own, else its parent's, else the default GUI font.
HFONT control_font(HWND hwnd);
// WM_COMMAND to the parent.
void control_notify(HWND hwnd, UINT code);
bool control_focused(HWND hwnd);
bool control_hot(HWND hwnd);
// Asks the parent for the colours (WM_CTLCOLOR...); the DC starts with the
// theme's text colour and a transparent background. nullptr: the parent
// left it to the theme.
HBRUSH control_parent_brush(HWND hwnd, HDC hdc, UINT msg);
bool is_null_brush(HBRUSH brush);
// Text with '&' mnemonics (unless no_prefix), in the colour for the state.
void control_draw_text(HDC hdc, const std::string& text, RECT r, UINT format, COLORREF colour);
// The mnemonic letter of a caption ("&Help" -> 'H'), 0 when none.
unsigned control_mnemonic(const std::string& caption);

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT listbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT trackbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// UTF-8 positions.
size_t utf8_next(const std::string& s, size_t i);
size_t utf8_prev(const std::string& s, size_t i);
// The largest character boundary at or before i.
size_t utf8_floor(const std::string& s, size_t i);
