#include "Phase3_InjuryView.h"

#include <string>
#include <utility>
#include <vector>

#include "Blood_Bacteria1.h"
#include "Character_Expression.h"
#include "HintAnimation.h"
#include "PropTable.h"
#include "SettingPanel.h"
#include "SpriteEffects.h"

// --- the layout ---------------------------------------------------------------------------
namespace {

using props::design;
using props::meets;
using props::Scale;

using P = Phase3_InjuryView;

// The checklist: 1 band tightened, 2 antiseptic applied, 3 blood taken, 4 area cleaned,
// 5 blood poured. Its sounds are plain effects.
constexpr ChecklistConfig kChecklist{
    .chartPicture = "phase-3_Chart.png",
    .ticks = 5,
    .items = 5,
    .tickAt = {{{398, 770}, {398, 650}, {398, 530}, {398, 415}, {398, 290}}},
    .placedTicks = 5,
    .closeMenuToAvg = false,
    .openSound = "Other button.mp3",
    .openSoundSeconds = 0,
    .closeSound = "Other button.mp3",
    .celebrationSoundSeconds = 0,
};

constexpr int kHintZ = 10000;
constexpr int kExamZ = 10000;
constexpr int kBurstZ = 100;
constexpr const char* kToolBurst = "ToolCompleteParticle.plist";
constexpr const char* kLevelBurst = "PhaseCompleteParticle.plist";
constexpr const char* kParticleSound = "particle.mp3";
constexpr const char* kTapSound = "tap button.mp3";

// The round hints of the hint layers, in design units.
constexpr engine::Vec2 kBeltRing{371, 535};
constexpr std::array<engine::Vec2, 4> kToolRings{{{352, 486}, {357, 483}, {353, 471}, {361, 187}}};
constexpr float kRingDelay = 0.1f;
constexpr const char* kAntisepticVoice = "APPLY THE ANTYSEPTIC LIQUID WITH THE COTTON.mp3";
                                        // grin comes just after the face is reset
constexpr engine::Vec2 kBuckleRing{296, 567};
constexpr engine::Vec2 kRubHintFrom{410, 465};
constexpr engine::Vec2 kRubHintTo{380, 420};

constexpr float kPulseSmall = 0.92f;
constexpr float kFirstPulseSmallY = 0.95f;
constexpr float kPulseBeat = 0.5f;
// The breathing interval from the build until the first tool is dropped or released; from then on
// dropSettle and releaseReset restart it with kSettleBreathEvery.
constexpr float kBreathEvery = 2.2f;
constexpr float kSettleBreathEvery = 2.1f;
constexpr float kFingerSquare = 20;  // points

// Returns and parking places.
constexpr engine::Vec2 kGone{-300000, 179};
constexpr engine::Vec2 kBandHome{170, 179};
constexpr engine::Vec2 kAntisepticHome{445, 199};
constexpr engine::Vec2 kSyringeHome{647, 193};
constexpr engine::Vec2 kBloodSyringeHome{680, 193};
constexpr engine::Vec2 kShelfExit{-300, 172};

// Held tools, relative to the finger (design units), and where they are laid.
constexpr engine::Vec2 kBeltHeld{0, 60};
constexpr engine::Vec2 kBeltBoxHeld{30, 30};
constexpr engine::Vec2 kBeltLaid{340, 545};
constexpr engine::Vec2 kTweezersHeld{30, 100};
constexpr engine::Vec2 kCottonHeld{70, 170};
constexpr engine::Vec2 kSyringeHeld{20, -80};
constexpr float kNeedleBelow = 150;
// Laid on the inner elbow, the syringe leans away from her face: its needle stays where it
// went in, its plunger rises beside her cheek instead of at her chin.
constexpr engine::Vec2 kSyringeLaid{322, 590};
constexpr float kSyringeLaidTurn = -35;
constexpr engine::Vec2 kBudHeld{5, 0};
constexpr engine::Vec2 kBudTipHeld{-60, 100};
constexpr engine::Vec2 kBloodSyringeHeld{20, -100};
constexpr engine::Vec2 kBloodSyringeLaid{390, 310};
constexpr float kPlungerSwipe = 50;
// The ways the hints show the plungers go: up the laid syringe, away from its needle, and
// down the blood syringe, toward its needle. Any first move after the touch counts.
constexpr engine::Vec2 kPullWay{-29, 41};
constexpr engine::Vec2 kPushWay{0, -kPlungerSwipe};
// Where the hints show each plunger to touch: on its end, inside the box that takes the touch.
constexpr engine::Vec2 kPullAt{318, 598};
constexpr engine::Vec2 kPushAt{392, 380};

constexpr std::array<engine::Vec2, 2> kDab{{{335, 440}, {300, 400}}};
constexpr int kDabs = 10;
constexpr std::array<engine::Vec2, 2> kPullHandPath{{{335, 613}, {324, 538}}};
constexpr std::array<engine::Vec2, 2> kPushHandPath{{{478, 301}, {487, 391}}};
constexpr engine::Vec2 kToolRing3Parked{15000, 9000};  // points

// Frame runs, listed once and shared by every animation that plays them.
const engine::FrameList kSuckFrames =
    engine::frameList({"Phase3_syringe_1.png", "Phase3_syringe_2.png", "Phase3_syringe_3.png",
                       "Phase3_syringe_4.png"});
// The suction frames played backwards, with the empty syringe added at the end.
const engine::FrameList kPourFrames =
    engine::frameList({"Phase3_syringe_4.png", "Phase3_syringe_3.png", "Phase3_syringe_2.png",
                       "Phase3_syringe_1.png", "Phase3_syringe_0.png"});
const engine::FrameList kBandOffFrames =
    engine::frameList({"Phase3_Belt02.png", "Phase3_Belt01.png"});

// Unlike the other levels' test, a prop that is not there is simply not hit: a level
// rebuilt in its finished state has no shelf icons.
bool contains(const engine::Node* node, engine::Vec2 point) {
    return node != nullptr && node->boundingBox().contains(point);
}

// A hand that shows after a moment and points back and forth along its path for ever.
engine::ActionPtr pointing(const std::array<engine::Vec2, 2>& path) {
    // The endless repeat is the last item of the sequence because nothing placed after it would
    // run. Whoever starts this has to stop it, as pullPlunger and pushPlunger do with
    // stopAllActions.
    return engine::sequence(engine::delay(0.2f), engine::fadeTo(0, 255),
                            engine::repeat(engine::sequence(engine::moveTo(1, design(path[0])),
                                                            engine::moveTo(1, design(path[1]))),
                                           engine::Repeat::kForever));
}

// What the level shows and plays beyond its rows' pictures (frames, pictures a prop changes
// to, voices, tool sounds, bursts), decoded while it is built.
constexpr std::array kPlayAssets{
    // the blood examination, opened over the level
    "Blood_backgrounds_iphone5.png",
    "Blood_pre.png",
    "blood_cells1.png",
    "blood_cells2.png",
    "blood_cells3.png",
    "blood_cells4.png",
    "Blood_backgrounds_iphone0 (2).png",
    "Blood_Round.png",
    "Blood_BACKPART.png",
    "Blood_BTN.png",
    "Blood_CIRCLE.png",
    "LET'S EXAMIN IT PROPERLY .mp3",
    "Phase3_chartSmall.png",
    "phase-3_Chart.png",
    "Phase3_syringe_1.png",
    "Phase3_syringe_2.png",
    "Phase3_syringe_3.png",
    "Phase3_Belt02.png",
    "Other button.mp3",
    "particle.mp3",
    "tap button.mp3",
    "TIME TO DO SOME BLOOD TEST.mp3",
    "belt pull tie.mp3",
    "POUR THE BLOOD FOR TESTING .mp3",
    "APPLY THE ANTYSEPTIC LIQUID WITH THE COTTON.mp3",
    "hand rub.mp3",
    "cotton rub.mp3",
    "cotton bud rub.mp3",
    "FIX A BAND ON THE HAND .mp3",
    "TIGHTEN IT .mp3",
    "RUB THE HAND TO FIND THE VEIN .mp3",
    "TAKE SOME BLOOD WITH THE HELP OF AN INJECTION .mp3",
    "injection suck blood.mp3",
    "REMOVE THE BAND .mp3",
    "CLEAN THE AREA WITH THE COTTON BUD.mp3",
    "TIME TO DO THE BLOOD TEST .mp3",
    "injection blood out.mp3",
    "light on.mp3",
    "ToolCompleteParticle.plist",
    "PhaseCompleteParticle.plist",
};

}  // namespace

