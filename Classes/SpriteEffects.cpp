/*
 * Builds each animation from scale, move and fade steps and starts it on the node at once, keeping
 * no handle to it. Scale and position factors are read during the call, so a running loop keeps
 * its old targets.
 */
#include "SpriteEffects.h"

#include "GameState.h"

namespace {
constexpr float kGrown = 1.05f;
}  // namespace

void SpriteEffects::pulse(engine::Node* sprite, float factor, float beat) {
    // Both targets are absolute, so repeated rounds cannot drift; a beat of 0.5 gives a one-second
    // round.
    sprite->runAction(engine::repeatForever(
        engine::sequence(engine::scaleTo(beat, avg() * factor), engine::scaleTo(beat, avg()))));
}

void SpriteEffects::pulse(engine::Node* sprite, engine::Vec2 factor, float beat) {
    sprite->runAction(engine::repeatForever(
        engine::sequence(engine::scaleTo(beat, POSX() * factor.x, POSY() * factor.y),
                         engine::scaleTo(beat, POSX(), POSY()))));
}

void SpriteEffects::beckon(engine::Node* hand, engine::Vec2 from, engine::Vec2 to) {
    // The zero-second fades switch opacity at once, hiding the quarter-second return from the
    // second round on.
    hand->runAction(engine::repeatForever(engine::sequence(
        engine::moveTo(0.25f, {from.x * POSX(), from.y * POSY()}), engine::fadeTo(0, 255),
        engine::moveTo(0.5f, {to.x * POSX(), to.y * POSY()}), engine::fadeTo(0, 0))));
}

void SpriteEffects::cheer(engine::Node* who, float height) {
    if (who == nullptr) {
        return;
    }
    const engine::Vec2 up{0, height * POSY()};
    const engine::Vec2 down{0, -height * POSY()};
    // The moves are relative and cancel out; stopping them midway leaves the node displaced. Two
    // hops take 1.2 seconds.
    who->runAction(
        engine::repeat(engine::sequence(engine::easeExponentialOut(engine::moveBy(0.2f, up)),
                                        engine::easeBounceOut(engine::moveBy(0.4f, down))),
                       2));
}

void SpriteEffects::Indication_Square(engine::Node* sprite, float duration, float pause) {
    if (sprite == nullptr) {
        return;
    }
    sprite->runAction(engine::repeatForever(engine::sequence(
        engine::delay(pause), engine::scaleTo(duration, kGrown * POSX(), kGrown * POSY()),
        engine::scaleTo(duration, POSX(), POSY()))));
}
