// Level 3, the blood test: band the patient's arm and tighten it, rub the hand until the vein
// shows, dab antiseptic, take blood with a syringe, take the band off, wipe the spot with a
// cotton bud, pour the blood onto the test tray and look at it under the microscope. When the
// microscope closes, a new Level 3 scene is built in its finished state and the level ends.
#pragma once

#include <array>
#include <cstdint>

#include "Blood_Bacteria1.h"
#include "LevelAssets.h"
#include "LevelSounds.h"
#include "Screen.h"
#include "TreatmentChecklist.h"

class SettingPanel;
class HintAnimation;
class Character_Expression;

class Phase3_InjuryView : public Screen<Phase3_InjuryView>, public TreatmentChecklist {
  public:
    static constexpr Squeeze kSqueeze = Squeeze::host();
    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onBackKey() override;

    // Back to the level selection.
    void levelScreen_Redirect();
    // Every frame: while the microscope is open over the level, the settings panel stays
    // hidden and locked.
    void setting_sound();

    // The face's expressions, as timers of the layer.
    void my_random_Expression();
    void after_hpy();
    void HurtExpression();
    void Normal_Expression();
    void Sad_Expression();
    void idle_exp_call();
    void Ease_Happy();
    void set_normal_exp();
    void Breath_Expression();

    // The timed steps.
    void band_VocalSound();
    void belt_TieSound();
    void hand_RubVocal();
    // "Rub the hand to find the vein" is over; the antiseptic line waiting for it follows.
    void rubVoiceEnded();
    void hand_sound_Stop();
    void cotton_bud_StopSound();
    void tool2_EndAction();
    void injection_Animation();
    void injection_Action();
    void tool4_Action();
    void tool1_RemoveAction();
    void tool5_Action();
    void injection_New_Animation();
    void injection_NewAction();
    void blood_Backtaria_Call();
    void all_DoneAction();

    // --- what the layer shows (the scene graph owns it all) ---------------------------------
    SettingPanel* settingPanel = nullptr;
    HintAnimation* handHint = nullptr;
    HintAnimation* beltRoundHint = nullptr;
    // [1] to [8]; only the first four get a hint. [0] is unused.
    std::array<HintAnimation*, 9> toolRoundHint{};
    Character_Expression* face = nullptr;

    engine::Sprite* background = nullptr;
    engine::Sprite* chair = nullptr;
    engine::Sprite* sideStand = nullptr;
    engine::Sprite* table = nullptr;
    engine::Sprite* nest = nullptr;
    engine::Sprite* hand = nullptr;
    engine::Sprite* phone = nullptr;
    engine::Sprite* calendar = nullptr;
    engine::Sprite* bloodTestPart = nullptr;
    engine::Sprite* shelf = nullptr;

    // The shelf: band, antiseptic cotton, empty syringe, cotton bud, blood syringe. Not built
    // in the finished state.
    engine::Sprite* toolIcon1 = nullptr;
    engine::Sprite* toolIcon2 = nullptr;
    engine::Sprite* toolIcon3 = nullptr;
    engine::Sprite* toolIcon4 = nullptr;
    engine::Sprite* toolIcon5 = nullptr;

    // The held tools.
    engine::Sprite* belt = nullptr;
    engine::Sprite* tweezers = nullptr;
    engine::Sprite* syringe = nullptr;
    engine::Sprite* filledSyringeIcon = nullptr;
    engine::Sprite* cottonBud = nullptr;
    engine::Sprite* bloodSyringe = nullptr;

    // Never shown: only their boxes are tested.
    engine::Sprite* beltHitBox = nullptr;
    engine::Sprite* beltTarget = nullptr;
    engine::Sprite* tweezersHitBox = nullptr;
    engine::Sprite* syringeTip = nullptr;
    engine::Sprite* syringeTarget = nullptr;
    engine::Sprite* budHitBox = nullptr;
    engine::Sprite* pourTip = nullptr;
    engine::Sprite* pourTarget = nullptr;
    engine::Sprite* pullTarget = nullptr;
    engine::Sprite* pushTarget = nullptr;
    engine::Sprite* veinArea = nullptr;

