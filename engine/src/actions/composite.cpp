/*
 * Runs a group of actions as one action: one after another, side by side, or over and over.
 * start() must come before step(). Time flows through the return value of step(): a member gives
 * back the part of the frame it did not need, and the composite hands that on or returns it to its
 * own caller. After a member's step the composite asks isStopped() before touching its own state,
 * since a callback inside that step may have stopped it.
 */
#include <algorithm>

#include "engine/action.h"

namespace engine {

// --- sequence ------------------------------------------------------------------------------

Sequence::Sequence(ActionList members) : members_(std::move(members)) {
    // Nulls go here, so the loops below can call each member without a check.
    std::erase(members_, nullptr);
}

void Sequence::start(Node* target) {
    Action::start(target);
    // Set afresh on each start, so a repeat can run the same sequence again.
    current_ = 0;
    started_ = !members_.empty();
    if (started_) {
        members_[0]->start(target);
    }
}

float Sequence::step(float dt) {
    float left = dt;
    while (current_ < members_.size()) {
        Action& a = *members_[current_];
        // With dt 0.5 and a first member that needs 0.2, left becomes 0.3 and the second member is
        // stepped by 0.3 in the same frame.
        left = a.step(left);
        // A member's callback may have stopped the whole sequence.
        if (isStopped()) {
            return 0;
        }
        if (!a.isDone()) {
            return 0;
        }
        // The time the member did not need passes into the next one.
        a.stop();
        ++current_;
        if (current_ < members_.size()) {
            // Started only when its turn comes, so it sees the target as the member before left
            // it.
            members_[current_]->start(target());
        }
    }
    return left;
}

bool Sequence::isDone() const {
    return current_ >= members_.size();
}

void Sequence::stop() {
    // Once current_ has run past the end, step() has already stopped the last member, so nothing
    // is stopped twice.
    if (started_ && current_ < members_.size()) {
        members_[current_]->stop();
    }
    started_ = false;
    Action::stop();
}

// Members that are neither an IntervalAction nor a Sequence add nothing to the sum.
float Sequence::duration() const {
    float total = 0;
    for (const auto& m : members_) {
        if (const auto* i = dynamic_cast<const IntervalAction*>(m.get())) {
            total += i->duration();
        } else if (const auto* s = dynamic_cast<const Sequence*>(m.get())) {
            total += s->duration();
        }
    }
    return total;
}

ActionPtr Sequence::clone() const {
    ActionList copy;
    copy.reserve(members_.size());
    for (const auto& m : members_) {
        copy.push_back(m->clone());
    }
    return std::make_unique<Sequence>(std::move(copy));
}

ActionPtr Sequence::reverse() const {
    ActionList copy;
    copy.reserve(members_.size());
    for (auto it = members_.rbegin(); it != members_.rend(); ++it) {
        // Both the order and each member are turned round: A, B becomes reversed B, reversed A.
        copy.push_back((*it)->reverse());
    }
    return std::make_unique<Sequence>(std::move(copy));
}

// --- spawn ---------------------------------------------------------------------------------

Spawn::Spawn(ActionList members) : members_(std::move(members)) {
    std::erase(members_, nullptr);
}

void Spawn::start(Node* target) {
    Action::start(target);
    running_.assign(members_.size(), true);
    for (auto& m : members_) {
        m->start(target);
    }
}

float Spawn::step(float dt) {
    float left = dt;  // what the longest of the members finishing now did not need
    for (std::size_t i = 0; i < members_.size(); ++i) {
        if (!running_[i]) {
            continue;
        }
        // Members run side by side, so each gets the whole dt and not what another left over.
        const float rest = members_[i]->step(dt);
        if (isStopped()) {
            return 0;
        }
        if (members_[i]->isDone()) {
            running_[i] = false;
            members_[i]->stop();
            // If the last two members finish in this frame leaving 0.04 and 0.07, the spawn took
            // as long as the slower one and 0.04 is left.
            left = std::min(left, rest);
        }
    }
    return isDone() ? left : 0;
}

bool Spawn::isDone() const {
    // True for no flags at all, so an empty spawn is done at once and its step() returns all of
    // dt.
    return std::none_of(running_.begin(), running_.end(), [](bool r) { return r; });
}

void Spawn::stop() {
    for (std::size_t i = 0; i < members_.size(); ++i) {
        // running_ is empty until the first start(), hence the size check.
        if (i < running_.size() && running_[i]) {
            running_[i] = false;
            members_[i]->stop();
        }
    }
    Action::stop();
}

ActionPtr Spawn::clone() const {
    ActionList copy;
    copy.reserve(members_.size());
    for (const auto& m : members_) {
        copy.push_back(m->clone());
    }
    return std::make_unique<Spawn>(std::move(copy));
}

ActionPtr Spawn::reverse() const {
    ActionList copy;
    copy.reserve(members_.size());
    for (const auto& m : members_) {
        copy.push_back(m->reverse());
    }
    return std::make_unique<Spawn>(std::move(copy));
}

// --- repeats -------------------------------------------------------------------------------

namespace {
// Steps `inner` by dt, starting it again each time it finishes, until `more()` says no.
// An inner action that takes no time runs once a frame when repeating for ever, so a
// repeat of an instant does not spin for ever inside one frame.
template <class More>
float repeatStep(Action& owner, Action& inner, float dt, bool forever, More more, bool& running) {
    float left = dt;
    while (running) {
        const float before = left;
        left = inner.step(left);
        if (owner.isStopped()) {
            return 0;
        }
        if (!inner.isDone()) {
            return 0;
        }
        inner.stop();
        // Stays false when more() says no, which is how Repeat::isDone() learns of the end.
        running = false;
        if (!more()) {
            return left;
        }
        inner.start(owner.target());
        running = true;
        // With dt 0.1 and an inner action of 0.04, two runs finish and the third gets the last
        // 0.02. A finite repeat of an instant passes this test while time is left, so all its runs
        // can happen in one frame.
        if (left <= 0 || (forever && left >= before)) {
            return 0;
        }
    }
    return left;
}
}  // namespace

Repeat::Repeat(ActionPtr inner, std::uint32_t times) : inner_(std::move(inner)), times_(times) {}

void Repeat::start(Node* target) {
    Action::start(target);
    done_ = 0;
    // With no inner action or zero times the repeat is done from the start, and step() hands back
    // all of dt.
    innerRunning_ = inner_ && times_ > 0;
    if (innerRunning_) {
        inner_->start(target);
    }
}

float Repeat::step(float dt) {
    if (!innerRunning_) {
        return dt;
    }
    const bool forever = times_ >= kForever;
    return repeatStep(
        *this, *inner_, dt, forever,
        [this, forever] {
            // An endless repeat leaves the counter alone, so it cannot wrap. With times_ 3, the
            // third finish makes done_ 3 and ends it.
            if (!forever) {
                ++done_;
            }
            return forever || done_ < times_;
        },
        innerRunning_);
}

bool Repeat::isDone() const {
    return times_ < kForever && !innerRunning_;
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

ActionPtr Repeat::clone() const {
    return std::make_unique<Repeat>(inner_ ? inner_->clone() : nullptr, times_);
}

ActionPtr Repeat::reverse() const {
    return std::make_unique<Repeat>(inner_ ? inner_->reverse() : nullptr, times_);
}

RepeatForever::RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (inner_) {
        inner_->start(target);
    }
}

float RepeatForever::step(float dt) {
    if (!inner_) {
        return 0;
    }
    bool running = true;
    repeatStep(
        *this, *inner_, dt, true, [] { return true; }, running);
    return 0;
}

void RepeatForever::stop() {
    // There is no running flag here, so isStopped() has to be asked before Action::stop() to keep
    // a second call from reaching the inner action.
    if (inner_ && !isStopped()) {
        inner_->stop();
    }
    Action::stop();
}

ActionPtr RepeatForever::clone() const {
    return std::make_unique<RepeatForever>(inner_ ? inner_->clone() : nullptr);
}

ActionPtr RepeatForever::reverse() const {
    return std::make_unique<RepeatForever>(inner_ ? inner_->reverse() : nullptr);
}

}  // namespace engine
