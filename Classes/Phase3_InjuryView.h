// Level 3, the blood test: band the patient's arm and tighten it, rub the hand until the vein
// shows, dab antiseptic, take blood with a syringe, take the band off, wipe the spot with a
// cotton bud, pour the blood onto the test tray and look at it under the microscope. When the
// microscope closes, a new Level 3 scene is built in its finished state and the level ends.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Blood_Bacteria1.h"
#include "LevelAssets.h"
#include "LevelBase.h"
#include "LevelSounds.h"

class HintAnimation;

// Level 3's steps. The numbered ones are the treatment's ten steps; between them the level
// waits for the finger to lift or for a timer (the tens are ours, after the step they follow).
namespace level3 {
enum Step : int {
    PlaceBand = 1,       // the band, from the shelf round the upper arm
    BandLaid = 11,       // the band lies round the arm; "tighten it" comes 1 s after the lift
    Tighten = 2,         // a touch on the band tightens it
    Tightened = 21,      // the lift starts the rubbing
    RubHand = 3,         // strokes over the inner elbow bring the vein out
    VeinFound = 31,      // the vein shows; the finger that found it has not lifted yet
    Antiseptic = 4,      // the antiseptic cotton onto the vein
    Dabbing = 41,        // the cotton dabs for 4.5 s
    TakeBlood = 5,       // the syringe onto the vein
    PullPlunger = 51,    // the laid syringe waits for a touch on its plunger
    Pulling = 52,        // the next move pulls it
    Drawing = 53,        // the blood comes in; the band is next
    RemoveBand = 6,      // a touch on the band takes it off
    BandComingOff = 61,  // the bud comes 1.5 s later
    Clean = 7,           // the bud wipes the cotton away
    Pour = 8,            // the blood syringe onto the tray
    PushPlunger = 81,    // the laid syringe waits for a touch on its plunger
    Pushing = 82,        // the next move pushes it
    Pouring = 83,        // the blood runs onto the slide; the lamp comes on
    Examine = 9,         // the microscope is open over the room
    ExamClosed = 91,     // the back key closed it; the finish is 0.5 s away
    LevelDone = 10,      // everything is done; the level selection follows
};
}  // namespace level3

class Phase3_InjuryView : public LevelBase<Phase3_InjuryView, level3::Step> {
  public:
    static constexpr Squeeze kSqueeze = Squeeze::host();
    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onBackKey() override;

    // The last step of the treatment: the microscope opens over the room.
    void blood_Backtaria_Call();

    // --- what the player sees and hears (the scene graph owns it all) ---------------------
    HintAnimation* handHint = nullptr;

    // The shelf: band, antiseptic cotton, empty syringe, cotton bud, blood syringe. Not built
    // in the finished state.
    engine::Sprite* toolIcon1 = nullptr;
    engine::Sprite* toolIcon2 = nullptr;
    engine::Sprite* toolIcon3 = nullptr;
    engine::Sprite* toolIcon4 = nullptr;
    engine::Sprite* toolIcon5 = nullptr;

    engine::Sprite* belt = nullptr;
    engine::Sprite* syringe = nullptr;
    engine::Sprite* cottonBud = nullptr;
    engine::Sprite* vein = nullptr;
    engine::Sprite* cottonPatch = nullptr;
    engine::Sprite* tray = nullptr;
    engine::Sprite* trayBlood = nullptr;
    engine::Sprite* lamp = nullptr;
    // The hands that show the plungers: shown (scale POSX) once a syringe is laid.
    engine::Sprite* pullHand = nullptr;
    engine::Sprite* pushHand = nullptr;
    // The band's instruction card, shown while it is held.
    engine::Sprite* hintPicture1 = nullptr;

    Blood_Bacteria1* bloodExam = nullptr;
    // The hand rub's running loop.
    std::uint32_t handRubSoundId = 0;

    // The steps, in play order.
    static const std::array<steps::Row<Phase3_InjuryView>, 17> kSteps;

  private:
    struct Layout;  // the prop tables

