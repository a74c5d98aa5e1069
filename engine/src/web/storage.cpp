/*
 * Passes mounting and syncing of the stored folder to the page's script, and holds one completion
 * callback until the script reports back.
 */
#include <emscripten.h>

#include <utility>

#include "engine/web.h"

extern "C" {
void pw_storage_mount(const char* folder);
void pw_storage_sync();
}

namespace {
std::function<void(bool)> mounted;
}

// Called from the page's script once IndexedDB has answered.
extern "C" EMSCRIPTEN_KEEPALIVE void pw_storage_mounted(int stored) {
    // Emptied before the call, so done may start another mount without losing its callback.
    if (auto done = std::exchange(mounted, {})) {
        done(stored != 0);
    }
}

namespace engine::web {

void mountStorage(const std::string& folder, std::function<void(bool stored)> done) {
    mounted = std::move(done);
    pw_storage_mount(folder.c_str());
}

void syncStorage() {
    pw_storage_sync();
}

}  // namespace engine::web
