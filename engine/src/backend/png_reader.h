// Reading PNG files straight into the pixel layout the renderers draw (libpng inside, kept
// out of this header).
#pragma once

#include <SDL.h>

#include <cstddef>

namespace engine::backend {

// Whether the bytes start with the PNG signature.
bool looksLikePng(const unsigned char* bytes, std::size_t size);

// The PNG in `bytes` decoded into a new ARGB8888 surface (straight alpha), with no other
// copy of its pixels made on the way; null, with SDL's error set, when it cannot be read.
SDL_Surface* readPng(const unsigned char* bytes, std::size_t size);

}  // namespace engine::backend
