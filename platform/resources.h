// Resources a program carries: bitmaps by number, sounds and strings. The
// program registers them at start; the layer hands them out by id or name.
#pragma once

#include "platform/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Bitmap pixels are COLORREF values, row-major.
void register_bitmap_resource(int id, int width, int height, const uint32_t* pixels);
// A new bitmap holding the resource (the caller deletes it); nullptr when unknown.
HBITMAP LoadBitmap(int id);

// A WAVE file image (RIFF) registered under a name such as "BREAKWR".
void register_sound_resource(const char* name, const uint8_t* wav, size_t size);
bool find_sound_resource(const char* name, const uint8_t** wav, size_t* size);

void register_string_resource(int id, const char* text);
// Copies the string into buffer (truncated, terminated); returns its length.
int LoadString(int id, char* buffer, int buffer_size);

void reset_resources();
