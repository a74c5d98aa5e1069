// A level's treatment as a table of steps. Each step is one row: its name (the level's step
// counter keeps the row's value), the tool the child takes and the sprite that is held, the
// shelf tool that is lit while the step waits for the child, the target where the move is
// tested and how the move is made (a drop, a swipe, a rub), the level's small functions for
// picking the tool up, following the finger, testing the goal, finishing the step and letting
// go, and the step that follows. The level's touch handlers call the three loops at the end
// (pick up, while held, let go); the hints read the same rows to show the next move.
//
//   enum Step : int { LaySyringe = 0, BringVial = 2 };
//   static constexpr std::array kSteps{
//       steps::Row<Phase1>{.step = LaySyringe, .tool = 1, .held = &Phase1::syringe,
//                          .lit = &Phase1::syringeIcon, .target = &Phase1::targetMarker,
//                          .at = engine::Vec2{300, 430},
//                          .pick = &Phase1::pickSyringe, .follow = &Phase1::followSyringe,
//                          .done = &Phase1::laySyringe, .letGo = &Phase1::letGoSyringe,
//                          .next = BringVial},
//   };
#pragma once

#include <optional>

#include "engine/engine.h"

namespace steps {

// How the child makes a step's move, so that a hint can show it.
enum class Move {
    Drop,   // bring the held tool onto the target
    Swipe,  // from the target, along `swipe`
    Rub,    // rub the held tool over the target
};

template <class L>
struct Row {
    using Step = typename L::Step;
    Step step{};
    int tool = 0;                          // activeTool while the step's tool is held; 0 for a
                                           // touch or move on the scene that takes no tool
    engine::Sprite* L::*held = nullptr;    // what follows the finger (none for a swipe)
    engine::Sprite* L::*lit = nullptr;     // the shelf tool to take (none for a swipe)
    engine::Sprite* L::*target = nullptr;  // where the move is tested
    // Where the target is for this step, in design units, when the level moves the target
    // there only as the tool is taken (a marker shared by several steps); none: where it is.
    std::optional<engine::Vec2> at{};
    // For a step done on several things in turn (two tonsils, three sores): the one still to
    // do, or null when none is left.
    const engine::Sprite* (L::*targetNow)() const = nullptr;
    Move move = Move::Drop;
    engine::Vec2 swipe{};                  // a swipe's direction and length, design units
    bool (L::*pick)() = nullptr;           // takes the tool when the finger is on it
    void (L::*follow)() = nullptr;         // every move while held
    bool (L::*reached)() const = nullptr;  // the goal; a drop without one: held meets target
    void (L::*done)() = nullptr;           // what finishing the step does
    void (L::*letGo)() = nullptr;          // the finger lifts before the goal
    std::optional<Step> next{};            // entered as soon as the step is done
    // The settings panel comes back as the step is done (it is away while a tool is held);
    // false keeps it away, as when the scene is left a moment later.
    bool panelBack = true;
    // A tool done at its target stays on the finger until it lifts (a row of the next step
    // lets it go).
    bool heldToLift = false;
    bool everyLift = false;  // letGo runs at every lift in the step, held or not

    bool inStep(const L& level) const { return step == level.currentStep; }
    bool holds(const L& level) const { return tool == level.activeTool && inStep(level); }

    bool goalReached(const L& level) const {
        if (reached != nullptr) {
            return (level.*reached)();
        }
        if (move != Move::Drop || held == nullptr || target == nullptr) {
            return false;
        }
        const engine::Sprite* a = level.*held;
        const engine::Sprite* b = level.*target;
        return a->boundingBox().intersects(b->boundingBox());
    }
};

// The row of the step the level is in whose tool the child may take now: the first row of
// the current step. Null between steps (while an animation runs).
template <class L, class Rows>
const Row<L>* current(const L& level, const Rows& rows) {
    for (const Row<L>& row : rows) {
        if (row.inStep(level)) {
            return &row;
        }
    }
    return nullptr;
}

// The row whose tool is held, or null.
template <class L, class Rows>
const Row<L>* held(const L& level, const Rows& rows) {
    for (const Row<L>& row : rows) {
        if (row.holds(level)) {
            return &row;
        }
    }
    return nullptr;
}

// A finger comes down: the first row of the current step whose pick takes it; true when one
// did.
template <class L, class Rows>
bool pickUp(L& level, const Rows& rows) {
    for (const Row<L>& row : rows) {
        if (row.pick != nullptr && row.inStep(level) && (level.*row.pick)()) {
            return true;
        }
    }
    return false;
}

// The held tool follows the finger; when its goal is reached the step is finished, its tool
// is no longer held and the next step is entered.
template <class L, class Rows>
void whileHeld(L& level, const Rows& rows) {
    for (const Row<L>& row : rows) {
        if (!row.holds(level)) {
            continue;
        }
        if (row.follow != nullptr) {
            (level.*row.follow)();
        }
        if (row.done != nullptr && row.holds(level) && row.goalReached(level)) {
            (level.*row.done)();
            if (!row.heldToLift) {
                level.activeTool = 0;
            }
            if (row.next) {
                level.enterStep(*row.next);
            }
        }
        return;
    }
}

// The finger lifts: the held tool was not delivered (or, for a row that hears every lift,
// whatever the finger did in its step); nothing is held afterwards.
template <class L, class Rows>
void letGo(L& level, const Rows& rows) {
    for (const Row<L>& row : rows) {
        if (row.letGo != nullptr && (row.holds(level) || (row.everyLift && row.inStep(level)))) {
            (level.*row.letGo)();
            break;
        }
    }
    level.activeTool = 0;
}

}  // namespace steps