// The props, in the level's own scope, where its members are.
struct Phase3_InjuryView::Layout {
    static constexpr auto row = props::rowOf<P>;

    // Everything sits at z 0 and draws in the order of these tables; the face comes between the
    // side stand and the table, so the table hides the patient's lap.
    static constexpr auto kBehindFace = props::table(std::array{
        row(&P::background, "Phase3_bg.png", {}).atWindowCentre().scaled(Scale::design(1, 1.25f)),
        row(&P::chair, "Phase3_chair.png", {503, 563}),
        row(&P::sideStand, "Phase3_saten.png", {20, 506}),
    });

    static constexpr auto kScenery = props::table(std::array{
        row(&P::table, "Phase3_table.png", {382, 265}),
        row(&P::nest, "Phase3_nest_11.png", {336, 404}),
        row(&P::hand, "Phas3_hand.png", {406, 531}),
        row(&P::phone, "Phase3_phone.png", {45, 440}),
        row(&P::calendar, "Phase3_calander.png", {43, 326}),
        row(&P::bloodTestPart, "Phase3_blood_test_part.png", {677, 389}),
        row(&P::shelf, "shalf change.png", {383.081482f, 20}),
    });

    // The shelf of a fresh start; tools 4 and 5 wait off screen until their steps.
    static constexpr auto kShelf = props::table(std::array{
        row(&P::toolIcon1, "Phase3_tool1.png", {170, 140}),
        row(&P::toolIcon2, "Phase3_tool2.png", {445, 140}).faded(100),
        row(&P::toolIcon3, "Phase3_tool3.png", {647, 140}).faded(100),
        row(&P::toolIcon4, "Phase3_tool4.png", {1000, 140}),
        row(&P::toolIcon5, "Phase3_tool5.png", {1000, 140}),
    });

    // Hit boxes and targets are hidden sprites: only their boxes count. Held tools wait off
    // screen at x -30000 until picked.
    static constexpr auto kProps = props::table(std::array{
        row(&P::beltHitBox, "phase3_intersect_img.png", {365, 535}).hidden(),
        row(&P::beltTarget, "Round_Indication.png", {368, 513}).hidden(),
        row(&P::tweezersHitBox, "phase3_intersect_img.png", {368, 513}).hidden(),
        row(&P::syringeTip, "phase3_intersect_img.png", {368, 513}).hidden(),
        row(&P::syringeTarget, "phase3_intersect_img.png", {350, 473}).hidden(),
        row(&P::budHitBox, "phase3_intersect_img.png", {350, 473}).hidden(),
        row(&P::vein, "Phase3_vain.png", {352, 486}).faded(0),
        row(&P::veinArea, "Phase3_vain.png", {352, 486}).hidden(),
        row(&P::cottonPatch, "Phase3_caton.png", {350, 483}).faded(0),
        row(&P::belt, "Phase3_Belt01.png", {-30000, 133}),
        row(&P::tweezers, "Phase3_tweezers.png", {-30000, 133}),
        row(&P::syringe, "Phase3_syringe_0.png", {-30000, 133}),
        row(&P::filledSyringeIcon, "Phase3_tool5.png", {-30000, 133}),
        row(&P::cottonBud, "Phase3_bud.png", {-30000, 133}).turned(-20),
        row(&P::tray, "Phase3_tray.png", {-300, 133}),
        row(&P::mirror, "Phase3_mirror.png", {100, 0}).scaled(Scale::exact(1)).onParent(&P::tray),
        row(&P::trayBlood, "Phase3_blood.png", {100, -10})
            .scaled(Scale::exact(0))
            .onParent(&P::tray),
        row(&P::pourTip, "phase3_intersect_img.png", {350, 473}).hidden(),
        row(&P::bloodSyringe, "Phase3_syringe_4.png", {-30000, 133}),
        row(&P::pourTarget, "phase3_intersect_img.png", {373, 150}).hidden(),
        row(&P::pullHand, "Indication_Hand.png", {437, 576}).scaled(Scale::exact(0)),
        row(&P::pushHand, "Indication_Hand.png", {487, 391}).scaled(Scale::exact(0)),
        row(&P::pullTarget, "Round_Indication.png", {369, 609}).scaled(Scale::exact(1)).hidden(),
        row(&P::pushTarget, "Round_Indication.png", {421, 430}).scaled(Scale::exact(1)).hidden(),
        row(&P::lampOn, "Phase3_light_ON.png", {3000, 225}),
        row(&P::lamp, "Phase3_light.png", {3000, 429}),
    });

