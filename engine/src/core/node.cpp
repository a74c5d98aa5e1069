/*
 * Keeps a tree of nodes: who owns whom, how siblings are ordered, where a node lies in space and
 * whether it is running. A parent owns its children, while the link upward is a bare pointer, set
 * on attach and cleared on detach. Entering spreads down from a running parent; removal runs exit,
 * then cleanup, then the hand-over to the director. Actions and timers are not stored here but
 * passed to the director's managers along with the node's address.
 */
#include "engine/node.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <typeinfo>

#include "engine/action.h"
#include "engine/director.h"

namespace engine {

namespace {
// Order of addition across the whole process: unique, so sorting needs no stable sort.
std::uint64_t nextArrival = 0;

// The only way up from a node to the engine: a node's actions and timers live in the
// director's managers, and a removed node is kept alive by it until the frame ends.
Director& director() {
    return Director::instance();
}
ActionManager& actions() {
    return director().actionManager();
}
Scheduler& timers() {
    return director().scheduler();
}
}  // namespace

Node::Node() = default;

// A child destroyed together with its parent does not pass through detach, so cleanup may not have
// run by now.
Node::~Node() {
    // Nothing may keep running for a node that is gone.
    actions().removeAll(this);
    timers().unscheduleAll(this);
}

// --- tree ----------------------------------------------------------------------------------

void Node::attachChild(std::unique_ptr<Node> child, int z) {
    // Taken before the move below empties `child`, which must not be null.
    Node* raw = child.get();
    raw->parent_ = this;
    raw->z_ = z;
    // A fresh number on every attach puts a node that is added again after its siblings of equal
    // z.
    raw->arrival_ = nextArrival++;
    children_.push_back(std::move(child));
    childrenDirty_ = true;
    // Comes last, so that onEnter already finds the node linked, ordered and in the list.
    if (running_ && !raw->running_) {
        raw->onEnter();
    }
}

void Node::sortChildren() const {
    if (!childrenDirty_) {
        return;
    }
    // With (z, arrival) of (0, 5), (0, 7) and (-1, 9) the order becomes 9, 5, 7.
    std::sort(children_.begin(), children_.end(), [](const auto& x, const auto& y) {
        return x->z_ != y->z_ ? x->z_ < y->z_ : x->arrival_ < y->arrival_;
    });
    childrenDirty_ = false;
}

// The reference is to the live list: attaching or detaching while walking it invalidates
// iterators.
const std::vector<std::unique_ptr<Node>>& Node::children() const {
    sortChildren();
    return children_;
}

void Node::cleanup() {
    actions().removeAll(this);
    timers().unscheduleAll(this);
    // By index: a stop hook may add or remove children meanwhile.
    for (std::size_t i = 0; i < children_.size(); ++i) {
        children_[i]->cleanup();
    }
}

void Node::detach(Node* child) {
    const auto it = std::find_if(children_.begin(), children_.end(),
                                 [child](const auto& c) { return c.get() == child; });
    if (it == children_.end()) {
        return;
    }
    // Moved out and erased before any hook runs, since a hook may change children_ and invalidate
    // `it`. The parent link stays until cleanup is over, so hooks can still reach the parent.
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    if (owned->running_) {
        owned->onExit();
    }
    owned->cleanup();
    owned->parent_ = nullptr;
    // The call may come from the removed node's own method or callback, which still has to return
    // into it.
    director().releaseLater(std::move(owned));
}

void Node::removeFromParent() {
    if (parent_) {
        parent_->detach(this);
    }
}

void Node::removeChild(Node* child) {
    if (child && child->parent_ == this) {
        detach(child);
    }
}

void Node::removeAllChildren() {
    // The list is read anew each round, so children that a hook adds or removes meanwhile are
    // accounted for.
    while (!children_.empty()) {
        detach(children_.back().get());
    }
}

Node* Node::childByTag(int tag) const {
    // If several children share the tag, the lowest z wins, then the earliest added.
    for (const auto& c : children()) {
        if (c->tag_ == tag) {
            return c.get();
        }
    }
    return nullptr;
}

void Node::reorderChild(Node* child, int z) {
    if (child && child->parent_ == this) {
        child->setZOrder(z);
    }
}

void Node::setZOrder(int z) {
    if (z_ == z) {
        return;
    }
    // The arrival number stays: a node with arrival 1 raised to the z of a sibling with arrival 2
    // still sorts before it.
    z_ = z;
    if (parent_) {
        parent_->childrenDirty_ = true;
    }
}

void Node::setOpacity(int o) {
    opacity_ = std::clamp(o, 0, 255);
}

// --- geometry ------------------------------------------------------------------------------

Affine Node::nodeToParent() const {
    const Vec2 pivot{anchor_.x * size_.width, anchor_.y * size_.height};
    // A layer's position is its lower-left corner; the anchor is only the pivot.
    const Vec2 origin = ignoreAnchor_ ? position_ + pivot : position_;
    // The rightmost factor acts first: pivot to zero, scale, turn, then move. With size 100x50,
    // anchor (0.5, 0.5), position (200, 100) and scale 2, the local corner (0, 0) goes to (-50,
    // -25), (-100, -50) and finally (100, 50).
    Affine m = Affine::translation(origin);
    if (rotation_ != 0) {
        m = m * Affine::rotation(rotation_);
    }
    m = m * Affine::scaling(scaleX_, scaleY_);
    return m * Affine::translation({-pivot.x, -pivot.y});
}

Affine Node::nodeToWorld() const {
    Affine m = nodeToParent();
    for (const Node* p = parent_; p; p = p->parent_) {
        m = p->nodeToParent() * m;
    }
    return m;
}

Affine Node::worldToNode() const {
    // A node whose own scale is 0 on an axis has no inverse, and every world point then comes out
    // as (0, 0).
    return nodeToWorld().inverse();
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return worldToNode().apply(world);
}

Vec2 Node::convertToWorldSpace(Vec2 local) const {
    return nodeToWorld().apply(local);
}

Rect Node::boundingBox() const {
    const Affine m = nodeToParent();
    // Scale 0 on just one axis would leave a line with length; an empty box at the mapped local
    // origin is returned instead.
    if (scaleX_ == 0 || scaleY_ == 0) {
        return {m.apply(Vec2{}), {}};
    }
    return m.apply(Rect{{0, 0}, size_});
}

Rect Node::worldBoundingBox() const {
    if (scaleX_ == 0 || scaleY_ == 0) {
        return {nodeToWorld().apply(Vec2{}), {}};
    }
    // Boxed twice, in the parent's space and then in the world, so the result can exceed the
    // tightest box: a 100x100 node turned 45 degrees under a parent turned 45 gives about 141 and
    // then 200 a side.
    Rect box = boundingBox();
    if (parent_) {
        box = parent_->nodeToWorld().apply(box);
    }
    return box;
}

// --- actions -------------------------------------------------------------------------------

Action* Node::runAction(std::unique_ptr<Action> action) {
    if (!action) {
        return nullptr;
    }
    return actions().add(this, std::move(action));
}

void Node::stopAllActions() {
    actions().removeAll(this);
}

void Node::stopAction(Action* action) {
    // Another node's action is left alone. The target is read through the pointer, so the action
    // must still exist.
    if (action && action->target() == this) {
        actions().remove(action);
    }
}

void Node::stopActionByTag(int tag) {
    actions().removeByTag(this, tag);
}

Action* Node::actionByTag(int tag) const {
    return actions().byTag(this, tag);
}

int Node::numberOfRunningActions() const {
    return actions().count(this);
}

// --- timers --------------------------------------------------------------------------------

void Node::scheduleTimer(TimerKey key, TimerCallback fn, float interval, bool once) {
    timers().schedule(this, std::move(key), std::move(fn), interval, once);
}

void Node::restartTimer(TimerKey key, TimerCallback fn, float interval, bool once) {
    timers().restart(this, std::move(key), std::move(fn), interval, once);
}

void Node::unscheduleTimer(const TimerKey& key) {
    timers().unschedule(this, key);
}

bool Node::hasTimer(const TimerKey& key) const {
    return timers().isScheduled(this, key);
}

void Node::schedule(std::string_view name, TimerCallback fn, float interval) {
    scheduleTimer(TimerKey::named(name), std::move(fn), interval, false);
}

void Node::scheduleOnce(std::string_view name, TimerCallback fn, float delay) {
    // The delay travels as the interval, and the last argument makes it fire once.
    scheduleTimer(TimerKey::named(name), std::move(fn), delay, true);
}

void Node::restart(std::string_view name, TimerCallback fn, float interval) {
    restartTimer(TimerKey::named(name), std::move(fn), interval, false);
}

void Node::restartOnce(std::string_view name, TimerCallback fn, float delay) {
    restartTimer(TimerKey::named(name), std::move(fn), delay, true);
}

void Node::unschedule(std::string_view name) {
    unscheduleTimer(TimerKey::named(name));
}

bool Node::isScheduled(std::string_view name) const {
    return hasTimer(TimerKey::named(name));
}

void Node::unscheduleAll() {
    timers().unscheduleAll(this);
}

// --- life ----------------------------------------------------------------------------------

namespace {

// A snapshot of a node's children, on the stack for the usual handful: nodes enter and leave
// in play too (a burst, an overlay), and a callback may change the children meanwhile.
class ChildList {
  public:
    explicit ChildList(const std::vector<std::unique_ptr<Node>>& children)
        : size_(children.size()) {
        // Up to 32 children fit inline; the 33rd moves the whole list to the heap. data() chooses
        // by size_, which therefore must be set first and stay fixed.
        if (size_ > kInline) {
            heap_.resize(size_);
        }
        Node** out = data();
        for (const auto& c : children) {
            *out++ = c.get();
        }
    }
    Node** begin() { return data(); }
    Node** end() { return data() + size_; }

