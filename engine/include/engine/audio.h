// Background music on one looping channel, and sound effects with ids.
//
// Effect ids are unique for the life of the process and never 0. Stopping an id that has
// finished or is unknown does nothing. Decoded sounds are cached by file name; a missing or
// undecodable file plays nothing and is logged once, and its id is still valid to stop.
// Every operation is traced ("music play F loop", "music volume V", "effect volume V",
// "effect play F id=N [loop]", "effect stop id=N", "effect stopall").
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace engine {

class Audio {
  public:
    virtual ~Audio() = default;

    virtual void playMusic(std::string_view file, bool loop = true) = 0;
    virtual void setMusicVolume(float v) = 0;  // 0..1
    virtual float musicVolume() const = 0;

    virtual std::uint32_t playEffect(std::string_view file, bool loop = false) = 0;
    virtual void stopEffect(std::uint32_t id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float v) = 0;  // 0..1
    virtual float effectsVolume() const = 0;
    // True while the effect is still sounding (headless: for the real length of its file).
    virtual bool isPlaying(std::uint32_t id) const = 0;

    // Advances headless playback by dt of game time; the device backend ignores it.
    virtual void tick(float dt) = 0;

    // Decodes a sound now (a screen does this for every sound it can play while it is built)
    // so that playing it later decodes nothing. Silent: a missing or broken file is reported
    // when it is first played, as without a preload.
    virtual void preload(std::string_view /*file*/) {}
    // Sound files decoded so far.
    virtual int decodeCount() const { return 0; }
};

class Files;
class Trace;

// The device backend (SDL2_mixer) and the headless one (no device; effects "play" for the
// real length of their files in game time).
std::unique_ptr<Audio> makeDeviceAudio(Files& files, Trace& trace);
std::unique_ptr<Audio> makeHeadlessAudio(Files& files, Trace& trace);

}  // namespace engine
