#include "Hints.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// --- the layout ---------------------------------------------------------------------------
namespace {

constexpr const char* kGlowPicture = "hint_glow.png";
constexpr const char* kMarkerPicture = "indication.png";  // the toolkit's own target marker
constexpr const char* kArrowPicture = "hint_arrow.png";
constexpr const char* kHandPicture = "General_Indication Hand.png";

// The glow is a ring of this many units across, laid a little wider than the tool.
constexpr float kGlowSize = 200;
constexpr float kGlowAround = 1.25f;
constexpr float kGlowSmallest = 0.55f;
constexpr float kGlowRound = 0.7f;  // the oval's short side, at least this share of its long one
constexpr float kMarkerScale = 0.8f;
constexpr float kPulse = 0.12f;     // how much the marker and the glow breathe
constexpr float kPulseBeat = 1.0f;  // seconds a breath
constexpr float kArrowScale = 0.8f;
// The hand's fingertip, as a fraction of its picture: it points up and to the left, so the
// hand lies below and to the right of what it shows, off the target.
constexpr engine::Vec2 kFingertip{40.0f / 360, 1 - 60.0f / 300};
constexpr float kHandScale = 0.7f;
constexpr float kHandTrip = 1.4f;    // seconds from the tool to the target
constexpr float kHandLinger = 0.6f;  // and resting there before it goes
constexpr float kRubRadius = 28;
constexpr float kSwipeShown = 2.5f;  // the hand's swipe is longer than the least that counts
// The hints stay this far inside the view.
constexpr float kMargin = 24;

// Slow at both ends, as a hand that picks up and puts down.
float easeInOut(float t) {
    return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
}

float breath(float beat) {
    return 1 + kPulse * std::sin(beat * 2 * std::numbers::pi_v<float> / kPulseBeat);
}

engine::Sprite* addHint(engine::Layer& layer, const char* picture, int tag,
                        engine::Vec2 anchor = {0.5f, 0.5f}) {
    auto sprite = engine::Sprite::create(picture);
    sprite->setTag(tag);
    sprite->setAnchorPoint(anchor);
    sprite->setVisible(false);
    return layer.addChild(std::move(sprite), 0);
}

}  // namespace

// --- the build ----------------------------------------------------------------------------
bool Hints::init() {
    if (!Screen<Hints>::init()) {
        return false;
    }
    glow = addHint(*this, kGlowPicture, kToolTag);
    marker = addHint(*this, kMarkerPicture, kTargetTag);
    arrow = addHint(*this, kArrowPicture, kSwipeTag, {0, 0.5f});
    hand = addHint(*this, kHandPicture, kHandTag, kFingertip);
    hand->setScale(kHandScale * avg());
    setTouchEnabled(true);
    schedule(&Hints::update);
    return true;
}

// --- the touch handlers -------------------------------------------------------------------
void Hints::onTouchesBegan(const engine::TouchSet&) {
    handTime_ = -1;
    hand->setVisible(false);
    restartOnce(&Hints::showHand, kIdleSeconds);
}

void Hints::onTouchesMoved(const engine::TouchSet&) {
    restartOnce(&Hints::showHand, kIdleSeconds);
}

void Hints::onTouchesEnded(const engine::TouchSet&) {
    restartOnce(&Hints::showHand, kIdleSeconds);
}

// --- the timed callbacks ------------------------------------------------------------------
void Hints::showHand() {
    handTime_ = 0;
}

