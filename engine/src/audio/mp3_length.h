// The playing length of an MP3 file, read from its frame headers without decoding audio.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine::audio {

struct Mp3Length {
    double seconds = 0;     // the sound its frames hold
    double claimed = 0;     // what its header says (the same as seconds without a Xing/Info header)
    bool cutShort = false;  // its frames end well before its header says
};

// Seconds of sound in an MPEG audio stream (layers I to III, MPEG 1, 2 and 2.5, free format
// too), skipping ID3 tags. A Xing/Info header gives the frame count and the LAME tag (or
// ffmpeg's, which is the same) the encoder's delay and padding, when present; the frames that
// follow are counted too, so a file cut short after its header is told apart and given the
// length it really holds. Returns nothing, with a reason, when no run of valid frames is found.
std::optional<Mp3Length> mp3Length(std::span<const std::uint8_t> bytes, std::string& reason);

}  // namespace engine::audio
