#include "platform/sdl/sdl_video.h"

#include "platform/sdl/sdl_x11.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

namespace {

struct VideoState {
    bool started = false;
};
VideoState video;

bool env_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// SDL falls back to an invisible off-screen driver when no display answers;
// a saver nobody can see is a failure unless someone asked for it.
bool driver_is_invisible() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

// The host handles SIGTERM itself and ends the run through the close path;
// SDL must neither catch signals nor keep the desktop's saver from starting.
void sdl_set_hints() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // Windows are shown through their window surface; without this SDL
    // would route it through GL, which is software GL on many machines.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool sdl_video_start(std::string* error) {
    if (video.started) return true;
    const bool driver_chosen = env_set("SDL_VIDEODRIVER");
    if (!driver_chosen && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
        *error = "no display to show windows on (DISPLAY is not set)";
        return false;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot open the display: ") + SDL_GetError();
        return false;
    }
    if (!driver_chosen && driver_is_invisible()) {
        SDL_Quit();
        *error = "cannot open the display: no video driver could reach it";
        return false;
    }
    if (sdl_video_is_x11()) x11_install_error_handlers();
    video.started = true;
    return true;
}

// Without its X server SDL cannot shut down (it would wait forever for its
// windows to unmap); the process is about to end anyway.
void sdl_video_stop() {
    if (!video.started) return;
    if (!x11_connection_lost()) SDL_Quit();
    video.started = false;
}

bool sdl_video_started() { return video.started; }

bool sdl_video_is_x11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

void sdl_desktop_size(int* width, int* height) {
    SDL_DisplayMode mode;
    if (!video.started || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        *width = *height = 0;
        return;
    }
    *width = mode.w;
    *height = mode.h;
}
