// SDL keyboard and mouse events as the layer's messages.
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Collects every message one SDL event turns into; some events give none and some give two.
std::vector<InputMessage> messages_for(const SDL_Event& event) {
    std::vector<InputMessage> out;
    append_input_messages(event, &out);
    return out;
}

// Builds a key event from a zeroed SDL_Event, setting only the type, the key and the repeat flag.
SDL_Event key_event(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event text_event(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most one byte less than the buffer, so the zeroed event keeps a terminating NUL
    // even for long input.
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    return e;
}

SDL_Event button_event(Uint32 type, Uint8 button, Uint8 clicks, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Letters map to upper case, main and keypad digits to the same digit, F12 to VK_F1 + 11, either
// Shift or Control to the generic key, keypad Enter to VK_RETURN, and an unmapped key such as Caps
// Lock to 0.
TEST(SdlInput, KeysMapToOurVirtualKeys) {
    struct Case {
        SDL_Keycode key;
        UINT vk;
    };
    const Case cases[] = {
        {SDLK_a, 'A'},          {SDLK_z, 'Z'},         {SDLK_0, '0'},           {SDLK_9, '9'},
        {SDLK_KP_0, '0'},       {SDLK_KP_9, '9'},      {SDLK_F1, VK_F1},        {SDLK_F12, VK_F1 + 11},
        {SDLK_LEFT, VK_LEFT},   {SDLK_UP, VK_UP},      {SDLK_RIGHT, VK_RIGHT},  {SDLK_DOWN, VK_DOWN},
        {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_SPACE, VK_SPACE}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_CAPSLOCK, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(virtual_key_for(c.key), c.vk) << SDL_GetKeyName(c.key);
}

// Bit 30 of lParam, the previous key state, is set only on an auto-repeat; bit 31, the transition
// bit, is set on key up.
TEST(SdlInput, KeyDownAndUpCarryTheKeyAndTransitionBits) {
    auto down = messages_for(key_event(SDL_KEYDOWN, SDLK_q));
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].message, WM_KEYDOWN);
    EXPECT_EQ(down[0].wParam, WPARAM('Q'));
    EXPECT_EQ(down[0].lParam & (1 << 30), 0);

    auto repeat = messages_for(key_event(SDL_KEYDOWN, SDLK_q, true));
    ASSERT_EQ(repeat.size(), 1u);
    EXPECT_NE(repeat[0].lParam & (1 << 30), 0);

    auto up = messages_for(key_event(SDL_KEYUP, SDLK_q));
    ASSERT_EQ(up.size(), 1u);
    EXPECT_EQ(up[0].message, WM_KEYUP);
    // lParam is cast to unsigned before testing bit 31 so the sign bit compares cleanly.
    EXPECT_NE(static_cast<uint32_t>(up[0].lParam) & (1u << 31), 0u);
}

// Return, Backspace, Tab and Escape each give WM_KEYDOWN and then a WM_CHAR with the same code as
// the key; their key up gives only WM_KEYUP.
TEST(SdlInput, EditingKeysAlsoMakeTheirCharacter) {
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_BACKSPACE, SDLK_TAB, SDLK_ESCAPE}) {
        auto m = messages_for(key_event(SDL_KEYDOWN, key));
        ASSERT_EQ(m.size(), 2u) << SDL_GetKeyName(key);
        EXPECT_EQ(m[1].message, WM_CHAR);
        EXPECT_EQ(m[1].wParam, m[0].wParam);
    }
    EXPECT_EQ(messages_for(key_event(SDL_KEYUP, SDLK_RETURN)).size(), 1u);
}

// Each UTF-8 code point gives one WM_CHAR carrying the code point, including those above 16 bits
// such as 0x1F642; a byte that can't start a sequence and a sequence cut short are dropped, and
// decoding goes on with the next byte.
TEST(SdlInput, TextBecomesOneCharMessagePerCodePoint) {
    struct Case {
        const char* utf8;
        std::vector<WPARAM> chars;
    };
    const Case cases[] = {
        {"a", {'a'}},
        {"\xC3\xA9", {0xE9}},               // e acute
        {"x\xE2\x82\xAC", {'x', 0x20AC}},    // euro sign
        {"\xF0\x9F\x99\x82", {0x1F642}},     // four bytes
        {"\xFF" "b", {'b'}},                 // stray byte skipped
        {"\xC3" "c", {'c'}},                 // cut-off sequence skipped
    };
    for (const Case& c : cases) {
        auto m = messages_for(text_event(c.utf8));
        std::vector<WPARAM> got;
        for (const InputMessage& msg : m) {
            EXPECT_EQ(msg.message, WM_CHAR);
            got.push_back(msg.wParam);
        }
        EXPECT_EQ(got, c.chars) << c.utf8;
    }
}

// Positions stay signed: -5 must come back as -5 through GET_X_LPARAM, where LOWORD would give
// 65531.
TEST(SdlInput, MouseMessagesCarrySignedPositions) {
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = -5;
    move.motion.y = 700;
    auto m = messages_for(move);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].message, WM_MOUSEMOVE);
    EXPECT_EQ(GET_X_LPARAM(m[0].lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(m[0].lParam), 700);
}

// A left press with two clicks is a double click, but three clicks is a plain press again; a
// release ignores the count; the X1 button gives no message.
TEST(SdlInput, ButtonsMapToTheirMessages) {
    struct Case {
        Uint32 type;
        Uint8 button, clicks;
        UINT expected;  // WM_NULL: no message
    };
    const Case cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, WM_LBUTTONDOWN},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, WM_LBUTTONDBLCLK},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, WM_LBUTTONDOWN},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 2, WM_LBUTTONUP},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, WM_RBUTTONDOWN},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 1, WM_RBUTTONUP},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, WM_MBUTTONDOWN},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, WM_MBUTTONUP},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, WM_NULL},
    };
    for (const Case& c : cases) {
        auto m = messages_for(button_event(c.type, c.button, c.clicks, 30, 40));
        if (c.expected == WM_NULL) {
            EXPECT_TRUE(m.empty());
            continue;
        }
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].message, c.expected) << int(c.button) << " clicks " << int(c.clicks);
        // The button position is packed as MAKELPARAM(x, y).
        EXPECT_EQ(m[0].lParam, MAKELPARAM(30, 40));
    }
}

// Each wheel step is 120 in the signed high word of wParam, so y = -2 gives -240, a flipped
// direction negates the sign, the cursor position goes in lParam, and a sideways-only scroll gives
// no message.
TEST(SdlInput, WheelDistanceIsSignedInTheHighWord) {
    struct Case {
        int y;
        Uint32 direction;
        int expected;
    };
    const Case cases[] = {
        {1, SDL_MOUSEWHEEL_NORMAL, 120},
        {-2, SDL_MOUSEWHEEL_NORMAL, -240},
        {1, SDL_MOUSEWHEEL_FLIPPED, -120},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = c.y;
        e.wheel.direction = c.direction;
        e.wheel.mouseX = 3;
        e.wheel.mouseY = 4;
        auto m = messages_for(e);
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].message, WM_MOUSEWHEEL);
        // Casting to int16_t reads the high word as signed, so -240 isn't read as 65296.
        EXPECT_EQ(static_cast<int16_t>(m[0].wParam >> 16), c.expected);
        EXPECT_EQ(m[0].lParam, MAKELPARAM(3, 4));
    }
    SDL_Event sideways{};
    sideways.type = SDL_MOUSEWHEEL;
    sideways.wheel.x = 1;
    EXPECT_TRUE(messages_for(sideways).empty());
}

}  // namespace
