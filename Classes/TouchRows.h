// A level's touch handlers as rows. Each row knows when it applies and what it does; the
// handler says its rule by the loop it calls: `first` runs the first row that applies and
// stops, `every` runs each row that applies in order (a row may change whether a later one
// applies). A level that holds tools keeps one row per held tool: what it does while it is
// held (every move) and when it is let go (a lifted or cancelled finger).
#pragma once

#include "engine/engine.h"

namespace rows {

// A row that is one member function: it does its work when it applies and answers whether
// it did.
template <class L>
struct Attempt {
    bool (L::*attempt)();
    bool operator()(L& level) const { return (level.*attempt)(); }
};

// A row that applies while a flag of the level is set.
template <class L>
struct WhileFlag {
    bool L::*when;
    void (L::*apply)();
    bool operator()(L& level) const {
        if (!(level.*when)) {
            return false;
        }
        (level.*apply)();
        return true;
    }
};

// A row that applies when the finger is on a prop, and a flag of the level is set (no flag:
// whenever the finger is on it).
template <class L>
struct OnProp {
    bool L::*when;
    engine::Sprite* L::*touched;
    void (L::*apply)();
    bool operator()(L& level) const {
        if (when != nullptr && !(level.*when)) {
            return false;
        }
        if (!(level.*touched)->boundingBox().contains(level.touchPoint)) {
            return false;
        }
        (level.*apply)();
        return true;
    }
};

// A row that applies while a test of the level holds.
template <class L>
struct WhenTest {
    bool (L::*when)() const;
    void (L::*apply)();
    bool operator()(L& level) const {
        if (!(level.*when)()) {
            return false;
        }
        (level.*apply)();
        return true;
    }
};

// Runs the first row that applies; true when one did.
template <class L, class Rows>
bool first(L& level, const Rows& rows) {
    for (const auto& row : rows) {
        if (row(level)) {
            return true;
        }
    }
    return false;
}

// Runs every row that applies, in order.
template <class L, class Rows>
void every(L& level, const Rows& rows) {
    for (const auto& row : rows) {
        row(level);
    }
}

// A tool of the level: picked up in its step (when the finger is where `pick` looks), then
// held while `activeTool` is `tool` and `currentStep` is still `step`. kAnyTool matches
// whatever is held, or nothing, and kAnyStep every step (a level without a step counter has
// only kAnyStep rows). Any of the functions may be missing.
template <class L>
struct HeldTool {
    static constexpr int kAnyTool = -1;
    static constexpr int kAnyStep = -1;
    int tool = 0;
    int step = 0;
    bool (L::*pick)() = nullptr;  // answers whether it picked the tool up
    void (L::*whileHeld)() = nullptr;
    void (L::*letGo)() = nullptr;

    bool inStep(const L& level) const {
        if constexpr (requires { level.currentStep; }) {
            return step == kAnyStep || step == level.currentStep;
        } else {
            return step == kAnyStep;
        }
    }
    bool holds(const L& level) const {
        return (tool == kAnyTool || tool == level.activeTool) && inStep(level);
    }
};

// A finger comes down: the first tool row of the current step whose pick takes it; true
// when one did.
template <class L, class Rows>
bool pickUp(L& level, const Rows& rows) {
    for (const HeldTool<L>& row : rows) {
        if (row.pick != nullptr && row.inStep(level) && (level.*row.pick)()) {
            return true;
        }
    }
    return false;
}

// The held tool follows the finger: the first row that holds and has something to do.
template <class L, class Rows>
void whileHeld(L& level, const Rows& rows) {
    for (const HeldTool<L>& row : rows) {
        if (row.whileHeld != nullptr && row.holds(level)) {
            (level.*row.whileHeld)();
            return;
        }
    }
}

// The finger lifts: the first row that holds and has something to do when let go.
template <class L, class Rows>
void letGo(L& level, const Rows& rows) {
    for (const HeldTool<L>& row : rows) {
        if (row.letGo != nullptr && row.holds(level)) {
            (level.*row.letGo)();
            return;
        }
    }
}

}  // namespace rows
