#include "SpriteEffects.h"

#include "GameState.h"

namespace {
constexpr float kGrown = 1.05f;
}  // namespace

void SpriteEffects::Indication_Square(engine::Node* sprite, float duration, float pause) {
    if (sprite == nullptr) {
        return;
    }
    sprite->runAction(engine::repeatForever(engine::sequence(
        engine::delay(pause), engine::scaleTo(duration, kGrown * POSX(), kGrown * POSY()),
        engine::scaleTo(duration, POSX(), POSY()))));
}
