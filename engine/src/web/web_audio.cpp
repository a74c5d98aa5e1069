// Sound in the browser: Web Audio plays it (the browser decodes the MP3s), while ids, the
// trace lines, the problems logged and how long an effect sounds are kept exactly as
// headless, in game time. So the game hears the same answers whether or not the page may
// make a sound (a browser keeps audio suspended until the first touch, or blocks it).
#include <set>
#include <string>

#include "audio/audio_common.h"
#include "engine/audio.h"
#include "engine/storage.h"

extern "C" {
void pw_audio_decode(const char* name, const std::uint8_t* bytes, int size);
void pw_audio_play(std::uint32_t id, const char* name, int loop, int music);
void pw_audio_stop(std::uint32_t id);
void pw_audio_stop_all();
void pw_audio_volume(int music, float volume);
int pw_audio_pending(const char* name);
}

namespace engine {
namespace {

class WebAudio final : public Audio {
  public:
    WebAudio(Files& files, Trace& trace)
        : files_(files), trace_(trace), inner_(makeHeadlessAudio(files, trace)) {}

    void playMusic(std::string_view file, bool loop) override {
        const std::string name{file};
        if (!given_.contains(file) && pw_audio_pending(name.c_str()) != 0) {
            // The page fetches the music behind the first screens: it starts when it arrives.
            audio::traceMusicPlay(trace_, file, loop);
            pw_audio_play(0, name.c_str(), loop ? 1 : 0, 1);
            return;
        }
        inner_->playMusic(file, loop);
        if (handOver(file)) {
            pw_audio_play(0, std::string{file}.c_str(), loop ? 1 : 0, 1);
        }
    }
    void setMusicVolume(float v) override {
        inner_->setMusicVolume(v);
        pw_audio_volume(1, inner_->musicVolume());
    }
    float musicVolume() const override { return inner_->musicVolume(); }

    std::uint32_t playEffect(std::string_view file, bool loop) override {
        const std::uint32_t id = inner_->playEffect(file, loop);
        if (handOver(file)) {
            pw_audio_play(id, std::string{file}.c_str(), loop ? 1 : 0, 0);
        }
        return id;
    }
    void stopEffect(std::uint32_t id) override {
        inner_->stopEffect(id);
        pw_audio_stop(id);
    }
    void stopAllEffects() override {
        inner_->stopAllEffects();
        pw_audio_stop_all();
    }
    void setEffectsVolume(float v) override {
        inner_->setEffectsVolume(v);
        pw_audio_volume(0, inner_->effectsVolume());
    }
    float effectsVolume() const override { return inner_->effectsVolume(); }
    bool isPlaying(std::uint32_t id) const override { return inner_->isPlaying(id); }
    void tick(float dt) override { inner_->tick(dt); }

  private:
    // The browser gets a sound's bytes once, to decode; false for a file that is missing or
    // unreadable (the headless side has logged it).
    bool handOver(std::string_view file) {
        if (given_.contains(file)) {
            return true;
        }
        if (missing_.contains(file)) {
            return false;
        }
        std::string problem;
        const auto bytes = audio::readSound(files_, file, problem);
        if (!bytes) {
            missing_.emplace(file);
            return false;
        }
        pw_audio_decode(std::string{file}.c_str(), bytes->data(), static_cast<int>(bytes->size()));
        given_.emplace(file);
        return true;
    }

    Files& files_;
    Trace& trace_;
    std::unique_ptr<Audio> inner_;
    std::set<std::string, std::less<>> given_;
    std::set<std::string, std::less<>> missing_;
};

}  // namespace

std::unique_ptr<Audio> makeDeviceAudio(Files& files, Trace& trace) {
    return std::make_unique<WebAudio>(files, trace);
}

}  // namespace engine
