// The playing length of an MP3 file, read from its frame headers without decoding audio.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine::audio {

// Seconds of sound in an MPEG audio stream (layers I to III, MPEG 1, 2 and 2.5), skipping ID3
// tags. A Xing/Info header gives the frame count and the LAME tag the encoder's delay and
// padding, when present. Returns nothing, with a reason, when no run of valid frames is found.
std::optional<double> mp3Length(std::span<const std::uint8_t> bytes, std::string& reason);

}  // namespace engine::audio
