/*
 * Synthesises the three record sounds as chimes of decaying notes. Each chime is packed into an
 * in-memory WAVE image and registered as a sound resource under its name. The notes play one after
 * another, each shaped by its own envelope.
 */
#include "effects/sounds.h"

#include "platform/resources.h"
#include "records/le_bytes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979;

struct Note {
    double frequency;
    double seconds;
};

// A bell-like tone: a sine with an overtone, struck and fading out.
std::vector<int16_t> chime(const std::vector<Note>& notes) {
    std::vector<int16_t> samples;
    for (const Note& n : notes) {
        // A note of 0.3 s takes 0.3 × 22050 = 6615 samples; time restarts at 0 for every note.
        const int count = static_cast<int>(n.seconds * kSampleRate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // The decay falls to e^-4, about 2 %, by the note's end whatever its length; the min
            // term ramps the start in over 1/200 s to avoid a click.
            const double envelope = std::exp(-4.0 * t / n.seconds) * std::min(1.0, t * 200.0);
            const double wave = std::sin(2 * kPi * n.frequency * t) + 0.3 * std::sin(4 * kPi * n.frequency * t);
            // The wave peaks below 1.3, so samples stay within ±11700, well inside int16_t.
            samples.push_back(static_cast<int16_t>(9000.0 * envelope * wave));
        }
    }
    return samples;
}

constexpr size_t kWaveHeaderSize = 44;

// A 16-bit mono PCM WAVE image.
std::vector<uint8_t> wave_file(const std::vector<int16_t>& samples) {
    const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out(kWaveHeaderSize + data_size);
    uint8_t* p = out.data();
    std::memcpy(p, "RIFF", 4);
    // The RIFF size counts everything after its own field: the 36 remaining header bytes plus the
    // samples.
    put_u32(p + 4, 36 + data_size);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    put_u32(p + 16, 16);
    put_u16(p + 20, 1);  // PCM
    put_u16(p + 22, 1);  // mono
    put_u32(p + 24, kSampleRate);
    // Bytes per second, then bytes per sample frame: 2 each for 16-bit mono.
    put_u32(p + 28, kSampleRate * 2);
    put_u16(p + 32, 2);
    put_u16(p + 34, 16);
    std::memcpy(p + 36, "data", 4);
    put_u32(p + 40, data_size);
    for (size_t i = 0; i < samples.size(); ++i) put_i16(p + kWaveHeaderSize + 2 * i, samples[i]);
    return out;
}

void register_chime(const char* name, const std::vector<Note>& notes) {
    const std::vector<uint8_t> wav = wave_file(chime(notes));
    register_sound_resource(name, wav.data(), wav.size());
}

}  // namespace

void register_record_sounds() {
    register_chime("BREAKWR", {{784, 0.18}, {1047, 0.18}, {1319, 0.45}});
    register_chime("NEWLEADER", {{523, 0.15}, {659, 0.15}, {784, 0.15}, {1047, 0.5}});
    register_chime("BREAK", {{880, 0.3}});
}
