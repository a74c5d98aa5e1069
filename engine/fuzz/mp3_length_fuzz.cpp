// Feeds arbitrary bytes to the MP3 length reader that the headless sound uses on every file:
// it must never crash, hang or read outside the buffer, and a length it gives is a real one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "audio/mp3_length.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string reason;
    const auto len = engine::audio::mp3Length(std::span<const std::uint8_t>{data, size}, reason);
    // A length (the real one and the one a header claims) is never negative or infinite, and a
    // refusal always says why.
    const auto sound = [](double s) { return std::isfinite(s) && s >= 0; };
    if (len ? !(sound(len->seconds) && sound(len->claimed)) : reason.empty()) {
        std::fprintf(stderr, "bad answer for %zu bytes\n", size);
        std::abort();
    }
    return 0;
}
