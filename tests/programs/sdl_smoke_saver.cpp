// A tiny saver for the SDL smoke test. It draws a known pattern with the
// layer's drawing calls, plays one sound, and ends itself when a given file
// appears, so the test decides when it has seen enough.
#include "platform/gdi.h"
#include "platform/host.h"
#include "platform/resources.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sound.h"
#include "smoke_pattern.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Holds the path given with --end-file; while it is empty the saver never ends itself.
struct SmokeSaver {
    std::string end_file;
};
SmokeSaver smoke;

constexpr UINT kTimerId = 1;
constexpr UINT kTickMs = 50;

void fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

RECT to_rect(const PatternRect& p) {
    RECT r;
    r.left = p.left, r.top = p.top, r.right = p.right, r.bottom = p.bottom;
    return r;
}

// Blacks out the whole client area, then fills the red and green pattern rectangles, each sized
// from the client width and height; it runs on every timer tick.
void draw_pattern(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    HDC dc = GetDC(hwnd);
    fill(dc, client, RGB(0, 0, 0));
    fill(dc, to_rect(pattern_red(client.right, client.bottom)), RGB(255, 0, 0));
    fill(dc, to_rect(pattern_green(client.right, client.bottom)), RGB(0, 255, 0));
    ReleaseDC(hwnd, dc);
}

// Appends the low byte first: append_le(out, 16, 4) adds 10 00 00 00.
void append_le(std::vector<uint8_t>* out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void append_tag(std::vector<uint8_t>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }

// A fifth of a second of 8-bit mono square wave, in the old resources' format.
std::vector<uint8_t> make_beep() {
    // At 11025 samples a second, a fifth of a second is 2205 one-byte samples, so the RIFF size is
    // 36 + 2205 and, at one byte per sample, the byte rate equals the sample rate.
    const uint32_t rate = 11025, samples = rate / 5;
    std::vector<uint8_t> wav;
    append_tag(&wav, "RIFF");
    append_le(&wav, 36 + samples, 4);
    append_tag(&wav, "WAVE");
    append_tag(&wav, "fmt ");
    append_le(&wav, 16, 4);
    append_le(&wav, 1, 2);  // PCM
    append_le(&wav, 1, 2);  // mono
    append_le(&wav, rate, 4);
    append_le(&wav, rate, 4);
    append_le(&wav, 1, 2);
    append_le(&wav, 8, 2);
    append_tag(&wav, "data");
    append_le(&wav, samples, 4);
    // The level flips every 25 samples, a 50-sample period, which is about 220 Hz at this rate.
    for (uint32_t i = 0; i < samples; ++i) wav.push_back((i / 25) % 2 ? 0xE0 : 0x20);
    return wav;
}

LRESULT smoke_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE:
        SetTimer(hwnd, kTimerId, kTickMs);
        PlaySoundResource("BEEP");
        return 0;
    case WM_TIMER:
        draw_pattern(hwnd);
        // The end file is checked on each 50 ms tick, so the saver asks to end on the first tick
        // after the file appears.
        if (!smoke.end_file.empty() && access(smoke.end_file.c_str(), F_OK) == 0) host_request_end();
        return 0;
    case WM_DESTROY:
        std::printf("destroyed\n");
        std::fflush(stdout);
        // After printing, WM_DESTROY still goes on to DefScreenSaverProc.
        break;
    default: break;
    }
    return DefScreenSaverProc(hwnd, msg, wp, lp);
}

// Returns how many arguments it used: 0 when argv[i] isn't --end-file, 2 for the flag with its
// path, and -1 when the path is missing.
int parse_smoke_option(int argc, char** argv, int i) {
    if (std::strcmp(argv[i], "--end-file") != 0) return 0;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "sdl_smoke_saver: --end-file needs a path\n");
        return -1;
    }
    smoke.end_file = argv[i + 1];
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<uint8_t> beep = make_beep();
    // The sound is registered before run_screen_saver, whose window's WM_CREATE plays BEEP; beep
    // lives until main returns.
    register_sound_resource("BEEP", beep.data(), beep.size());
    SaverProgram program;
    program.name = "sdl_smoke_saver";
    program.title = kSmokeTitle;
    program.version = "test";
    program.saver_proc = smoke_proc;
    program.parse_option = parse_smoke_option;
    program.extra_usage = "  --end-file PATH    end once PATH exists\n";
    program.make_display_backend = make_sdl_backend;
    return run_screen_saver(argc, argv, program);
}
