#include "engine/runtime.h"

#include <stdexcept>

#include "engine/backend.h"
#include "engine/director.h"
#include "engine/trace.h"

namespace engine {

namespace {
// Read and written by the thread that starts and ends runtimes (the main loop's).
bool runtimeLives = false;
}  // namespace

// --- the display ---------------------------------------------------------------------------

Display Display::none() {
    // With a null renderer the director still ticks and fills its draw list, but drawScene skips
    // render and present.
    return {"none", [](Size) { return std::unique_ptr<Renderer>{}; }};
}

Display Display::offscreen() {
    return {"offscreen", [](Size pixels) {
                return makeOffscreenRenderer(static_cast<int>(pixels.width),
                                             static_cast<int>(pixels.height));
            }};
}

Display Display::window(void* sdlWindow) {
    return {"window", [sdlWindow](Size) { return makeWindowRenderer(sdlWindow); }};
}

Display Display::custom(std::string name, Make make) {
    return {std::move(name), std::move(make)};
}

std::unique_ptr<Renderer> Display::make(Size pixels) const {
    return make_ ? make_(pixels) : nullptr;
}

// --- the sound -----------------------------------------------------------------------------

Sound Sound::silent() {
    // The director's own silence stands in when a backend gives nothing.
    return {"silent", [](Files&, Trace&) { return std::unique_ptr<Audio>{}; }};
}

Sound Sound::headless() {
    return {"headless", &makeHeadlessAudio};
}

Sound Sound::device() {
    return {"device", &makeDeviceAudio};
}

Sound Sound::custom(std::string name, Make make) {
    return {std::move(name), std::move(make)};
}

std::unique_ptr<Audio> Sound::make(Files& files, Trace& trace) const {
    return make_ ? make_(files, trace) : nullptr;
}

// --- the runtime ---------------------------------------------------------------------------

Runtime::Runtime(RuntimeDefinition definition)
    : definition_(std::move(definition)), director_(Director::instance()) {
    if (runtimeLives) {
        throw std::logic_error("an engine runtime is already running");
    }
    runtimeLives = true;
    Director& d = director_;
    d.restoreFresh();

    const RuntimeDefinition& def = definition_;
    if (def.trace) {
        d.trace().setSink(def.trace);
    }
    d.random().seed(def.seed);
    if (!def.writableFolder.empty()) {
        d.files().setWritableFolder(def.writableFolder);  // says so when it cannot be used
    } else if (!def.settingsFile.empty()) {
        // The platform has no folder for the player's data: said once, and nothing is
        // stored anywhere else instead (never the current folder).
        log("no folder to keep the game's files in: playing without storing anything");
    }
    for (const auto& folder : def.assetFolders) {
        d.files().addSearchPath(folder);
    }
    if (!def.settingsFile.empty() && !d.files().writableFolder().empty()) {
        d.settings().open(d.files().writableFolder() / def.settingsFile);
    }
    d.setFrameSize(def.view);
    d.setRenderer(def.display.make(def.view));
    d.setAudio(def.sound.make(d.files(), d.trace()));
    if (def.sceneName) {
        d.setSceneObserver(
            [&d, name = def.sceneName](Scene& scene) { d.trace().write("scene", name(scene)); });
    }
}

Runtime::~Runtime() {
    director_.restoreFresh();
    runtimeLives = false;
}

}  // namespace engine
