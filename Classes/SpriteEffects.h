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

    // For ever: down (or up) to `factor` times the icon scale in `beat`, and back. The pulse
    // of the tool to pick next and of the markers where it goes.
    static void pulse(engine::Node* sprite, float factor, float beat = 0.5f);
    // The same per axis, from and to the default scale: to (x, y) times it and back.
    static void pulse(engine::Node* sprite, engine::Vec2 factor, float beat);
    // A pointing hand, for ever: it jumps to `from` (design units), shows, slides to `to` and
    // vanishes. Until the hand is made visible none of this is seen.
    static void beckon(engine::Node* hand, engine::Vec2 from, engine::Vec2 to);

    // A cheer at the end of a level: two happy hops of `height` design units, landing with a
    // bounce where it started. Nodes that must go with it (a mark on an arm) hop alike.
    static void cheer(engine::Node* who, float height);
};
