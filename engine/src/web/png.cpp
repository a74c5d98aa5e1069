// Writing PNG in the browser build: stb_image_write (Debian's header library), then the same
// atomic write as every stored file.
#include <stb_image_write.h>

#include <string>

#include "engine/render.h"
#include "engine/storage.h"

namespace engine {

bool Image::savePng(const std::filesystem::path& path, std::string* why) const {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        if (why) {
            *why = "no picture to save";
        }
        return false;
    }
    std::string bytes;
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4)) {
        if (why) {
            *why = "the picture could not be encoded";
        }
        return false;
    }
    return writeFileAtomically(path, bytes, why);
}

}  // namespace engine
