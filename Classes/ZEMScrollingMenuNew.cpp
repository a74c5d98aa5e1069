/*
 * Follows one touch over a menu of pictures and activates the picture only if the touch counts as
 * a tap. onTouchBegan moves the state from Waiting to Tracking, moves shift the highlight to the
 * item under the finger, and the end, a cancel or leaving the scene returns to Waiting. The
 * decision itself is in choosesItem, which uses only its arguments.
 */
#include "ZEMScrollingMenuNew.h"

#include "Screen.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
// How far a finger may travel and still count as a tap.
constexpr float kTapTravel = 15;
// The window in which a tap chooses, as fractions of the window (x of 1024, y of 768
// parts): on the 768 x 1024 screen x 131.25 to 633 and y 248 to 836, the centred picture.
constexpr float kLeft = 175.0f / 1024;
constexpr float kRight = 844.0f / 1024;
constexpr float kBottom = 186.0f / 768;
constexpr float kTop = 627.0f / 768;

// One hidden ancestor is enough to hide the menu, so the whole parent chain is checked.
bool shownWithAncestors(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->parent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}
}  // namespace

bool ZEMScrollingMenuNew::choosesItem(float began, float lastMove, engine::Vec2 end,
                                      engine::Size window) {
    const float w = window.width;
    const float h = window.height;
    const bool inWindow =
        end.x > w * kLeft && end.x < w * kRight && end.y > h * kBottom && end.y < h * kTop;
    // Only sideways travel counts. Starting at x 300 with the last move at 310, an end at 312 is
    // 12 away and chooses; an end at 320 does not.
    if (began < lastMove) {
        return end.x - began < kTapTravel && inWindow;
    }
    if (lastMove < began) {
        return (end.x == began || began - end.x < kTapTravel) && inWindow;
    }
    // Start and last move are equal, so the item is chosen without the window test.
    return true;
}

// --- the touch handlers -------------------------------------------------------------------
bool ZEMScrollingMenuNew::onTouchBegan(const engine::Touch& touch) {
    touchLocation = touch.location;
    beganX = touch.location.x;
    // A second finger is refused while the first is tracked.
    if (state != State::Waiting || !isEnabled() || !shownWithAncestors(*this)) {
        return false;
    }
    selectedItem = itemAt(touch.location);
    if (!selectedItem) {
        return false;
    }
    state = State::Tracking;
    selectedItem->selected();
    return true;
}

void ZEMScrollingMenuNew::onTouchMoved(const engine::Touch& touch) {
    touchLocation = touch.location;
    lastMoveX = touch.location.x;
    if (state != State::Tracking) {
        return;
    }
    engine::MenuItem* now = itemAt(touch.location);
    if (now == selectedItem) {
        return;
    }
    // Null here means the finger was between items; tracking goes on and can pick up another.
    if (selectedItem) {
        selectedItem->unselected();
    }
    selectedItem = now;
    if (selectedItem) {
        selectedItem->selected();
    }
}

void ZEMScrollingMenuNew::onTouchEnded(const engine::Touch& touch) {
    windowSize = Services::windowSize();
    endLocation = touch.location;
    // The state is cleared before activate, so a callback that leaves the scene finds the menu
    // idle.
    engine::MenuItem* item = selectedItem;
    selectedItem = nullptr;
    state = State::Waiting;
    if (!item) {
        return;
    }
    item->unselected();
    if (choosesItem(beganX, lastMoveX, endLocation, windowSize)) {
        item->activate();
    }
}

void ZEMScrollingMenuNew::onTouchCancelled(const engine::Touch&) {
    if (selectedItem) {
        selectedItem->unselected();
    }
    selectedItem = nullptr;
    state = State::Waiting;
}

void ZEMScrollingMenuNew::onExit() {
    selectedItem = nullptr;
    state = State::Waiting;
    engine::Menu::onExit();
}
