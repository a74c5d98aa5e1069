#include "SoundCueAction.h"

#include <set>

#include "GameState.h"
#include "Screen.h"

namespace {
const std::string& named(std::string_view file) {
    static std::set<std::string, std::less<>> names;
    const auto it = names.find(file);
    return it != names.end() ? *it : *names.emplace(file).first;
}
}  // namespace

void SoundCueAction::prepare(std::string_view file) {
    Services::audio().preload(named(file));
}

SoundCueAction::SoundCueAction(std::string_view file, float seconds)
    : engine::IntervalAction(seconds), fileName(named(file)) {
    // Decoded now, while the screen that lines the cue up is built, not in the frame it plays.
    Services::audio().preload(fileName);
}

std::unique_ptr<SoundCueAction> SoundCueAction::create(std::string_view file, float seconds) {
    return std::make_unique<SoundCueAction>(file, seconds);
}

void SoundCueAction::start(engine::Node* target) {
    engine::IntervalAction::start(target);
    soundId = Services::audio().playEffect(fileName, false);
}

void SoundCueAction::stop() {
    engine::IntervalAction::stop();
    // A cue stopped before it ever started (its sequence was cut during the delay) has no
    // sound to cut.
    if (soundId != 0) {
        Services::audio().stopEffect(soundId);
    }
}

engine::ActionPtr SoundCueAction::clone() const {
    return create(fileName, duration());
}

engine::ActionPtr SoundCueAction::reverse() const {
    return create(fileName, duration());
}

void startBackgroundMusic() {
    auto& sound = Services::audio();
    sound.playMusic(kMusicFile, true);
    sound.setMusicVolume(1);
    applyMusicSwitch();
}

void toggleMusicSwitch() {
    sound_flag = sound_flag == 1 ? 0 : 1;
    applyMusicSwitch();
}

void applyMusicSwitch() {
    auto& sound = Services::audio();
    sound.setMusicVolume(sound_flag == 1 ? 1 : 0);
    sound.setEffectsVolume(1);
}
