// SDL's own renderer behind the engine's Renderer: a GPU one for a window that has one.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/render.h"

namespace engine::backend {

// Draws through `renderer`, which it takes over; null when there is none. `keepsCopies`: the
// renderer holds its own copy of every picture it is given (a GPU renderer), so the decoded
// pixels can go once uploaded. Tests give it SDL's software renderer on a surface.
std::unique_ptr<Renderer> makeSdlRenderer(SDL_Renderer* renderer, bool keepsCopies);

}  // namespace engine::backend
