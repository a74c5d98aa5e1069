/*
 * Plays a sound for the span of a timed action, by one of two routes. With a voice channel, the
 * line goes to sayFromCue and its ticket goes back to endCue on stop; without one, the audio
 * service plays it and stop cuts it by sound id. The music functions share sound_flag, which
 * applyMusicSwitch turns into a volume.
 */
#include "SoundCueAction.h"

#include <set>

#include "GameState.h"
#include "LevelSounds.h"
#include "Screen.h"

namespace {
const std::string& named(std::string_view file) {
    // Set nodes never move and none is erased, so a returned reference stays valid as names are
    // added; every cue's fileName relies on that.
    static std::set<std::string, std::less<>> names;
    const auto it = names.find(file);
    return it != names.end() ? *it : *names.emplace(file).first;
}
}  // namespace

void SoundCueAction::prepare(std::string_view file) {
    Services::audio().preload(named(file));
}

SoundCueAction::SoundCueAction(std::string_view file, float seconds, LevelSounds* voice)
    : engine::IntervalAction(seconds), fileName(named(file)), voice_(voice) {
    // Decoded now, while the screen that lines the cue up is built, not in the frame it plays.
    Services::audio().preload(fileName);
}

std::unique_ptr<SoundCueAction> SoundCueAction::create(std::string_view file, float seconds,
                                                       LevelSounds* voice) {
    return std::make_unique<SoundCueAction>(file, seconds, voice);
}

void SoundCueAction::start(engine::Node* target) {
    engine::IntervalAction::start(target);
    if (voice_ != nullptr) {
        ticket_ = voice_->sayFromCue(fileName.c_str(), duration());
        return;
    }
    soundId = Services::audio().playEffect(fileName, false);
}

void SoundCueAction::stop() {
    // Read before the base class stops, so the answer cannot depend on what that call changes.
    const bool early = !isDone();
    engine::IntervalAction::stop();
    if (voice_ != nullptr) {
        voice_->endCue(ticket_, early);
        ticket_ = 0;
        return;
    }
    // A cue stopped before it ever started (its sequence was cut during the delay) has no
    // sound to cut.
    if (soundId != 0) {
        Services::audio().stopEffect(soundId);
    }
}

engine::ActionPtr SoundCueAction::clone() const {
    return create(fileName, duration(), voice_);
}

engine::ActionPtr SoundCueAction::reverse() const {
    return create(fileName, duration(), voice_);
}

void startBackgroundMusic() {
    auto& sound = Services::audio();
    sound.playMusic(kMusicFile, true);
    sound.setMusicVolume(1);
    // With the switch off, the music keeps looping at volume 0, so switching it on needs no
    // restart.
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
