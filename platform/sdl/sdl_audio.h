// Playing WAVE images through SDL audio. The device is opened at the first
// sound, apart from video; when none opens, sounds are silent.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

struct SdlAudio {
    bool tried = false;
    SDL_AudioDeviceID device = 0;
    SDL_AudioSpec spec{};
    bool decode_failure_reported = false;
};

// Starts the sound at once, cutting off the one playing; returns at once.
void audio_play(SdlAudio* audio, const char* name, const uint8_t* wav, size_t size);
void audio_close(SdlAudio* audio);
