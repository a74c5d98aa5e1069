// The scaffold of every screen and overlay: a layer with a static factory and scene
// builder, the engine's services, the vertical squeeze that leaves the host a strip at the
// bottom, the touch point in the layer's own space, and navigation by plain scene
// replacement.
#pragma once

#include <cmath>
#include <memory>
#include <string_view>

#include "GameState.h"
#include "LevelRegistry.h"
#include "demoClass.h"
#include "engine/engine.h"

// How a screen leaves the host its strip at the bottom of the view. A screen class says it
// once, as `static constexpr Squeeze kSqueeze`, and the scaffold applies it when the screen
// has been built; a screen that says nothing (the splash, the overlays) is not squeezed.
struct Squeeze {
    enum class Kind {
        None,         // not squeezed
        LaunchRatio,  // about the top centre by the ratio chosen at launch alone
        Host,         // about the top centre by the ratio and the host's strip
        AboutCentre,  // by a fixed factor about the layer's centre
    };
    // Which later host report the screen follows, checked every frame.
    enum class Follow {
        Nothing,
        Squeeze,  // the ratio and the host's strip
        Strip,    // the host's strip alone (Level 1)
    };
    Kind kind = Kind::None;
    float factor = 1;  // AboutCentre only
    Follow follow = Follow::Nothing;

    static constexpr Squeeze none() { return {}; }
    static constexpr Squeeze launchRatio() {
        return {.kind = Kind::LaunchRatio, .follow = Follow::Squeeze};
    }
    static constexpr Squeeze host() { return {.kind = Kind::Host, .follow = Follow::Squeeze}; }
    static constexpr Squeeze aboutCentre(float factor, Follow follow = Follow::Nothing) {
        return {.kind = Kind::AboutCentre, .factor = factor, .follow = follow};
    }
};

// The engine's services as the game reaches them: a screen through its base, the game's
// other units (a menu, an action, the shared state, the host calls) through these. This is
// the one place the game names the engine's director.
struct Services {
    static engine::Director& director() { return engine::Director::instance(); }
    static engine::Audio& audio() { return director().audio(); }
    static engine::Random& random() { return director().random(); }
    static engine::Settings& settings() { return director().settings(); }
    static engine::TextureCache& textures() { return director().textureCache(); }
    static engine::Bridge& bridge() { return director().bridge(); }
    // The window as the game sees it: the design size once the launch has set it.
    static engine::Size windowSize() { return director().windowSize(); }
};

// Blocks for the actions, timers' callables and member lists a screen makes in play (an
// expression, a hint, a step's effects), readied when a screen is built, so that no frame of
// play goes to the heap when more of them run at once than ever before.
void readyForPlay();

template <class T>
class Screen : public engine::Layer, public Services {
  public:
    static constexpr Squeeze kSqueeze = Squeeze::none();
    static constexpr std::size_t kRoomForPlay = 32;

    // A value-initialised screen that has run its initialiser and taken its squeeze; null
    // when the initialiser failed.
    static std::unique_ptr<T> create() {
        auto screen = std::make_unique<T>();
        if (!screen->init()) {
            return nullptr;
        }
        screen->makeRoomForPlay();
        screen->applySqueeze();
        return screen;
    }

    // An empty scene with the screen as its only child.
    static std::unique_ptr<engine::Scene> scene() {
        readyForPlay();
        auto s = std::make_unique<engine::Scene>();
        s->addChild(create());
        return s;
    }

    // Room for what play adds to a built screen (bursts, mostly), so adding it takes no memory.
    void makeRoomForPlay() { reserveChildren(children().size() + kRoomForPlay); }

    // Derived screens override this, call Screen<T>::init() first and give up when it fails.
    virtual bool init() { return true; }

    // The screen's declared squeeze, at once, and the per-frame check it follows.
    void applySqueeze() {
        constexpr Squeeze squeeze = T::kSqueeze;
        switch (squeeze.kind) {
            case Squeeze::Kind::None:
                break;
            case Squeeze::Kind::LaunchRatio:
                setAnchorPoint({0.5f, 1});
                setScaleY(ScaleingRatio);
                break;
            case Squeeze::Kind::Host:
                ScaleMyView_Init();
                break;
            case Squeeze::Kind::AboutCentre:
                setScaleY(squeeze.factor);
                break;
        }
        if constexpr (squeeze.follow != Squeeze::Follow::Nothing) {
            schedule(&Screen<T>::ScaleMyView);
        }
    }

    // Stops following the host's reports (a screen about to be left).
    void stopFollowingSqueeze() { unschedule(&Screen<T>::ScaleMyView); }

    // Squeezes the layer at once about its top centre and drops any waiting host report.
    void ScaleMyView_Init() {
        setAnchorPoint({0.5f, 1});
        setScaleY(squeezeFactor());
        IsScaleWithAnimation = false;
    }

    // The per-frame check: a host report that arrived since the last frame is applied with
    // a short animation, about the top centre. A screen that follows the strip alone (Level
    // 1) takes the host's height without the ratio chosen at launch.
    void ScaleMyView(float) {
        if (!IsScaleWithAnimation) {
            return;
        }
        setAnchorPoint({0.5f, 1});
        const float to =
            T::kSqueeze.follow == Squeeze::Follow::Strip ? stripSqueezeFactor() : squeezeFactor();
        runAction(engine::scaleTo(0.5f, 1, to));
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

    // A finger taken away by the system lets go like a lifted one.
    void onTouchesCancelled(const engine::TouchSet& touches) override { onTouchesEnded(touches); }

    // Replaces the running scene by screen S's scene, without a transition.
    template <class S>
    static void goTo() {
        director().replaceScene(S::scene());
    }

    // What a level's back key does: silence every effect, go to the level selection and
    // tell the host the home-screen popup stays hidden. `clickSound`, when given, is played
    // after the silence (Level 4's throat scene has its own button sound).
    static void backToLevels(std::string_view clickSound = {}) {
        audio().stopAllEffects();
        if (!clickSound.empty()) {
            audio().playEffect(clickSound);
        }
        levels::backToSelection();
        demoClass::ZEMPromotion_ShowHomeScreenPopup(false);
    }
};