void Hints::update(float dt) {
    beat_ = std::fmod(beat_ + dt, kPulseBeat);
    const std::optional<hints::NextMove> move = source_ ? source_->nextMove() : std::nullopt;
    if (!move) {
        if (shown_) {
            hideAll();
            unschedule(&Hints::showHand);
            handTime_ = -1;
            shown_.reset();
        }
        return;
    }
    // A new move to show: the idle count starts again, and the hand waits for it.
    if (!shown_ || !move->sameAs(*shown_)) {
        hideAll();
        handTime_ = -1;
        restartOnce(&Hints::showHand, kIdleSeconds);
        shown_ = move;
    }
    const engine::Vec2 target = convertToNodeSpace(move->target);
    const float pulse = breath(beat_);
    if (move->move == steps::Move::Swipe) {
        // The swipe starts on the marker and goes along the arrow; under way, the arrow alone.
        marker->setVisible(!move->held);
        showSwipe(target, move->swipe);
    } else {
        marker->setVisible(true);
    }
    marker->setPosition(target);
    marker->setScale(kMarkerScale * avg() * pulse);
    if (move->held) {
        glow->setVisible(false);
        hand->setVisible(false);
        return;
    }
    if (move->tool != nullptr) {
        showTool(*move->tool);
        glow->setOpacity(static_cast<int>(200 + 55 * (pulse - 1) / kPulse));
    }
    moveHand(*move, target, dt);
}

// --- drawing the hints --------------------------------------------------------------------
void Hints::hideAll() {
    for (engine::Sprite* sprite : {glow, marker, arrow, hand}) {
        sprite->setVisible(false);
    }
}

void Hints::showTool(const engine::Node& tool) {
    // An oval that hugs the tool: a tall bottle standing on its plate gets a tall ring, not
    // a circle as wide as it is high that would spill over its neighbours and off the edge.
    const engine::Rect box = tool.worldBoundingBox();
    const float w = std::max(box.size.width, kGlowRound * box.size.height);
    const float h = std::max(box.size.height, kGlowRound * box.size.width);
    const float smallest = kGlowSmallest * avg();
    glow->setPosition(centreOf(tool));
    glow->setScale(std::max(w * kGlowAround / kGlowSize, smallest),
                   std::max(h * kGlowAround / kGlowSize, smallest));
    glow->setVisible(true);
}

void Hints::showSwipe(engine::Vec2 from, engine::Vec2 along) {
    const float degrees = -std::atan2(along.y, along.x) * 180 / std::numbers::pi_v<float>;
    arrow->setPosition(from);
    arrow->setRotation(degrees);
    arrow->setScale(kArrowScale * avg());
    arrow->setVisible(true);
}

// The hand's trip: from the tool to the target for a drop, along the swipe, or round and
// round the spot to rub; it rests between trips.
void Hints::moveHand(const hints::NextMove& move, engine::Vec2 target, float dt) {
    if (handTime_ < 0) {
        return;
    }
    handTime_ += dt;
    if (handTime_ >= kHandEvery) {
        handTime_ = 0;
    }
    const float t = std::min(handTime_ / kHandTrip, 1.0f);
    engine::Vec2 at = target;
    switch (move.move) {
        case steps::Move::Drop: {
            const engine::Vec2 from = move.tool != nullptr ? centreOf(*move.tool) : target;
            at = from + (target - from) * easeInOut(t);
            break;
        }
        case steps::Move::Swipe:
            at = target + engine::Vec2{move.swipe.x * POSX(), move.swipe.y * POSY()} *
                              (kSwipeShown * easeInOut(t));
            break;
        case steps::Move::Rub: {
            // To the spot in the first half of the trip, then round it twice.
            const engine::Vec2 from = move.tool != nullptr ? centreOf(*move.tool) : target;
            if (t < 0.5f) {
                at = from + (target - from) * easeInOut(2 * t);
            } else {
                const float turn = 2 * std::numbers::pi_v<float> * 2 * (2 * t - 1);
                at = target + engine::Vec2{std::sin(turn), 1 - std::cos(turn)} * kRubRadius;
            }
            break;
        }
    }
    const engine::Size view = windowSize();
    at.x = std::clamp(at.x, kMargin, view.width - kMargin);
    at.y = std::clamp(at.y, kMargin, view.height - kMargin);
    hand->setPosition(at);
    hand->setVisible(handTime_ <= kHandTrip + kHandLinger);
}

// A node's middle in this overlay's space, wherever in the level it sits.
engine::Vec2 Hints::centreOf(const engine::Node& node) const {
    const engine::Rect box = node.worldBoundingBox();
    return convertToNodeSpace(
        {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2});
}
