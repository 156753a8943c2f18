/*
 * Plays sound resources by name: a name that is found is appended to a process-wide log, then
 * passed with its bytes to the current backend if there is one.
 */
#include "platform/sound.h"

#include "platform/backend.h"
#include "platform/resources.h"

namespace {
struct SoundLog {
    std::vector<std::string> played;
};
SoundLog g_sound_log;
}  // namespace

bool PlaySoundResource(const char* name) {
    const uint8_t* wav = nullptr;
    size_t size = 0;
    if (!find_sound_resource(name, &wav, &size)) return false;
    // The name is logged before the backend check, so runs without a backend still record it.
    g_sound_log.played.emplace_back(name);
    if (Backend* b = current_backend()) b->play_sound(name, wav, size);
    return true;
}

const std::vector<std::string>& sounds_played() { return g_sound_log.played; }
void clear_sounds_played() { g_sound_log.played.clear(); }
