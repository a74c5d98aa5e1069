// Writing PNG on the desktop: libpng encodes into memory, then the same atomic write as every
// stored file, so a full disk or a read-only folder fails the save and keeps the last picture.
#include <png.h>

#include <csetjmp>
#include <string>

#include "engine/render.h"
#include "engine/storage.h"

namespace engine {

namespace {

void appendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

// libpng reports an error by jumping back to the setjmp in encode. The frames it jumps over
// are libpng's own and appendToString, which hold nothing that needs destroying; the bytes
// and the libpng structures belong to savePng.
struct Writing {
    png_structp png = nullptr;
    png_infop info = nullptr;
};

bool encode(Writing& w, const Image& image, std::string& bytes) {
    if (setjmp(png_jmpbuf(w.png))) {
        return false;
    }
    png_set_write_fn(w.png, &bytes, appendToString, flushNothing);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(image.width),
                 static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(w.png, w.info);
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y) {
        // libpng only reads the row.
        png_write_row(w.png, const_cast<png_bytep>(image.rgba.data() + stride * y));
    }
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace

bool Image::savePng(const std::filesystem::path& path, std::string* why) const {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (why) {
            *why = "no picture to save";
        }
        return false;
    }
    std::string bytes;
    bytes.reserve(rgba.size() / 2);
    Writing w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (w.png) {
        w.info = png_create_info_struct(w.png);
    }
    const bool encoded = w.info && encode(w, *this, bytes);
    png_destroy_write_struct(&w.png, &w.info);
    if (!encoded) {
        if (why) {
            *why = "the picture could not be encoded";
        }
        return false;
    }
    return writeFileAtomically(path, bytes, why);
}

}  // namespace engine
