// Level 4, first scene: the throat-infection patient sits in the chair and the doctor
// prepares. Lay the syringe on the medicine panel, tip the vial over its needle, pull the
// plunger to fill it, then hold the stethoscope to the patient's chest. A second later the
// scene hands over to the close-up of the throat (next_pross_phase_4).
#pragma once

#include <array>

#include "LevelAssets.h"
#include "LevelBase.h"
#include "LevelSounds.h"

class ParticleSetup;

// The first scene's steps, in play order; each tool also keeps where it is (on the shelf,
// dragged, offered, delivered), as the scene always has.
namespace level4 {
enum Step : int {
    LaySyringe = 0,
    TipVial = 1,
    FillSyringe = 2,
    Examine = 3,
    Examined = 4,
};
}  // namespace level4

class injection_simulator_phase_4 : public LevelBase<injection_simulator_phase_4, level4::Step> {
  public:
    static constexpr Squeeze kSqueeze = Squeeze::host();
    // Items 1 syringe on the panel, 2 vial over the syringe, 3 patient examined; the throat scene
    // shows these three done and adds 4 to 8. Tick 8 never shows here.
    static constexpr ChecklistConfig kChecklist{
        .chartPicture = "Phase-4a.png",
        .ticks = 8,
        .items = 3,
        .tickAt = {{{300, 778},
                    {300, 660},
                    {300, 542},
                    {300, 424},
                    {300, 306},
                    {530, 778},
                    {530, 660},
                    {530, 542}}},
        .placedTicks = 8,
        .closeMenuZ = 500,
        .closeMenuToAvg = true,
        .ticksClearedOnClose = 7,
        .openSound = "Phase_4_tap button.mp3",
        .openSoundSeconds = 0,
        .closeSound = "Phase_4_tap button.mp3",
        .celebrationSoundSeconds = 0,
    };

    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

    // Touches on; the first time the syringe starts to pulse; once the syringe is full the
    // stethoscope is offered.
    void set_Touch();
    // Hands over to the throat scene.
    void redirect();
    // The face's idle and reaction shortcuts, put on this layer's timers.
    void RandomExpression();
    void SadExpression();
    void HappyExpression();

    Character_Expression* face = nullptr;
    ParticleSetup* particleSetup = nullptr;
    // Scenery.
    engine::Sprite* backgroundSprite = nullptr;
    engine::Sprite* chairSprite = nullptr;
    engine::Sprite* nestSprite = nullptr;
    engine::Sprite* sideDecoration = nullptr;
    engine::Sprite* shelfSprite = nullptr;
    // The shelf.
    engine::Sprite* syringeIcon = nullptr;
    engine::Sprite* vialIcon = nullptr;
    engine::Sprite* examToolIcon = nullptr;   // the stethoscope in the hand and on the chest
    engine::Sprite* examToolShelf = nullptr;  // its icon on the shelf
    // Dragged and animated props.
    engine::Sprite* syringe = nullptr;
    engine::Sprite* vial = nullptr;
    engine::Sprite* vialLiquid = nullptr;
    engine::Sprite* medicinePanel = nullptr;
    // Boxes that are only tested, never seen.
    engine::Sprite* dropAnchor = nullptr;
    engine::Sprite* examTarget = nullptr;
    engine::Sprite* examToolHead = nullptr;
    // Hints.
    engine::Sprite* targetMarker = nullptr;
    engine::Sprite* examMarker = nullptr;
    engine::Sprite* pullHand = nullptr;
    engine::Sprite* hintPicture = nullptr;

    engine::Vec2 swipeStart;
    engine::Vec2 swipeEnd;
    bool syringeReady = true;
    // Where a tool is: idle on the shelf, dragged, offered (the examination tool, once the
    // syringe is full) or delivered (laid on the panel, tipped over the syringe, on the chest).
    static constexpr int kIdle = 0;
    static constexpr int kDragged = 1;
    static constexpr int kOffered = 2;
    static constexpr int kDelivered = 11;
    // The plunger: idle, the pull armed, the syringe full.
    static constexpr int kPullArmed = 6;
    static constexpr int kSyringeFull = 7;
    int syringeDrag = kIdle;
    bool vialReady = false;
    int vialDrag = kIdle;
    int plungerStage = kIdle;
    int examDrag = kIdle;
    bool pulseStarted = false;

    LevelSounds sounds;

    // Decoded with the level and held for its life.
    LevelAssets assets;

    // The steps, in play order.
    static const std::array<steps::Row<injection_simulator_phase_4>, 4> kSteps;

  private:
    bool addLayout();
    void celebrateAt(const engine::Node* where);
    void restartPulse(engine::Sprite* icon, float duration);
    void armIdleExpressions();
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

    bool touchPlunger();
    void trackPull();
    bool pulledFarEnough() const;
    void fillSyringe();

    bool pickExamTool();
    void followExamTool();
    bool examToolOnChest() const;
    void examine();
    void letGoExamTool();

    bool chartTouched() const;
};
