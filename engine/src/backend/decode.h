// Decoding pictures (libpng for PNG files, SDL2_image for any other kind; both kept out of
// this header).
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/render.h"
#include "engine/storage.h"

namespace engine::backend {

// The picture decoded into memory, or null when the file cannot be read as a picture.
std::shared_ptr<Texture> decodePicture(const std::filesystem::path& file, std::string_view name);

// A picture from RGBA pixels in memory (rows top first), in the same form as a decoded one;
// null when it cannot be made.
std::shared_ptr<Texture> pictureFromPixels(const Image& pixels, std::string_view name);

}  // namespace engine::backend
