// Per-target timers: every frame, every n seconds, or once after n seconds.
//
// Rules: one timer per (target, callback); scheduling it again changes only its interval
// (a pending once-timer keeps its first due time), while restarting it starts its count again
// from 0 (an idle timeout: every touch pushes the due time back); a timer fires at most once a
// frame, when its accumulated time reaches its interval (tolerance 1e-6 s), then counts from 0
// again; timers due in one frame fire in the order of their due times, ties in scheduling
// order; a once-timer is removed just before its callback runs; timers of a node outside the
// running scene do not advance.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/pool.h"

namespace engine {

class Node;

using TimerCallback = SmallFunction<void(float dt)>;

template <class F>
struct MemberClass;
template <class T>
struct MemberClass<void (T::*)(float)> {
    using type = T;
    static constexpr bool takesDt = true;
};
template <class T>
struct MemberClass<void (T::*)()> {
    using type = T;
    static constexpr bool takesDt = false;
};

// Identifies a callback of a target: a member-function pointer's bytes, or a name.
struct TimerKey {
    std::array<std::byte, 16> bytes{};
    std::string name;

    template <class F>
    static TimerKey of(F fn) {
        static_assert(sizeof(F) <= 16, "member function pointer too large");
        TimerKey k;
        std::memcpy(k.bytes.data(), &fn, sizeof(F));
        return k;
    }
    static TimerKey named(std::string_view n) {
        TimerKey k;
        k.name = n;
        k.bytes[0] = std::byte{1};  // never a valid member pointer pattern with a name
        return k;
    }
    bool operator==(const TimerKey&) const = default;
};

class Scheduler {
  public:
    Scheduler();
    ~Scheduler();

    void schedule(Node* target, TimerKey key, TimerCallback fn, float interval, bool once);
    // Starts the timer again from 0 with this interval and callback, pending or not: as if
    // unscheduled and scheduled now, so among ties it fires after those already scheduled,
    // and restarted during a tick it does not fire in that tick.
    void restart(Node* target, TimerKey key, TimerCallback fn, float interval, bool once);
    void unschedule(Node* target, const TimerKey& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const TimerKey& key) const;
    int timerCount(const Node* target) const;

    // Advances every timer of every running target by dt and fires those that fall due.
    void tick(float dt);
    // Drops every timer (the director's reset).
    void clear();
    // Makes room for n timers at once, so that scheduling in play takes no memory (a screen
    // readies it while it is built).
    void reserve(std::size_t n);

  private:
    struct Timer {
        Node* target = nullptr;
        TimerKey key;
        TimerCallback fn;
        float interval = 0;
        double elapsed = 0;
        bool once = false;
        bool alive = true;
        std::uint64_t order = 0;  // scheduling order, for ties
    };
    struct Due {
        double when;  // time into the frame at which it fell due
        std::uint64_t order;
        Timer* timer;
    };
    Timer* find(const Node* target, const TimerKey& key) const;
    void compact();
    // Each timer lives at a fixed address, so a callback may schedule others while it runs.
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Timer>> spare_;  // timers that ended, for reuse
    std::vector<Due> due_;  // reused every tick, so a steady frame allocates nothing
    std::uint64_t nextOrder_ = 0;
    bool ticking_ = false;
};

}  // namespace engine
