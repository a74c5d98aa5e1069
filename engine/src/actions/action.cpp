/*
 * Runs timed changes on a node: moves, scales, turns, fades, frame animation and one-shot effects.
 * start() must come first, because it stores the target and captures the values the change begins
 * from; step() then adds up frame time, turns it into a fraction of the duration and hands that to
 * update(), which writes to the node. The "To" actions blend towards a fixed end, while the "By"
 * actions also remember what they last wrote, so changes made by others in between are kept. Ease
 * wraps another interval action and bends the fraction before passing it on. clone() builds a new
 * action from the settings alone, so a copy has to be started itself.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {

namespace {

// Exact at the end; past it (a back ease's overshoot) the line goes on beyond the end.
float lerp(float from, float to, float t) {
    // The plain formula can miss the end by rounding: from 1e8 to 0.1, the float difference rounds
    // to -1e8 and the sum gives 0, not 0.1.
    return t == 1 ? to : from + (to - from) * t;
}
}  // namespace

// --- base ----------------------------------------------------------------------------------

Action::~Action() = default;

void Action::start(Node* target) {
    target_ = target;
    // Clearing the flag lets an action that was stopped be started again.
    stopped_ = false;
}

void Action::stop() {
    stopped_ = true;
}

// A negative duration counts as 0, which makes the action finish on its first step.
IntervalAction::IntervalAction(float duration) : duration_(std::max(duration, 0.0f)) {}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    firstStep_ = true;
}

// Returns the part of dt the action did not need, so a caller can pass it on. With a duration of
// 0.5 and 0.4 elapsed, a dt of 0.25 gives update(1) and returns 0.15. The tolerance lets a sum of
// frame times that falls a hair short still count as the end.
float IntervalAction::step(float dt) {
    firstStep_ = false;
    elapsed_ += dt;
    const bool done = elapsed_ + kTimeTolerance >= duration_;
    // The division is reached only while time remains, so with a dt of 0 or more a zero duration
    // never divides by zero.
    update(done ? 1.0f : static_cast<float>(elapsed_ / duration_));
    return done ? static_cast<float>(std::max(0.0, elapsed_ - duration_)) : 0.0f;
}

bool IntervalAction::isDone() const {
    // Without the firstStep_ test a zero-length action would count as done straight after start(),
    // before its update() had run at all.
    return !firstStep_ && elapsed_ + kTimeTolerance >= duration_;
}

void InstantAction::start(Node* target) {
    IntervalAction::start(target);
    // Arms the action again, so it fires once for each start() however many updates follow.
    fired_ = false;
}

void InstantAction::update(float) {
    if (!fired_) {
        // Marked before the call, so an update reached from inside fire() cannot fire a second
        // time.
        fired_ = true;
        fire();
    }
}

// --- eases ---------------------------------------------------------------------------------

namespace {
// Four arcs of one parabola, each shifted to its own centre and raised to its own low point. For t
// = 0.5 the second arc applies: t becomes about -0.045 and the result is about 0.766. The arcs
// meet at 1, which is where the bounces touch the end value.
float bounceOut(float t) {
    if (t < 1 / 2.75f) {
        return 7.5625f * t * t;
    }
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
}  // namespace

float applyEase(EaseKind kind, float t) {
    switch (kind) {
        case EaseKind::BackIn: {
            const float s = 1.70158f;
            return t * t * ((s + 1) * t - s);
        }
        case EaseKind::BackInOut: {
            const float s = 1.70158f * 1.525f;
            t *= 2;
            if (t < 1) {
                return t * t * ((s + 1) * t - s) / 2;
            }
            t -= 2;
            return (t * t * ((s + 1) * t + s) + 2) / 2;
        }
        case EaseKind::BounceOut:
            return bounceOut(t);
        case EaseKind::BounceIn:
            return 1 - bounceOut(1 - t);
        case EaseKind::ExponentialOut:
            // The power never reaches zero; at t = 1 it would leave the result at about 0.999,
            // hence the exact case.
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
    }
    return t;
}

// --- the action set ------------------------------------------------------------------------

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->position();
}
void MoveTo::update(float t) {
    target()->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}
ActionPtr MoveTo::clone() const {
    return std::make_unique<MoveTo>(duration_, to_);
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    // Both start equal, so the first update sees no outside change.
    from_ = previous_ = target->position();
}
void MoveBy::update(float t) {
    // Whatever moved the node since our last step (another move, a reset to a home
    // position) shifts our start with it. Alone, the node is exactly where we put it, the
    // start never changes and the last step lands exactly on start + delta.
    const Vec2 now = target()->position();
    if (now != previous_) {
        // Example: from 0 by 100, the node stands at 50 halfway. If something else puts it at 60,
        // the start becomes 10 and the move ends at 110.
        from_ += now - previous_;
    }
    const Vec2 to = from_ + delta_;
    previous_ = {lerp(from_.x, to.x, t), lerp(from_.y, to.y, t)};
    target()->setPosition(previous_);
}
ActionPtr MoveBy::clone() const {
    return std::make_unique<MoveBy>(duration_, delta_);
}
ActionPtr MoveBy::reverse() const {
    return std::make_unique<MoveBy>(duration_, Vec2{-delta_.x, -delta_.y});
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    fromX_ = target->scaleX();
    fromY_ = target->scaleY();
}
void ScaleTo::update(float t) {
    target()->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}
ActionPtr ScaleTo::clone() const {
    return std::make_unique<ScaleTo>(duration_, toX_, toY_);
}

void ScaleBy::start(Node* target) {
    IntervalAction::start(target);
    fromX_ = previousX_ = target->scaleX();
    fromY_ = previousY_ = target->scaleY();
    previousT_ = 0;
}
namespace {
// The start of a scale-by whose last step applied `factor` and left the scale at `previous`,
// now that the scale is `now`: a change made meanwhile multiplies in. Where the last factor
// was zero nothing can be divided out, and the scale found is the new start.
float rescaledStart(float from, float previous, float now, float factor) {
    if (now == previous) {
        return from;
    }
    // Example: from 1 by 3, the halfway factor is 2 and the scale 2. If something sets the scale
    // to 3, the start becomes 3 / 2 = 1.5 and the action ends at 4.5.
    return factor != 0 ? now / factor : now;
}
}  // namespace
void ScaleBy::update(float t) {
    // previousT_ must still hold the last step's fraction here, since it rebuilds the factor that
    // step applied; it is replaced only after both axes are done.
    fromX_ = rescaledStart(fromX_, previousX_, target()->scaleX(), lerp(1, byX_, previousT_));
    fromY_ = rescaledStart(fromY_, previousY_, target()->scaleY(), lerp(1, byY_, previousT_));
    previousX_ = lerp(fromX_, fromX_ * byX_, t);
    previousY_ = lerp(fromY_, fromY_ * byY_, t);
    previousT_ = t;
    target()->setScale(previousX_, previousY_);
}
ActionPtr ScaleBy::clone() const {
    return std::make_unique<ScaleBy>(duration_, byX_, byY_);
}
ActionPtr ScaleBy::reverse() const {
    // A factor of 2 reverses to 0.5. Zero has no inverse, so it stays 0 instead of dividing by
    // zero.
    return std::make_unique<ScaleBy>(duration_, byX_ != 0 ? 1 / byX_ : 0, byY_ != 0 ? 1 / byY_ : 0);
}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    // fmod keeps the sign, so the node looks the same but a big target spins fully each time.
    from_ = std::fmod(target->rotation(), 360.0f);
}
void RotateTo::update(float t) {
    // The turn runs straight between the two numbers and does not look for the shorter way round:
    // from 350 to 10 it goes back through 340 degrees.
    target()->setRotation(lerp(from_, to_, t));
}
ActionPtr RotateTo::clone() const {
    return std::make_unique<RotateTo>(duration_, to_);
}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    from_ = previous_ = target->rotation();
}
void RotateBy::update(float t) {
    // As in MoveBy: a turn made meanwhile turns our start with it.
    const float now = target()->rotation();
    if (now != previous_) {
        from_ += now - previous_;
    }
    previous_ = lerp(from_, from_ + by_, t);
    target()->setRotation(previous_);
}
ActionPtr RotateBy::clone() const {
    return std::make_unique<RotateBy>(duration_, by_);
}
ActionPtr RotateBy::reverse() const {
    return std::make_unique<RotateBy>(duration_, -by_);
}

void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    from_ = target->opacity();
}
void FadeTo::update(float t) {
    // Rounds to the nearest whole opacity, so 0 to 255 gives 128 halfway. An ease that overshoots
    // past 1 is held at to_, where a move or scale would run beyond its end.
    target()->setOpacity(
        t >= 1 ? to_
               : static_cast<int>(std::lround(from_ + (to_ - from_) * static_cast<double>(t))));
}
ActionPtr FadeTo::clone() const {
    return std::make_unique<FadeTo>(duration_, to_);
}

ActionPtr DelayTime::clone() const {
    return std::make_unique<DelayTime>(duration_);
}

void Show::fire() {
    target()->setVisible(true);
}
ActionPtr Show::clone() const {
    return std::make_unique<Show>();
}
void Hide::fire() {
    target()->setVisible(false);
}
ActionPtr Hide::clone() const {
    return std::make_unique<Hide>();
}
void FlipX::fire() {
    // Flipping applies to sprites only; with another kind of node the action passes without
    // effect.
    if (auto* s = dynamic_cast<Sprite*>(target())) {
        s->setFlippedX(flip_);
    }
}
ActionPtr FlipX::clone() const {
    return std::make_unique<FlipX>(flip_);
}
void FlipY::fire() {
    if (auto* s = dynamic_cast<Sprite*>(target())) {
        s->setFlippedY(flip_);
    }
}
ActionPtr FlipY::clone() const {
    return std::make_unique<FlipY>(flip_);
}
void Place::fire() {
    target()->setPosition(p_);
}
ActionPtr Place::clone() const {
    return std::make_unique<Place>(p_);
}
void CallFunc::fire() {
    // An empty callback is allowed and does nothing.
    if (fn_) {
        fn_();
    }
}
ActionPtr CallFunc::clone() const {
    return std::make_unique<CallFunc>(fn_);
}

// --- frame animation -----------------------------------------------------------------------

Animate::Animate(FrameList frames, float delay)
    : IntervalAction(static_cast<float>(frames ? frames->size() : 0) * std::max(delay, 0.0f)),
      frames_(frames ? std::move(frames) : frameList({})),
      delay_(std::max(delay, 0.0f)) {}

Animate::Animate(std::vector<std::string> frames, float delay)
    : Animate(frameList(std::move(frames)), delay) {}

void Animate::start(Node* target) {
    IntervalAction::start(target);
    // No frame has index -1, so the first update after a start sets a texture even when it is
    // frame 0.
    shown_ = -1;
}

void Animate::update(float t) {
    if (frames_->empty()) {
        return;
    }
    const int last = static_cast<int>(frames_->size()) - 1;
    int index = last;
    if (t < 1 && delay_ > 0) {
        // With four frames and a delay of 0.1, an elapsed time of 0.25 shows frame 2. The
        // tolerance keeps rounding from holding a frame back at its boundary, and the cap keeps
        // the index inside the list. With no delay, or at the end, the last frame is shown.
        index = std::min(last, static_cast<int>(std::floor(elapsed_ / delay_ + kTimeTolerance)));
    }
    // The texture is set only when the index changes, not on each step.
    if (index == shown_) {
        return;
    }
    shown_ = index;
    if (auto* s = dynamic_cast<Sprite*>(target())) {
        s->setTexture((*frames_)[static_cast<std::size_t>(index)]);
    }
}

ActionPtr Animate::clone() const {
    return std::make_unique<Animate>(frames_, delay_);
}

// --- ease ----------------------------------------------------------------------------------

Ease::Ease(EaseKind kind, std::unique_ptr<IntervalAction> inner)
    : IntervalAction(inner ? inner->duration() : 0), kind_(kind), inner_(std::move(inner)) {}

void Ease::start(Node* target) {
    IntervalAction::start(target);
    // The inner action needs its own start(), since it captures the target and starting values
    // that its update() works from.
    inner_->start(target);
}

void Ease::update(float t) {
    // The ends are exact whatever the curve's arithmetic gives.
    inner_->update(t >= 1 ? 1.0f : t <= 0 ? 0.0f : applyEase(kind_, t));
}

void Ease::stop() {
    inner_->stop();
    IntervalAction::stop();
}

ActionPtr Ease::clone() const {
    // The cast back is sound because inner_ is an interval action and its clone is of the same
    // kind; release() hands the sole ownership to the new Ease.
    ActionPtr inner = inner_->clone();
    return std::make_unique<Ease>(
        kind_, std::unique_ptr<IntervalAction>(static_cast<IntervalAction*>(inner.release())));
}

// Takes ownership of inner. Anything that is not an interval action, null included, comes back
// unchanged and without an ease.
ActionPtr ease(EaseKind kind, ActionPtr inner) {
    auto* interval = dynamic_cast<IntervalAction*>(inner.get());
    if (!interval) {
        return inner;
    }
    // Ownership is given up only after the cast has succeeded, and the new Ease takes it over
    // through the same pointer, so the action has one owner.
    inner.release();
    return std::make_unique<Ease>(kind, std::unique_ptr<IntervalAction>(interval));
}

}  // namespace engine
