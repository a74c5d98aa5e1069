// Feeds arbitrary bytes to the particle description reader, then runs a system made from
// whatever it read: nothing may crash, hang, leak or leave a value outside its range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/particles.h"

// Stops the run with the condition that failed, so the crash report names it.
#define CHECK(cond)                                            \
    do {                                                       \
        if (!(cond)) {                                         \
            std::fprintf(stderr, "check failed: %s\n", #cond); \
            std::abort();                                      \
        }                                                      \
    } while (false)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view xml{reinterpret_cast<const char*>(data), size};
    std::vector<std::string> errors;
    engine::ParticleConfig c = engine::ParticleConfig::parse(xml, &errors);

    CHECK(c.maxParticles >= 0 && c.maxParticles <= 100000);
    CHECK(c.emitterType == 0 || c.emitterType == 1);
    CHECK(c.duration == -1 || c.duration >= 0);
    CHECK(c.lifespan >= 0 && std::isfinite(c.lifespan));
    CHECK(std::isfinite(c.speed) && std::isfinite(c.gravity.x) && std::isfinite(c.gravity.y));
    for (const std::string& e : errors) {
        CHECK(!e.empty() && e.find('\n') == std::string::npos);
    }

    // Simulate a second of it, without touching the disk for a texture, and small enough to
    // keep each input quick.
    c.textureFileName.clear();
    c.maxParticles = std::min(c.maxParticles, 500);
    engine::ParticleSystem system(c);
    for (int frame = 0; frame < 60; ++frame) {
        system.update(1.0f / 60);
        CHECK(system.particleCount() <= c.maxParticles);
    }
    return 0;
}