    // The instruction cards, shown at the top right while their tool is held: below the chart
    // button, moved down with the top strip, so the button stays free to tap.
    static constexpr auto kCards = props::table(std::array{
        row(&P::hintPicture1, "Phase3_Hint1.png", {706, 963}).scaled(Scale::exact(0)).inTopStrip(),
        row(&P::hintPicture2, "Phase3_Hint2.png", {706, 963}).scaled(Scale::exact(0)).inTopStrip(),
        row(&P::hintPicture3, "Phase3_Hint3.png", {706, 963}).scaled(Scale::exact(0)).inTopStrip(),
        row(&P::hintPicture4, "Phase3_Hint4.png", {706, 963}).scaled(Scale::exact(0)).inTopStrip(),
        row(&P::hintPicture5, "Phase3_Hint5.png", {706, 963}).scaled(Scale::exact(0)).inTopStrip(),
    });

    // The chart button sits in the top right corner, on the row of the settings gear: like the
    // panel it is moved down by I5_Height, since at y 1090 the squeezed layer would put all of it
    // above the top of the view, out of sight and out of reach.
    static constexpr const char* kChartButtonPicture = "Phase3_chartSmall.png";
    static constexpr engine::Vec2 kChartButtonAt{702, 1090};
    static constexpr auto kChart = props::table(std::array{
        row(&P::chartButton, kChartButtonPicture, kChartButtonAt)
            .scaled(Scale::icon(0.7f))
            .inTopStrip(),
    });
};

// --- the build ----------------------------------------------------------------------------
bool Phase3_InjuryView::init() {
    if (!LevelBase::init()) {
        return false;
    }
    assets.hold(kPlayAssets);
    openLevel(3);
    if (addSettingPanel() == nullptr) {
        return false;
    }
    // The room takes touches from the start; the band waits on the shelf.
    setTouchEnabled(true);

    if (!addHintLayers()) {
        return false;
    }
    props::addProps(*this, Layout::kBehindFace);
    face = addFace(2);
    if (face == nullptr) {
        return false;
    }
    face->setPosition(0, 0);
    if (avg() <= 0.5f) {
        face->setScale(1.1f, 1.0f);
    }
    props::addProps(*this, Layout::kScenery);

    sounds.attach(*this);
    if (Phase3_AllDone) {
        enterStep(level3::LevelDone);
    } else {
        enterStep(level3::PlaceBand);
        if (isSoundOn) {
            sounds.voice("TIME TO DO SOME BLOOD TEST.mp3");
            scheduleOnce(&P::band_VocalSound, 1.5f);
        }
        props::addProps(*this, Layout::kShelf);
        SpriteEffects::pulse(toolIcon1, {kPulseSmall, kFirstPulseSmallY}, kPulseBeat);
        // The microscope the treatment ends with, built now and opened then.
        examReady = std::make_unique<Blood_Bacteria1>();
        if (!examReady->init()) {
            return false;
        }
    }

    props::addProps(*this, Layout::kProps);
    props::addProps(*this, Layout::kChart);
    props::addProps(*this, Layout::kCards);
    // The checklist leaves the settings panel alone: while it is open the panel ignores its
    // buttons anyway.
    buildChecklist(*this, nullptr, kChecklist);

    if (Phase3_AllDone) {
        all_DoneAction();
    }

    scheduleOnce(&P::idle_exp_call, 0);
    schedule(&P::Breath_Expression, kBreathEvery);
    schedule(&P::setting_sound);

    beltRoundHint->RoundHint(design(kBeltRing), kRingDelay);
    beltRoundHint->setVisible(false);

    return addHints(kSteps) != nullptr;
}

// The hint layers all lie over the room; the tool rings pulse from the start, unseen until a
// step shows their layer.
bool Phase3_InjuryView::addHintLayers() {
    handHint = addChild(HintAnimation::create(), kHintZ);
    beltRoundHint = addChild(HintAnimation::create(), kHintZ);
    if (handHint == nullptr || beltRoundHint == nullptr) {
        return false;
    }
    for (std::size_t k = 1; k < toolRoundHint.size(); ++k) {
        toolRoundHint[k] = addChild(HintAnimation::create(), kHintZ);
        if (toolRoundHint[k] == nullptr) {
            return false;
        }
        toolRoundHint[k]->setVisible(false);
    }
    for (std::size_t k = 0; k < kToolRings.size(); ++k) {
        toolRoundHint[k + 1]->RoundHint(design(kToolRings[k]), kRingDelay);
    }
    return true;
}

void Phase3_InjuryView::burstAt(engine::Vec2 point) {
    props::burst(*this, kToolBurst, point, kBurstZ);
}

void Phase3_InjuryView::pulse(engine::Node* icon) {
    SpriteEffects::pulse(icon, {kPulseSmall, kPulseSmall}, kPulseBeat);
}

// The cards are hidden by a scale of 0, not by visibility, so showing one means giving it back the
// layout scale.
void Phase3_InjuryView::showCard(engine::Sprite* card) {
    card->setScale(POSX(), POSY());
}

void Phase3_InjuryView::hideCard(engine::Sprite* card) {
    card->setScale(0);
}

// The 20 x 20 square at the finger.
bool Phase3_InjuryView::fingerMeets(const engine::Node* node) const {
    // Testing a small square instead of a point lets a finger that is just beside the box still
    // count as touching it.
    const engine::Rect finger{touchPoint, {kFingerSquare, kFingerSquare}};
    return finger.intersects(node->boundingBox());
}

bool Phase3_InjuryView::chartLocked() const {
    return currentStep == level3::Examine || currentStep == level3::ExamClosed;
}

// --- the steps ----------------------------------------------------------------------------
using namespace level3;

