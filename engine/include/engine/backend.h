// The renderer backends the hosts create (SDL2 inside; void* keeps SDL out of this header).
#pragma once

#include <filesystem>
#include <memory>

#include "engine/render.h"

namespace engine {

// SDL's software renderer on a surface of w x h pixels: no window, no video device.
std::unique_ptr<Renderer> makeOffscreenRenderer(int width, int height);
// SDL's renderer for a window the host made (an SDL_Window*); null when it cannot be made.
std::unique_ptr<Renderer> makeWindowRenderer(void* sdlWindow);

// The player's own data folder on this platform (created when missing); empty when the
// platform has none.
std::filesystem::path userDataFolder();
// The "assets" folder beside the game's executable.
std::filesystem::path assetsBesideExecutable();

}  // namespace engine
