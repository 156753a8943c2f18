// PNG snapshots through libpng's simplified API: 8-bit RGB files out; any
// PNG in, its alpha (if any) composited onto black.
#include "platform/png.h"

#include <png.h>

#include <cstdint>
#include <cstring>

namespace {

// Bounds the memory a file can make us allocate.
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

// Lets each error path return in one statement; error is left alone when it is null.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

std::string reason(const png_image& image) {
    // message is libpng's fixed buffer, and an empty first character means libpng gave no text.
    return image.message[0] ? std::string(image.message) : std::string("unknown error");
}

}  // namespace

bool save_png(const Surface& surface, const std::string& path, std::string* error) {
    // The count check keeps the conversion loop and the encoder from reading a size other than the
    // pixels held.
    if (surface.width <= 0 || surface.height <= 0) return fail(error, path + ": the surface is empty");
    if (surface.pixels.size() != static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height)) {
        return fail(error, path + ": the surface's pixel count does not match its size");
    }
    std::vector<uint8_t> rgb;
    rgb.reserve(surface.pixels.size() * 3);
    // Byte 0 becomes the first channel and byte 2 the third. The top byte is dropped, so no alpha
    // reaches the file.
    for (uint32_t p : surface.pixels) {
        rgb.push_back(static_cast<uint8_t>(p & 0xFF));
        rgb.push_back(static_cast<uint8_t>((p >> 8) & 0xFF));
        rgb.push_back(static_cast<uint8_t>((p >> 16) & 0xFF));
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng the rows are packed at width times three bytes, with no
    // colormap.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        const std::string why = reason(image);
        png_image_free(&image);
        return fail(error, "cannot write " + path + ": " + why);
    }
    return true;
}

bool load_png(const std::string& path, Surface* out, std::string* error) {
    if (!out) return fail(error, path + ": no surface to load into");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        const std::string why = reason(image);
        png_image_free(&image);
        return fail(error, "cannot read " + path + ": " + why);
    }
    // Checked before any buffer is sized from the header. The product is taken in 64 bits so width
    // times height cannot wrap.
    if (image.width == 0 || image.height == 0 || uint64_t(image.width) * image.height > kMaxPixels) {
        png_image_free(&image);
        return fail(error, path + ": image size " + std::to_string(image.width) + " x " +
                               std::to_string(image.height) + " is not supported");
    }
    // Asking for RGB makes libpng convert gray, palette or 16-bit input into 8-bit triples.
    image.format = PNG_FORMAT_RGB;
    // PNG_IMAGE_SIZE uses the format just set, so the buffer holds three bytes per pixel.
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // Any alpha in the file is blended onto this background during the conversion.
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
        const std::string why = reason(image);
        png_image_free(&image);
        return fail(error, "cannot decode " + path + ": " + why);
    }
    Surface result(static_cast<int>(image.width), static_cast<int>(image.height));
    for (size_t i = 0; i < result.pixels.size(); ++i) {
        result.pixels[i] = RGB(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
    *out = std::move(result);
    return true;
}
