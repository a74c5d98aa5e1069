// Sound on the machine's audio device, through SDL2_mixer.
//
// Effects are decoded once and kept by file name; the music is streamed from its file. Every
// effect gets a channel of its own: a free one while there is one, and when all are busy the
// mixer grows rather than cut a voice off.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_common.h"
#include "engine/audio.h"
#include "engine/storage.h"
#include "engine/trace.h"

namespace engine {
namespace {

constexpr int kChannels = 32;
constexpr int kMaxChannels = 256;

struct ChunkFree {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicFree {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

int mixerVolume(float v) {
    return static_cast<int>(v * MIX_MAX_VOLUME + 0.5f);
}

class DeviceAudio final : public Audio {
  public:
    DeviceAudio(Files& files, Trace& trace) : files_(files), trace_(trace) {
        Mix_AllocateChannels(kChannels);
        owners_.assign(kChannels, 0);
    }
    ~DeviceAudio() override {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        chunks_.clear();
        music_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void playMusic(std::string_view file, bool loop) override {
        audio::traceMusicPlay(trace_, file, loop);
        Mix_Music* m = music(file);
        if (m == nullptr) {
            return;
        }
        if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
            problems_.report(file, "cannot play " + std::string{file} + ": " + Mix_GetError());
            return;
        }
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }
    void setMusicVolume(float v) override {
        musicVolume_ = audio::clampVolume(v);
        audio::traceMusicVolume(trace_, musicVolume_);
        Mix_VolumeMusic(mixerVolume(musicVolume_));
    }
    float musicVolume() const override { return musicVolume_; }

    std::uint32_t playEffect(std::string_view file, bool loop) override {
        const std::uint32_t id = audio::nextEffectId();
        audio::traceEffectPlay(trace_, file, id, loop);
        Mix_Chunk* c = chunk(file);
        if (c == nullptr) {
            return id;
        }
        int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel < 0 && static_cast<int>(owners_.size()) < kMaxChannels) {
            // Every channel is busy: add more instead of cutting one off.
            const int more = std::min(kMaxChannels, static_cast<int>(owners_.size()) * 2);
            Mix_AllocateChannels(more);
            owners_.resize(static_cast<std::size_t>(more), 0);
            channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        }
        if (channel < 0) {
            problems_.report(file, "cannot play " + std::string{file} + ": " + Mix_GetError());
            return id;
        }
        Mix_Volume(channel, mixerVolume(effectsVolume_));
        owners_[static_cast<std::size_t>(channel)] = id;
        return id;
    }
    void stopEffect(std::uint32_t id) override {
        audio::traceEffectStop(trace_, id);
        // A finished effect's channel may carry another effect by now: only its owner stops.
        if (const int ch = channelOf(id); ch >= 0) {
            Mix_HaltChannel(ch);
            owners_[static_cast<std::size_t>(ch)] = 0;
        }
    }
    void stopAllEffects() override {
        audio::traceEffectStopAll(trace_);
        Mix_HaltChannel(-1);
        std::fill(owners_.begin(), owners_.end(), 0);
    }
    void setEffectsVolume(float v) override {
        effectsVolume_ = audio::clampVolume(v);
        audio::traceEffectVolume(trace_, effectsVolume_);
        Mix_Volume(-1, mixerVolume(effectsVolume_));
    }
    float effectsVolume() const override { return effectsVolume_; }
    bool isPlaying(std::uint32_t id) const override { return channelOf(id) >= 0; }

    void tick(float) override {}

    void preload(std::string_view file) override { load(file); }
    int decodeCount() const override { return decodes_; }

  private:
    int channelOf(std::uint32_t id) const {
        if (id == 0) {
            return -1;
        }
        for (std::size_t ch = 0; ch < owners_.size(); ++ch) {
            if (owners_[ch] == id && Mix_Playing(static_cast<int>(ch)) != 0) {
                return static_cast<int>(ch);
            }
        }
        return -1;
    }

    struct Loaded {
        std::unique_ptr<Mix_Chunk, ChunkFree> chunk;  // null: missing or undecodable
        std::string problem;
    };

    // The effect decoded once per name.
    const Loaded& load(std::string_view file) {
        if (const auto it = chunks_.find(file); it != chunks_.end()) {
            return it->second;
        }
        ++decodes_;
        Loaded l;
        if (const auto bytes = audio::readSound(files_, file, l.problem)) {
            // The mixer decodes what the frames hold, cut short or not; the length rule only
            // tells whether the file is whole, in the same words as without a device.
            std::string notice;
            const bool cutShort = audio::soundLength(file, *bytes, notice) && !notice.empty();
            SDL_RWops* in = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            l.chunk.reset(in ? Mix_LoadWAV_RW(in, 1) : nullptr);
            if (!l.chunk) {
                l.problem = "undecodable sound " + std::string{file} + ": " + Mix_GetError();
            } else if (cutShort) {
                l.problem = std::move(notice);
            }
        }
        return chunks_.emplace(std::string{file}, std::move(l)).first->second;
    }

    // An effect about to play; null (reported once) when it cannot.
    Mix_Chunk* chunk(std::string_view file) {
        const Loaded& l = load(file);
        if (!l.problem.empty()) {
            problems_.report(file, l.problem);
        }
        return l.chunk.get();
    }

    Mix_Music* music(std::string_view file) {
        if (const auto it = music_.find(file); it != music_.end()) {
            return it->second.get();
        }
        std::unique_ptr<Mix_Music, MusicFree> m;
        if (const auto path = files_.find(file)) {
            m.reset(Mix_LoadMUS(path->string().c_str()));
            if (!m) {
                problems_.report(file,
                                 "undecodable sound " + std::string{file} + ": " + Mix_GetError());
            } else {
                reportCutShort(file);
            }
        } else {
            problems_.report(file, "missing sound " + std::string{file});
        }
        Mix_Music* raw = m.get();
        music_.emplace(std::string{file}, std::move(m));
        return raw;
    }

    // The music streams from its file; its bytes are read once more, when it is first
    // loaded, only to tell whether the file is whole.
    void reportCutShort(std::string_view file) {
        std::string problem;
        if (const auto bytes = audio::readSound(files_, file, problem)) {
            std::string notice;
            if (audio::soundLength(file, *bytes, notice) && !notice.empty()) {
                problems_.report(file, notice);
            }
        }
    }

    Files& files_;
    Trace& trace_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::vector<std::uint32_t> owners_;  // the effect id each channel last played
    std::map<std::string, Loaded, std::less<>> chunks_;
    int decodes_ = 0;
    std::map<std::string, std::unique_ptr<Mix_Music, MusicFree>, std::less<>> music_;
    audio::ProblemLog problems_;
};

}  // namespace

std::unique_ptr<Audio> makeDeviceAudio(Files& files, Trace& trace) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log(std::string{"no audio device ("} + SDL_GetError() + "): sound is silent");
        return makeHeadlessAudio(files, trace);
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        engine::log(std::string{"no audio device ("} + Mix_GetError() + "): sound is silent");
        Mix_Quit();
        // The audio subsystem stays up until the game ends: shutting it down now waits about
        // a tenth of a second for SDL's device-watching thread, in the middle of the launch.
        return makeHeadlessAudio(files, trace);
    }
    return std::make_unique<DeviceAudio>(files, trace);
}

}  // namespace engine
