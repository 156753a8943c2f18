/*
 * Builds short chime sounds in memory and registers each one under a name. chime turns a list of
 * notes into 16-bit mono samples, and wave_file wraps those samples in a RIFF WAVE header.
 * register_chime hands the finished bytes to register_sound_resource. register_saver_sounds does
 * this for three names, and each call builds its sound from scratch.
 */
#include "saver/sounds.h"

#include "platform/resources.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSampleRate = 22050;
constexpr double kPi = 3.14159265358979;

struct Note {
    double frequency;
    double seconds;
};

// Writes little-endian, lowest byte first, as the WAVE header needs: 0x12345678 goes out as 78 56
// 34 12.
void put_u32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void put_u16(std::vector<uint8_t>* out, uint16_t v) {
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

// A bell-like tone: a sine with an overtone, struck and fading out.
std::vector<int16_t> chime(const std::vector<Note>& notes) {
    std::vector<int16_t> samples;
    for (const Note& n : notes) {
        // The sample count is truncated: 0.18 s at 22050 Hz gives 3969 samples.
        const int count = static_cast<int>(n.seconds * kSampleRate);
        for (int i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            // The envelope rises linearly over the first 1/200 s (5 ms), then decays to e^-4
            // (about 1.8%) at the note's end, whatever the note's length. t restarts at 0 for each
            // note, so each note is struck afresh.
            const double envelope = std::exp(-4.0 * t / n.seconds) * std::min(1.0, t * 200.0);
            const double wave = std::sin(2 * kPi * n.frequency * t) + 0.3 * std::sin(4 * kPi * n.frequency * t);
            // The envelope is at most 1 and the wave at most 1.3, so the peak of 9000 × 1.3 =
            // 11700 fits in int16.
            samples.push_back(static_cast<int16_t>(9000.0 * envelope * wave));
        }
    }
    return samples;
}

std::vector<uint8_t> wave_file(const std::vector<int16_t>& samples) {
    // There are two bytes per sample. The 36 in the RIFF size counts the 'WAVE' tag (4), the fmt
    // chunk (8 + 16) and the data chunk header (8).
    const uint32_t data_size = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    put_u32(&out, 36 + data_size);
    for (char c : {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '}) out.push_back(static_cast<uint8_t>(c));
    put_u32(&out, 16);
    put_u16(&out, 1);  // PCM
    put_u16(&out, 1);  // mono
    put_u32(&out, kSampleRate);
    // The byte rate is the sample rate times 2 bytes per mono frame. The next two fields are the
    // block align (2) and the bits per sample (16).
    put_u32(&out, kSampleRate * 2);
    put_u16(&out, 2);
    put_u16(&out, 16);
    for (char c : {'d', 'a', 't', 'a'}) out.push_back(static_cast<uint8_t>(c));
    put_u32(&out, data_size);
    for (int16_t s : samples) put_u16(&out, static_cast<uint16_t>(s));
    return out;
}

void register_chime(const char* name, const std::vector<Note>& notes) {
    const std::vector<uint8_t> wav = wave_file(chime(notes));
    register_sound_resource(name, wav.data(), wav.size());
}

}  // namespace

void register_saver_sounds() {
    register_chime("BREAKWR", {{784, 0.18}, {1047, 0.18}, {1319, 0.45}});
    register_chime("NEWLEADER", {{523, 0.15}, {659, 0.15}, {784, 0.15}, {1047, 0.5}});
    register_chime("BREAK", {{880, 0.3}});
}
