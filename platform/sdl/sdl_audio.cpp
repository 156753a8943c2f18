#include "platform/sdl/sdl_audio.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Asked for, not required: the device's own format is taken and every sound
// converted to it.
SDL_AudioSpec desired_spec() {
    SDL_AudioSpec spec{};
    spec.freq = 44100;
    spec.format = AUDIO_S16SYS;
    spec.channels = 2;
    spec.samples = 1024;
    return spec;
}

bool driver_can_work_here(const char* name) {
    if (std::strcmp(name, "disk") == 0 || std::strcmp(name, "dummy") == 0) return false;
    // sndio's default device on Linux goes through ALSA too.
    if (std::strcmp(name, "alsa") == 0 || std::strcmp(name, "sndio") == 0) return access("/dev/snd", F_OK) == 0;
    if (std::strcmp(name, "dsp") == 0) return access("/dev/dsp", F_OK) == 0;
    return true;
}

// SDL tries ALSA even where there is no sound card, and libasound then
// prints a page of errors. Unless the user chose (SDL_AUDIODRIVER wins over
// this hint), only drivers that can work here are tried.
std::string drivers_to_try() {
    std::string list;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* name = SDL_GetAudioDriver(i);
        if (!driver_can_work_here(name)) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

// Audio gets its own subsystem start: a failing audio driver must never take
// video down with it. A machine with no sound card is normal for a saver, so
// this is said once.
bool open_device(SdlAudio* audio) {
    const std::string drivers = drivers_to_try();
    if (drivers.empty()) {
        std::fprintf(stderr, "no audio device; sounds are silent\n");
        return false;
    }
    SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "no audio (%s); sounds are silent\n", SDL_GetError());
        return false;
    }
    const SDL_AudioSpec wanted = desired_spec();
    audio->device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &audio->spec, SDL_AUDIO_ALLOW_ANY_CHANGE);
    if (audio->device == 0) {
        std::fprintf(stderr, "no audio device (%s); sounds are silent\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    SDL_PauseAudioDevice(audio->device, 0);
    return true;
}

// Converts samples in place from their format to the device's.
bool convert_to_device(const SdlAudio& audio, const SDL_AudioSpec& from, std::vector<Uint8>* samples) {
    SDL_AudioCVT cvt;
    const int needed = SDL_BuildAudioCVT(&cvt, from.format, from.channels, from.freq, audio.spec.format,
                                         audio.spec.channels, audio.spec.freq);
    if (needed <= 0) return needed == 0;
    const size_t length = samples->size();
    samples->resize(length * cvt.len_mult);
    cvt.buf = samples->data();
    cvt.len = static_cast<int>(length);
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    samples->resize(static_cast<size_t>(cvt.len_cvt));
    return true;
}

// WAVE image -> samples in the device's format.
bool decode(const SdlAudio& audio, const uint8_t* wav, size_t size, std::vector<Uint8>* out) {
    if (!wav || size == 0 || size > INT_MAX) return false;
    SDL_AudioSpec spec;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(wav, static_cast<int>(size)), 1, &spec, &samples, &length))
        return false;
    out->assign(samples, samples + length);
    SDL_FreeWAV(samples);
    return convert_to_device(audio, spec, out);
}

void report_decode_failure_once(SdlAudio* audio, const char* name) {
    if (audio->decode_failure_reported) return;
    audio->decode_failure_reported = true;
    std::fprintf(stderr, "sound %s cannot be played: %s\n", name ? name : "?", SDL_GetError());
}

}  // namespace

void audio_play(SdlAudio* audio, const char* name, const uint8_t* wav, size_t size) {
    if (!audio->tried) {
        audio->tried = true;
        open_device(audio);
    }
    if (audio->device == 0) return;
    std::vector<Uint8> samples;
    if (!decode(*audio, wav, size, &samples)) return report_decode_failure_once(audio, name);
    SDL_ClearQueuedAudio(audio->device);
    SDL_QueueAudio(audio->device, samples.data(), static_cast<Uint32>(samples.size()));
}

void audio_close(SdlAudio* audio) {
    if (audio->device != 0) {
        SDL_CloseAudioDevice(audio->device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    *audio = SdlAudio();
}
