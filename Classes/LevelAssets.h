// What a screen can show or play beyond the pictures of its rows — animation frames, props
// that change picture, voices, tool sounds, bursts — decoded while the screen is built and
// held for its life, so that no frame of play decodes anything. A screen lists them once,
// next to its layout, and holds them with one call in its build.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/engine.h"

class LevelAssets {
  public:
    // Pictures (.png), sounds (.mp3) and particle descriptions with their pictures (.plist).
    template <class Names>
    void hold(const Names& names) {
        for (const char* name : names) {
            holdOne(name);
        }
    }

  private:
    void holdOne(std::string_view name);

    std::vector<std::shared_ptr<engine::Texture>> pictures_;
};

// Frame runs more than one level plays, listed once and shared by every animation of them:
// the small syringe of Levels 1 and 2 filling from the vial and emptying into the arm. Made
// when the program starts, so that no frame of play builds them.
extern const engine::FrameList kSmallSyringeFilling;
extern const engine::FrameList kSmallSyringeEmptying;
