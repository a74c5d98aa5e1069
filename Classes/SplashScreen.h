// The first scene: one full-screen picture for half a second, then the main menu.
#pragma once

#include "Screen.h"

class SplashScreen : public Screen<SplashScreen> {
  public:
    bool init() override;
    // Replaces the running scene by the main menu's.
    void RunMyScene();
    // Has the main menu's pictures decoded in the background while the splash shows.
    void prepareMenu();

    engine::Sprite* splashImage = nullptr;
};
