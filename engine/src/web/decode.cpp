// Pictures in the browser build are the GLES2 renderer's own.
#include "backend/decode.h"
#include "gles2/picture.h"

namespace engine::backend {

std::shared_ptr<Texture> decodePicture(const std::filesystem::path& file, std::string_view name) {
    return gles2::decodePicture(file, name);
}

std::shared_ptr<Texture> pictureFromPixels(const Image& pixels, std::string_view name) {
    return gles2::pictureFromPixels(pixels, name);
}

}  // namespace engine::backend
