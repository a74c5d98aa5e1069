// The application object: the launch steps, and what happens when the game goes to the
// background and comes back.
#pragma once

#include "engine/engine.h"

class AppDelegate : public engine::Application {
  public:
    // The stored settings' file in the writable folder; the host opens it before the launch.
    static constexpr const char* kSettingsFile = "settings.txt";

    bool didFinishLaunching() override;
    void didEnterBackground() override;
    void willEnterForeground() override;

    // The vertical squeeze for a window of that size in pixels, as reported before the
    // design resolution is set (exact sizes only; everything else gets 0.85).
    static float chooseScaleingRatio(engine::Size window);
};