// What is lit, where it goes, and the small functions of each step below, in play order. A
// tool done at its target stays on the finger until it lifts: the room's settings panel and
// the tool's card come back then; a row of that tool in the next step lets it go, and shows
// no target, since there is nothing more to do until the lift. The hints show each step's
// target where the room's own ring or hand is, when it has one; a touch on the band or on a
// plunger takes no tool.
const std::array<steps::Row<Phase3_InjuryView>, 17> Phase3_InjuryView::kSteps{{
    {.step = PlaceBand,
     .tool = 1,
     .held = &P::belt,
     .lit = &P::toolIcon1,
     .target = &P::beltTarget,
     .pick = &P::pickBand,
     .follow = &P::dragBelt,
     .reached = &P::bandRoundArm,
     .done = &P::layBand,
     .letGo = &P::releaseBand,
     .next = BandLaid,
     .heldToLift = true},
    {.step = BandLaid, .tool = 1, .letGo = &P::releaseBand},
    {.step = Tighten, .target = &P::belt, .at = kBuckleRing, .pick = &P::tightenBand},
    // The strokes are counted by rubHand, which finds the vein on the 52nd.
    {.step = RubHand, .target = &P::veinArea, .move = steps::Move::Rub, .follow = &P::rubHand},
    {.step = Antiseptic,
     .tool = 2,
     .held = &P::tweezers,
     .lit = &P::toolIcon2,
     .target = &P::veinArea,
     .at = kToolRings[0],
     .pick = &P::pickTweezers,
     .follow = &P::dragTweezers,
     .reached = &P::cottonOnVein,
     .done = &P::startDabbing,
     .letGo = &P::releaseTweezers,
     .next = Dabbing,
     .heldToLift = true},
    {.step = Dabbing, .tool = 2, .letGo = &P::releaseTweezers},
    {.step = TakeBlood,
     .tool = 3,
     .held = &P::syringe,
     .lit = &P::toolIcon3,
     .target = &P::syringeTarget,
     .at = kToolRings[1],
     .pick = &P::pickSyringe,
     .follow = &P::dragSyringe,
     .reached = &P::needleInVein,
     .done = &P::laySyringe,
     .letGo = &P::releaseSyringe,
     .next = PullPlunger,
     .heldToLift = true},
    // The cotton held on past the end of its dab is let go here.
    {.step = TakeBlood, .tool = 2, .letGo = &P::releaseTweezers},
    // The plunger is drawn out, away from the needle.
    {.step = PullPlunger,
     .target = &P::pullTarget,
     .at = kPullAt,
     .move = steps::Move::Swipe,
     .swipe = kPullWay,
     .pick = &P::touchPullPlunger},
    {.step = PullPlunger, .tool = 3, .letGo = &P::releaseSyringe},
    {.step = Pulling,
     .target = &P::pullTarget,
     .at = kPullAt,
     .move = steps::Move::Swipe,
     .swipe = kPullWay,
     .reached = &P::pulledFarEnough,
     .done = &P::pullPlunger,
     .next = Drawing},
    {.step = RemoveBand, .target = &P::belt, .at = kBuckleRing, .pick = &P::takeBandOff},
    // The wipes are counted by wipeWithBud; the bud is taken off the finger when the step
    // after it opens.
    {.step = Clean,
     .tool = 4,
     .held = &P::cottonBud,
     .lit = &P::toolIcon4,
     .target = &P::veinArea,
     .at = kToolRings[2],
     .move = steps::Move::Rub,
     .pick = &P::pickBud,
     .follow = &P::wipeWithBud,
     .letGo = &P::releaseBud},
    // The needle goes over the slide, where the drop is tested (the room's ring shows the
    // syringe's body a little higher); the hints show it once the tray has slid in under it.
    {.step = Pour,
     .tool = 5,
     .held = &P::bloodSyringe,
     .lit = &P::toolIcon5,
     .target = &P::pourTarget,
     .targetNow = &P::slideInPlace,
     .pick = &P::pickBloodSyringe,
     .follow = &P::dragBloodSyringe,
     .reached = &P::needleOverTray,
     .done = &P::layBloodSyringe,
     .letGo = &P::releaseBloodSyringe,
     .next = PushPlunger,
     .heldToLift = true},
    // The plunger is pushed in, toward the needle.
    {.step = PushPlunger,
     .target = &P::pushTarget,
     .at = kPushAt,
     .move = steps::Move::Swipe,
     .swipe = kPushWay,
     .pick = &P::touchPushPlunger},
    {.step = PushPlunger, .tool = 5, .letGo = &P::releaseBloodSyringe},
    {.step = Pushing,
     .target = &P::pushTarget,
     .at = kPushAt,
     .move = steps::Move::Swipe,
     .swipe = kPushWay,
     .reached = &P::pushedFarEnough,
     .done = &P::pushPlunger,
     .next = Pouring},
}};

bool Phase3_InjuryView::toolLaid() const {
    if (activeTool == 0) {
        return false;
    }
    for (const steps::Row<P>& row : kSteps) {
        if (row.holds(*this)) {
            return row.pick == nullptr;
        }
    }
    return false;
}

// --- the touch handlers: began ------------------------------------------------------------
// The step's row takes the touch; the chart button comes last and also works in the finished
// room.
void Phase3_InjuryView::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
    if (!Phase3_AllDone) {
        const int tapped = std::exchange(tappedTool, 0);
        // A tool only tapped is still on the finger, wherever this one came down.
        if (!pickTool(kSteps) && tapped != 0) {
            activeTool = tapped;
        }
    }
    if (contains(chartButton, touchPoint) && !chartLocked()) {
        openChecklist();
    }
}

bool Phase3_InjuryView::pickBand() {
    if (!contains(toolIcon1, touchPoint)) {
        return false;
    }
    sounds.effect(kTapSound);
    sadPick();
    activeTool = 1;
    toolCarried = false;
    showCard(hintPicture1);
    return true;
}

bool Phase3_InjuryView::tightenBand() {
    if (!contains(belt, touchPoint)) {
        return false;
    }
    hurtPick();
    sounds.effect(kParticleSound);
    sounds.effect("belt pull tie.mp3");
    // the band is on and tight: lines still waiting to ask for it are not said any more
    sounds.withdraw("FIX A BAND ON THE HAND .mp3");
    sounds.withdraw("TIGHTEN IT .mp3");
    finishItem(1);
    hideCard(hintPicture1);
    burstAt({365, 535});
    handHint->HideRoundHint();
    belt->setTexture("Phase3_Belt02.png");
    enterStep(Tightened);
    return true;
}

bool Phase3_InjuryView::pickTweezers() {
    if (!contains(toolIcon2, touchPoint)) {
        return false;
    }
    happyPick();
    sounds.effect(kTapSound);
    showCard(hintPicture2);
    activeTool = 2;
    toolCarried = false;
    return true;
}

bool Phase3_InjuryView::pickSyringe() {
    if (!contains(toolIcon3, touchPoint)) {
        return false;
    }
    syringePick();
    sounds.effect(kTapSound);
    showCard(hintPicture3);
    injectionPickX = touchPoint.x;
    activeTool = 3;
    toolCarried = false;
    return true;
}

bool Phase3_InjuryView::touchPullPlunger() {
    if (!contains(pullTarget, touchPoint)) {
        return false;
    }
    enterStep(Pulling);
    return true;
}

