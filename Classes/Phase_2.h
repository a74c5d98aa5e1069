// Level 2, the drip and the injection: fill a syringe from a vial, hang a bottle of blood on
// the saline rod and inject the medicine into it, rub the hand until the vein shows, clean
// the spot with cotton held in tweezers, push the needle in and put a plaster on it. A clock
// then shows the drip running, and the level celebrates and returns to the level selection.
// The patient's animated face watches the finger and reacts to every step.
#pragma once

#include <array>
#include <cstdint>

#include "LevelAssets.h"
#include "LevelSounds.h"
#include "Screen.h"
#include "TouchRows.h"
#include "TreatmentChecklist.h"

class Character_Expression;
class SettingPanel;

class Phase_2 : public Screen<Phase_2>, public TreatmentChecklist {
  public:
    static constexpr Squeeze kSqueeze = Squeeze::host();
    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onBackKey() override;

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
    SettingPanel* settingPanel = nullptr;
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
    int currentStep = 0;  // 0, then 2 to 10
    int activeTool = 0;   // the step whose tool is held or gesture runs; 0 = none
    int highlightIndex = 0;
    engine::Vec2 swipeStart;
    engine::Vec2 swipeEnd;
    // The voice and the tool sound; the once-voices are numbered 1 to 10.
    LevelSounds sounds;

    // Decoded with the level and held for its life.
    LevelAssets assets;

  private:
    bool addLayout();
    bool addFace();
    void startHints();
    void burstAt(engine::Vec2 point);
    void tick(int item, engine::Vec2 burst);
    void pulse(engine::Node* icon, float factor);
    void highlight(int k, float after);
    void armIdleExpressions();
    void openChecklistIfTouched();
    // Began: each returns true when its row applied.
    bool pickSyringe();
    bool pickVial();
    bool startFillSwipe();
    bool pickBloodBottle();
    bool pickFullSyringe();
    bool startInjectSwipe();
    bool startRub();
    bool pickTweezers();
    bool pickNeedle();
    bool pickPlaster();
    // Moved: the drop, swipe and rub tests of each held tool.
    void moveSyringe();
    void moveVial();
    void swipeFill();
    void moveBloodBottle();
    void moveFullSyringe();
    void swipeInject();
    void rubHandBack();
    void moveTweezers();
    void moveNeedle();
    void movePlaster();
    // Ended: what was held and not delivered goes home.
    void releaseTool();
    void letGoSyringe();
    void letGoVial();
    void letGoFillSwipe();
    void letGoBloodBottle();
    void letGoFullSyringe();
    void letGoInjectSwipe();
    void letGoRub();
    void letGoTweezers();
    void letGoNeedle();
    void letGoPlaster();

    // One row per held tool: what it does while held and when let go.
    static const std::array<rows::HeldTool<Phase_2>, 11> kHeldTools;
};