    engine::Sprite* vein = nullptr;
    engine::Sprite* cottonPatch = nullptr;
    engine::Sprite* tray = nullptr;
    engine::Sprite* mirror = nullptr;
    engine::Sprite* trayBlood = nullptr;
    engine::Sprite* pullHand = nullptr;
    engine::Sprite* pushHand = nullptr;
    engine::Sprite* lamp = nullptr;
    engine::Sprite* lampOn = nullptr;

    // One instruction card per tool, shown while it is held.
    engine::Sprite* hintPicture1 = nullptr;
    engine::Sprite* hintPicture2 = nullptr;
    engine::Sprite* hintPicture3 = nullptr;
    engine::Sprite* hintPicture4 = nullptr;
    engine::Sprite* hintPicture5 = nullptr;

    Blood_Bacteria1* bloodExam = nullptr;
    // The microscope, built with the level and handed over when the examination opens.
    std::unique_ptr<Blood_Bacteria1> examReady;

    // --- the step machine -------------------------------------------------------------------
    bool beltPicked = false;
    bool beltDragged = false;
    bool beltTieable = false;
    bool beltTied = false;
    bool beltRemovable = false;
    bool rubEnabled = false;
    bool rubTouched = false;
    bool rubVoicePlayed = false;
    bool rubVoiceSpeaking = false;      // its line is still being said
    bool antisepticVoiceWaits = false;  // the vein showed while it was
    bool antisepticReady = false;
    bool antisepticPicked = false;
    bool antisepticDragged = false;
    bool injectionReady = false;
    bool injectionPicked = false;
    bool injectionMissed = false;
    bool pullArmed = false;
    bool pullTouched = false;
    bool budReady = false;
    bool budPicked = false;
    bool budDragged = false;
    bool pourToolReady = false;
    bool pourToolPicked = false;
    bool pourToolMissed = false;
    bool pourVoicePlayed = false;
    bool pushArmed = false;
    bool pushTouched = false;
    // Plunger gestures, in layer x.
    float injectionPickX = 0;
    float pullLastX = 0;
    float pourPickX = 0;
    float pushLastX = 0;
    int veinReveal = 0;    // 0 up to 255 in steps of 5
    int cottonLeft = 255;  // 255 down to 0 in steps of 3
    std::uint32_t handRubSoundId = 0;
    std::uint32_t budRubSoundId = 0;
    std::uint32_t cottonRubSoundId = 0;
    std::uint32_t suckSoundId = 0;
    std::uint32_t bloodOutSoundId = 0;
    int handRubSoundReady = 1;
    int budRubSoundReady = 1;
    bool chartLocked = false;
    bool bloodExamOpen = false;

    // Plays only while the voice-cue switch is on.
    LevelSounds sounds{LevelSounds::Switch::VoiceCues};

    // Decoded with the level and held for its life.
    LevelAssets assets;

  private:
    bool addHints();
    bool addFace();
    void burstAt(engine::Vec2 point);
    void pulse(engine::Node* icon);
    void showCard(engine::Sprite* card);
    static void hideCard(engine::Sprite* card);
    bool fingerMeets(const engine::Node* node) const;

    // The face's reactions to the treatment.
    void sadPick();
    void hurtPick();
    void happyPick();
    void syringePick();
    void removalPick();
    void releaseReset();
    void dropSettle();

    // Began: the rows of each pick and touch.
    void pickBand();
    void tightenBand();
    void pickTweezers();
    void pickSyringe();
    void touchPullPlunger();
    void takeBandOff();
    void pickBud();
    void pickBloodSyringe();
    void touchPushPlunger();
    // Moved: the blocks of each held tool and gesture.
    void dragBelt();
    void rubHand();
    void dragTweezers();
    void dragSyringe();
    void pullPlunger();
    void wipeWithBud();
    void dragBloodSyringe();
    void pushPlunger();
    // Ended: the blocks of each tool let go.
    void release();
    void releaseBand();
    void startRubbing();
    void endRub();
    void releaseTweezers();
    void releaseSyringe();
    void releaseBud();
    void releaseBloodSyringe();
    void rubHint();
};
