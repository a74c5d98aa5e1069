#include "ParticleSetup.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
constexpr const char* kBurstSound = "particle.mp3";
constexpr const char* kLevelBurst = "PhaseCompleteParticle.plist";
constexpr const char* kToolBurst = "ToolCompleteParticle.plist";
constexpr int kLevelBurstZ = 9990;
// In front of everything else the layer holds.
constexpr int kToolBurstZ = 1215752192;
}  // namespace

// --- the build ----------------------------------------------------------------------------
bool ParticleSetup::init() {
    if (!Screen<ParticleSetup>::init()) {
        return false;
    }
    setTouchEnabled(true);  // touches are taken and not used
    // Read and decoded with the screen, not in the frame that bursts.
    levelPicture_ = engine::ParticleSystem::preload(kLevelBurst);
    toolPicture_ = engine::ParticleSystem::preload(kToolBurst);
    return true;
}

// --- the timed callbacks ------------------------------------------------------------------
void ParticleSetup::ResetParticle(bool levelComplete, engine::Vec2 point, float delay) {
    isLevelBurst = levelComplete;
    burstPoint = point;
    scheduleOnce(&ParticleSetup::ResetTimer, delay);
}

void ParticleSetup::ResetTimer(float) {
    auto& sound = audio();
    const engine::Size window = windowSize();

    std::unique_ptr<engine::ParticleSystem> burst;
    int z = kToolBurstZ;
    if (isLevelBurst) {
        // The level is done: whatever is still talking gives way to the celebration.
        sound.stopAllEffects();
        sound.playEffect(kBurstSound);
        burst = engine::ParticleSystem::create(kLevelBurst);
        burst->setPosition(window.width / 2, window.height);
        z = kLevelBurstZ;
    } else {
        sound.playEffect(kBurstSound);
        burst = engine::ParticleSystem::create(kToolBurst);
        burst->setPosition(burstPoint);
    }
    burst->setScale(POSX(), POSY());
    burst->resetSystem();
    addChild(std::move(burst), z);
}
