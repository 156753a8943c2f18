/*
 * Turns SDL keyboard, text and mouse events into Win32-style messages (message, wParam, lParam)
 * for the window layer. Keys become WM_KEYDOWN or WM_KEYUP with a code from virtual_key_for, plus
 * WM_CHAR for backspace, tab, return and escape; typed text comes separately as SDL_TEXTINPUT and
 * is decoded from UTF-8 into one WM_CHAR per code point. Mouse positions stay in window pixels,
 * for the backend to rescale. input_event_window_id tells the backend which window gets the
 * messages.
 */
#include "platform/sdl/sdl_input.h"

#include <cstddef>

namespace {

struct KeyCode {
    SDL_Keycode sdl;
    UINT vk;
};

// Searched in order after the ranges; keypad Enter shares VK_RETURN, both shift and both control
// keys share one code, and right Alt gives VK_RMENU while left gives VK_MENU.
const KeyCode kNamedKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},   {SDLK_TAB, VK_TAB},         {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},  {SDLK_ESCAPE, VK_ESCAPE},   {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},     {SDLK_PAGEDOWN, VK_NEXT},   {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},        {SDLK_LEFT, VK_LEFT},       {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},      {SDLK_DOWN, VK_DOWN},       {SDLK_DELETE, VK_DELETE},
    {SDLK_LSHIFT, VK_SHIFT},     {SDLK_RSHIFT, VK_SHIFT},    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},    {SDLK_LALT, VK_MENU},       {SDLK_RALT, VK_RMENU},
};

// Keys that also produce a character of their own (their codes are the
// characters), as editing controls expect.
bool key_makes_control_char(UINT vk) {
    return vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE;
}

// Repeat count 1; bit 30 says the key was already down, bit 31 that it is
// being released.
LPARAM key_lparam(bool down, bool repeat) {
    // Example: a fresh press gives 0x00000001, a repeat 0x40000001, a release 0xC0000001.
    uint32_t lp = 1;
    if (!down || repeat) lp |= 1u << 30;
    if (!down) lp |= 1u << 31;
    return static_cast<LPARAM>(lp);
}

void append_key(const SDL_KeyboardEvent& key, std::vector<InputMessage>* out) {
    const bool down = key.type == SDL_KEYDOWN;
    const UINT vk = virtual_key_for(key.keysym.sym);
    out->push_back({down ? WM_KEYDOWN : WM_KEYUP, vk, key_lparam(down, key.repeat != 0)});
    if (down && key_makes_control_char(vk)) out->push_back({WM_CHAR, vk, key_lparam(true, key.repeat != 0)});
}

// Length of the UTF-8 sequence a lead byte starts (0 for a stray byte).
int utf8_length(unsigned char lead) {
    // Continuation bytes (10xxxxxx) and bytes 0xF8 and above give 0.
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

void append_text(const char* text, std::vector<InputMessage>* out) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        const int n = utf8_length(*p);
        if (n == 0) {
            ++p;
            continue;
        }
        // The lead keeps 7-n payload bits: mask 0x1F for two bytes, 0x0F for three, 0x07 for four.
        // Example: C3 A9 gives 0x03 << 6 | 0x29 = 0xE9.
        uint32_t code = n == 1 ? *p : (*p & (0x7Fu >> n));
        int i = 1;
        // Stops at the first byte that is not a continuation, including the terminating NUL; a cut
        // sequence is dropped and scanning resumes at that byte, so the next character survives.
        for (; i < n && (p[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (p[i] & 0x3Fu);
        if (i == n) out->push_back({WM_CHAR, code, key_lparam(true, false)});
        p += i;
    }
}

void append_button(const SDL_MouseButtonEvent& b, std::vector<InputMessage>* out) {
    UINT down, up, dblclk;
    switch (b.button) {
    case SDL_BUTTON_LEFT: down = WM_LBUTTONDOWN, up = WM_LBUTTONUP, dblclk = WM_LBUTTONDBLCLK; break;
    case SDL_BUTTON_RIGHT: down = WM_RBUTTONDOWN, up = WM_RBUTTONUP, dblclk = WM_RBUTTONDBLCLK; break;
    // Middle double clicks come through as plain WM_MBUTTONDOWN; other buttons produce nothing.
    case SDL_BUTTON_MIDDLE: down = WM_MBUTTONDOWN, up = WM_MBUTTONUP, dblclk = WM_MBUTTONDOWN; break;
    default: return;
    }
    UINT msg = up;
    // Even click counts give double clicks: 2 and 4 do, while 3 gives a plain down.
    if (b.type == SDL_MOUSEBUTTONDOWN) msg = (b.clicks >= 2 && b.clicks % 2 == 0) ? dblclk : down;
    out->push_back({msg, 0, MAKELPARAM(b.x, b.y)});
}

// The wheel distance travels in the high word of wParam, 120 to a notch.
void append_wheel(const SDL_MouseWheelEvent& w, std::vector<InputMessage>* out) {
    // Flipped wheels report inverted values, so the sign is restored here.
    int notches = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -w.y : w.y;
    if (notches == 0) return;
    // Example: 2 notches give 240; -1 gives -120, stored as 0xFF88 in the high word.
    const auto delta = static_cast<uint16_t>(static_cast<int16_t>(notches * 120));
    out->push_back({WM_MOUSEWHEEL, static_cast<WPARAM>(delta) << 16, MAKELPARAM(w.mouseX, w.mouseY)});
}

}  // namespace

UINT virtual_key_for(SDL_Keycode key) {
    // SDL letter keys are lowercase characters, so they are shifted to 'A' to 'Z'; digit keys
    // already equal '0' to '9' and are returned as they are.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>(key - SDLK_a + 'A');
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>(key);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<UINT>(key - SDLK_KP_1 + '1');
    if (key == SDLK_KP_0) return '0';
    // F1 to F12 are consecutive in both SDL and virtual keys.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<UINT>(VK_F1 + (key - SDLK_F1));
    for (const KeyCode& k : kNamedKeys)
        if (k.sdl == key) return k.vk;
    return 0;
}

void append_input_messages(const SDL_Event& event, std::vector<InputMessage>* out) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: append_key(event.key, out); break;
    case SDL_TEXTINPUT: append_text(event.text.text, out); break;
    case SDL_MOUSEMOTION: out->push_back({WM_MOUSEMOVE, 0, MAKELPARAM(event.motion.x, event.motion.y)}); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: append_button(event.button, out); break;
    case SDL_MOUSEWHEEL: append_wheel(event.wheel, out); break;
    default: break;
    }
}

Uint32 input_event_window_id(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    // Non-input events name no window; the backend then uses the main window.
    default: return 0;
    }
}
