/*
 * Passes each touch event to the registered layers, and keeps a record of the fingers that are
 * down and of which layer has claimed which finger. dispatch() updates that record, sorts a copy
 * of the registrations, and offers the touches first to the OneByOne layers, one touch at a time,
 * then hands what is left to the AllAtOnce layers as one list. A OneByOne layer claims a finger by
 * returning true from onTouchBegan, and later phases of that finger reach it only through the
 * claim. Handlers may register or remove layers while an event is running, so each registration is
 * checked again before use.
 */
#include "engine/touch.h"

#include <algorithm>

#include "engine/node.h"

namespace engine {

namespace {
// Room for every finger a hand can put down and for the handlers of a busy screen, taken up
// front so that no touch in play grows the lists.
constexpr std::size_t kFingers = 10;
constexpr std::size_t kHandlers = 64;
}  // namespace

TouchDispatcher::TouchDispatcher() {
    entries_.reserve(kHandlers);
    snapshot_.reserve(kHandlers);
    claims_.reserve(kFingers * 4);
    down_.reserve(kFingers);
    left_.reserve(kFingers);
}
TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::add(Layer* layer) {
    if (!layer || isRegistered(layer)) {
        return;
    }
    // The order number is not reused, so a layer that is removed and added again gets a new one,
    // and isCurrent() can tell the two registrations apart.
    entries_.push_back({layer, nextOrder_++});
}

// Claims stay: a layer removed and added again while a finger is down still gets that finger's
// later phases.
void TouchDispatcher::remove(Layer* layer) {
    std::erase_if(entries_, [layer](const Entry& e) { return e.layer == layer; });
}

// Claims are matched by address, so they must go too, or a new layer at the same address would
// inherit them.
void TouchDispatcher::forget(Layer* layer) {
    remove(layer);
    std::erase_if(claims_, [layer](const Claim& c) { return c.layer == layer; });
}

bool TouchDispatcher::isRegistered(const Layer* layer) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [layer](const Entry& e) { return e.layer == layer; });
}

bool TouchDispatcher::isCurrent(const Entry& e) const {
    // Registered now, and the same registration: a handler that went off and on again during
    // this event is a new one and waits for the next.
    return std::any_of(entries_.begin(), entries_.end(),
                       [&e](const Entry& x) { return x.layer == e.layer && x.order == e.order; });
}

bool TouchDispatcher::claimed(int touchId, const Layer* layer) const {
    return std::any_of(claims_.begin(), claims_.end(),
                       [&](const Claim& c) { return c.touchId == touchId && c.layer == layer; });
}

void TouchDispatcher::dropClaim(int touchId, const Layer* layer) {
    std::erase_if(claims_,
                  [&](const Claim& c) { return c.touchId == touchId && c.layer == layer; });
}

// Runs before the handlers, so down_ already shows the state after this event. A Moved touch with
// an unknown id is added as if it had come down.
void TouchDispatcher::track(TouchPhase phase, const std::vector<Touch>& touches) {
    for (const Touch& t : touches) {
        auto it =
            std::find_if(down_.begin(), down_.end(), [&t](const Touch& d) { return d.id == t.id; });
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            if (it != down_.end()) {
                down_.erase(it);
            }
        } else if (it != down_.end()) {
            *it = t;
        } else {
            down_.push_back(t);
        }
    }
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch>& touches) {
    if (phase == TouchPhase::Began) {
        // A finger that comes down starts afresh: nothing it claimed before still holds.
        for (const Touch& t : touches) {
            std::erase_if(claims_, [&t](const Claim& c) { return c.touchId == t.id; });
        }
    }
    track(phase, touches);

    // The loops walk this copy because handlers may change entries_. A layer added during the
    // event is not in the copy and waits for the next one.
    snapshot_ = entries_;
    std::sort(snapshot_.begin(), snapshot_.end(), [](const Entry& x, const Entry& y) {
        const bool tx = x.layer->touchMode() == TouchMode::OneByOne;
        const bool ty = y.layer->touchMode() == TouchMode::OneByOne;
        if (tx != ty) {
            return tx;  // targeted handlers first
        }
        // The lower priority number goes first: -1 is asked before 0.
        if (x.layer->touchPriority() != y.layer->touchPriority()) {
            return x.layer->touchPriority() < y.layer->touchPriority();
        }
        return x.order > y.order;  // registered last comes first
    });
    left_.clear();
    for (const Touch& t : touches) {
        left_.push_back(&t);
    }

    for (const Entry& e : snapshot_) {
        if (left_.empty()) {
            break;
        }
        // isCurrent() must be tested first: it compares only addresses, while touchMode() needs a
        // layer that still exists.
        if (!isCurrent(e) || e.layer->touchMode() != TouchMode::OneByOne) {
            continue;
        }
        Layer* layer = e.layer;
        for (std::size_t i = 0; i < left_.size();) {
            if (!isCurrent(e)) {
                break;  // it turned itself off: nothing more reaches it
            }
            const Touch& t = *left_[i];
            bool mine = false;
            if (phase == TouchPhase::Began) {
                if (layer->onTouchBegan(t)) {
                    mine = true;
                    if (!claimed(t.id, layer)) {
                        claims_.push_back({t.id, layer});
                    }
                }
            } else if (claimed(t.id, layer)) {
                mine = true;
                if (phase == TouchPhase::Moved) {
                    layer->onTouchMoved(t);
                } else {
                    // Dropped before the handler runs, since the handler may itself change the
                    // claims or remove the layer.
                    dropClaim(t.id, layer);
                    if (phase == TouchPhase::Ended) {
                        layer->onTouchEnded(t);
                    } else {
                        layer->onTouchCancelled(t);
                    }
                }
            }
            // A layer that turned itself off in its handler does not swallow: the touch goes on to
            // the next ones.
            if (mine && isCurrent(e) && layer->swallowsTouches()) {
                // The index stays, as the next touch moves into this place: with touches A, B and
                // i = 0, erasing A leaves B at 0.
                left_.erase(left_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    }

    // These layers make no claims and swallow nothing, so each gets the same remaining touches.
    for (const Entry& e : snapshot_) {
        if (left_.empty()) {
            break;
        }
        if (!isCurrent(e) || e.layer->touchMode() != TouchMode::AllAtOnce) {
            continue;
        }
        switch (phase) {
            case TouchPhase::Began:
                e.layer->onTouchesBegan(left_);
                break;
            case TouchPhase::Moved:
                e.layer->onTouchesMoved(left_);
                break;
            case TouchPhase::Ended:
                e.layer->onTouchesEnded(left_);
                break;
            case TouchPhase::Cancelled:
                e.layer->onTouchesCancelled(left_);
                break;
        }
    }
}

void TouchDispatcher::cancelAll() {
    if (down_.empty()) {
        return;
    }
    // A copy is needed because track() erases from down_ while dispatch() is still reading the
    // list it was given.
    const std::vector<Touch> fingers = down_;
    dispatch(TouchPhase::Cancelled, fingers);
}

void TouchDispatcher::clear() {
    entries_.clear();
    claims_.clear();
    down_.clear();
    snapshot_.clear();
    left_.clear();
}

}  // namespace engine
