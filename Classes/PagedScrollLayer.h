// The horizontal strip of the level selection: it holds the level pictures in a
// ZEMScrollingMenuNew, follows the finger, snaps to pages and shows the resting picture big
// and its neighbours small.
#pragma once

#include <memory>
#include <vector>

#include "engine/engine.h"

class ZEMScrollingMenuNew;

class PagedScrollLayer : public engine::Layer {
  public:
    // Touch states.
    static constexpr int kInactive = 0;
    static constexpr int kDragging = 1;
    static constexpr int kReady = 2;
    static constexpr int kSlidingIn = 100;

    // The strip with `items` in order; drags may start inside `touchRect` (in the
    // coordinates of the strip's parent). Null when the layer cannot be set up.
    static std::unique_ptr<PagedScrollLayer> create(
        std::vector<std::unique_ptr<engine::MenuItem>> items, engine::Rect touchRect);
    bool init(std::vector<std::unique_ptr<engine::MenuItem>> items, engine::Rect touchRect);

    // Jumps to page n (1-based) without motion.
    void moveToPage(int n);
    // Slides one page on or back.
    void moveToNextPage();
    void moveToPreviousPage();
    // The strip takes drags and the pictures take taps.
    void setTouchON();
    // Settles the strip on its current page.
    void touchOnOff();

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    // The strip's x when it rests on page n.
    float restX(int n) const;

    int pageWidth = 0;
    int currentPage = 1;
    int pageCount = 0;
    int touchState = kInactive;
    int dragStartX = 0;
    engine::Rect touchRect;
    std::vector<engine::MenuItem*> pageItems;
    ZEMScrollingMenuNew* pageMenu = nullptr;

  private:
    // Every frame: the resting picture big, all others small.
    void scaleItems();
    void slideTo(int page);
};