bool Phase3_InjuryView::takeBandOff() {
    if (!contains(belt, touchPoint)) {
        return false;
    }
    removalPick();
    sounds.effect(kTapSound);
    handHint->HideRoundHint();
    burstAt({365, 535});
    sounds.effect(kParticleSound);
    belt->runAction(engine::animate(kBandOffFrames, 0.7f));
    scheduleOnce(&P::tool1_RemoveAction, 1.5f);
    enterStep(BandComingOff);
    return true;
}

bool Phase3_InjuryView::pickBud() {
    if (!contains(toolIcon4, touchPoint)) {
        return false;
    }
    sounds.effect(kTapSound);
    showCard(hintPicture4);
    activeTool = 4;
    toolCarried = false;
    return true;
}

bool Phase3_InjuryView::pickBloodSyringe() {
    if (!contains(toolIcon5, touchPoint)) {
        return false;
    }
    sounds.effect(kTapSound);
    if (!pourVoicePlayed) {
        pourVoicePlayed = true;
        sounds.voice("POUR THE BLOOD FOR TESTING .mp3");
    }
    showCard(hintPicture5);
    pourPickX = touchPoint.x;
    activeTool = 5;
    toolCarried = false;
    return true;
}

bool Phase3_InjuryView::touchPushPlunger() {
    if (!contains(pushTarget, touchPoint)) {
        return false;
    }
    enterStep(Pushing);
    return true;
}

// --- the touch handlers: moved ------------------------------------------------------------
void Phase3_InjuryView::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
    engine::logf(" ccp(POSX*%3.0f, POSY*%3.0f)", static_cast<double>(touchPoint.x),
                 static_cast<double>(touchPoint.y));
    if (Phase3_AllDone) {
        return;
    }
    holdTool(kSteps);
}

void Phase3_InjuryView::dragBelt() {
    beltRoundHint->setVisible(true);
    belt->setPosition(touchPoint.x, touchPoint.y + kBeltHeld.y * POSY());
    beltHitBox->setPosition(touchPoint + design(kBeltBoxHeld));
    toolIcon1->setPosition(design(kGone));
    toolCarried = true;
}

bool Phase3_InjuryView::bandRoundArm() const {
    return meets(beltHitBox, beltTarget);
}

void Phase3_InjuryView::layBand() {
    handHint->HideRoundHint();
    dropSettle();
    beltRoundHint->setVisible(false);
    belt->setTexture("Phase3_Belt01.png");
    belt->setPosition(design(kBeltLaid));
}

// Each move of the finger over the inner elbow brings the vein out a little more; the move
// after the last finds it.
void Phase3_InjuryView::rubHand() {
    if (!fingerMeets(veinArea)) {
        return;
    }
    if (veinReveal == 255) {
        // The panel comes back as soon as the vein shows, the finger still down.
        settingPanel->SettingShow();
        handHint->HideHint();
        sounds.effect(kParticleSound);
        dropSettle();
        burstAt({352, 486});
        toolIcon2->setOpacity(255);
        pulse(toolIcon2);
        // A quick rub finds the vein before or while the rub line is said: no "rub the
        // hand" once the vein shows, and the next line waits for it.
        if (!rubVoicePlayed) {
            unschedule(&P::hand_RubVocal);
            rubVoicePlayed = true;
        }
        sounds.withdraw("RUB THE HAND TO FIND THE VEIN .mp3");
        sounds.voice(kAntisepticVoice);
        enterStep(VeinFound);
    } else {
        // The rub takes no tool, yet every stroke over the vein keeps the panel out of the way.
        settingPanel->SettingHide();
        // Rubbing does not hurt: the wince the tightening brings, due or showing, gives way.
        unschedule(&P::HurtExpression);
        face->relax();
        if (handRubSoundReady == 1) {
            handRubSoundReady = 0;
            handRubSoundId = sounds.effect("hand rub.mp3", true);
            scheduleOnce(&P::hand_sound_Stop, 0.3f);
        }
        handHint->HideHint();
        veinReveal += 5;
        vein->setOpacity(veinReveal % 256);
    }
}

void Phase3_InjuryView::dragTweezers() {
    toolIcon2->setPosition(design(kGone));
    tweezers->setPosition(touchPoint + design(kTweezersHeld));
    tweezersHitBox->setPosition(touchPoint + design(kCottonHeld));
    toolRoundHint[1]->setVisible(true);
    toolCarried = true;
}

bool Phase3_InjuryView::cottonOnVein() const {
    return meets(tweezersHitBox, veinArea);
}

void Phase3_InjuryView::startDabbing() {
    toolRoundHint[1]->setVisible(false);
    cottonRubSoundId = sounds.effect("cotton rub.mp3", true);
    dropSettle();
    tweezers->runAction(engine::repeat(engine::sequence(engine::moveTo(0.5f, design(kDab[0])),
                                                        engine::moveTo(0.5f, design(kDab[1]))),
                                       kDabs));
    scheduleOnce(&P::tool2_EndAction, 4.5f);
    cottonPatch->setOpacity(255);
}

void Phase3_InjuryView::dragSyringe() {
    toolIcon3->setPosition(design(kGone));
    syringe->setPosition(touchPoint + design(kSyringeHeld));
    syringeTip->setPosition(touchPoint.x, touchPoint.y - kNeedleBelow * POSY());
    toolRoundHint[2]->setVisible(true);
    if (!needleInVein()) {
        toolCarried = true;
    }
}

bool Phase3_InjuryView::needleInVein() const {
    return meets(syringeTip, syringeTarget);
}

void Phase3_InjuryView::laySyringe() {
    dropSettle();
    syringe->setPosition(design(kSyringeLaid));
    syringe->setRotation(kSyringeLaidTurn);
    pullHand->setScale(POSX(), POSY());
    pullHand->runAction(pointing(kPullHandPath));
    unschedule(&P::injection_Animation);
}

// The first move after touching the laid syringe pulls its plunger; once pulled, the pick's
// x is 10, so no later move could pull it again.
bool Phase3_InjuryView::pulledFarEnough() const {
    return injectionPickX - pullLastX >= kPlungerSwipe;
}

void Phase3_InjuryView::pullPlunger() {
    pullLastX = touchPoint.x;
    pullHand->stopAllActions();
    pullHand->setScale(0);
    injectionPickX = 10;
    engine::log("hellllooooooo");
    scheduleOnce(&P::injection_Animation, 0.2f);
}

