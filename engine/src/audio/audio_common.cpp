/*
 * Gives a sound backend its effect numbers, volume limits and trace lines, and takes a sound from
 * name to bytes to seconds. A backend calls readSound(), then soundLength() on the bytes. Both
 * write what went wrong into `problem` and log nothing themselves; the caller passes that line to
 * ProblemLog::report(). The effect counter is the only state shared between callers.
 */
#include "audio/audio_common.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "audio/mp3_length.h"
#include "engine/storage.h"
#include "engine/trace.h"

namespace engine::audio {

namespace {
std::atomic<std::uint32_t> effectCounter{0};
}  // namespace

std::uint32_t nextEffectId() {
    // Atomic, so two threads cannot draw the same number; the first id is 1.
    std::uint32_t id = ++effectCounter;
    while (id == 0) {  // after 2^32 effects the count wraps; 0 stays "no sound"
        id = ++effectCounter;
    }
    return id;
}

void restartEffectIds() {
    effectCounter = 0;
}

float clampVolume(float v) {
    // Every comparison with NaN is false, so the negated test catches it, where v < 0 would let it
    // through to std::min.
    if (!(v >= 0)) {  // also NaN
        return 0;
    }
    return std::min(v, 1.0f);
}

void traceMusicPlay(Trace& trace, std::string_view file, bool loop) {
    // Leaves before any string is built, so a disabled trace costs only this test.
    if (!trace.enabled()) {
        return;
    }
    std::string d{file};
    if (loop) {
        d += " loop";
    }
    trace.write("music", "play " + d);
}

void traceMusicVolume(Trace& trace, float v) {
    if (trace.enabled()) {
        trace.write("music", "volume " + Trace::number(v));
    }
}

void traceEffectVolume(Trace& trace, float v) {
    if (trace.enabled()) {
        trace.write("effect", "volume " + Trace::number(v));
    }
}

void traceEffectPlay(Trace& trace, std::string_view file, std::uint32_t id, bool loop) {
    if (!trace.enabled()) {
        return;
    }
    std::string d = "play ";
    d += file;
    d += " id=" + std::to_string(id);
    if (loop) {
        d += " loop";
    }
    trace.write("effect", d);
}

void traceEffectStop(Trace& trace, std::uint32_t id) {
    if (trace.enabled()) {
        trace.write("effect", "stop id=" + std::to_string(id));
    }
}

void traceEffectStopAll(Trace& trace) {
    if (trace.enabled()) {
        trace.write("effect", "stopall");
    }
}

void ProblemLog::report(std::string_view file, std::string_view line) {
    // insert() says whether the name was new. The key is the file alone, so a later, different
    // problem with the same file is not logged.
    if (reported_.insert(std::string{file}).second) {
        engine::log(line);
    }
}

std::optional<std::vector<std::uint8_t>> readSound(Files& files, std::string_view name,
                                                   std::string& problem) {
    const auto path = files.find(name);
    if (!path) {
        problem = "missing sound " + std::string{name};
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        problem = "unreadable sound " + std::string{name};
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad()) {
        problem = "unreadable sound " + std::string{name};
        return std::nullopt;
    }
    // An empty file gives an empty vector, not a failure; soundLength() then reports that it has
    // no audio frames.
    return bytes;
}

std::optional<double> soundLength(std::string_view name, std::span<const std::uint8_t> bytes,
                                  std::string& problem) {
    std::string reason;
    const auto len = mp3Length(bytes, reason);
    if (!len) {
        problem = "undecodable sound " + std::string{name} + ": " + reason;
        return std::nullopt;
    }
    // A header claiming 3.00 s over frames that hold 1.25 s returns 1.25 and also fills `problem`,
    // so callers must look at both.
    if (len->cutShort) {
        char figures[96];
        std::snprintf(figures, sizeof figures, ": its header says %.2f s, its frames hold %.2f s",
                      len->claimed, len->seconds);
        problem = "sound " + std::string{name} + " is cut short" + figures;
    }
    return len->seconds;
}

}  // namespace engine::audio
