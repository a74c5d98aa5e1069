// Endless attention-drawing animations for a sprite, such as the gentle breathing of the
// tool the player should pick next.
#pragma once

#include "engine/engine.h"

class SpriteEffects {
  public:
    SpriteEffects() = delete;

    // For ever: rest `pause` seconds, grow to 1.05 of the default scale in `duration`, and
    // shrink back to it in `duration`. The sprite's other actions keep running; to end the
    // pulse stop all of its actions and set its scale back.
    static void Indication_Square(engine::Node* sprite, float duration, float pause);
};
