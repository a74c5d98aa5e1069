// Actions: things that happen to a node over time.
//
// Interval actions have a duration d >= 0; each step receives elapsed/d clamped to [0, 1]
// (1 at once when d is 0). They start from the target's state at the moment they start and
// their last step sets exactly their end value. Instant actions run once when reached.
// The actions "by" an amount (move, rotate and scale by) add up: each step applies only the
// change of its own amount since its previous step, so two of them running on one node sum,
// and a position (angle, scale) set meanwhile keeps its effect instead of being overwritten.
// A sequence passes the time left over by one member into the next. Stopping an action
// (it finished, the node's actions were stopped, or the node left the scene) calls stop(),
// the hook through which, for example, a sound cue cuts its sound.
//
// Build them with the functions at the end of this header:
//   sprite->runAction(sequence(delay(0.5f), moveTo(0.3f, {384, 512}), call([this] { ... })));
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/pool.h"

namespace engine {

class Node;
class Action;
using ActionPtr = std::unique_ptr<Action>;
// The members of a sequence or a spawn.
using ActionList = std::vector<ActionPtr, pool::Allocator<ActionPtr>>;
// The pictures of a frame animation, shared by every animation made from one list: a face
// builds its lists once and every blink reuses them.
using FrameList = std::shared_ptr<const std::vector<std::string>>;

class Action {
  public:
    virtual ~Action();
    // Actions come and go all through play: their blocks are reused (see engine/pool.h).
    static void* operator new(std::size_t n) { return pool::allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { pool::release(p, n); }

    // Called once when the action begins on its target.
    virtual void start(Node* target);
    // Advances by dt and returns the part of dt it did not need (0 while still running).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // The stop hook: the action finished or was stopped. Overrides call the base.
    virtual void stop();
    virtual ActionPtr clone() const = 0;
    // The opposite change, where one exists; a copy otherwise.
    virtual ActionPtr reverse() const { return clone(); }

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int t) { tag_ = t; }
    // True once stop() has run (until the next start).
    bool isStopped() const { return stopped_; }

  private:
    Node* target_ = nullptr;
    int tag_ = -1;
    bool stopped_ = false;
};

// An action with a duration; subclasses implement update(t) for t in [0, 1].
class IntervalAction : public Action {
  public:
    explicit IntervalAction(float duration);
    float duration() const { return duration_; }
    float elapsed() const { return static_cast<float>(elapsed_); }

    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    virtual void update(float t) = 0;

  protected:
    float duration_;
    // Kept in double so that many frames of a float dt add up to the duration on time.
    double elapsed_ = 0;
    bool firstStep_ = true;
};

// Runs once when reached and takes no time.
class InstantAction : public IntervalAction {
  public:
    InstantAction() : IntervalAction(0) {}
    void start(Node* target) override;
    void update(float t) override;
    virtual void fire() = 0;

