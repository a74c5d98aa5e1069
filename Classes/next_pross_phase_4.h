// Level 4, the throat: a close-up of the open mouth and five tools used in turn. The spray
// washes the coating off the tongue, a syringe takes out the two swollen tonsils, a second
// one drains the three blisters, the ointment soothes the three ulcers and the suction tool
// takes the liquid away. Then the level celebrates and goes back to the level selection.
#pragma once

#include <array>

#include "LevelAssets.h"
#include "LevelBase.h"
#include "LevelSounds.h"

class HintAnimation;
class ParticleSetup;

// The throat's steps, in play order. A tonsil or a blister is first reached with its syringe
// and then pulled out, in the direction of its own pull; the sores and tonsils are done
// one after another, each step coming back until all are done.
namespace throat {
enum Step : int {
    SprayCoating = 0,
    TakeTonsil = 1,
    PullLeftTonsil = 2,
    PullRightTonsil = 3,
    DrainBlister = 4,
    PullBlisterLeft = 5,
    PullBlisterRight = 6,
    PullBlisterDown = 7,
    CreamSores = 8,
    SuckLiquid = 9,
    Finished = 10,
};
}  // namespace throat

class next_pross_phase_4 : public LevelBase<next_pross_phase_4, throat::Step> {
  public:
    static constexpr int kPanelZ = 20;
    // Squeezed about its centre, where the stretched picture fills the view; host reports
    // are not followed here.
    static constexpr Squeeze kSqueeze = Squeeze::aboutCentre(0.8f);
    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onBackKey() override;

    // The start of play, 4 s after the build: touches on, the spray pulses.
    void touch_enable();
    // Touches back on after a placement or a removal; announces the next step once the
    // tonsils or the blisters are all done.
    void set_Touch();
    // The first sore's "ow", and the end of the line pointing out the sores.
    void sayPainful();
    void ulcersLineOver();
    void levelScreen_Redirect();
    // The finale: the close-up dims and she pops up in front of it with a wide grin.
    void patientCheers();

    engine::Sprite* backgroundSprite = nullptr;
    // Her face, built hidden, and the veil behind it, for the finale.
    Character_Expression* face = nullptr;
    engine::Sprite* cheerVeil = nullptr;
    ParticleSetup* burst1 = nullptr;
    ParticleSetup* burst2 = nullptr;
    ParticleSetup* burst3 = nullptr;
    HintAnimation* sprayHint = nullptr;
    HintAnimation* leftTonsilHint = nullptr;
    HintAnimation* rightTonsilHint = nullptr;
    HintAnimation* spotHint2 = nullptr;
    HintAnimation* spotHint1 = nullptr;
    HintAnimation* spotHint3 = nullptr;
    HintAnimation* suctionHint = nullptr;
    HintAnimation* spareHint = nullptr;
    // The mouth.
    engine::Sprite* throat = nullptr;
    engine::Sprite* uvula = nullptr;
    engine::Sprite* tongue = nullptr;
    engine::Sprite* teeth = nullptr;
    engine::Sprite* shelfSprite = nullptr;
    engine::Sprite* ulcerSpot1 = nullptr;
    engine::Sprite* ulcerSpot2 = nullptr;
    engine::Sprite* ulcerSpot3 = nullptr;
    engine::Sprite* creamPatch1 = nullptr;
    engine::Sprite* creamPatch2 = nullptr;
    engine::Sprite* creamPatch3 = nullptr;
    engine::Sprite* blister1 = nullptr;
    engine::Sprite* blister2 = nullptr;
    engine::Sprite* blister3 = nullptr;
    engine::Sprite* tongueGoo = nullptr;
    engine::Sprite* gooArea = nullptr;
    engine::Sprite* mouthWater = nullptr;
    engine::Sprite* leftTonsil = nullptr;
    engine::Sprite* rightTonsil = nullptr;
    // The shelf.
    engine::Sprite* sprayIcon = nullptr;
    engine::Sprite* syringeIcon = nullptr;
    engine::Sprite* redSyringeIcon = nullptr;
    engine::Sprite* ointmentTool = nullptr;   // icon and tool at once
    engine::Sprite* ointmentPlate = nullptr;  // the plate it waits on, as every tool does
    engine::Sprite* suctionIcon = nullptr;
    // The tools while held.
    engine::Sprite* spray = nullptr;
    engine::ParticleSystem* sprayParticle = nullptr;
    engine::Sprite* tonsilSyringe = nullptr;
    engine::Sprite* redSyringe = nullptr;
    engine::Sprite* suctionTool = nullptr;
    // The tip every held tool works with; never seen.
    engine::Sprite* toolHitBox = nullptr;
    engine::Sprite* pointerHand = nullptr;
    engine::Sprite* hintPicture = nullptr;

    // activeTool: 0 none, 1 spray, 2 tonsil syringe, 3 blister syringe, 4 ointment, 5 suction tool
    int sprayCount = 0;
    int pullStage = 0;  // 6 a syringe sits on a tonsil, 7 on a blister
    int pullSide = 0;   // 1 left tonsil, 2 right tonsil, 3 to 5 blisters 1 to 3
    int pullGesture = 0;
    engine::Vec2 pullStart;
    engine::Vec2 pullCurrent;
    std::array<bool, 3> spotCreamed{};
    int tonsilsDone = 0;
    int blistersDone = 0;
    bool ulcersLineOn = false;      // the sores are being pointed out
    bool painfulLineWaits = false;  // the first sore's "ow" waits for that line
    int creamsDone = 0;
    unsigned int spraySoundId = 0;

    // The voice lines: one at a time, each said to its end (a line asked for while one is
    // spoken waits for it, and its cue's time counts from when it is said).
    LevelSounds sounds{LevelSounds::Switch::None, LevelSounds::Overlap::Wait};

    // Decoded with the level and held for its life.
    LevelAssets assets;

    // The steps, in play order.
    static const std::array<steps::Row<next_pross_phase_4>, 10> kSteps;

  private:
    bool addLayout();
    void toolCompleteBurst();
    bool canPick(const engine::Sprite* icon) const;
    void showSpotHints(bool shown);
    // The pointing hand from `at`, then for ever from `from` to `to`.
    void pointTheWay(engine::Vec2 at, engine::Vec2 from, engine::Vec2 to);
    // Each step's small functions: picking its tool up, following the finger (which
    // counts the sprays and the creamed sores, and lays a syringe on what it reaches),
    // arming and making a pull, and letting go.
    bool pickSpray();
    void moveSpray();
    void letGoSpray();

    bool pickTonsilSyringe();
    void moveTonsilSyringe();
    void placeTonsilSyringe(bool left);
    void letGoTonsilSyringe();
    const engine::Sprite* tonsilLeft() const;

    bool armTonsilPull();
    void pullTonsil();

    bool pickRedSyringe();
    void moveRedSyringe();
    void placeRedSyringe(int blister);
    void letGoRedSyringe();
    const engine::Sprite* blisterLeft() const;

    bool armBlisterPull();
    void pullBlister();

    bool pickOintment();
    void moveOintment();
    void letGoOintment();
    const engine::Sprite* soreLeft() const;

    bool pickSuctionTool();
    void followSuctionTool();
    bool suctionInLiquid() const;
    void suckLiquid();
    void letGoSuctionTool();

    bool openChartIfTouched();
    void showCard(const char* card);
};
