// Touches and their dispatch.
//
// The view reports touches in its own pixels (origin top left, y down); the director turns
// them into design coordinates (768 x 1024, origin bottom left, y up) before any handler
// sees them. Targeted handlers run first, by priority (lower first; between equals the one
// registered last comes first); a touch claimed by a swallowing handler is taken out of the
// set. Standard handlers then receive what is left, also by priority.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace engine {

class Layer;

enum class TouchMode {
    AllAtOnce,  // standard: touch sets
    OneByOne,   // targeted: one touch at a time, claimed by began
};

struct Touch {
    int id = 0;         // the finger
    Vec2 location;      // design coordinates (origin bottom left)
    Vec2 previous;      // the location before the latest move
    Vec2 start;         // where the finger came down
    Vec2 viewLocation;  // the view's pixels (origin top left)
};

using TouchSet = std::vector<const Touch*>;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchDispatcher {
  public:
    TouchDispatcher();
    ~TouchDispatcher();

    void add(Layer* layer);
    // Unregisters; the layer keeps its claims, so when it registers again while the finger is
    // still down it gets that finger's moves and end.
    void remove(Layer* layer);
    // Unregisters and drops its claims (the layer leaves the scene or is destroyed).
    void forget(Layer* layer);
    bool isRegistered(const Layer* layer) const;

    // One event: the fingers in `touches` changed as `phase` says.
    void dispatch(TouchPhase phase, const std::vector<Touch>& touches);
    // Every finger still down is cancelled.
    void cancelAll();
    // Forgets every handler, claim and finger (the director's reset).
    void clear();

  private:
    struct Entry {
        Layer* layer = nullptr;
        std::uint64_t order = 0;  // registration order
    };
    struct Claim {
        int touchId = 0;
        Layer* layer = nullptr;
    };
    bool isCurrent(const Entry& e) const;
    bool claimed(int touchId, const Layer* layer) const;
    void dropClaim(int touchId, const Layer* layer);
    void track(TouchPhase phase, const std::vector<Touch>& touches);

    std::vector<Entry> entries_;
    std::vector<Claim> claims_;
    std::vector<Touch> down_;      // the fingers down, as last seen
    std::vector<Entry> snapshot_;  // reused per event
    std::vector<const Touch*> left_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace engine
