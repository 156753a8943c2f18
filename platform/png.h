// PNG snapshots of surfaces.
#pragma once

#include "platform/gdi.h"

#include <string>

// The error pointer is optional; callers that pass none get its default, nullptr.
bool save_png(const Surface& surface, const std::string& path, std::string* error = nullptr);
bool load_png(const std::string& path, Surface* out, std::string* error = nullptr);
