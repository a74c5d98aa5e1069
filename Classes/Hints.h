// The next move, always on screen: while a level waits for the child, a warm glow rings the
// one tool the child may take, the toolkit's pulsing marker sits where the tool goes (the
// start of a swipe, with an arrow along it, or the area to rub), and when the child does
// nothing for a while the pointing hand shows the move itself, again every few seconds,
// until the next touch. The level says what the next move is (its step rows, through
// LevelBase); this overlay only draws it, plays no sound and never takes a touch.
#pragma once

#include <optional>

#include "LevelSteps.h"
#include "Screen.h"

namespace hints {

// The next move as the child should see it. The nodes are the level's own.
struct NextMove {
    const engine::Node* tool = nullptr;        // the lit shelf tool; none for a swipe on the scene
    const engine::Node* targetNode = nullptr;  // what the move is tested on
    engine::Vec2 target;                       // where it goes (a swipe starts), in the view
    steps::Move move = steps::Move::Drop;
    engine::Vec2 swipe{};  // a swipe's direction and length, design units
    bool held = false;     // the tool is in the child's hand (or the swipe under way)

    // The same move, wherever a breathing target happens to be this frame.
    bool sameAs(const NextMove& other) const {
        return tool == other.tool && targetNode == other.targetNode && move == other.move &&
               swipe.x == other.swipe.x && swipe.y == other.swipe.y && held == other.held;
    }
};

// What a level offers the hints: its next move, or none while it does not wait for the
// child (an animation runs, touches are off, the checklist is open).
class Source {
  public:
    virtual std::optional<NextMove> nextMove() const = 0;

  protected:
    ~Source() = default;
};

}  // namespace hints

class Hints : public Screen<Hints> {
  public:
    // Tags of the hint sprites, so that a scene dump tells them from the level's props.
    static constexpr int kToolTag = 9101;    // the glow around the tool to take
    static constexpr int kTargetTag = 9102;  // the marker where it goes
    static constexpr int kSwipeTag = 9103;   // the arrow of a swipe
    static constexpr int kHandTag = 9104;    // the hand that shows the move
    // No touch for this long while the level waits: the hand shows the move, and again
    // every kHandEvery seconds until the next touch.
    static constexpr float kIdleSeconds = 5;
    static constexpr float kHandEvery = 3;

    bool init() override;

    // The level whose next move is shown; it outlives this overlay, its child.
    void follow(const hints::Source& source) { source_ = &source; }

    // Any touch stops the hand and starts the idle count again; the touch goes on to the
    // level untouched.
    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

    // Every frame: the hints follow the level's next move.
    void update(float dt);
    // The idle timer: the hand starts its first trip.
    void showHand();

  private:
    void hideAll();
    void showTool(const engine::Node& tool);
    void showSwipe(engine::Vec2 from, engine::Vec2 along);
    void moveHand(const hints::NextMove& move, engine::Vec2 target, float dt);
    engine::Vec2 centreOf(const engine::Node& node) const;

    engine::Sprite* glow = nullptr;
    engine::Sprite* marker = nullptr;
    engine::Sprite* arrow = nullptr;
    engine::Sprite* hand = nullptr;

    const hints::Source* source_ = nullptr;
    std::optional<hints::NextMove> shown_;
    float beat_ = 0;       // the pulses' clock
    float handTime_ = -1;  // time into the hand's trip; below 0 while it rests
};