// Each move of the bud's tip over the spot wipes a little of the cotton away; the move after
// the last finishes the cleaning.
void Phase3_InjuryView::wipeWithBud() {
    toolIcon4->stopAllActions();
    cottonBud->setPosition(touchPoint + design(kBudHeld));
    budHitBox->setPosition(touchPoint + design(kBudTipHeld));
    toolRoundHint[3]->setVisible(true);
    toolCarried = true;
    if (!meets(budHitBox, veinArea)) {
        return;
    }
    if (cottonPatch->opacity() != 0) {
        if (budRubSoundReady == 1) {
            budRubSoundId = sounds.effect("cotton bud rub.mp3", true);
            budRubSoundReady = 0;
            scheduleOnce(&P::cotton_bud_StopSound, 0.3f);
        }
        handHint->HideRoundHint();
        cottonLeft -= 3;
        cottonPatch->setOpacity(cottonLeft % 256);
    } else {
        dropSettle();
        toolRoundHint[3]->setVisible(false);
        toolRoundHint[3]->setPosition(kToolRing3Parked);
        cottonPatch->setOpacity(0);
        vein->setOpacity(0);
        toolIcon4->stopAllActions();
        scheduleOnce(&P::tool5_Action, 0.3f);
        cottonBud->setVisible(false);
    }
}

void Phase3_InjuryView::dragBloodSyringe() {
    toolIcon5->setPosition(design({300000, 179}));
    bloodSyringe->setPosition(touchPoint + design(kBloodSyringeHeld));
    pourTip->setPosition(touchPoint.x, touchPoint.y - kNeedleBelow * POSY());
    toolRoundHint[4]->setVisible(true);
    if (!needleOverTray()) {
        toolCarried = true;
    }
}

const engine::Sprite* Phase3_InjuryView::slideInPlace() const {
    return tray->numberOfRunningActions() == 0 ? pourTarget : nullptr;
}

bool Phase3_InjuryView::needleOverTray() const {
    return meets(pourTip, pourTarget);
}

void Phase3_InjuryView::layBloodSyringe() {
    dropSettle();
    bloodSyringe->setPosition(design(kBloodSyringeLaid));
    pushHand->setScale(POSX(), POSY());
    pushHand->runAction(pointing(kPushHandPath));
    unschedule(&P::injection_New_Animation);
}

// The first move after touching the laid blood syringe pushes its plunger; once pushed, the
// last x is 1000, so no later move could push it again.
bool Phase3_InjuryView::pushedFarEnough() const {
    return pushLastX - pourPickX <= kPlungerSwipe;
}

void Phase3_InjuryView::pushPlunger() {
    pushLastX = touchPoint.x;
    pushHand->stopAllActions();
    pushHand->setScale(0);
    pushLastX = 1000;
    engine::log("hellllooooooo");
    scheduleOnce(&P::injection_New_Animation, 0.1f);
}

// --- the touch handlers: ended ------------------------------------------------------------
void Phase3_InjuryView::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
    // Every lift brings the panel back, a tool only tapped and still taken included.
    settingPanel->SettingShow();
    scheduleOnce(&P::idle_exp_call, 0);
    if (Phase3_AllDone) {
        return;
    }
    beltRoundHint->setVisible(false);
    if (currentStep == Tightened) {
        startRubbing();
    } else if ((currentStep == RubHand && veinReveal > 0) || currentStep == VeinFound) {
        endRub();
    }
    liftTool();
    engine::logf("ccp(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touchPoint.x),
                 static_cast<double>(touchPoint.y));
}

// A tool that was taken and not moved stays on the finger; one moved, or laid at its
// target, is let go.
void Phase3_InjuryView::liftTool() {
    if (activeTool != 0 && !toolCarried && !toolLaid()) {
        tappedTool = activeTool;
        activeTool = 0;
        return;
    }
    dropTool(kSteps);
    toolCarried = false;
}

// Laid round the arm, the band waits to be tightened; anywhere else it goes back to the shelf.
void Phase3_InjuryView::releaseBand() {
    hideCard(hintPicture1);
    releaseReset();
    if (bandRoundArm()) {
        handHint->RoundHint(design(kBuckleRing), kRingDelay);
        scheduleOnce(&P::belt_TieSound, 1);
    } else {
        toolIcon1->setPosition(design(kBandHome));
        belt->setPosition(design(kGone));
    }
}

void Phase3_InjuryView::startRubbing() {
    releaseReset();
    scheduleOnce(&P::hand_RubVocal, 0.9f);
    enterStep(RubHand);
}

// After a stroke over the vein the hand shows the rub again; the lift of the finger that
// found the vein ends the rubbing.
void Phase3_InjuryView::endRub() {
    if (fingerMeets(veinArea)) {
        rubHint();
    }
    if (currentStep == VeinFound) {
        handHint->HideHint();
        enterStep(Antiseptic);
    }
}

// The cotton on the vein finishes its dab (due once more, 4.5 s on); anywhere else it goes
// back to the shelf.
void Phase3_InjuryView::releaseTweezers() {
    hideCard(hintPicture2);
    handHint->HideRoundHint();
    toolRoundHint[1]->setVisible(false);
    releaseReset();
    if (cottonOnVein()) {
        scheduleOnce(&P::tool2_EndAction, 4.5f);
    } else {
        tweezers->stopAllActions();
        toolIcon2->setPosition(design(kAntisepticHome));
        tweezers->setPosition(design(kGone));
    }
}

// A syringe laid at the first move was never away from the arm: its card stays until the
// blood is taken.
void Phase3_InjuryView::releaseSyringe() {
    if (!toolCarried) {
        return;
    }
    hideCard(hintPicture3);
    handHint->HideRoundHint();
    toolRoundHint[2]->setVisible(false);
    releaseReset();
    if (!needleInVein()) {
        syringe->stopAllActions();
        toolIcon3->setPosition(design(kSyringeHome));
        syringe->setPosition(design(kGone));
    }
}

// The bud is put away after every wipe; it must be picked again for the next.
void Phase3_InjuryView::releaseBud() {
    hideCard(hintPicture4);
    handHint->HideRoundHint();
    toolRoundHint[3]->setVisible(false);
    releaseReset();
    cottonBud->stopAllActions();
    pulse(toolIcon4);
    cottonBud->setPosition(design(kGone));
}

// As the syringe: laid at the first move, its card stays until the blood is poured.
void Phase3_InjuryView::releaseBloodSyringe() {
    if (!toolCarried) {
        return;
    }
    hideCard(hintPicture5);
    handHint->HideRoundHint();
    toolRoundHint[4]->setVisible(false);
    releaseReset();
    if (!needleOverTray()) {
        bloodSyringe->stopAllActions();
        toolIcon5->setPosition(design(kBloodSyringeHome));
        bloodSyringe->setPosition(design(kGone));
    }
}

