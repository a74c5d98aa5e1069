// A timed action that plays a sound effect when it starts and cuts it when it stops, so a
// voice cue can wait in a sequence after a delay and be heard for a limited time only.
// Also the background music and the music switch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/engine.h"

class LevelSounds;

class SoundCueAction : public engine::IntervalAction {
  public:
    SoundCueAction(std::string_view file, float seconds, LevelSounds* voice = nullptr);
    // The cue for `file`, allowed to sound for `seconds`; with `voice`, the line is said on
    // that level's voice channel, by its rule, instead of over whatever else is speaking.
    static std::unique_ptr<SoundCueAction> create(std::string_view file, float seconds,
                                                  LevelSounds* voice = nullptr);
    // Decodes the sound and keeps its name while the screen that plays it is built, so the
    // cue made in play copies nothing.
    static void prepare(std::string_view file);

    void start(engine::Node* target) override;
    void update(float) override {}
    void stop() override;
    engine::ActionPtr clone() const override;
    engine::ActionPtr reverse() const override;

    const std::string& getFileName() const { return fileName; }
    unsigned int getID() const { return soundId; }

  private:
    // One copy of each name for the whole game: cues are lined up all through play.
    const std::string& fileName;
    unsigned int soundId = 0;
    LevelSounds* voice_ = nullptr;
    std::uint32_t ticket_ = 0;  // the line on the voice channel, 0 before it starts
};

// The background music, which lasts for the life of the process once started.
inline constexpr const char* kMusicFile = "MUSIC.mp3";

// Starts "MUSIC.mp3" looping at volume 1, then applies the music switch.
void startBackgroundMusic();
// Flips sound_flag (1 to 0, anything else to 1) and applies it.
void toggleMusicSwitch();
// Music volume 1 when sound_flag is 1, else 0; the effects volume is always 1.
void applyMusicSwitch();
