// The scaffold of every screen and overlay: a layer with a static factory and scene
// builder, the vertical squeeze that leaves the host a strip at the bottom, the touch point
// in the layer's own space, and navigation by plain scene replacement.
#pragma once

#include <cmath>
#include <memory>
#include <string_view>

#include "GameState.h"
#include "demoClass.h"
#include "engine/engine.h"

template <class T>
class Screen : public engine::Layer {
  public:
    // A value-initialised screen that has run its initialiser; null when that failed.
    static std::unique_ptr<T> create() {
        auto screen = std::make_unique<T>();
        if (!screen->init()) {
            return nullptr;
        }
        return screen;
    }

    // An empty scene with the screen as its only child.
    static std::unique_ptr<engine::Scene> scene() {
        auto s = std::make_unique<engine::Scene>();
        s->addChild(create());
        return s;
    }

    // Derived screens override this, call Screen<T>::init() first and give up when it fails.
    virtual bool init() { return true; }

    // Squeezes the layer at once about its top centre and drops any waiting host report.
    void ScaleMyView_Init() {
        setAnchorPoint({0.5f, 1});
        setScaleY(squeezeFactor());
        IsScaleWithAnimation = false;
    }

    // The per-frame check: a host report that arrived since the last frame is applied with
    // a short animation. Screens run it with schedule(&Screen<T>::ScaleMyView).
    void ScaleMyView(float) {
        if (!IsScaleWithAnimation) {
            return;
        }
        setAnchorPoint({0.5f, 1});
        runAction(engine::scaleTo(0.5f, 1, squeezeFactor()));
        IsScaleWithAnimation = false;
    }

    // Level 1's variant of the per-frame check: the squeeze is the host's height alone,
    // without the ratio chosen at launch.
    void ScaleMyView_Level1(float) {
        if (!IsScaleWithAnimation) {
            return;
        }
        setAnchorPoint({0.5f, 1});
        const float pixels = std::fabs(std::trunc(ScalePixels));
        runAction(engine::scaleTo(0.5f, 1, pixels / 100));
        IsScaleWithAnimation = false;
    }

    // The current touch in the layer's own node space, as the last handler stored it.
    engine::Vec2 touchPoint;

    // Stores one touch of the set (the first) as touchPoint; an empty set changes nothing.
    engine::Vec2 storeTouch(const engine::TouchSet& touches) {
        if (!touches.empty() && touches.front()) {
            storeTouch(*touches.front());
        }
        return touchPoint;
    }
    engine::Vec2 storeTouch(const engine::Touch& touch) {
        touchPoint = convertToNodeSpace(touch.location);
        return touchPoint;
    }

    // Replaces the running scene by screen S's scene, without a transition.
    template <class S>
    static void goTo() {
        engine::Director::instance().replaceScene(S::scene());
    }

    // What a level's back key does: silence every effect, go to the level selection S and
    // tell the host the home-screen popup stays hidden. `clickSound`, when given, is played
    // after the silence (Level 4's throat scene has its own button sound).
    template <class S>
    static void backToLevels(std::string_view clickSound = {}) {
        auto& audio = engine::Director::instance().audio();
        audio.stopAllEffects();
        if (!clickSound.empty()) {
            audio.playEffect(clickSound);
        }
        goTo<S>();
        demoClass::ZEMPromotion_ShowHomeScreenPopup(false);
    }
};