// The hand shows how to rub: back and forth over the inner elbow, for ever.
void Phase3_InjuryView::rubHint() {
    // This call takes plain coordinates, so the design values are scaled by hand here.
    handHint->TwoWayHintAnimation(kRingDelay, kRubHintFrom.x * POSX(), kRubHintFrom.y * POSY(),
                                  kRubHintTo.x * POSX(), kRubHintTo.y * POSY(),
                                  engine::Repeat::kForever, 1);
}

void Phase3_InjuryView::onBackKey() {
    sounds.silence();
    if (currentStep == Examine) {
        // Leaving the microscope finishes the level here, without a new scene.
        Phase3_AllDone = true;
        if (bloodExam != nullptr) {
            bloodExam->removeFromParent();
        }
        bloodExam = nullptr;
        enterStep(ExamClosed);
        scheduleOnce(&P::all_DoneAction, 0.5f);
        return;
    }
    backToLevels();
}

// --- the timed callbacks ------------------------------------------------------------------
void Phase3_InjuryView::levelScreen_Redirect() {
    levels::backToSelection();
}

void Phase3_InjuryView::setting_sound() {
    // The microscope keeps the panel hidden, though no tool is held.
    if (setting_soundstop) {
        settingPanel->DisabledPanel();
        settingPanel->SettingHide();
    }
}

// This and the callbacks after it only pass the call on to the face. They exist because the timers
// are set and cancelled by methods of this layer, which lets the patterns below replace one
// expression with another before it is due.
void Phase3_InjuryView::my_random_Expression() {
    face->my_rendom_expression();
}
void Phase3_InjuryView::after_hpy() {
    face->after_hpy();
}
void Phase3_InjuryView::HurtExpression() {
    face->HurtExpression();
}
void Phase3_InjuryView::Normal_Expression() {
    face->Normal_Expression();
}
void Phase3_InjuryView::Sad_Expression() {
    face->Sad_Expression();
}
void Phase3_InjuryView::idle_exp_call() {
    face->idle_exp_call();
}
void Phase3_InjuryView::Ease_Happy() {
    face->Ease_Happy();
}
void Phase3_InjuryView::set_normal_exp() {
    face->set_normal_exp();
}
void Phase3_InjuryView::Breath_Expression() {
    face->Breath_Expression();
}

// The face's reactions to the treatment: patterns of its timers on the layer.
void Phase3_InjuryView::sadPick() {
    unschedule(&P::my_random_Expression);
    unschedule(&P::Breath_Expression);
    scheduleOnce(&P::set_normal_exp, 0);
    scheduleOnce(&P::Sad_Expression, 1);
}

void Phase3_InjuryView::hurtPick() {
    unschedule(&P::my_random_Expression);
    unschedule(&P::Breath_Expression);
    scheduleOnce(&P::set_normal_exp, 0);
    scheduleOnce(&P::HurtExpression, 1);
}

// The reverse order of sadPick: the smile comes at once and the neutral face a second later.
// Timers still waiting from an earlier pick are cancelled first, or they would cut the smile
// short.
void Phase3_InjuryView::happyPick() {
    unschedule(&P::my_random_Expression);
    unschedule(&P::Breath_Expression);
    unschedule(&P::set_normal_exp);
    unschedule(&P::Sad_Expression);
    scheduleOnce(&P::Ease_Happy, 0);
    scheduleOnce(&P::set_normal_exp, 1);
}

void Phase3_InjuryView::syringePick() {
    unschedule(&P::my_random_Expression);
    unschedule(&P::Breath_Expression);
    unschedule(&P::set_normal_exp);
    unschedule(&P::Ease_Happy);
    scheduleOnce(&P::Sad_Expression, 0);
    scheduleOnce(&P::set_normal_exp, 1);
}

// Like happyPick, but it cancels a pending hurt face, which the needle may have left behind.
void Phase3_InjuryView::removalPick() {
    unschedule(&P::my_random_Expression);
    unschedule(&P::Breath_Expression);
    unschedule(&P::HurtExpression);
    unschedule(&P::Ease_Happy);
    unschedule(&P::set_normal_exp);
    scheduleOnce(&P::Ease_Happy, 0);
    scheduleOnce(&P::set_normal_exp, 1);
}

// Called by the tool releases. It clears what is pending, returns to neutral in two steps 0.1 s
// apart and starts the breathing that a pick had stopped.
void Phase3_InjuryView::releaseReset() {
    unschedule(&P::set_normal_exp);
    unschedule(&P::my_random_Expression);
    unschedule(&P::Normal_Expression);
    scheduleOnce(&P::set_normal_exp, 0);
    schedule(&P::Breath_Expression, kSettleBreathEvery);
    scheduleOnce(&P::Normal_Expression, 0.1f);
}

// Used at the moment a tool is laid, while the finger is still down: breathing resumes, but the
// expression set by the pick may still play out.
void Phase3_InjuryView::dropSettle() {
    schedule(&P::Breath_Expression, kSettleBreathEvery);
}

void Phase3_InjuryView::band_VocalSound() {
    // A quick child has laid the band before the line is due: it would only tell them to do
    // what they did, and hold back "tighten it".
    if (currentStep != level3::PlaceBand) {
        return;
    }
    sounds.voice("FIX A BAND ON THE HAND .mp3");
}

void Phase3_InjuryView::belt_TieSound() {
    sounds.voice("TIGHTEN IT .mp3");
    enterStep(Tighten);
}

void Phase3_InjuryView::hand_RubVocal() {
    if (rubVoicePlayed) {
        return;
    }
    sounds.voice("RUB THE HAND TO FIND THE VEIN .mp3");
    rubHint();
    rubVoicePlayed = true;
}

void Phase3_InjuryView::hand_sound_Stop() {
    handRubSoundReady = 1;
    LevelSounds::stop(handRubSoundId);
}

void Phase3_InjuryView::cotton_bud_StopSound() {
    budRubSoundReady = 1;
    LevelSounds::stop(budRubSoundId);
}

