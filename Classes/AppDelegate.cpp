#include "AppDelegate.h"

#include <array>

#include "GameState.h"
#include "Screen.h"
#include "SplashScreen.h"
#include "demoClass.h"

namespace {

// The squeeze for the landscape sizes of common devices; every other size gets the default.
struct RatioRow {
    float width;
    float height;
    float ratio;
};
constexpr std::array<RatioRow, 5> kRatioTable{{
    {1024, 600, 0.82f},
    {960, 540, 0.80f},
    {1776, 1080, 0.82f},
    {1920, 1080, 0.80f},
    {1280, 720, 0.80f},
}};
constexpr float kDefaultRatio = 0.85f;

constexpr engine::Size kDesignSize{768, 1024};

}  // namespace

float AppDelegate::chooseScaleingRatio(engine::Size window) {
    for (const RatioRow& row : kRatioTable) {
        if (window.width == row.width && window.height == row.height) {
            return row.ratio;
        }
    }
    return kDefaultRatio;
}

bool AppDelegate::didFinishLaunching() {
    auto& director = Services::director();
    director.attachView();

    // The view's own size, read before the design resolution replaces it as the window.
    ScaleingRatio = chooseScaleingRatio(director.frameSize());
    director.setDesignResolution(kDesignSize, engine::ResolutionPolicy::ExactFit);

    // Read only by the host; rewritten with the same values at every launch.
    auto& settings = Services::settings();
    settings.setFloat("AdScaleRatio", 1.0f);
    settings.flush();
    settings.setFloat("Scale_Ratio", 1.0f);
    settings.flush();
    settings.setBool("Ad_Gravity_Bottom", true);
    settings.flush();

    demoClass::My_LanguageCodeIs(13);
    director.setDisplayStats(false);
    // The strip the host keeps, and the room's margins, in the game's deep plum, not black.
    director.setClearColor({59, 42, 74, 255});
    director.setAnimationInterval(1.0 / 60);
    director.runWithScene(SplashScreen::scene());
    return true;
}

void AppDelegate::didEnterBackground() {
    auto& director = Services::director();
    director.pause();
    Services::audio().setMusicVolume(0);
    Services::audio().setEffectsVolume(0);
}

void AppDelegate::willEnterForeground() {
    auto& director = Services::director();
    director.resume();
    Services::audio().setEffectsVolume(1);
    // With the music switched off it stays at the silence the background left it in.
    if (sound_flag == 1) {
        Services::audio().setMusicVolume(1);
    }
}
