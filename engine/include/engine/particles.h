// Particle systems loaded from plist descriptions (the XML plist that common 2D particle
// editors export). Particles live in world space, so a moving emitter leaves a trail.
// Creating a system from a file is traced as "particle FILE".
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"
#include "engine/pool.h"

namespace engine {

class Texture;
class Random;

// The values of a description; unknown keys are ignored, a bad value is logged once and
// replaced by its default.
struct ParticleConfig {
    int maxParticles = 100;
    float duration = -1;  // -1: for ever
    int emitterType = 0;  // 0 gravity, 1 radius
    float lifespan = 1, lifespanVariance = 0;
    float angle = 90, angleVariance = 0;
    float speed = 100, speedVariance = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    float startSize = 16, startSizeVariance = 0;
    float finishSize = -1, finishSizeVariance = 0;  // -1: same as start
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F finishColor, finishColorVariance{0, 0, 0, 0};
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Vec2 sourcePosition, sourcePositionVariance;
    int blendSource = 770, blendDestination = 771;  // GL enums; 770/1 is additive
    std::string textureFileName;
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float emissionRate = -1;  // -1: maxParticles / lifespan

    // Parses a plist document; `errors` gets one line per bad value.
    static ParticleConfig parse(std::string_view xml, std::vector<std::string>* errors = nullptr);
};

class ParticleSystem : public Node {
  public:
    // A description file read and parsed once, shared by every system made from it.
    struct Description;

    explicit ParticleSystem(ParticleConfig config);
    ~ParticleSystem() override;
    // Loads a description through the asset search path; a missing file gives a system that
    // emits nothing (logged once). A description preloaded (or used before) is taken as it
    // was read, so a burst in a frame of play neither searches, reads nor allocates.
    static std::unique_ptr<ParticleSystem> create(std::string_view file);
    // Reads a description and decodes its picture ahead of the first burst (while a screen
    // is built), returned for the screen to hold, and readies the memory of the bursts the
    // screen may make from it; silent: problems are reported when a system is made from it.
    static std::shared_ptr<Texture> preload(std::string_view file);

    // Bursts come all through play and stay until their scene ends: their blocks are reused.
    static void* operator new(std::size_t n) { return pool::allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { pool::release(p, n); }

    // Starts emitting again from an empty system.
    void resetSystem();
    // No new particles; the live ones finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const ParticleConfig& config() const;
    const std::string& fileName() const;
    std::string imageName() const override { return config().textureFileName; }
    // Removes itself from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }

    void onEnter() override;
    void onExit() override;
    void draw(DrawList& out, const Affine& world) const override;

    // Advances the simulation by dt; a running system calls it from its own per-frame timer.
    void update(float dt);

  private:
    struct Particle {
        Vec2 pos, start, dir;
        float radialAccel, tangentialAccel;
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float life;
        float angle, degreesPerSecond, radius, deltaRadius;
    };
    void emit();
    float emissionRate() const;  // particles a second
    void primeEmission();
    // Room for every particle the system can hold, taken when it starts emitting and given
    // back once it has finished, for the next burst.
    void reserveParticles();
    explicit ParticleSystem(std::shared_ptr<const Description> description);
    std::shared_ptr<const Description> description_;
    std::shared_ptr<Texture> texture_;
    std::vector<Particle, pool::Allocator<Particle>> particles_;
    float emitCounter_ = 0;
    float elapsed_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace engine
