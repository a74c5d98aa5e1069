/*
 * Keeps two sprites, a hand and a ring, and reuses them for each hint. Starting a hint stops the
 * sprite's old actions, places it and runs new ones; hiding stops them and leaves the sprite
 * transparent and far away. hintAngle is read when a hint starts, so a change shows with the next
 * one. init() has to succeed first, because the hint methods use both sprite pointers directly.
 */
#include "HintAnimation.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
constexpr const char* kHandPicture = "General_Indication Hand.png";
constexpr const char* kRingPicture = "indication.png";
constexpr float kHandScale = 0.7f;
// Idle sprites wait far outside the screen.
constexpr engine::Vec2 kParked{1000000, 1000000};
// Both sprites go here when a hint is hidden; kParked is only their place before the first hint.
constexpr engine::Vec2 kRingHidden{10000, 100000};
constexpr int kRingZ = 100000;
constexpr float kRingShown = 0.8f;
constexpr float kRingSmall = 0.3f;
constexpr float kRingBeat = 0.5f;
constexpr float kRingRest = 0.01f;
constexpr float kRingFadeIn = 0.01f;

void hide(engine::Sprite* sprite, engine::Vec2 where) {
    // Stopping comes first: a delayed fade or a move left running would bring the sprite back.
    sprite->stopAllActions();
    sprite->setPosition(where);
    sprite->setOpacity(0);
}
}  // namespace

// --- the build ----------------------------------------------------------------------------
bool HintAnimation::init() {
    if (!Screen<HintAnimation>::init()) {
        return false;
    }
    setTouchEnabled(true);
    auto hand = engine::Sprite::create(kHandPicture);
    hand->setScale(kHandScale);
    hand->setPosition(kParked);
    auto ring = engine::Sprite::create(kRingPicture);
    ring->setScale(1);
    ring->setPosition(kParked);
    handSprite = addChild(std::move(hand));
    ringSprite = addChild(std::move(ring));
    handSprite->setOpacity(0);
    ringSprite->setOpacity(0);
    return true;
}

// --- the touch handlers -------------------------------------------------------------------
// Touches are only recorded: the level underneath handles them.
void HintAnimation::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void HintAnimation::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void HintAnimation::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
}

// --- the hints ----------------------------------------------------------------------------
void HintAnimation::TwoWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY,
                                        std::uint32_t repeats, int seconds) {
    const engine::Vec2 from{fromX, fromY};
    const engine::Vec2 to{toX, toY};
    const auto leg = static_cast<float>(seconds);
    handSprite->stopAllActions();
    handSprite->setRotation(static_cast<float>(hintAngle));
    handSprite->setVisible(true);
    handSprite->setPosition(from);
    // The fade lasts 0 s, so a hidden hand appears at once when the delay ends, already standing
    // at `from`. One repeat is two legs: with seconds = 2 and repeats = 3 the hand travels for 3 *
    // (2 + 2) = 12 s, then stays visible at `from` until it is hidden.
    handSprite->runAction(engine::sequence(
        engine::delay(delay), engine::fadeTo(0, 255),
        engine::repeat(engine::sequence(engine::moveTo(leg, to), engine::moveTo(leg, from)),
                       repeats)));
}

void HintAnimation::HideHint() {
    hide(handSprite, kRingHidden);
    HideRoundHint();
}

void HintAnimation::RoundHint(engine::Vec2 point, float delay) {
    ringSprite->setScale(1);
    ringSprite->stopAllActions();
    reorderChild(ringSprite, kRingZ);
    // The ring keeps the opacity it has: after a hide it stays invisible until the fade.
    ringSprite->runAction(engine::sequence(engine::delay(delay), engine::fadeTo(kRingFadeIn, 255),
                                           engine::scaleTo(0, kRingShown)));
    ringSprite->setRotation(static_cast<float>(hintAngle));
    ringSprite->setVisible(true);
    ringSprite->setPosition(point);
    // Runs in parallel with the fade, so the ring already pulses during the delay. One beat takes
    // 0.5 + 0.01 + 0.5 + 0.01 = 1.02 s; the first shrinks from scale 1, the later ones from about
    // 0.8.
    ringSprite->runAction(engine::repeatForever(
        engine::sequence(engine::scaleTo(kRingBeat, kRingSmall), engine::delay(kRingRest),
                         engine::scaleTo(kRingBeat, kRingShown), engine::delay(kRingRest))));
}

void HintAnimation::HideRoundHint() {
    hide(ringSprite, kRingHidden);
}
