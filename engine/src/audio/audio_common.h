// What both sound backends share: effect ids, the trace lines, reading a sound file.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Trace;
class Files;
}  // namespace engine

namespace engine::audio {

// The next effect id: unique for the life of the engine's runtime (across every backend it
// uses), never 0.
std::uint32_t nextEffectId();
// Counts from 1 again: a new runtime's sounds are numbered as in a fresh process. Only once
// no backend that gave out the old ids is left.
void restartEffectIds();

float clampVolume(float v);

void traceMusicPlay(Trace& trace, std::string_view file, bool loop);
void traceMusicVolume(Trace& trace, float v);
void traceEffectVolume(Trace& trace, float v);
void traceEffectPlay(Trace& trace, std::string_view file, std::uint32_t id, bool loop);
void traceEffectStop(Trace& trace, std::uint32_t id);
void traceEffectStopAll(Trace& trace);

// Logs a sound problem once per file name.
class ProblemLog {
  public:
    void report(std::string_view file, std::string_view line);

  private:
    std::set<std::string, std::less<>> reported_;
};

// The bytes of a sound found on the asset search path; nothing (and the line to log) when it
// is missing or unreadable.
std::optional<std::vector<std::uint8_t>> readSound(Files& files, std::string_view name,
                                                   std::string& problem);

}  // namespace engine::audio

namespace engine::audio {

// How long a sound's bytes play, by the one rule every backend keeps: the frames it holds.
// Nothing (and the line to log in `problem`) when there is no audio in it; a file whose frames
// end well before its header says gets the frames' length, and `problem` says it is cut short
// (the one case of a length with a problem).
std::optional<double> soundLength(std::string_view name, std::span<const std::uint8_t> bytes,
                                  std::string& problem);

}  // namespace engine::audio