  private:
    static constexpr std::size_t kInline = 32;
    Node** data() { return size_ > kInline ? heap_.data() : inline_.data(); }
    std::size_t size_;
    std::array<Node*, kInline> inline_{};
    std::vector<Node*> heap_;
};

}  // namespace

void Node::onEnter() {
    if (running_) {
        return;
    }
    // Set before the children enter, so that a child attached from one of their hooks is entered
    // by attachChild, as the snapshot lacks it.
    running_ = true;
    // Children enter in the order they were added (touch handlers register in that order).
    ChildList order(children_);
    // Sorts only the snapshot; children_ keeps its z order.
    std::sort(order.begin(), order.end(),
              [](const Node* x, const Node* y) { return x->arrival_ < y->arrival_; });
    // The snapshot owns nothing, but a child detached meanwhile is held by the director, so its
    // parent_ can still be read. Testing running_ each time stops the loop if a hook makes this
    // node exit.
    for (Node* c : order) {
        // An earlier sibling's onEnter may have removed this one.
        if (c->parent_ == this && !c->running_ && running_) {
            c->onEnter();
        }
    }
}

void Node::onExit() {
    if (!running_) {
        return;
    }
    ChildList order(children_);
    for (Node* c : order) {
        if (c->parent_ == this && c->running_) {
            c->onExit();
        }
    }
    running_ = false;
}

std::string Node::typeName() const {
    // Gives the dynamic type, so a derived class reports its own name without overriding this.
    const char* raw = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : raw;
    // The demangled text is allocated with malloc and already copied into `name`; on failure the
    // pointer is null, which free accepts.
    std::free(demangled);
    constexpr std::string_view prefix = "engine::";
    if (name.starts_with(prefix)) {
        name.erase(0, prefix.size());
    }
    return name;
}

// A plain node draws nothing and can serve just to group and move its children.
void Node::draw(DrawList&, const Affine&) const {}

}  // namespace engine
