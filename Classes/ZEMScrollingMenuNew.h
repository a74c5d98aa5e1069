// The menu of image buttons inside the level strip. It tells a tap from a swipe: a touch
// that ends within 15 units of where it began, on the centre part of the screen, chooses
// the picture under it; a longer swipe only pages the strip around it.
#pragma once

#include "engine/engine.h"

class ZEMScrollingMenuNew : public engine::Menu {
  public:
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onExit() override;

    // Whether a touch that began at beganX and ended at `end` (after the latest move at
    // lastMoveX) chooses the item under it, in a window of w x h.
    static bool choosesItem(float beganX, float lastMoveX, engine::Vec2 end, engine::Size window);

    float beganX = 0;
    // Not reset between touches: a tap without a move compares with the previous touch.
    float lastMoveX = 0;
    engine::Vec2 endLocation;
    engine::Vec2 touchLocation;
    engine::Size windowSize;

  private:
    enum class State { Waiting, Tracking };
    State state = State::Waiting;
    engine::MenuItem* selectedItem = nullptr;
};
