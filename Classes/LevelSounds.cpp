/*
 * Plays a level's sounds through one voice channel with a short waiting list, one tool channel and
 * plain effects. Lines that must wait are queued, and pump, run by the timer that attach installs,
 * starts them in order and cuts those whose time is up. Cues reach the channel through sayFromCue
 * and endCue, where a ticket ties a line to its cue. The silencing switch is tested in effect, so
 * a silenced line yields id 0 and counts as not sounding.
 */
#include "LevelSounds.h"

#include <cstddef>
#include <string_view>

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

// An out-of-range number is treated as spent, so its line is not said. The flag is set before
// playing, so a line asked for while the level is silenced is used up too.
bool LevelSounds::spend(int line) {
    if (line < 0 || line >= kLines || spent_.test(static_cast<std::size_t>(line))) {
        return false;
    }
    spent_.set(static_cast<std::size_t>(line));
    return true;
}

// The timer calls back into this object, which must therefore live as long as the timer does.
void LevelSounds::attach(engine::Node& level) {
    level.schedule("voice channel", [this](float dt) { pump(dt); });
}

bool LevelSounds::sounding() const {
    return voiceId_ != 0 && audio().isPlaying(voiceId_);
}

bool LevelSounds::speaking() const {
    return sounding() || waitingCount_ > 0;
}

void LevelSounds::say(const Line& line) {
    // a line that waited finds the voice quiet: nothing to cut
    if (sounding()) {
        cut(voiceId_);
    }
    voiceId_ = effect(line.file, false);
    voiceLoops_ = false;
    voiceTicket_ = line.ticket;
    voiceLeft_ = line.seconds;
}

// A fifth waiting line is dropped without notice.
void LevelSounds::queue(const Line& line) {
    if (waitingCount_ < kWaiting) {
        waiting_[waitingCount_++] = line;
    }
}

void LevelSounds::voice(const char* file, bool loop) {
    if (!loop && overlap_ == Overlap::Wait) {
        voiceAfter(file);
        return;
    }
    waitingCount_ = 0;
    cut(voiceId_);
    voiceId_ = effect(file, loop);
    voiceLoops_ = loop;
    // With the ticket at 0, the end of an earlier cue no longer matches and cannot cut this voice.
    voiceTicket_ = 0;
    voiceLeft_ = 0;
}

void LevelSounds::voiceAfter(const char* file) {
    const Line line{file, 0, 0};
    // Waiting lines count even when the voice is quiet: between the end of a voice and the next
    // pump, a new line would otherwise jump the queue.
    if ((sounding() && !voiceLoops_) || waitingCount_ > 0) {
        queue(line);
    } else {
        say(line);
    }
}

void LevelSounds::voiceOnce(int line, const char* file) {
    if (spend(line)) {
        voice(file);
    }
}

void LevelSounds::voiceOnceAfter(int line, const char* file) {
    if (spend(line)) {
        voiceAfter(file);
    }
}

void LevelSounds::cutVoiceOnce(int line) {
    if (spend(line)) {
        stopVoice();
    }
}

void LevelSounds::stopVoice() {
    waitingCount_ = 0;
    cut(voiceId_);
    voiceTicket_ = 0;
}

void LevelSounds::withdraw(const char* file) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < waitingCount_; ++i) {
        // Compares the text, not the pointer, and closes the gaps in place: withdrawing a from a,
        // b, a leaves b.
        if (std::string_view{waiting_[i].file} != file) {
            waiting_[kept++] = waiting_[i];
        }
    }
    waitingCount_ = kept;
}

void LevelSounds::voiceCue(engine::Node& on, const char* file, float seconds, float after) {
    if (after > 0) {
        on.runAction(
            engine::sequence(engine::delay(after), SoundCueAction::create(file, seconds, this)));
    } else {
        on.runAction(SoundCueAction::create(file, seconds, this));
    }
}

std::uint32_t LevelSounds::sayFromCue(const char* file, float seconds) {
    const std::uint32_t ticket = ++tickets_;
    const bool waits =
        overlap_ == Overlap::Wait && ((sounding() && !voiceLoops_) || waitingCount_ > 0);
    if (waits) {
        // its time counts from when it is said, not from when it was asked for
        queue({file, seconds, ticket});
    } else {
        waitingCount_ = 0;
        // said now: its cue's own time cuts it
        say({file, 0, ticket});
    }
    return ticket;
}

void LevelSounds::endCue(std::uint32_t ticket, bool early) {
    if (ticket == 0) {
        return;
    }
    // Take a 3 s cue asked for while the voice has 2 s left: its line starts at 2 s, the cue ends
    // at 3 s and leaves it alone, as voiceLeft_ is still about 2, and pump cuts it near 5 s.
    if (ticket == voiceTicket_) {
        // A line its cue said at once ends with the cue; one that waited keeps its own time,
        // unless the cue was stopped early (the level left, the step undone).
        if (voiceLeft_ <= 0 || early) {
            cut(voiceId_);
            voiceTicket_ = 0;
        }
        return;
    }
    if (!early) {
        return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < waitingCount_; ++i) {
        if (waiting_[i].ticket != ticket) {
            waiting_[kept++] = waiting_[i];
        }
    }
    waitingCount_ = kept;
}

void LevelSounds::pump(float dt) {
    if (voiceLeft_ > 0 && sounding()) {
        voiceLeft_ -= dt;
        if (voiceLeft_ <= 0) {
            cut(voiceId_);
            voiceTicket_ = 0;
        }
    }
    // Comes after the cut above, so the next line can start in the same frame.
    if (waitingCount_ > 0 && !sounding()) {
        const Line next = waiting_[0];
        for (std::size_t i = 1; i < waitingCount_; ++i) {
            waiting_[i - 1] = waiting_[i];
        }
        --waitingCount_;
        say(next);
    }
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

void LevelSounds::silence() {
    // The list is emptied as well, since stopAll alone would leave pump to say the next waiting
    // line.
    waitingCount_ = 0;
    voiceTicket_ = 0;
    stopAll();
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
