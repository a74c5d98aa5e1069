#include "LevelAssets.h"

#include "Screen.h"

void LevelAssets::holdOne(std::string_view name) {
    if (name.ends_with(".mp3")) {
        Services::audio().preload(name);
    } else if (name.ends_with(".plist")) {
        pictures_.push_back(engine::ParticleSystem::preload(name));
    } else {
        pictures_.push_back(Services::textures().preload(name));
    }
}
