// Reading PNG files straight into the pixel layout the renderers draw (libpng inside, kept
// out of this header).
#pragma once

#include <SDL.h>

#include <cstddef>

#include "backend/sdl_texture.h"

namespace engine::backend {

// Whether the bytes start with the PNG signature.
bool looksLikePng(const unsigned char* bytes, std::size_t size);

struct DecodedPng {
    SDL_Surface* surface = nullptr;  // owned by the caller
    PictureShape shape;
};

// The PNG in `bytes` decoded into a new ARGB8888 surface (straight alpha), with no other
// copy of its pixels made on the way, and its shape worked out row by row as the rows are
// decoded; a null surface, with SDL's error set, when it cannot be read.
DecodedPng readPng(const unsigned char* bytes, std::size_t size);

}  // namespace engine::backend
