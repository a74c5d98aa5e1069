// Level 1, the first injection: lay a syringe on the medicine panel, bring the vial to it and
// fill the syringe, dab antiseptic with cotton held in tweezers, give the injection and clean
// the spot with a cotton bud. The patient is a still picture; the tools come from the shelf.
#pragma once

#include <array>

#include "LevelAssets.h"
#include "LevelBase.h"
#include "LevelSounds.h"

// Level 1's steps; each value is the step's number in the level's step counter. Between
// the injection and the cotton bud the counter rests at 0 while the syringe empties, and at
// 100 while the tweezers dab; no tool can be taken then.
namespace level1 {
enum Step : int {
    LaySyringe = 0,
    AfterInjection = 0,
    BringVial = 2,
    FillSyringe = 3,
    Antiseptic = 4,
    Dabbing = 100,
    LayFullSyringe = 5,
    Inject = 6,
    CleanSpot = 7,
    LevelDone = 0,
};
}  // namespace level1

class Phase1 : public LevelBase<Phase1, level1::Step> {
  public:
    // Squeezed about its centre, where the stretched room fills the whole view; a later
    // host report is followed by the strip alone.
    static constexpr Squeeze kSqueeze = Squeeze::aboutCentre(0.8f, Squeeze::Follow::Strip);
    ~Phase1() override;
    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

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

    engine::Vec2 swipeStart;
    engine::Vec2 swipeEnd;
    int highlightIndex = 0;
    bool rubReady = false;
    int cleanVoiceState = 0;

    // Decoded with the level and held for its life.
    LevelAssets assets;
    // The voice lines: one at a time, each said to its end (a line asked for while one is
    // spoken waits for it, and its cue's time counts from when it is said).
    LevelSounds sounds{LevelSounds::Switch::None, LevelSounds::Overlap::Wait};

    // The steps, in play order.
    static const std::array<steps::Row<Phase1>, 7> kSteps;

  private:
    void addLayout();
    void startHints();
    void burstAt(engine::Vec2 point);
    void pulse(engine::Node* icon);
    // Each step's small functions: picking its tool up, following the finger, its goal,
    // finishing it and letting go.
    bool pickSyringe();
    void followSyringe();
    void laySyringe();
    void letGoSyringe();

    bool pickVial();
    void followVial();
    void tipVial();
    void letGoVial();

    bool pickFillSwipe();
    void trackFillSwipe();
    bool filledFarEnough() const;
    void fillSyringe();

    bool pickTweezers();
    void followTweezers();
    void dabAntiseptic();
    void letGoTweezers();

    bool pickFullSyringe();
    void layFullSyringe();
    void letGoFullSyringe();

    bool pickInjectSwipe();
    void trackInjectSwipe();
    bool pushedFarEnough() const;
    void inject();

    bool pickBud();
    void rubBud();
    void finishRubbing();
    void letGoBud();

    void letGoSwipe();
};