    bool addHintLayers();
    void burstAt(engine::Vec2 point);
    void pulse(engine::Node* icon);
    void showCard(engine::Sprite* card);
    static void hideCard(engine::Sprite* card);
    bool fingerMeets(const engine::Node* node) const;
    // The microscope is open, or closing: the chart button takes no touch.
    bool chartLocked() const;
    // The held tool lies at its target: its row takes nothing, it only waits for the lift.
    bool toolLaid() const;
    void liftTool();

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

    // The face's reactions to the treatment.
    void sadPick();
    void hurtPick();
    void happyPick();
    void syringePick();
    void removalPick();
    void releaseReset();
    void dropSettle();

    // The timed steps.
    void band_VocalSound();
    void belt_TieSound();
    void hand_RubVocal();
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
    void all_DoneAction();

    // Each step's small functions: taking its tool (or touching the scene), following the
    // finger, its goal, finishing it and letting go.
    bool pickBand();
    void dragBelt();
    bool bandRoundArm() const;
    void layBand();
    void releaseBand();

    bool tightenBand();
    void startRubbing();
    void rubHand();
    void endRub();

    bool pickTweezers();
    void dragTweezers();
    bool cottonOnVein() const;
    void startDabbing();
    void releaseTweezers();

    bool pickSyringe();
    void dragSyringe();
    bool needleInVein() const;
    void laySyringe();
    void releaseSyringe();
    bool touchPullPlunger();
    bool pulledFarEnough() const;
    void pullPlunger();

    bool takeBandOff();

    bool pickBud();
    void wipeWithBud();
    void releaseBud();

    bool pickBloodSyringe();
    void dragBloodSyringe();
    bool needleOverTray() const;
    // Where the blood goes, once the tray has come to rest under it; null while it slides in.
    const engine::Sprite* slideInPlace() const;
    void layBloodSyringe();
    void releaseBloodSyringe();
    bool touchPushPlunger();
    bool pushedFarEnough() const;
    void pushPlunger();

    void rubHint();

    // --- the room ---------------------------------------------------------------------------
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

    // Held tools.
    engine::Sprite* tweezers = nullptr;
    engine::Sprite* filledSyringeIcon = nullptr;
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

    engine::Sprite* mirror = nullptr;
    engine::Sprite* lampOn = nullptr;

    // One instruction card per tool, shown while it is held.
    engine::Sprite* hintPicture2 = nullptr;
    engine::Sprite* hintPicture3 = nullptr;
    engine::Sprite* hintPicture4 = nullptr;
    engine::Sprite* hintPicture5 = nullptr;

    // The microscope, built with the level and handed over when the examination opens.
    std::unique_ptr<Blood_Bacteria1> examReady;

    // --- the held tool and the counters -----------------------------------------------------
    // The held tool has been moved since it was taken (the syringes: away from their target).
    bool toolCarried = false;
    // A tool a touch took and let go without moving stays on the finger: the next finger
    // that moves carries it. Its number, or 0.
    int tappedTool = 0;
    // The rub line is due or said: it is not asked for again.
    bool rubVoicePlayed = false;
    bool pourVoicePlayed = false;
    // Plunger gestures, in layer x.
    float injectionPickX = 0;
    float pullLastX = 0;
    float pourPickX = 0;
    float pushLastX = 0;
    int veinReveal = 0;    // 0 up to 255 in steps of 5
    int cottonLeft = 255;  // 255 down to 0 in steps of 3
    std::uint32_t budRubSoundId = 0;
    std::uint32_t cottonRubSoundId = 0;
    std::uint32_t suckSoundId = 0;
    std::uint32_t bloodOutSoundId = 0;
    int handRubSoundReady = 1;
    int budRubSoundReady = 1;

    // Plays only while the voice-cue switch is on; one line at a time, each said to its end:
    // a line asked for while one is spoken waits for it.
    LevelSounds sounds{LevelSounds::Switch::VoiceCues, LevelSounds::Overlap::Wait};

    // Decoded with the level and held for its life.
    LevelAssets assets;
};
