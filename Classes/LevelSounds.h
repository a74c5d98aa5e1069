// Every sound a level plays goes through here. A level keeps two channels: a voice cuts the
// last voice, and a tool sound the last tool sound; a voice may be said only once per visit
// of the level. Other sounds are plain effects (whose id stops a loop later) or timed cues,
// which stop when their time is up or when the node they run on stops its actions.
#pragma once

#include <bitset>
#include <cstdint>

#include "engine/engine.h"

class LevelSounds {
  public:
    // Which switch, if any, silences the level. Level 3 and its blood examination play only
    // while the voice-cue switch isSoundOn is on; the other levels always play.
    enum class Switch { None, VoiceCues };

    constexpr explicit LevelSounds(Switch gate = Switch::None) : gate_(gate) {}

    // A voice, optionally looping; the last voice stops first.
    void voice(const char* file, bool loop = false);
    // The voice `line` (a small number the level gives it), the first time only.
    void voiceOnce(int line, const char* file);
    // Spends the once-voice `line` without saying it, cutting the voice now playing; nothing
    // when it was spent already.
    void cutVoiceOnce(int line);
    void stopVoice();

    // A tool sound; the last tool sound stops first.
    void tool(const char* file);
    void stopTool();

    // A plain effect: nothing is cut. The id (0 when the level is silenced) stops it later.
    std::uint32_t effect(const char* file, bool loop = false) const;
    // Stops the effect `id`; an id that has finished or is unknown is ignored.
    static void stop(std::uint32_t id);
    static void stopAll();

    // A sound that plays for `seconds` on `on`, `after` seconds from now; it stops when its
    // time is up or when the node's actions are stopped.
    static void cue(engine::Node& on, const char* file, float seconds, float after = 0);

  private:
    static constexpr int kLines = 32;
    bool silenced() const;
    // Spends the once-flag of `line`; true when it was still unspent.
    bool spend(int line);

    Switch gate_ = Switch::None;
    std::uint32_t voiceId_ = 0;
    std::uint32_t toolId_ = 0;
    std::bitset<kLines> spent_;
};
