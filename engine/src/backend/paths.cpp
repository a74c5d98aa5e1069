/*
 * Finds folders through SDL, copying each returned string before freeing it.
 */
#include <SDL.h>

#include "engine/backend.h"

namespace engine {

std::filesystem::path userDataFolder() {
    std::filesystem::path dir;
    // SDL creates the folder if needed; null leaves the path empty.
    if (char* pref = SDL_GetPrefPath("torvane", "plumwick")) {
        dir = pref;
        SDL_free(pref);
    }
    return dir;
}

std::filesystem::path assetsBesideExecutable() {
    // Stays relative to the working directory when SDL gives no base.
    std::filesystem::path dir = "assets";
    if (char* base = SDL_GetBasePath()) {
        dir = std::filesystem::path(base) / "assets";
        SDL_free(base);
    }
    return dir;
}

}  // namespace engine
