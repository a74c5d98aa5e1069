#include "engine/scheduler.h"

#include <algorithm>
#include <utility>

#include "engine/math.h"
#include "engine/node.h"

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::reserve(std::size_t n) {
    timers_.reserve(n);
    spare_.reserve(n);
    due_.reserve(n);
    while (timers_.size() + spare_.size() < n) {
        spare_.push_back(std::make_unique<Timer>());
    }
}

Scheduler::Timer* Scheduler::find(const Node* target, const TimerKey& key) const {
    for (const auto& t : timers_) {
        if (t->alive && t->target == target && t->key == key) {
            return t.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(Node* target, TimerKey key, TimerCallback fn, float interval, bool once) {
    if (!target || !fn) {
        return;
    }
    interval = std::max(interval, 0.0f);
    if (Timer* t = find(target, key)) {
        // Already scheduled: only the interval changes, and a pending once-timer keeps the
        // due time it was first given.
        if (!t->once) {
            t->interval = interval;
        }
        return;
    }
    std::unique_ptr<Timer> t;
    if (spare_.empty()) {
        t = std::make_unique<Timer>();
    } else {
        t = std::move(spare_.back());
        spare_.pop_back();
        *t = Timer{};
    }
    t->target = target;
    t->key = std::move(key);
    t->fn = std::move(fn);
    t->interval = interval;
    t->once = once;
    t->order = nextOrder_++;
    timers_.push_back(std::move(t));
}

void Scheduler::restart(Node* target, TimerKey key, TimerCallback fn, float interval, bool once) {
    if (!target || !fn) {
        return;
    }
    Timer* t = find(target, key);
    if (!t) {
        schedule(target, std::move(key), std::move(fn), interval, once);
        return;
    }
    // In place, so restarting allocates nothing; the new order also tells a tick that is
    // running that its earlier finding (due now) no longer holds.
    t->fn = std::move(fn);
    t->interval = std::max(interval, 0.0f);
    t->elapsed = 0;
    t->once = once;
    t->order = nextOrder_++;
}

void Scheduler::unschedule(Node* target, const TimerKey& key) {
    if (Timer* t = find(target, key)) {
        t->alive = false;
        compact();
    }
}

void Scheduler::unscheduleAll(Node* target) {
    bool any = false;
    for (auto& t : timers_) {
        if (t->alive && t->target == target) {
            t->alive = false;
            any = true;
        }
    }
    if (any) {
        compact();
    }
}

bool Scheduler::isScheduled(const Node* target, const TimerKey& key) const {
    return find(target, key) != nullptr;
}

int Scheduler::timerCount(const Node* target) const {
    return static_cast<int>(std::count_if(timers_.begin(), timers_.end(), [target](const auto& t) {
        return t->alive && t->target == target;
    }));
}

void Scheduler::compact() {
    // While a tick runs, dead timers stay in place (a callback may be running from one).
    if (ticking_) {
        return;
    }
    std::size_t kept = 0;
    for (auto& t : timers_) {
        if (t->alive) {
            if (&timers_[kept] != &t) {
                timers_[kept] = std::move(t);
            }
            ++kept;
        } else {
            t->fn = nullptr;  // lets go of what the callback held
            spare_.push_back(std::move(t));
        }
    }
    timers_.resize(kept);
}

void Scheduler::clear() {
    for (auto& t : timers_) {
        t->alive = false;
    }
    compact();
}

void Scheduler::tick(float dt) {
    ticking_ = true;
    due_.clear();
    // Only the timers that exist now take part: one scheduled during this tick first counts
    // in the next.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Timer& t = *timers_[i];
        if (!t.alive || !t.target->isRunning()) {
            continue;
        }
        const double reached = t.elapsed + dt;
        if (reached + kTimeTolerance >= t.interval) {
            due_.push_back({std::max(0.0, t.interval - t.elapsed), t.order, &t});
        } else {
            t.elapsed = reached;
        }
    }
    std::sort(due_.begin(), due_.end(), [](const Due& x, const Due& y) {
        return x.when != y.when ? x.when < y.when : x.order < y.order;
    });
    for (const Due& d : due_) {
        Timer& t = *d.timer;
        // An earlier callback may have cancelled or restarted it, or taken its node out of
        // the scene.
        if (!t.alive || t.order != d.order || !t.target->isRunning()) {
            continue;
        }
        const auto passed = static_cast<float>(t.elapsed + dt);
        t.elapsed = 0;
        if (t.once) {
            // Gone before the callback runs, so the callback may schedule it again.
            t.alive = false;
        }
        t.fn(passed);
    }
    ticking_ = false;
    compact();
}

}  // namespace engine
