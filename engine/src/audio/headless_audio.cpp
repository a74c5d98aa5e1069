// Sound without a device: every effect "plays" for the real length of its file in game time,
// so stopping an effect that has finished does nothing, exactly as on a device.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "audio/audio_common.h"
#include "engine/audio.h"
#include "engine/math.h"
#include "engine/storage.h"
#include "engine/trace.h"

namespace engine {
namespace {

class HeadlessAudio final : public Audio {
  public:
    HeadlessAudio(Files& files, Trace& trace) : files_(files), trace_(trace) {
        playing_.reserve(64);
    }

    void playMusic(std::string_view file, bool loop) override {
        audio::traceMusicPlay(trace_, file, loop);
        length(file);  // a missing music file is reported like any sound
    }
    void setMusicVolume(float v) override {
        musicVolume_ = audio::clampVolume(v);
        audio::traceMusicVolume(trace_, musicVolume_);
    }
    float musicVolume() const override { return musicVolume_; }

    std::uint32_t playEffect(std::string_view file, bool loop) override {
        const std::uint32_t id = audio::nextEffectId();
        audio::traceEffectPlay(trace_, file, id, loop);
        const auto seconds = length(file);
        if (seconds && *seconds > 0) {
            playing_.push_back({id, *seconds, loop, true});
        }
        return id;
    }
    void stopEffect(std::uint32_t id) override {
        audio::traceEffectStop(trace_, id);
        std::erase_if(playing_, [id](const Playing& p) { return p.id == id; });
    }
    void stopAllEffects() override {
        audio::traceEffectStopAll(trace_);
        playing_.clear();
    }
    void setEffectsVolume(float v) override {
        effectsVolume_ = audio::clampVolume(v);
        audio::traceEffectVolume(trace_, effectsVolume_);
    }
    float effectsVolume() const override { return effectsVolume_; }
    bool isPlaying(std::uint32_t id) const override {
        return std::any_of(playing_.begin(), playing_.end(),
                           [id](const Playing& p) { return p.id == id; });
    }

    void preload(std::string_view file) override { lookUp(file); }
    int decodeCount() const override { return decodes_; }

    void tick(float dt) override {
        // An effect started during this frame has not been heard for any of it yet.
        for (auto& p : playing_) {
            if (p.fresh) {
                p.fresh = false;
            } else {
                p.left -= dt;
            }
        }
        // A looping effect sounds until it is stopped; a one-shot ends with its file. The
        // tolerance keeps a file of exactly n frames from lasting one frame too many.
        std::erase_if(playing_,
                      [](const Playing& p) { return !p.loop && p.left <= kTimeTolerance; });
    }

  private:
    struct Playing {
        std::uint32_t id;
        double left;  // seconds
        bool loop;
        bool fresh;  // started since the last tick
    };

    struct Known {
        std::optional<double> seconds;  // nothing: missing or undecodable
        std::string problem;            // the line to log, if anything is wrong
    };

    // The file's length, read once per name.
    const Known& lookUp(std::string_view file) {
        if (const auto it = lengths_.find(file); it != lengths_.end()) {
            return it->second;
        }
        ++decodes_;
        Known k;
        if (const auto bytes = audio::readSound(files_, file, k.problem)) {
            k.seconds = audio::soundLength(file, *bytes, k.problem);
        }
        return lengths_.emplace(std::string{file}, std::move(k)).first->second;
    }

    // The length of a sound being played; nothing when it has none. What is wrong with the
    // file (none, or cut short) is reported once.
    std::optional<double> length(std::string_view file) {
        const Known& k = lookUp(file);
        if (!k.problem.empty()) {
            problems_.report(file, k.problem);
        }
        return k.seconds;
    }

    Files& files_;
    Trace& trace_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::vector<Playing> playing_;
    std::map<std::string, Known, std::less<>> lengths_;
    int decodes_ = 0;
    audio::ProblemLog problems_;
};

}  // namespace

std::unique_ptr<Audio> makeHeadlessAudio(Files& files, Trace& trace) {
    return std::make_unique<HeadlessAudio>(files, trace);
}

}  // namespace engine
