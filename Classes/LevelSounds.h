// Every sound a level plays goes through here. A level keeps two channels: the voice, which
// says one line at a time, and a tool sound, which cuts the last tool sound; a voice may be
// said only once per visit of the level. What happens to a line asked for while the last one
// is still speaking is the level's rule for its voice channel: the new line cuts the old one
// (the level moved on, and the old instruction is stale), or it waits for the old one to end.
// Other sounds are plain effects (whose id stops a loop later) or timed cues, which stop when
// their time is up or when the node they run on stops its actions.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

#include "engine/engine.h"

class LevelSounds {
  public:
    // Which switch, if any, silences the level. Level 3 and its blood examination play only
    // while the voice-cue switch isSoundOn is on; the other levels always play.
    enum class Switch { None, VoiceCues };
    // What a line asked for while the voice still speaks does: it cuts the voice, or it waits
    // until the voice has ended. A looping voice never ends, so a line always cuts it.
    enum class Overlap { Cut, Wait };

    constexpr explicit LevelSounds(Switch gate = Switch::None, Overlap overlap = Overlap::Cut)
        : gate_(gate), overlap_(overlap) {}
    LevelSounds(const LevelSounds&) = delete;
    LevelSounds& operator=(const LevelSounds&) = delete;

    // The level's layer, whose timer lets a waiting line start in the frame the voice before
    // it ends and cuts a line at the end of its cue. Called once, while the level is built:
    // leaving the level removes the timer, so no line is said after it.
    void attach(engine::Node& level);

    // A voice, optionally looping, by the channel's rule.
    void voice(const char* file, bool loop = false);
    // A voice that waits for the one now speaking, whatever the channel's rule.
    void voiceAfter(const char* file);
    // The voice `line` (a small number the level gives it), the first time only.
    void voiceOnce(int line, const char* file);
    // The same, waiting for the voice now speaking.
    void voiceOnceAfter(int line, const char* file);
    // Spends the once-voice `line` without saying it, cutting the voice now playing; nothing
    // when it was spent already.
    void cutVoiceOnce(int line);
    // Cuts the voice and drops the lines waiting for it.
    void stopVoice();
    // Drops `file` from the lines waiting for the voice (the child already did what it asks);
    // said already or speaking, it is left alone.
    void withdraw(const char* file);
    // A voice that plays for at most `seconds`, `after` seconds from now, on the channel by
    // its rule; it stops when its time is up or when the node's actions are stopped (then a
    // line still waiting for its turn is not said either).
    void voiceCue(engine::Node& on, const char* file, float seconds, float after = 0);
    // Whether a voice of the channel is still sounding or waiting for its turn.
    bool speaking() const;

    // A tool sound; the last tool sound stops first.
    void tool(const char* file);
    void stopTool();

    // A plain effect: nothing is cut. The id (0 when the level is silenced) stops it later.
    std::uint32_t effect(const char* file, bool loop = false) const;
    // Stops the effect `id`; an id that has finished or is unknown is ignored.
    static void stop(std::uint32_t id);
    static void stopAll();
    // Stops every effect and drops the lines waiting for the voice.
    void silence();

    // A sound that plays for `seconds` on `on`, `after` seconds from now; it stops when its
    // time is up or when the node's actions are stopped.
    static void cue(engine::Node& on, const char* file, float seconds, float after = 0);

    // Used by the voice cue: says `file` by the channel's rule, for at most `seconds` (0: to
    // its end); the ticket names the line while it waits, so that its cue can withdraw it.
    std::uint32_t sayFromCue(const char* file, float seconds);
    // The cue of `ticket` stopped, at the end of its time or `early` (its node's actions were
    // stopped): a line it said at once is cut; a line that waited keeps its own time, unless
    // the cue stopped early, which cuts it or drops it from the waiting lines.
    void endCue(std::uint32_t ticket, bool early);

  private:
    static constexpr int kLines = 32;
    static constexpr std::size_t kWaiting = 4;  // more lines than a child can ask for at once

    struct Line {
        const char* file = nullptr;
        float seconds = 0;  // how long it may sound; 0: to its end
        std::uint32_t ticket = 0;
    };

    bool silenced() const;
    // Spends the once-flag of `line`; true when it was still unspent.
    bool spend(int line);
    bool sounding() const;
    void say(const Line& line);
    void queue(const Line& line);
    // Every frame: cuts a line at the end of its time, says the next waiting line once the
    // voice is quiet.
    void pump(float dt);

    Switch gate_ = Switch::None;
    Overlap overlap_ = Overlap::Cut;
    std::uint32_t voiceId_ = 0;
    bool voiceLoops_ = false;
    std::uint32_t voiceTicket_ = 0;  // the cue whose line is speaking, 0 when none
    float voiceLeft_ = 0;            // seconds the line may still sound; 0: to its end
    std::uint32_t toolId_ = 0;
    std::bitset<kLines> spent_;
    std::array<Line, kWaiting> waiting_{};
    std::size_t waitingCount_ = 0;
    std::uint32_t tickets_ = 0;
};
