#include "platform/sdl/sdl_window.h"

#include "platform/sdl/sdl_video.h"
#include "platform/sdl/sdl_x11.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

std::string sdl_error(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Drawn through the window surface: no GL context is needed.
SDL_Window* create_own(const WindowDesc& desc, int x, int y, int width, int height, Uint32 flags) {
    return SDL_CreateWindow(desc.title.c_str(), x, y, width, height, flags);
}

SDL_Window* create_full_screen(const WindowDesc& desc, std::string* error) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        *error = sdl_error("cannot read the display size");
        return nullptr;
    }
    // Made at the display's size too: without a window manager the
    // full-screen flag alone can leave a small window.
    const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = create_own(desc, bounds.x, bounds.y, bounds.w, bounds.h, flags);
    if (!window) *error = sdl_error("cannot open a full-screen window");
    return window;
}

Uint32 visibility_flags(const WindowDesc& desc) { return (desc.style & WS_VISIBLE) ? 0 : SDL_WINDOW_HIDDEN; }
Uint32 frame_flags(const WindowDesc& desc) { return (desc.style & WS_THICKFRAME) ? SDL_WINDOW_RESIZABLE : 0; }

SDL_Window* create_windowed(const WindowDesc& desc, std::string* error) {
    const bool placed = desc.x != 0 || desc.y != 0;
    const int x = placed ? desc.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    const int y = placed ? desc.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
    SDL_Window* window = create_own(desc, x, y, desc.width, desc.height, visibility_flags(desc) | frame_flags(desc));
    if (!window) *error = sdl_error("cannot open a window");
    return window;
}

// Menus and drop-downs: no frame, no taskbar entry, above everything, and
// the window manager leaves them where we put them.
SDL_Window* create_popup(const WindowDesc& desc, std::string* error) {
    const Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_POPUP_MENU | SDL_WINDOW_SKIP_TASKBAR |
                         SDL_WINDOW_ALWAYS_ON_TOP | visibility_flags(desc);
    SDL_Window* window = create_own(desc, desc.x, desc.y, desc.width, desc.height, flags);
    if (!window) *error = sdl_error("cannot open a popup window");
    return window;
}

std::string window_id_text(unsigned long xid) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", xid);
    return text;
}

// Foreign window 0 stands for the root window.
SDL_Window* create_embedded(const WindowDesc& desc, std::string* error) {
    if (!sdl_video_is_x11()) {
        *error = "drawing into another window needs an X11 display";
        return nullptr;
    }
    const unsigned long xid = desc.foreign_window ? desc.foreign_window : x11_root_window();
    // SDL trusts the id blindly; ask the server first so a wrong id is a
    // clear message rather than a window made of garbage attributes.
    if (!x11_window_exists(xid)) {
        *error = "window " + window_id_text(xid) + " does not exist";
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(xid)));
    if (!window) {
        *error = sdl_error(("cannot draw into window " + window_id_text(xid)).c_str());
        return nullptr;
    }
    x11_watch_foreign_window(window);
    return window;
}

}  // namespace

SDL_Window* sdl_create_window(const WindowDesc& desc, std::string* error) {
    switch (desc.mode) {
    case WindowMode::FullScreen: return create_full_screen(desc, error);
    case WindowMode::Windowed: return create_windowed(desc, error);
    case WindowMode::Popup: return create_popup(desc, error);
    case WindowMode::Embedded: return create_embedded(desc, error);
    case WindowMode::Child: break;
    }
    *error = "child windows are drawn by their top-level window";
    return nullptr;
}