  private:
    bool fired_ = false;
};

// --- Eases ------------------------------------------------------------------------------
enum class EaseKind { BackIn, BackInOut, BounceIn, BounceOut, ExponentialOut };
float applyEase(EaseKind kind, float t);

// --- The action set (each a class; build them with the functions below) ----------------

class MoveTo : public IntervalAction {
  public:
    MoveTo(float d, Vec2 to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

  protected:
    Vec2 from_, to_;
};

// Adds up with whatever else moves the node (see the top of this header): from_ is where the
// move would have started had every other change come first, previous_ where it last put it.
class MoveBy : public IntervalAction {
  public:
    MoveBy(float d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

  private:
    Vec2 from_, previous_, delta_;
};

class ScaleTo : public IntervalAction {
  public:
    ScaleTo(float d, float s) : IntervalAction(d), toX_(s), toY_(s) {}
    ScaleTo(float d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

  protected:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class ScaleBy : public IntervalAction {
  public:
    ScaleBy(float d, float s) : IntervalAction(d), byX_(s), byY_(s) {}
    ScaleBy(float d, float sx, float sy) : IntervalAction(d), byX_(sx), byY_(sy) {}
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

  private:
    // Adds up like MoveBy, but a change made meanwhile multiplies in.
    float fromX_ = 1, fromY_ = 1, previousX_ = 1, previousY_ = 1, previousT_ = 0, byX_, byY_;
};

// Starts from the current rotation reduced with fmod(r, 360) and turns linearly to the target.
class RotateTo : public IntervalAction {
  public:
    RotateTo(float d, float degrees) : IntervalAction(d), to_(degrees) {}
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

  private:
    float from_ = 0, to_;
};

// Adds up like MoveBy.
class RotateBy : public IntervalAction {
  public:
    RotateBy(float d, float degrees) : IntervalAction(d), by_(degrees) {}
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

  private:
    float from_ = 0, previous_ = 0, by_;
};

class FadeTo : public IntervalAction {
  public:
    FadeTo(float d, int opacity) : IntervalAction(d), to_(opacity) {}
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

  private:
    int from_ = 255, to_;
};

class DelayTime : public IntervalAction {
  public:
    explicit DelayTime(float d) : IntervalAction(d) {}
    void update(float) override {}
    ActionPtr clone() const override;
};

class Show : public InstantAction {
  public:
    void fire() override;
    ActionPtr clone() const override;
};
class Hide : public InstantAction {
  public:
    void fire() override;
    ActionPtr clone() const override;
};
class FlipX : public InstantAction {
  public:
    explicit FlipX(bool flip) : flip_(flip) {}
    void fire() override;
    ActionPtr clone() const override;

  private:
    bool flip_;
};
class FlipY : public InstantAction {
  public:
    explicit FlipY(bool flip) : flip_(flip) {}
    void fire() override;
    ActionPtr clone() const override;

  private:
    bool flip_;
};
class Place : public InstantAction {
  public:
    explicit Place(Vec2 p) : p_(p) {}
    void fire() override;
    ActionPtr clone() const override;

  private:
    Vec2 p_;
};
class CallFunc : public InstantAction {
  public:
    explicit CallFunc(SmallFunction<void()> fn) : fn_(std::move(fn)) {}
    void fire() override;
    ActionPtr clone() const override;

  private:
    SmallFunction<void()> fn_;
};

class Sequence : public Action {
  public:
    explicit Sequence(ActionList members);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    float duration() const;

  private:
    ActionList members_;
    std::size_t current_ = 0;
    bool started_ = false;
};

class Spawn : public Action {
  public:
    explicit Spawn(ActionList members);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

  private:
    ActionList members_;
    std::vector<bool, pool::Allocator<bool>> running_;
};

// Runs its inner action n times; the count 2 755 359 744 (and more) behaves as for ever.
class Repeat : public Action {
  public:
    Repeat(ActionPtr inner, std::uint32_t times);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    static constexpr std::uint32_t kForever = 2755359744u;

  private:
    ActionPtr inner_;
    std::uint32_t times_;
    std::uint32_t done_ = 0;
    bool innerRunning_ = false;
};

class RepeatForever : public Action {
  public:
    explicit RepeatForever(ActionPtr inner);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

  private:
    ActionPtr inner_;
};

// Changes the pace of an interval action.
class Ease : public IntervalAction {
  public:
    Ease(EaseKind kind, std::unique_ptr<IntervalAction> inner);
    void start(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionPtr clone() const override;

  private:
    EaseKind kind_;
    std::unique_ptr<IntervalAction> inner_;
};

// Shows the pictures one after another, `delay` seconds each; leaves the last one showing.
class Animate : public IntervalAction {
  public:
    Animate(FrameList frames, float delay);
    Animate(std::vector<std::string> frames, float delay);
    void start(Node* target) override;
    void update(float t) override;
    ActionPtr clone() const override;

  private:
    FrameList frames_;
    float delay_;
    int shown_ = -1;
};

// --- Builders ----------------------------------------------------------------------------
inline ActionPtr moveTo(float d, Vec2 p) {
    return std::make_unique<MoveTo>(d, p);
}
inline ActionPtr moveBy(float d, Vec2 delta) {
    return std::make_unique<MoveBy>(d, delta);
}
inline ActionPtr scaleTo(float d, float s) {
    return std::make_unique<ScaleTo>(d, s);
}
inline ActionPtr scaleTo(float d, float sx, float sy) {
    return std::make_unique<ScaleTo>(d, sx, sy);
}
inline ActionPtr scaleBy(float d, float s) {
    return std::make_unique<ScaleBy>(d, s);
}
inline ActionPtr scaleBy(float d, float sx, float sy) {
    return std::make_unique<ScaleBy>(d, sx, sy);
}
inline ActionPtr rotateTo(float d, float deg) {
    return std::make_unique<RotateTo>(d, deg);
}
inline ActionPtr rotateBy(float d, float deg) {
    return std::make_unique<RotateBy>(d, deg);
}
inline ActionPtr fadeTo(float d, int opacity) {
    return std::make_unique<FadeTo>(d, opacity);
}
inline ActionPtr fadeIn(float d) {
    return fadeTo(d, 255);
}
inline ActionPtr fadeOut(float d) {
    return fadeTo(d, 0);
}
inline ActionPtr delay(float d) {
    return std::make_unique<DelayTime>(d);
}
inline ActionPtr show() {
    return std::make_unique<Show>();
}
inline ActionPtr hide() {
    return std::make_unique<Hide>();
}
inline ActionPtr flipX(bool f) {
    return std::make_unique<FlipX>(f);
}
inline ActionPtr flipY(bool f) {
    return std::make_unique<FlipY>(f);
}
inline ActionPtr place(Vec2 p) {
    return std::make_unique<Place>(p);
}
inline ActionPtr call(SmallFunction<void()> fn) {
    return std::make_unique<CallFunc>(std::move(fn));
}

template <class... A>
ActionPtr sequence(A&&... members) {
    ActionList v;
    v.reserve(sizeof...(A));
    (v.push_back(std::forward<A>(members)), ...);
    return std::make_unique<Sequence>(std::move(v));
}
inline ActionPtr sequence(std::vector<ActionPtr> members) {
    return std::make_unique<Sequence>(ActionList(std::make_move_iterator(members.begin()),
                                                 std::make_move_iterator(members.end())));
}
template <class... A>
ActionPtr spawn(A&&... members) {
    ActionList v;
    v.reserve(sizeof...(A));
    (v.push_back(std::forward<A>(members)), ...);
    return std::make_unique<Spawn>(std::move(v));
}
inline ActionPtr repeat(ActionPtr inner, std::uint32_t times) {
    return std::make_unique<Repeat>(std::move(inner), times);
}
inline ActionPtr repeatForever(ActionPtr inner) {
    return std::make_unique<RepeatForever>(std::move(inner));
}
// Eases take an interval action (moveTo, scaleTo, ...); anything else is run unchanged.
ActionPtr ease(EaseKind kind, ActionPtr inner);
inline ActionPtr easeBackIn(ActionPtr a) {
    return ease(EaseKind::BackIn, std::move(a));
}
inline ActionPtr easeBackInOut(ActionPtr a) {
    return ease(EaseKind::BackInOut, std::move(a));
}
inline ActionPtr easeBounceIn(ActionPtr a) {
    return ease(EaseKind::BounceIn, std::move(a));
}
inline ActionPtr easeBounceOut(ActionPtr a) {
    return ease(EaseKind::BounceOut, std::move(a));
}
inline ActionPtr easeExponentialOut(ActionPtr a) {
    return ease(EaseKind::ExponentialOut, std::move(a));
}
inline ActionPtr animate(std::vector<std::string> frames, float delayPerFrame) {
    return std::make_unique<Animate>(std::move(frames), delayPerFrame);
}
inline ActionPtr animate(FrameList frames, float delayPerFrame) {
    return std::make_unique<Animate>(std::move(frames), delayPerFrame);
}
inline FrameList frameList(std::vector<std::string> frames) {
    return std::make_shared<const std::vector<std::string>>(std::move(frames));
}

// Steps every running action of every running node, in the order they were started.
class ActionManager {
  public:
    ActionManager();
    ~ActionManager();
    Action* add(Node* target, ActionPtr action);
    void remove(Action* action);  // calls its stop hook
    void removeAll(Node* target);
    void removeByTag(Node* target, int tag);
    Action* byTag(const Node* target, int tag) const;
    int count(const Node* target) const;
    void tick(float dt);
    // Stops and drops every action (the director's reset).
    void clear();

  private:
    struct Entry {
        Node* target = nullptr;
        ActionPtr action;
        bool alive = true;
    };
    static void kill(Entry& e);
    void compact();
    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // started during a tick; joined after it
    bool ticking_ = false;
};

}  // namespace engine
