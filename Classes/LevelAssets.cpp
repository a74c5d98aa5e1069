/*
 * Decodes each named asset early, choosing the loader by the name's ending. Textures are kept by
 * shared pointer in pictures_, so they last at least as long as the LevelAssets object.
 */
#include "LevelAssets.h"

#include "Screen.h"
#include "SoundCueAction.h"

void LevelAssets::holdOne(std::string_view name) {
    if (name.ends_with(".mp3")) {
        // Decoded, and its name kept, for any cue that plays it.
        SoundCueAction::prepare(name);
    } else if (name.ends_with(".plist")) {
        pictures_.push_back(engine::ParticleSystem::preload(name));
    } else {
        // Any name without one of the two endings above is loaded as a picture.
        pictures_.push_back(Services::textures().preload(name));
    }
}

const engine::FrameList kSmallSyringeFilling = engine::frameList(
    {"phase2syringe_1.png", "phase2syringe_2.png", "phase2syringe_3.png", "phase2syringe_4.png"});
// Ends on picture 0, which the filling run does not contain.
const engine::FrameList kSmallSyringeEmptying =
    engine::frameList({"phase2syringe_4.png", "phase2syringe_3.png", "phase2syringe_2.png",
                       "phase2syringe_1.png", "phase2syringe_0.png"});
