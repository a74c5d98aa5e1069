// An overlay that plays a celebration burst with a sound after a delay: a small burst where
// a tool finished its work, or the large level-complete burst at the top of the screen.
#pragma once

#include "Screen.h"

class ParticleSetup : public Screen<ParticleSetup> {
  public:
    bool init() override;

    // Remembers what to burst and where, and bursts `delay` seconds later. A second call
    // while a burst is pending only replaces the values: the pending burst keeps its time.
    void ResetParticle(bool levelComplete, engine::Vec2 point, float delay);
    // Creates and starts the burst.
    void ResetTimer(float dt);

    bool isLevelBurst = false;
    engine::Vec2 burstPoint;  // design units

  private:
    // The bursts' pictures, decoded with the screen and held while it lives.
    std::shared_ptr<engine::Texture> levelPicture_, toolPicture_;
};
