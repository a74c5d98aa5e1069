#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/render.h"
#include "engine/trace.h"

namespace engine {

bool Image::savePng(const std::filesystem::path& path) const {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return false;
    }
    // SDL only reads the pixels; the surface borrows them.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        return false;
    }
    std::filesystem::path temp = path;
    temp += ".tmp";
    const bool written = IMG_SavePNG(s, temp.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!written) {
        log(std::string("cannot write ") + temp.string() + ": " + IMG_GetError());
        std::remove(temp.c_str());
        return false;
    }
    // On disk before it takes the real name, so a crash never leaves half a picture.
    if (const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
