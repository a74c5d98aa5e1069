// Level 2, the drip and the injection: fill a syringe from a vial, hang a bottle of blood on
// the saline rod and inject the medicine into it, rub the hand until the vein shows, clean
// the spot with cotton held in tweezers, push the needle in and put a plaster on it. A clock
// then shows the drip running, and the level celebrates and returns to the level selection.
// The patient's animated face watches the finger and reacts to every step.
#pragma once

#include <array>
#include <cstdint>

#include "LevelAssets.h"
#include "LevelBase.h"
#include "LevelSounds.h"

class Character_Expression;

// Level 2's steps; each value is the step's number in the level's step counter, which has no
// step 1. The tool held in a step is numbered by the step (1 for the first syringe).
namespace level2 {
enum Step : int {
    LaySyringe = 0,
    BringVial = 2,
    FillSyringe = 3,
    HangBottle = 4,
    SyringeInBottle = 5,
    PushPlunger = 6,
    RubHand = 7,
    CleanSpot = 8,
    PushNeedle = 9,
    StickPlaster = 10,
};
}  // namespace level2

class Phase_2 : public LevelBase<Phase_2, level2::Step> {
  public:
    // Squeezed about its top edge, so the settings panel and the top strip move down.
    static constexpr Squeeze kSqueeze = Squeeze::host();
    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

    // --- the timed callbacks ------------------------------------------------------------
    void SetTouchOn();
    // The first highlight of the level: the syringe icon pulses as touches come on.
    void InjectionEffect();
    // Points the player to the next tool, by highlightIndex.
    void CallExtraActivity();
    // The syringe fills from the vial, and empties into the blood bottle.
    void CallForInjectionAnimation();
    void CallForInjectionAnimation2();
    // The tweezers dab the cotton back and forth on the hand, and stop.
    void PLuckerEffect();
    void PLuckerEffectStop();
    void stopsfx();
    // "Time to find the vein", once "Rub the hand" has been said.
    void FindTheVeinVoice();
    // Time passes: a clock turns over the finished treatment, then slides away.
    void ClockLayer();
    void buildClock();
    void CloseLayer();
    void changeOfTexture();
    // The face, on the level's own timers.
    void RandomExpression();
    void SadExpression();
    void HappyExpression();
    void HurtExpression();

    // --- the props (the scene graph owns them) --------------------------------------------
    Character_Expression* face = nullptr;
    // Scenery.
    engine::Sprite* background = nullptr;
    engine::Sprite* chair = nullptr;
    engine::Sprite* sideDecoration = nullptr;
    engine::Sprite* table = nullptr;
    engine::Sprite* bottleDecoration = nullptr;
    engine::Sprite* calendar = nullptr;
    engine::Sprite* phone = nullptr;
    engine::Sprite* toolsDecoration = nullptr;
    engine::Sprite* nest = nullptr;
    engine::Sprite* patientHand = nullptr;
    engine::Sprite* shelf = nullptr;
    // Tool icons on the shelf.
    engine::Sprite* syringeIcon = nullptr;
    engine::Sprite* vialIcon = nullptr;
    engine::Sprite* bloodBottleIcon = nullptr;
    engine::Sprite* tweezersIcon = nullptr;
    engine::Sprite* needleIcon = nullptr;
    engine::Sprite* plasterIcon = nullptr;
    // Stands for the needle icon when it is picked (design units).
    engine::Rect needleZone{{251, 60}, {200, 150}};
    // Dragged and animated props.
    engine::Sprite* dimOverlay = nullptr;
    engine::Sprite* medicinePanel = nullptr;
    engine::Sprite* syringe = nullptr;
    engine::Sprite* vial = nullptr;
    engine::Sprite* vialLiquid = nullptr;
    engine::Sprite* Img_BloodBottleCage = nullptr;
    engine::Sprite* standBlood = nullptr;
    engine::Sprite* bubble1 = nullptr;
    engine::Sprite* bubble2 = nullptr;
    engine::Sprite* bubble3 = nullptr;
    engine::Sprite* standBottle = nullptr;
    engine::Sprite* standWire = nullptr;
    engine::Sprite* tweezers = nullptr;
    engine::Sprite* plaster = nullptr;
    engine::Sprite* needleTip = nullptr;
    engine::Sprite* needleHand = nullptr;
    engine::Sprite* veins = nullptr;
    engine::Sprite* cottonPatch = nullptr;
    // Hints.
    engine::Sprite* targetMarker = nullptr;
    engine::Sprite* pullHand = nullptr;
    engine::Sprite* pushHand = nullptr;
    engine::Sprite* rubHand = nullptr;
    engine::Sprite* hintPicture = nullptr;
    // The clock overlay, built with the level and shown by ClockLayer.
    engine::Layer* clockLayer = nullptr;
    std::unique_ptr<engine::Layer> clockReady;
    engine::MenuItemImage* clockBlocker = nullptr;
    engine::Sprite* clock = nullptr;
    engine::Sprite* clockDial = nullptr;
    engine::Sprite* clockHand = nullptr;

    // --- the step machine ------------------------------------------------------------------
    int highlightIndex = 0;
    // The tweezers, needle and plaster have landed on the shelf.
    bool toolsOnShelf = false;
    engine::Vec2 swipeStart;
    engine::Vec2 swipeEnd;
    // The voice and the tool sound; the once-voices are numbered 1 to 10.
    LevelSounds sounds;

    // Decoded with the level and held for its life.
    LevelAssets assets;

    // The steps, in play order.
    static const std::array<steps::Row<Phase_2>, 10> kSteps;

  private:
    bool addLayout();
    bool placeFace();
    void startHints();
    void burstAt(engine::Vec2 point);
    void tick(int item, engine::Vec2 burst);
    void pulse(engine::Node* icon, float factor);
    void highlight(int k, float after);
    void armIdleExpressions();
    void openChecklistIfTouched();
    // Each step's small functions: picking its tool up (or starting its gesture), following
    // the finger, its goal, finishing it and letting go.
    bool pickSyringe();
    void followSyringe();
    void laySyringe();
    void letGoSyringe();

    bool pickVial();
    void followVial();
    void tipVial();
    void letGoVial();

    bool startFillSwipe();
    void trackFillSwipe();
    bool filledFarEnough() const;
    void fillSyringe();
    void letGoFillSwipe();

    bool pickBloodBottle();
    void followBloodBottle();
    void hangBottle();
    void letGoBloodBottle();

    bool pickFullSyringe();
    void followFullSyringe();
    void laySyringeInBottle();
    void letGoFullSyringe();

    bool startInjectSwipe();
    void trackInjectSwipe();
    bool pushedFarEnough() const;
    void injectBottle();
    void letGoInjectSwipe();

    void toolsLanded();
    bool startRub();
    void rubHandBack();
    void finishRubbing();
    void letGoRub();

    bool pickTweezers();
    void followTweezers();
    void dabCotton();
    void letGoTweezers();

    bool pickNeedle();
    void followNeedle();
    void pushNeedle();
    void letGoNeedle();

    bool pickPlaster();
    void followPlaster();
    void stickPlaster();
    void letGoPlaster();
};
