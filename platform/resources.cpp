/*
 * Keeps process-wide tables of bitmaps, sounds and strings that the program registers by id or
 * name, and hands them out on request. Registering an id or name again replaces the earlier entry.
 * LoadBitmap builds a new bitmap from the stored pixels on each call through CreateBitmap.
 * find_sound_resource returns a pointer into the table's own storage, which stays valid until that
 * sound is registered again or reset_resources clears everything.
 */
#include "platform/resources.h"

#include "platform/gdi.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

struct BitmapResource {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

struct ResourceTable {
    std::map<int, BitmapResource> bitmaps;
    std::map<std::string, std::vector<uint8_t>> sounds;
    std::map<int, std::string> strings;
};

ResourceTable g_resources;

}  // namespace

void register_bitmap_resource(int id, int width, int height, const uint32_t* pixels) {
    BitmapResource& r = g_resources.bitmaps[id];
    r.width = width;
    r.height = height;
    r.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
}

HBITMAP LoadBitmap(int id) {
    auto it = g_resources.bitmaps.find(id);
    if (it == g_resources.bitmaps.end()) return nullptr;
    return CreateBitmap(it->second.width, it->second.height, 32, it->second.pixels.data());
}

void register_sound_resource(const char* name, const uint8_t* wav, size_t size) {
    g_resources.sounds[name].assign(wav, wav + size);
}

bool find_sound_resource(const char* name, const uint8_t** wav, size_t* size) {
    auto it = g_resources.sounds.find(name);
    if (it == g_resources.sounds.end()) return false;
    *wav = it->second.data();
    *size = it->second.size();
    return true;
}

void register_string_resource(int id, const char* text) { g_resources.strings[id] = text; }

int LoadString(int id, char* buffer, int buffer_size) {
    if (buffer == nullptr || buffer_size <= 0) return 0;
    auto it = g_resources.strings.find(id);
    if (it == g_resources.strings.end()) {
        buffer[0] = '\0';
        return 0;
    }
    // Copies at most buffer_size - 1 bytes so the terminator fits: "Hello" in a 4-byte buffer
    // gives "Hel" and returns 3.
    size_t n = std::min(it->second.size(), static_cast<size_t>(buffer_size - 1));
    std::memcpy(buffer, it->second.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

void reset_resources() { g_resources = ResourceTable(); }
