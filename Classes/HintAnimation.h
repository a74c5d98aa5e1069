// A see-through overlay that shows the player what to do next: a pointing hand that travels
// back and forth between a tool and its target, and a pulsing ring on a spot to touch. The
// level decides when and where; this layer only records touches and never takes one.
#pragma once

#include <cstdint>

#include "Screen.h"

class HintAnimation : public Screen<HintAnimation> {
  public:
    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

    // After `delay`, the hand shows and goes `repeats` times to (toX, toY) and back to
    // (fromX, fromY), `seconds` each way. Repeat::kForever repeats for ever.
    void TwoWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                             std::uint32_t repeats, int seconds);
    // Hides the hand and then the ring.
    void HideHint();
    // The pulsing ring at `point`; it becomes visible `delay` seconds later.
    void RoundHint(engine::Vec2 point, float delay);
    void HideRoundHint();

    engine::Sprite* handSprite = nullptr;
    engine::Sprite* ringSprite = nullptr;
    // The rotation every hint starts with.
    int hintAngle = 0;
};
