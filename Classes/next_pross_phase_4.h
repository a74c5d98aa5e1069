// Level 4, the throat: a close-up of the open mouth and five tools used in turn. The spray
// washes the coating off the tongue, a syringe takes out the two swollen tonsils, a second
// one drains the three blisters, the ointment soothes the three ulcers and the suction tool
// takes the liquid away. Then the level celebrates and goes back to the level selection.
#pragma once

#include <array>

#include "LevelAssets.h"
#include "LevelSounds.h"
#include "Screen.h"
#include "TouchRows.h"
#include "TreatmentChecklist.h"

class Character_Expression;
class HintAnimation;
class ParticleSetup;
class SettingPanel;

class next_pross_phase_4 : public Screen<next_pross_phase_4>, public TreatmentChecklist {
  public:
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

    SettingPanel* settingPanel = nullptr;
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
    engine::Sprite* ointmentTool = nullptr;  // icon and tool at once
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

    int activeTool = 0;  // 0 none, 1 spray, 2 tonsil syringe, 3 blister syringe, 4 ointment,
                         // 5 suction tool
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

    LevelSounds sounds;

    // Decoded with the level and held for its life.
    LevelAssets assets;

  private:
    bool addLayout();
    void toolCompleteBurst();
    bool canPick(const engine::Sprite* icon) const;
    void showSpotHints(bool shown);
    // The pointing hand from `at`, then for ever from `from` to `to`.
    void pointTheWay(engine::Vec2 at, engine::Vec2 from, engine::Vec2 to);
    // Began: each returns true when its row applied.
    bool pickSpray();
    bool pickTonsilSyringe();
    bool pickRedSyringe();
    bool pickOintment();
    bool pickSuctionTool();
    bool armTonsilPull();
    bool armBlisterPull();
    bool openChartIfTouched();
    void showCard(const char* card);
    // Moved, by the tool held.
    void moveSpray();
    void moveTonsilSyringe();
    void moveRedSyringe();
    void moveOintment();
    void moveSuctionTool();
    void pullPlunger();
    void pullTonsil();
    void pullBlister();
    // The syringe sits on its target and waits for the pull.
    void placeTonsilSyringe(bool left);
    void placeRedSyringe(int blister);
    void releaseTool();
    void letGoSpray();
    void letGoTonsilSyringe();
    void letGoRedSyringe();
    void letGoOintment();
    void letGoSuctionTool();

    using Held = rows::HeldTool<next_pross_phase_4>;
    // One row per held tool: what it does while held and when let go.
    static const std::array<Held, 6> kHeldTools;
};
