// Level 1, the first injection: lay a syringe on the medicine panel, bring the vial to it and
// fill the syringe, dab antiseptic with cotton held in tweezers, give the injection and clean
// the spot with a cotton bud. The patient is a still picture; the tools come from the shelf.
#pragma once

#include <array>

#include "LevelAssets.h"
#include "Screen.h"
#include "TouchRows.h"
#include "TreatmentChecklist.h"

class SettingPanel;

class Phase1 : public Screen<Phase1>, public TreatmentChecklist {
  public:
    // Squeezed about its centre, where the stretched room fills the whole view; a later
    // host report is followed by the strip alone.
    static constexpr Squeeze kSqueeze = Squeeze::aboutCentre(0.8f, Squeeze::Follow::Strip);
    ~Phase1() override;
    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onBackKey() override;

    // The start of play, 3 s after the build: the syringe pulses and touches are taken.
    void touch_enabled();
    void SetTouchOn();
    // Brings the next tool forward, by highlightIndex.
    void CallExtraActivity();
    // The syringe fills from the vial, and empties into the arm.
    void CallForInjectionAnimation();
    void CallForInjectionAnimation2();
    // Delayed celebrations of a finished item.
    void DelayParticle1();
    void DelayParticle();
    void changeOfValue();
    void changeOfTexture();

    // Scenery.
    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* tableSprite = nullptr;
    engine::Sprite* shelfSprite = nullptr;
    engine::Sprite* patientSprite = nullptr;
    // Tool icons on the shelf.
    engine::Sprite* syringeIcon = nullptr;
    engine::Sprite* vialIcon = nullptr;
    engine::Sprite* tweezersIcon = nullptr;
    engine::Sprite* budIcon = nullptr;
    // Dragged and animated props.
    engine::Sprite* syringe = nullptr;
    engine::Sprite* vial = nullptr;
    engine::Sprite* vialLiquid = nullptr;
    engine::Sprite* tweezers = nullptr;
    engine::Sprite* cottonBud = nullptr;
    engine::Sprite* medicinePanel = nullptr;
    engine::Sprite* dimOverlay = nullptr;
    engine::Sprite* antisepticStain = nullptr;
    engine::Sprite* injectionMark = nullptr;
    engine::Sprite* budHitBox = nullptr;
    // Hints.
    engine::Sprite* targetMarker = nullptr;
    engine::Sprite* pullHand = nullptr;
    engine::Sprite* pushHand = nullptr;
    engine::Sprite* hintPicture = nullptr;
    SettingPanel* settingPanel = nullptr;

    engine::Vec2 swipeStart;
    engine::Vec2 swipeEnd;
    // No step while the tweezers dab: touches have nothing to do until the next tool comes.
    static constexpr int kWhileDabbing = 100;
    int currentStep = 0;
    int activeTool = 0;
    int highlightIndex = 0;
    bool rubReady = false;
    int cleanVoiceState = 0;

    // Decoded with the level and held for its life.
    LevelAssets assets;

  private:
    void addLayout();
    void startHints();
    void burstAt(engine::Vec2 point);
    void pulse(engine::Node* icon);
    // Began: each returns true when its row applied.
    bool pickSyringe();
    bool pickVial();
    bool pickFillSwipe();
    bool pickTweezers();
    bool pickFullSyringe();
    bool pickInjectSwipe();
    bool pickBud();
    // Moved: the drop, swipe and rub tests of each held tool.
    void moveSyringe();
    void moveVial();
    void swipeFill();
    void moveTweezers();
    void moveFullSyringe();
    void swipeInject();
    void rubBud();
    void finishRubbing();
    // Let go: the held tool was not delivered and goes home.
    void letGoSyringe();
    void letGoVial();
    void letGoSwipe();
    void letGoTweezers();
    void letGoFullSyringe();
    void letGoBud();

    // One row per held tool: what it does while held and when let go.
    static const std::array<rows::HeldTool<Phase1>, 7> kHeldTools;
};