void Phase3_InjuryView::tool2_EndAction() {
    LevelSounds::stop(cottonRubSoundId);
    unschedule(&P::idle_exp_call);
    unschedule(&P::Breath_Expression);
    unschedule(&P::set_normal_exp);
    unschedule(&P::Sad_Expression);
    scheduleOnce(&P::Ease_Happy, 0);
    scheduleOnce(&P::set_normal_exp, 1);
    hideCard(hintPicture2);
    burstAt({352, 486});
    sounds.effect(kParticleSound);
    sounds.voice("TAKE SOME BLOOD WITH THE HELP OF AN INJECTION .mp3");
    finishItem(2);
    tweezers->stopAllActions();
    toolIcon2->stopAllActions();
    toolIcon2->setScale(POSX(), POSY());
    toolIcon2->setOpacity(100);
    toolIcon2->setPosition(design(kAntisepticHome));
    tweezers->setPosition(design({-3000, 179}));
    toolIcon3->setOpacity(255);
    pulse(toolIcon3);
    // Due once more when the cotton was held past its dab, it does not undo a later step.
    if (currentStep == Dabbing) {
        enterStep(TakeBlood);
    }
}

void Phase3_InjuryView::injection_Animation() {
    handHint->HideRoundHint();
    unschedule(&P::my_random_Expression);
    unschedule(&P::Breath_Expression);
    unschedule(&P::Sad_Expression);
    unschedule(&P::Ease_Happy);
    scheduleOnce(&P::set_normal_exp, 0);
    scheduleOnce(&P::HurtExpression, 0.1f);
    suckSoundId = sounds.effect("injection suck blood.mp3");
    syringe->runAction(engine::animate(kSuckFrames, 0.15f));
    scheduleOnce(&P::injection_Action, 2);
}

void Phase3_InjuryView::injection_Action() {
    hideCard(hintPicture3);
    unschedule(&P::my_random_Expression);
    unschedule(&P::Breath_Expression);
    unschedule(&P::HurtExpression);
    unschedule(&P::Ease_Happy);
    scheduleOnce(&P::set_normal_exp, 0);
    LevelSounds::stop(suckSoundId);
    burstAt({350, 473});
    sounds.effect(kParticleSound);
    finishItem(3);
    syringe->stopAllActions();
    toolIcon3->stopAllActions();
    // The empty syringe's icon is replaced on the same shelf spot by a filled one, dimmed because
    // it cannot be used there. tool4_Action slides it away a second later.
    toolIcon3->setPosition(design({-30000, 193}));
    filledSyringeIcon->setPosition(design(kSyringeHome));
    filledSyringeIcon->setOpacity(100);
    syringe->setPosition(design({-300000, 179}));
    scheduleOnce(&P::tool4_Action, 1);
}

void Phase3_InjuryView::tool4_Action() {
    sounds.voice("REMOVE THE BAND .mp3");
    filledSyringeIcon->runAction(engine::moveTo(1, design(kShelfExit)));
    toolIcon2->runAction(engine::moveTo(1, design(kShelfExit)));
    toolIcon4->runAction(engine::moveTo(1, design({354, 180})));
    toolIcon4->setOpacity(100);
    enterStep(RemoveBand);
    handHint->RoundHint(design(kBuckleRing), kRingDelay);
}

void Phase3_InjuryView::tool1_RemoveAction() {
    toolIcon4->setOpacity(255);
    sounds.voice("CLEAN THE AREA WITH THE COTTON BUD.mp3");
    belt->setVisible(false);
    pulse(toolIcon4);
    enterStep(Clean);
}

void Phase3_InjuryView::tool5_Action() {
    hideCard(hintPicture4);
    sounds.voice("TIME TO DO THE BLOOD TEST .mp3");
    burstAt({352, 486});
    sounds.effect(kParticleSound);
    finishItem(4);
    // A bud still held leaves the finger: the room goes on to the pouring.
    activeTool = 0;
    cottonBud->setPosition(design({-300000, 179}));
    toolIcon4->stopAllActions();
    toolIcon4->setScale(POSX(), POSY());
    toolIcon4->setOpacity(100);
    toolIcon4->runAction(engine::moveTo(1, design(kShelfExit)));
    toolIcon5->runAction(engine::moveTo(1, design(kBloodSyringeHome)));
    pulse(toolIcon5);
    tray->runAction(engine::sequence(engine::delay(0.9f), engine::moveTo(1, design({250, 175}))));
    enterStep(Pour);
    unschedule(&P::tool5_Action);
}

void Phase3_InjuryView::injection_New_Animation() {
    handHint->HideRoundHint();
    bloodOutSoundId = sounds.effect("injection blood out.mp3");
    bloodSyringe->runAction(engine::animate(kPourFrames, 0.15f));
    toolIcon5->setPosition(design({300000, 193}));
    trayBlood->setAnchorPoint({0.5f, 0});
    trayBlood->runAction(engine::scaleTo(0.9f, 1));
    scheduleOnce(&P::injection_NewAction, 2.5f);
    unschedule(&P::tool5_Action);
}

void Phase3_InjuryView::injection_NewAction() {
    LevelSounds::stop(bloodOutSoundId);
    sounds.effect("light on.mp3");
    hideCard(hintPicture5);
    finishItem(5);
    bloodSyringe->setVisible(false);
    lamp->runAction(engine::moveTo(1, design({653, 429})));
    lampOn->runAction(engine::moveTo(1, design({350, 225})));
    // The lamps slide in for 1 s, so they are seen standing for another second before the
    // microscope covers the room.
    scheduleOnce(&P::blood_Backtaria_Call, 2);
}

void Phase3_InjuryView::blood_Backtaria_Call() {
    enterStep(Examine);
    bloodExam = addChild(Blood_Bacteria1::open(std::move(examReady)), kExamZ);
}

// The level's end: everything is ticked, the room celebrates and the game goes back to the
// level selection.
void Phase3_InjuryView::all_DoneAction() {
    enterStep(LevelDone);
    // The finish hides the panel, though no tool is held.
    settingPanel->SettingHide();
    settingPanel->DisabledPanel();
    scheduleOnce(&P::after_hpy, 0);
    // She grins from now until the level selection, which stars the level's card.
    treatmentDone();
    sounds.effect(kParticleSound);
    const engine::Size window = windowSize();
    auto burst = engine::ParticleSystem::create(kLevelBurst);
    burst->setPosition(window.width / 2, window.height / 2);
    addChild(std::move(burst), kBurstZ);
    callForDashboardparticle();
    for (int k = 1; k <= kChecklist.items; ++k) {
        finishItem(k, Finish::TickOnly);
    }
    lampOn->setVisible(false);
    lamp->setVisible(false);
    tray->setVisible(false);
    trayBlood->setVisible(false);
    settingPanel->DisabledPanel();
    scheduleOnce(&P::levelScreen_Redirect, 1.4f);
}
