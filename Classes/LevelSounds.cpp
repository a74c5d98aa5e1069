/*
 * Remembers the ids of the last voice and the last tool sound, so that a new one can cut the old.
 * Both start through effect(), which returns 0 when the level is silenced, and cut() takes 0 as
 * nothing to stop. cue() does not consult the switch.
 */
#include "LevelSounds.h"

#include <cstddef>

#include "GameState.h"
#include "Screen.h"
#include "SoundCueAction.h"

namespace {
engine::Audio& audio() {
    return Services::audio();
}

// A channel that has not played yet has nothing to cut.
void cut(std::uint32_t id) {
    if (id != 0) {
        audio().stopEffect(id);
    }
}
}  // namespace

bool LevelSounds::silenced() const {
    return gate_ == Switch::VoiceCues && !isSoundOn;
}

bool LevelSounds::spend(int line) {
    if (line < 0 || line >= kLines || spent_.test(static_cast<std::size_t>(line))) {
        return false;
    }
    spent_.set(static_cast<std::size_t>(line));
    return true;
}

void LevelSounds::voice(const char* file, bool loop) {
    // Happens even when the level is silenced: the old voice stops and the id becomes 0.
    cut(voiceId_);
    voiceId_ = effect(file, loop);
}

void LevelSounds::voiceOnce(int line, const char* file) {
    // A silenced level spends the line too, so it is not said later when the switch comes on.
    if (spend(line)) {
        voice(file);
    }
}

void LevelSounds::cutVoiceOnce(int line) {
    if (spend(line)) {
        stopVoice();
    }
}

void LevelSounds::stopVoice() {
    cut(voiceId_);
}

void LevelSounds::tool(const char* file) {
    cut(toolId_);
    toolId_ = effect(file);
}

void LevelSounds::stopTool() {
    cut(toolId_);
}

std::uint32_t LevelSounds::effect(const char* file, bool loop) const {
    if (silenced()) {
        return 0;
    }
    return audio().playEffect(file, loop);
}

void LevelSounds::stop(std::uint32_t id) {
    audio().stopEffect(id);
}

void LevelSounds::stopAll() {
    audio().stopAllEffects();
}

void LevelSounds::cue(engine::Node& on, const char* file, float seconds, float after) {
    if (after > 0) {
        on.runAction(engine::sequence(engine::delay(after), SoundCueAction::create(file, seconds)));
    } else {
        on.runAction(SoundCueAction::create(file, seconds));
    }
}
