// The level selection: the four levels as pictures on a swipeable strip. A tap on a picture
// celebrates and opens that level half a second later; a button at the top leads back to
// the main menu. Every level returns here when it ends or when the player leaves it.
#pragma once

#include <vector>

#include "LevelAssets.h"
#include "Screen.h"

class PagedScrollLayer;

class LevelScreen : public Screen<LevelScreen> {
  public:
    static constexpr Squeeze kSqueeze = Squeeze::host();
    static constexpr int kFirstLevelTag = 2000;
    // The star on the card of a level finished in this visit.
    static constexpr int kFinishedStarTag = 3000;
    static constexpr int kPreviousTag = 10;

    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onBackKey() override;

    // The callback of a level picture.
    void ActionOnLevel(engine::MenuItem& item);
    // The callback of the previous button.
    void ActionOnButton(engine::MenuItem& item);
    // No level picture takes taps any more.
    void disabledLevel();
    // Opens the level chosen in RunningPhase.
    void Navigation();
    // Replaces the scene by the main menu.
    void NavigationToHome();

    // One card a level, in the order of the level registry.
    std::vector<engine::MenuItemImage*> levelItems;
    PagedScrollLayer* levelScroller = nullptr;
    engine::MenuItemImage* previousButton = nullptr;
    LevelAssets assets;
    engine::Sprite* backBackground = nullptr;
    engine::Sprite* frontBackground = nullptr;
};
