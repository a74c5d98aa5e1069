#include <algorithm>

#include "engine/action.h"
#include "engine/node.h"

namespace engine {

namespace {
// Room for the actions of a busy screen (a face, hints, a step's effects), so that starting
// one in play does not grow the list.
constexpr std::size_t kActionsAhead = 512;
}  // namespace

ActionManager::ActionManager() {
    entries_.reserve(kActionsAhead);
    added_.reserve(kActionsAhead);
}
ActionManager::~ActionManager() = default;

Action* ActionManager::add(Node* target, ActionPtr action) {
    if (!target || !action) {
        return nullptr;
    }
    Action* raw = action.get();
    // It reads the target's state now; stepping begins with the next tick phase (an action
    // started during a tick joins after it).
    raw->start(target);
    (ticking_ ? added_ : entries_).push_back({target, std::move(action), true});
    return raw;
}

void ActionManager::kill(Entry& e) {
    // Dead first, so a stop hook that stops actions again does not reach this one twice.
    e.alive = false;
    e.action->stop();
}

void ActionManager::compact() {
    if (ticking_) {
        return;
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.alive; });
}

void ActionManager::remove(Action* action) {
    for (auto* list : {&entries_, &added_}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (e.alive && e.action.get() == action) {
                kill(e);
                compact();
                return;
            }
        }
    }
}

void ActionManager::removeAll(Node* target) {
    bool any = false;
    for (auto* list : {&entries_, &added_}) {
        // By index: a stop hook may start new actions, which appends.
        for (std::size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (e.alive && e.target == target) {
                kill((*list)[i]);
                any = true;
            }
        }
    }
    if (any) {
        compact();
    }
}

void ActionManager::removeByTag(Node* target, int tag) {
    for (auto* list : {&entries_, &added_}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            Entry& e = (*list)[i];
            if (e.alive && e.target == target && e.action->tag() == tag) {
                kill(e);
                compact();
                return;
            }
        }
    }
}

Action* ActionManager::byTag(const Node* target, int tag) const {
    for (const auto* list : {&entries_, &added_}) {
        for (const Entry& e : *list) {
            if (e.alive && e.target == target && e.action->tag() == tag) {
                return e.action.get();
            }
        }
    }
    return nullptr;
}

int ActionManager::count(const Node* target) const {
    int n = 0;
    for (const auto* list : {&entries_, &added_}) {
        n += static_cast<int>(std::count_if(list->begin(), list->end(), [target](const Entry& e) {
            return e.alive && e.target == target;
        }));
    }
    return n;
}

void ActionManager::tick(float dt) {
    ticking_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.alive || !e.target->isRunning()) {
            continue;
        }
        e.action->step(dt);
        // The step may have stopped it (its own callback stopping the node's actions).
        if (entries_[i].alive && entries_[i].action->isDone()) {
            kill(entries_[i]);
        }
    }
    ticking_ = false;
    compact();
    if (!added_.empty()) {
        for (Entry& e : added_) {
            if (e.alive) {
                entries_.push_back(std::move(e));
            }
        }
        added_.clear();
    }
}

void ActionManager::clear() {
    for (auto* list : {&entries_, &added_}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            if ((*list)[i].alive) {
                kill((*list)[i]);
            }
        }
    }
    entries_.clear();
    added_.clear();
}

}  // namespace engine
