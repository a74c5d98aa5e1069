// The game's uniform 32-bit random source; seedable so headless runs repeat exactly.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { seed_(seed); }
    void seed(std::uint64_t s) { seed_(s); }
    // Uniform over 0 .. 2^32 - 1.
    std::uint32_t next();
    // Uniform in [0, 1).
    float nextFloat() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float nextSigned() { return nextFloat() * 2 - 1; }

  private:
    void seed_(std::uint64_t s);
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace engine
