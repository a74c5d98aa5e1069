// Where the browser build keeps its files, in emscripten's file system: the pictures, sounds
// and particle descriptions the page fetched, and the player's folder kept in IndexedDB.
#include "engine/backend.h"

namespace engine {

std::filesystem::path userDataFolder() {
    return "/data";
}

std::filesystem::path assetsBesideExecutable() {
    return "/assets";
}

}  // namespace engine
