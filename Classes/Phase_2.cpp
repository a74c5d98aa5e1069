#include "Phase_2.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Character_Expression.h"
#include "PropTable.h"
#include "SettingPanel.h"
#include "SpriteEffects.h"

// --- the layout ---------------------------------------------------------------------------
namespace {

using props::contains;
using props::design;
using props::meets;
using props::Scale;

constexpr engine::Vec2 kFaceAt{-8, 5};
// The empty syringe is laid on the open medicine panel here, where the marker starts.
constexpr engine::Vec2 kSyringeDrop{300, 430};

// The layout, in the order of addition; equal z draw in this order, and the patient's face
// is added between the two tables. The tweezers, needle and plaster icons wait off screen on
// the right until the blood bottle is loaded; the tweezers and the plaster start on their
// icons. needleTip sits behind the background: it is never seen, only its box is tested.
using P = Phase_2;
constexpr auto row = props::rowOf<P>;
constexpr auto kBehindFace = props::table(std::array{
    row(&P::background, "phase2backgrounds_ipad.png", {})
        .atWindowCentre()
        .scaled(Scale::design(1, 1.25f)),
    row(&P::chair, "phase2Chair.png", {}).atWindowCentre(),
    // The drip stand stands low enough that the settings gear above it leaves its hook free; the
    // blood bottle hangs from the hook, 50 below where the gear would cover it.
    row(&P::sideDecoration, "phase2saten.png", {12, 502}),
});

constexpr auto kProps = props::table(std::array{
    row(&P::table, "phase2tebale.png", {385, 288}),
    row(&P::bottleDecoration, "phase2bottel.png", {2, 443}),
    row(&P::calendar, "phase2caledr.png", {719, 344}),
    row(&P::phone, "phase2phone.png", {679, 459}),
    row(&P::toolsDecoration, "phase2tools.png", {46, 323}),
    row(&P::nest, "phase2nest_11.png", {266, 416}),
    row(&P::patientHand, "phase2hend.png", {388, 551}),
    row(&P::veins, "phase2veins.png", {278, 398}, 1).faded(0),
    row(&P::cottonPatch, "phase2cotan.png", {278, 398}, 1).faded(0),
    row(&P::shelf, "shalf change.png", {383.081482f, 20}),
    row(&P::syringeIcon, "phase2syringe_icon.png", {77, 130}, 1),
    row(&P::vialIcon, "phase2syringe_2-botetl_icon.png", {375, 130}, 1).faded(100),
    row(&P::bloodBottleIcon, "phase2botteal_icon.png", {627, 130}, 1).faded(100),
    row(&P::tweezersIcon, "phase2tweezers_icon sedow.png", {1613, 130}, 1),
    row(&P::needleIcon, "phase2Needles_shelf.png", {1578, 135}, 1),
    row(&P::plasterIcon, "phase2plaster_icon.png", {2163, 130}, 1),
    row(&P::dimOverlay, "backgrounds_ipad.png", {}, 1)
        .atWindowCentre()
        .scaled(Scale::design(10, 10))
        .faded(0),
    row(&P::medicinePanel, "phase2panel.png", {1500, 445}, 1),
    row(&P::syringe, "phase2syringe_0.png", {77, 145}, 1).thenZeroScale().turned(90).flippedY(),
    row(&P::vial, "phase202.png", {375, 153}, 1).thenZeroScale(),
    row(&P::vialLiquid, "phase201.png", {29, 67}, -1).childOf(&P::vial),
    row(&P::Img_BloodBottleCage, "phase23stand.png", {627, 141}, 1).thenZeroScale(),
    row(&P::standBlood, "phase22blood.png", {59, 96}, -1).childOf(&P::Img_BloodBottleCage),
    row(&P::bubble1, "phase2bubble002.png", {77.28f, 111.17f}, -1)
        .childOf(&P::Img_BloodBottleCage)
        .scaled(Scale::exact(0)),
    row(&P::bubble2, "phase2bubble002.png", {93.27f, 112.25f}, -1)
        .childOf(&P::Img_BloodBottleCage)
        .scaled(Scale::exact(0)),
    row(&P::bubble3, "phase2bubble002.png", {81.28f, 121.11f}, -1)
        .childOf(&P::Img_BloodBottleCage)
        .scaled(Scale::exact(0)),
    row(&P::standBottle, "phase21botteal.png", {59, 96}, -1).childOf(&P::Img_BloodBottleCage),
    row(&P::standWire, "phase2wire.png", {-452, -158}, 1).childOf(&P::Img_BloodBottleCage),
    row(&P::tweezers, "phase2tweezers.png", {1613, 130}, 1).thenZeroScale(),
    row(&P::plaster, "phase2plaster0.png", {2163, 130}, 1).thenZeroScale(),
    row(&P::needleTip, "phase2dot.png", {635, 496}, -1).scaled(Scale::icon()),
    row(&P::needleHand, "phase2Needles_hend.png", {-130, 200}, 1).thenZeroScale(),
    row(&P::pullHand, "General_Indication Hand.png", {300, 430}, 1)
        .scaled(Scale::icon(0.7f))
        .turned(-120)
        .hidden(),
    // Points up the syringe's barrel from below, on the shirt rather than the face.
    row(&P::pushHand, "General_Indication Hand.png", {300, 430}, 1)
        .scaled(Scale::icon(0.7f))
        .hidden(),
    row(&P::targetMarker, "indication.png", kSyringeDrop, 1).hidden(),
    row(&P::rubHand, "General_Indication Hand.png", {300, 430}, 1)
        .scaled(Scale::icon(0.7f))
        .thenZeroScale()
        .turned(-60),
    // The top strip of the room. The settings panel moves down by I5_Height so that it
    // shows on the screen squeezed about its top edge; these two move down with it, or the
    // chart button would sit above the screen where no finger can reach it.
    row(&P::chartButton, "chartSmall.png", {702, 1090}, 2).scaled(Scale::icon(0.7f)).inTopStrip(),
    row(&P::hintPicture, "hint_botteal-syringe.png", {706, 963}, 2)
        .scaled(Scale::icon(0.7f))
        .faded(0)
        .inTopStrip(),
});

// The checklist: 1 syringe on the medicine panel, 2 vial on the syringe, 3 blood bottle on
// the rod, 4 medicine in the blood bottle, 5 spot cleaned, 6 needle in, 7 plaster on.
constexpr ChecklistConfig kChecklist{
    .chartPicture = "Phase-2_chat_.png",
    .ticks = 7,
    .items = 7,
    .tickAt =
        {{{298, 791}, {298, 628}, {298, 465}, {298, 302}, {581, 791}, {581, 628}, {581, 465}}},
    .placedTicks = 7,
    .closeMenuToAvg = false,
    .openSound = "tap button.mp3",
    .openSoundSeconds = 0,
    .closeSound = "tap button.mp3",
    .celebrationSoundSeconds = 0,
};

constexpr float kPlayAfter = 3;
constexpr float kFirstHighlightAfter = 2.9f;
constexpr float kRandomEvery = 5;
constexpr float kSadAfter = 30;
constexpr float kSadAgainAfter = 5;
constexpr float kPulseBeat = 0.5f;
constexpr float kPulse = 0.7f;
constexpr float kNeedlePulse = 0.9f;
constexpr float kFrameDelay = 0.15f;

// Where the held tools sit from the finger, in design units.
constexpr engine::Vec2 kHeldAbove{0, 60};
constexpr engine::Vec2 kBottleAbove{0, 100};
constexpr engine::Vec2 kTweezersHeld{30, 60};
constexpr engine::Vec2 kNeedleHandHeld{-410, -125};
constexpr engine::Vec2 kNeedleTipHeld{-5, 65};

constexpr engine::Vec2 kPanelOpen{375, 445};
constexpr engine::Vec2 kPanelGone{1500, 445};
constexpr engine::Vec2 kVialDrop{501, 381};
constexpr engine::Vec2 kVialTipped{480, 465};
constexpr engine::Vec2 kFillSwipeAt{282, 429};
constexpr engine::Vec2 kRodMarker{85, 830};
constexpr engine::Vec2 kBottleHung{80, 760};
constexpr engine::Vec2 kBottleMarker{118, 749};
// In the bottle, the syringe slants down and away from the boy's face: its needle in the
// bottle's lower corner, its plunger over his shoulder, where the push starts.
constexpr engine::Vec2 kSyringeInBottle{194, 615};
constexpr float kSyringeInBottleTurn = -45;
constexpr engine::Vec2 kInjectSwipeAt{266, 546};
constexpr engine::Vec2 kTweezersMarker{274, 394};
constexpr engine::Vec2 kNeedleMarker{274, 397};
constexpr engine::Vec2 kPlasterMarker{276, 401};
constexpr engine::Vec2 kPlasterOn{277, 380};
constexpr engine::Vec2 kNeedleHandRests{-130, 200};
constexpr engine::Vec2 kNeedleHandRestsSmall{-150, 210};
constexpr float kSwipeLength = 50;
// After the push, the last three tools fly onto the shelf and land this long after it.
constexpr float kToolsArrive = 1.75f;
constexpr float kToolsFly = 0.25f;
constexpr float kRubStroke = 10;
constexpr float kRubSquare = 150;
constexpr float kPickSquare = 5;
constexpr int kVeinStep = 85;
// "Rub the hand" is said as the rub begins; "time to find the vein" is asked for a moment
// later, not on the first stroke, and waits for it to end.
constexpr float kFindTheVeinAskedAfter = 1;

constexpr engine::Vec2 kTweezersShelf{100, 175};
constexpr engine::Vec2 kNeedleShelf{351, 135};  // the middle of the needle's zone
constexpr engine::Vec2 kPlasterShelf{627, 175};
constexpr std::array<engine::Vec2, 2> kDab{{{238, 333}, {264, 228}}};

constexpr engine::Vec2 kPullHint1{301, 583};
constexpr engine::Vec2 kPullHint2{197, 572};
constexpr engine::Vec2 kPushHint1{392, 453};
constexpr engine::Vec2 kPushHint2{347, 498};
constexpr engine::Vec2 kRubHint1{375, 462};
constexpr engine::Vec2 kRubHint2{380, 350};

constexpr const char* kToolBurst = "ToolCompleteParticle.plist";
constexpr int kBurstZ = 100;

// The clock overlay.
constexpr int kClockZ = 100;
constexpr engine::Vec2 kClockBlockerAt{384, 512};
constexpr float kClockBlockerScale = 5;
constexpr engine::Vec2 kClockAt{384, 540};
constexpr engine::Vec2 kDialAt{86, 70};
constexpr engine::Vec2 kHandAt{72, 62};
constexpr engine::Vec2 kHandPivot{0.9f, 0.1f};
constexpr int kHandZ = 150;
constexpr float kClockTurns = 720;
constexpr float kClockSeconds = 3;
constexpr float kClockLeavesAfter = 3.5f;
constexpr engine::Vec2 kClockGone{1800, 512};
// The clock's face on its overlay, with the dial and the hand in the face's own pixels.
constexpr auto kClock = props::table(std::array{
    row(&P::clock, "clock.png", kClockAt).scaled(Scale::icon()).onLayer(&P::clockLayer),
    row(&P::clockDial, "Chngdown.png", kDialAt).childOf(&P::clock),
    row(&P::clockHand, "Chngup.png", kHandAt, kHandZ).childOf(&P::clock).anchored(kHandPivot),
});

// What the level shows and plays beyond its rows' pictures (frames, pictures a prop changes
// to, voices, tool sounds, bursts), decoded while it is built.
constexpr std::array kPlayAssets{
    // the clock overlay, shown when the treatment is done
    "clock.png",
    "Chngdown.png",
    "Chngup.png",
    "Phase-2_chat_.png",
    "phase2syringe_1.png",
    "phase2syringe_2.png",
    "phase2syringe_3.png",
    "phase2syringe_4.png",
    "phase2syringe_2botetl_icon.png",
    "hint_syringe.png",
    "hint_botteal.png",
    "phase2fullsyringe_icon.png",
    "hint_tweezers.png",
    "hint_Needles_hend.png",
    "hint_plaster.png",
    "tap button.mp3",
    "TIME TO DO THE FURTHER TREATMENT.mp3",
    "particle.mp3",
    "pop up window.mp3",
    "HAND IT ON THE SALINE ROD .mp3",
    "INSERT THE INJECTION IN THE BLOOD BOTTLE .mp3",
    "RUB THE HAND .mp3",
    "PUT A BANDAGE STRIP ON IT .mp3",
    "FILL MEDICINE IN THE INJECTION.mp3",
    "put sound.mp3",
    "injection suck liquid.mp3",
    "TAKE AN INJECTION.mp3",
    "injection.mp3",
    "TIME TO FIND THE VEIN.mp3",
    "cotton rub.mp3",
    "needle push in body.mp3",
    "TAKE A BOTTLE OF BLOOD .mp3",
    "clock.mp3",
    "ToolCompleteParticle.plist",
};

}  // namespace

// --- the build ----------------------------------------------------------------------------
bool Phase_2::init() {
    if (!LevelBase::init()) {
        return false;
    }
    assets.hold(kPlayAssets);
    buildClock();
    openLevel(2);
    if (addSettingPanel() == nullptr) {
        return false;
    }
    if (!addLayout()) {
        return false;
    }
    buildChecklist(*this, settingPanel, kChecklist);
    armIdleExpressions();

    sounds.attach(*this);
    sounds.voice("TIME TO DO THE FURTHER TREATMENT.mp3");
    // Touches wait for the start voice; the syringe starts to pulse just before.
    scheduleOnce(&Phase_2::InjectionEffect, kFirstHighlightAfter);
    scheduleOnce(&Phase_2::SetTouchOn, kPlayAfter);

    addHints(kSteps);
    return true;
}

bool Phase_2::addLayout() {
    props::addProps(*this, kBehindFace);
    if (!placeFace()) {
        return false;
    }
    props::addProps(*this, kProps);
    // On a small screen the patient is drawn a little wider.
    if (avg() <= 0.5f) {
        patientHand->setScaleX(POSX() * 1.1f);
    }
    startHints();
    return true;
}

// Patient 1's face, between the two tables.
bool Phase_2::placeFace() {
    face = addFace(1);
    if (face == nullptr) {
        return false;
    }
    face->setPosition(design(kFaceAt));
    face->Normal_Expression();
    if (avg() <= 0.5f) {
        face->setScale(1.1f, 1.0f);
    }
    return true;
}

// The hints run from the start; they show only when a step makes them visible or gives
// them a scale.
void Phase_2::startHints() {
    SpriteEffects::beckon(pullHand, kPullHint1, kPullHint2);
    SpriteEffects::beckon(pushHand, kPushHint1, kPushHint2);
    SpriteEffects::pulse(targetMarker, 0.7f, kPulseBeat);
    rubHand->runAction(engine::repeatForever(engine::sequence(
        engine::moveTo(0.5f, design(kRubHint1)), engine::moveTo(0.5f, design(kRubHint2)))));
}

void Phase_2::burstAt(engine::Vec2 point) {
    sounds.effect("particle.mp3");
    props::burst(*this, kToolBurst, point, kBurstZ);
}

void Phase_2::tick(int item, engine::Vec2 burst) {
    finishItem(item);
    burstAt(burst);
}

void Phase_2::pulse(engine::Node* icon, float factor) {
    SpriteEffects::pulse(icon, factor, kPulseBeat);
}

void Phase_2::highlight(int k, float after) {
    highlightIndex = k;
    scheduleOnce(&Phase_2::CallExtraActivity, after);
}

void Phase_2::armIdleExpressions() {
    schedule(&Phase_2::RandomExpression, kRandomEvery);
    schedule(&Phase_2::SadExpression, kSadAfter);
}

// --- the steps ----------------------------------------------------------------------------
using namespace level2;

// What is lit, where it goes, and the small functions of each step below, in play order.
// The marker is the target of every drop, even at opacity 0; the needle is aimed by its
// tip, which is never seen.
const std::array<steps::Row<Phase_2>, 10> Phase_2::kSteps{{
    {.step = LaySyringe,
     .tool = 1,
     .held = &P::syringe,
     .lit = &P::syringeIcon,
     .target = &P::targetMarker,
     .at = kSyringeDrop,
     .pick = &P::pickSyringe,
     .follow = &P::followSyringe,
     .done = &P::laySyringe,
     .letGo = &P::letGoSyringe,
     .next = BringVial},
    {.step = BringVial,
     .tool = 2,
     .held = &P::vial,
     .lit = &P::vialIcon,
     .target = &P::targetMarker,
     .at = kVialDrop,
     .pick = &P::pickVial,
     .follow = &P::followVial,
     .done = &P::tipVial,
     .letGo = &P::letGoVial,
     .next = FillSyringe},
    {.step = FillSyringe,
     .tool = 3,
     .target = &P::targetMarker,
     .at = kFillSwipeAt,
     .move = steps::Move::Swipe,
     .swipe = {-kSwipeLength, 0},
     .pick = &P::startFillSwipe,
     .follow = &P::trackFillSwipe,
     .reached = &P::filledFarEnough,
     .done = &P::fillSyringe,
     .letGo = &P::letGoFillSwipe,
     .next = HangBottle},
    {.step = HangBottle,
     .tool = 4,
     .held = &P::Img_BloodBottleCage,
     .lit = &P::bloodBottleIcon,
     .target = &P::targetMarker,
     .at = kRodMarker,
     .pick = &P::pickBloodBottle,
     .follow = &P::followBloodBottle,
     .done = &P::hangBottle,
     .letGo = &P::letGoBloodBottle,
     .next = SyringeInBottle},
    {.step = SyringeInBottle,
     .tool = 5,
     .held = &P::syringe,
     .lit = &P::syringeIcon,
     .target = &P::targetMarker,
     .at = kBottleMarker,
     .pick = &P::pickFullSyringe,
     .follow = &P::followFullSyringe,
     .done = &P::laySyringeInBottle,
     .letGo = &P::letGoFullSyringe,
     .next = PushPlunger},
    // The push runs up the slanted barrel towards the bottle; only how far left it goes
    // counts.
    {.step = PushPlunger,
     .tool = 6,
     .target = &P::targetMarker,
     .at = kInjectSwipeAt,
     .move = steps::Move::Swipe,
     .swipe = {-kSwipeLength, kSwipeLength},
     .pick = &P::startInjectSwipe,
     .follow = &P::trackInjectSwipe,
     .reached = &P::pushedFarEnough,
     .done = &P::injectBottle,
     .letGo = &P::letGoInjectSwipe,
     .next = RubHand},
    // The hand is rubbed with the finger; rubHandBack counts the strokes and the third
    // finishes the step. Every lift in the step, rubbing or not, is let go.
    {.step = RubHand,
     .tool = 7,
     .target = &P::veins,
     .move = steps::Move::Rub,
     .pick = &P::startRub,
     .follow = &P::rubHandBack,
     .letGo = &P::letGoRub,
     .everyLift = true},
    {.step = CleanSpot,
     .tool = 8,
     .held = &P::tweezers,
     .lit = &P::tweezersIcon,
     .target = &P::targetMarker,
     .at = kTweezersMarker,
     .pick = &P::pickTweezers,
     .follow = &P::followTweezers,
     .done = &P::dabCotton,
     .letGo = &P::letGoTweezers,
     .next = PushNeedle},
    {.step = PushNeedle,
     .tool = 9,
     .held = &P::needleTip,
     .lit = &P::needleIcon,
     .target = &P::targetMarker,
     .at = kNeedleMarker,
     .pick = &P::pickNeedle,
     .follow = &P::followNeedle,
     .done = &P::pushNeedle,
     .letGo = &P::letGoNeedle,
     .next = StickPlaster},
    {.step = StickPlaster,
     .tool = 10,
     .held = &P::plaster,
     .lit = &P::plasterIcon,
     .target = &P::targetMarker,
     .at = kPlasterMarker,
     .pick = &P::pickPlaster,
     .follow = &P::followPlaster,
     .done = &P::stickPlaster,
     .letGo = &P::letGoPlaster},
}};

// --- the touch handlers: began ------------------------------------------------------------
void Phase_2::onTouchesBegan(const engine::TouchSet& touches) {
    // A finger on the screen keeps the face from drifting into its idle moods.
    unschedule(&Phase_2::RandomExpression);
    unschedule(&Phase_2::SadExpression);
    storeTouch(touches);
    face->DoEyeRotation();
    pickTool(kSteps);
    openChecklistIfTouched();
}

bool Phase_2::pickSyringe() {
    if (!contains(syringeIcon, touchPoint)) {
        return false;
    }
    sounds.tool("pop up window.mp3");
    face->idle_exp_call();
    // The first touch only slides the medicine panel in.
    if (medicinePanel->position().x != kPanelOpen.x * POSX()) {
        setTouchEnabled(false);
        scheduleOnce(&Phase_2::SetTouchOn, 0.5f);
        medicinePanel->runAction(engine::moveTo(0.5f, design(kPanelOpen)));
        return true;
    }
    props::takeFromShelf(*syringeIcon, *syringe, touchPoint + design(kHeldAbove));
    activeTool = 1;
    targetMarker->setVisible(true);
    return true;
}

bool Phase_2::pickVial() {
    if (!contains(vialIcon, touchPoint)) {
        return false;
    }
    sounds.tool("pop up window.mp3");
    vialIcon->stopAllActions();
    vialIcon->setTexture("phase2syringe_2botetl_icon.png");
    vial->setScale(avg());
    vial->setPosition(touchPoint + design(kHeldAbove));
    activeTool = 2;
    targetMarker->setVisible(true);
    targetMarker->setPosition(design(kVialDrop));
    hintPicture->setTexture("hint_syringe.png");
    hintPicture->setOpacity(255);
    return true;
}

bool Phase_2::startFillSwipe() {
    if (!contains(targetMarker, touchPoint)) {
        return false;
    }
    targetMarker->setOpacity(0);
    activeTool = 3;
    swipeStart.x = touchPoint.x;
    return true;
}

bool Phase_2::pickBloodBottle() {
    if (!contains(bloodBottleIcon, touchPoint)) {
        return false;
    }
    sounds.tool("tap button.mp3");
    sounds.voiceOnce(3, "HAND IT ON THE SALINE ROD .mp3");
    hintPicture->setOpacity(255);
    activeTool = 4;
    props::takeFromShelf(*bloodBottleIcon, *Img_BloodBottleCage, touchPoint + design(kBottleAbove));
    targetMarker->setPosition(design(kRodMarker));
    targetMarker->setOpacity(255);
    return true;
}

bool Phase_2::pickFullSyringe() {
    if (!contains(syringeIcon, touchPoint)) {
        return false;
    }
    sounds.tool("tap button.mp3");
    sounds.voiceOnce(4, "INSERT THE INJECTION IN THE BLOOD BOTTLE .mp3");
    hintPicture->setOpacity(255);
    activeTool = 5;
    props::takeFromShelf(*syringeIcon, *syringe, touchPoint + design(kHeldAbove));
    syringe->setRotation(0);
    targetMarker->setPosition(design(kBottleMarker));
    targetMarker->setOpacity(255);
    targetMarker->setVisible(true);
    return true;
}

bool Phase_2::startInjectSwipe() {
    if (!contains(targetMarker, touchPoint)) {
        return false;
    }
    activeTool = 6;
    swipeStart.x = touchPoint.x;
    return true;
}

bool Phase_2::startRub() {
    // Every touch of the step hides the panel, on the hand or not; letGoRub shows it again.
    settingPanel->SettingHide();
    const engine::Size square{kRubSquare * POSX(), kRubSquare * POSY()};
    const engine::Rect atVeins{veins->position(), square};
    const engine::Rect atFinger{touchPoint, square};
    if (atVeins.intersects(atFinger)) {
        sounds.voiceOnce(6, "RUB THE HAND .mp3");
        scheduleOnce(&Phase_2::FindTheVeinVoice, kFindTheVeinAskedAfter);
        unschedule(&Phase_2::CallExtraActivity);
        activeTool = 7;
        swipeStart = touchPoint;
        rubHand->setScale(0);
    }
    return true;
}

bool Phase_2::pickTweezers() {
    if (!contains(tweezersIcon, touchPoint)) {
        return false;
    }
    sounds.tool("tap button.mp3");
    sounds.cutVoiceOnce(7);
    hintPicture->setOpacity(255);
    activeTool = 8;
    props::takeFromShelf(*tweezersIcon, *tweezers, touchPoint + design(kHeldAbove));
    targetMarker->setOpacity(255);
    targetMarker->setPosition(design(kTweezersMarker));
    return true;
}

bool Phase_2::pickNeedle() {
    const engine::Rect finger{touchPoint, {kPickSquare * POSX(), kPickSquare * POSY()}};
    const engine::Rect zone{design(needleZone.origin),
                            {needleZone.size.width * POSX(), needleZone.size.height * POSY()}};
    if (!finger.intersects(zone)) {
        return false;
    }
    sounds.tool("tap button.mp3");
    sounds.cutVoiceOnce(8);
    activeTool = 9;
    needleIcon->stopAllActions();
    needleIcon->setVisible(false);
    needleHand->setScale(avg());
    needleHand->setVisible(true);
    needleHand->setPosition(touchPoint + design(kNeedleHandHeld));
    targetMarker->setPosition(design(kNeedleMarker));
    targetMarker->setOpacity(255);
    hintPicture->setOpacity(255);
    return true;
}

bool Phase_2::pickPlaster() {
    if (!contains(plasterIcon, touchPoint)) {
        return false;
    }
    sounds.tool("tap button.mp3");
    sounds.voiceOnce(9, "PUT A BANDAGE STRIP ON IT .mp3");
    // The plaster goes over the hand that holds the needle in.
    reorderChild(plaster, needleHand->zOrder() + 1);
    hintPicture->setOpacity(255);
    activeTool = 10;
    props::takeFromShelf(*plasterIcon, *plaster, touchPoint + design(kHeldAbove));
    plasterIcon->setOpacity(0);
    targetMarker->setOpacity(255);
    targetMarker->setPosition(design(kPlasterMarker));
    return true;
}

// --- the touch handlers: moved ------------------------------------------------------------
// The point is kept in the layer's own space, as in the other two handlers, so that a held
// tool stays under the finger on the squeezed screen and a drag is measured in one space. A
// held tool follows the finger, and is let go, only while its step is still the current one.
void Phase_2::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
    holdTool(kSteps);
}

void Phase_2::followSyringe() {
    syringeIcon->stopAllActions();
    syringeIcon->setScale(0);
    syringe->setPosition(touchPoint + design(kHeldAbove));
}

void Phase_2::laySyringe() {
    sounds.voiceOnce(1, "FILL MEDICINE IN THE INJECTION.mp3");
    sounds.tool("put sound.mp3");
    syringe->setPosition(targetMarker->position());
    targetMarker->setVisible(false);
    vialIcon->setOpacity(255);
    pulse(vialIcon, kPulse);
    HappyExpression();
    tick(1, {319, 425});
}

void Phase_2::followVial() {
    vialIcon->stopAllActions();
    vial->setPosition(touchPoint + design(kHeldAbove));
}

void Phase_2::tipVial() {
    sounds.tool("put sound.mp3");
    HappyExpression();
    hintPicture->setOpacity(0);
    hintPicture->setTexture("hint_botteal.png");
    vial->setPosition(targetMarker->position());
    targetMarker->setOpacity(0);
    vialIcon->setVisible(false);
    dimOverlay->setOpacity(255);
    // The vial tips over the syringe's needle.
    vial->runAction(engine::sequence(
        engine::delay(0.25f),
        engine::spawn(engine::rotateTo(0.25f, -100), engine::moveTo(0.25f, design(kVialTipped)))));
    targetMarker->runAction(engine::sequence(
        engine::delay(0.5f), engine::place(design(kFillSwipeAt)), engine::fadeTo(0, 0)));
    pullHand->setVisible(true);
    tick(2, {462, 459});
}

void Phase_2::trackFillSwipe() {
    swipeEnd.x = touchPoint.x;
}

bool Phase_2::filledFarEnough() const {
    return swipeStart.x - swipeEnd.x >= kSwipeLength * POSX();
}

void Phase_2::fillSyringe() {
    burstAt({319, 425});
    pullHand->setVisible(false);
    sounds.tool("injection suck liquid.mp3");
    setTouchEnabled(false);
    CallForInjectionAnimation();
    HappyExpression();
    syringeIcon->stopAllActions();
    syringeIcon->setScale(0);
    syringeIcon->setVisible(true);
    syringeIcon->setOpacity(255);
    // The full syringe goes back to the shelf, and the panel and the vial go away.
    syringe->runAction(engine::sequence(engine::delay(1.5f),
                                        engine::moveTo(0.25f, syringeIcon->position()),
                                        engine::scaleTo(0, 0)));
    syringeIcon->runAction(
        engine::sequence(engine::delay(1.75f), engine::scaleTo(0, avg()), engine::fadeTo(0, 100)));
    dimOverlay->runAction(engine::sequence(engine::delay(1.75f), engine::scaleTo(0, 0)));
    scheduleOnce(&Phase_2::SetTouchOn, 2);
    highlight(3, 2.2f);
    syringeIcon->setTexture("phase2fullsyringe_icon.png");
    medicinePanel->runAction(
        engine::sequence(engine::delay(1.75f), engine::moveTo(0.25f, design(kPanelGone))));
    vialLiquid->runAction(engine::fadeTo(1, 0));
    vial->runAction(engine::sequence(engine::delay(1.25f), engine::scaleTo(0, 0)));
}

void Phase_2::followBloodBottle() {
    bloodBottleIcon->stopAllActions();
    bloodBottleIcon->setScale(0);
    Img_BloodBottleCage->setPosition(touchPoint + design(kBottleAbove));
}

void Phase_2::hangBottle() {
    sounds.tool("put sound.mp3");
    HappyExpression();
    hintPicture->setOpacity(0);
    hintPicture->setTexture("hint_botteal-syringe.png");
    targetMarker->setOpacity(0);
    Img_BloodBottleCage->setPosition(design(kBottleHung));
    syringeIcon->setOpacity(255);
    highlight(1, 0.2f);
    // on the voice channel: picking the syringe while it is said cuts it for the next line
    sounds.voiceCue(*this, "TAKE AN INJECTION.mp3", 2, 0.2f);
    tick(3, {78, 778});
}

void Phase_2::followFullSyringe() {
    syringeIcon->stopAllActions();
    syringeIcon->setScale(0);
    syringeIcon->setVisible(true);
    syringe->setPosition(touchPoint + design(kHeldAbove));
}

void Phase_2::laySyringeInBottle() {
    HappyExpression();
    hintPicture->setOpacity(0);
    hintPicture->setTexture("hint_tweezers.png");
    pushHand->setVisible(true);
    targetMarker->setPosition(design(kInjectSwipeAt));
    targetMarker->setOpacity(0);
    syringe->setRotation(kSyringeInBottleTurn);
    syringe->setPosition(design(kSyringeInBottle));
}

void Phase_2::trackInjectSwipe() {
    swipeEnd.x = touchPoint.x;
}

// Screen points, not design units: the push is not scaled.
bool Phase_2::pushedFarEnough() const {
    return swipeStart.x - swipeEnd.x >= kSwipeLength;
}

void Phase_2::injectBottle() {
    targetMarker->setOpacity(0);
    pushHand->setVisible(false);
    sounds.tool("injection.mp3");
    HappyExpression();
    setTouchEnabled(false);
    CallForInjectionAnimation2();
    // The medicine bubbles up through the blood.
    const auto rise = [](engine::Sprite* bubble, float scale, engine::Vec2 to) {
        bubble->setScale(scale);
        bubble->runAction(engine::sequence(engine::moveTo(0.5f, to), engine::scaleTo(0, 0)));
    };
    rise(bubble3, 1, {81.28f, 132.11f});
    rise(bubble1, 1, {77.28f, 122.17f});
    rise(bubble2, 0.7f, {93.27f, 122.25f});
    // The rest of the tools come onto the shelf, faded; the tweezers then wait to be taken.
    const auto arrive = [](engine::Sprite* icon, engine::Vec2 at, auto... then) {
        icon->runAction(engine::sequence(engine::delay(kToolsArrive - kToolsFly),
                                         engine::moveTo(kToolsFly, design(at)),
                                         engine::fadeTo(0, 100), std::move(then)...));
    };
    arrive(tweezersIcon, kTweezersShelf, engine::call([this] { toolsLanded(); }));
    arrive(needleIcon, kNeedleShelf);
    arrive(plasterIcon, kPlasterShelf);
    highlight(5, 1.5f);
    scheduleOnce(&Phase_2::SetTouchOn, 1.5f);
    tick(4, {78, 778});
    // Already pending: touches still come back 1.5 s after the push.
    setTouchEnabled(false);
    scheduleOnce(&Phase_2::SetTouchOn, 1.75f);
}

// A hand rubbed quickly may show its vein before the tweezers land: they light up as they
// land, not while they fly in.
void Phase_2::toolsLanded() {
    toolsOnShelf = true;
    if (currentStep == CleanSpot && activeTool == 0) {
        CallExtraActivity();
    }
}

void Phase_2::rubHandBack() {
    swipeEnd = touchPoint;
    const engine::Vec2 d = swipeEnd - swipeStart;
    // The start of the rub stays put: every move far enough from it counts.
    if (!contains(veins, touchPoint) || std::hypot(d.x, d.y) < kRubStroke) {
        return;
    }
    // The finger is still down, yet every counted stroke brings the panel back.
    settingPanel->SettingShow();
    veins->setOpacity((veins->opacity() + kVeinStep) % 256);
    if (veins->opacity() == 255) {
        finishRubbing();
    }
}

// The vein shows. The rub stays the gesture under way until the finger lifts.
void Phase_2::finishRubbing() {
    burstAt({295, 382});
    HappyExpression();
    enterStep(CleanSpot);
    rubHand->setOpacity(0);
    highlightIndex = 4;
    if (toolsOnShelf) {
        CallExtraActivity();
    } else {
        tweezersIcon->setOpacity(100);  // still flying in: not to be taken yet
    }
}

void Phase_2::followTweezers() {
    tweezersIcon->stopAllActions();
    tweezersIcon->setScale(0);
    tweezers->setPosition(touchPoint + design(kTweezersHeld));
}

void Phase_2::dabCotton() {
    sounds.voice("cotton rub.mp3", true);
    scheduleOnce(&Phase_2::stopsfx, 3);
    HappyExpression();
    hintPicture->setOpacity(0);
    hintPicture->setTexture("hint_Needles_hend.png");
    targetMarker->setOpacity(0);
    cottonPatch->runAction(engine::fadeTo(3, 255));
    tweezers->setPosition(design(kDab[0]));
    PLuckerEffect();
    scheduleOnce(&Phase_2::PLuckerEffectStop, 3);
    highlight(6, 4);
}

void Phase_2::followNeedle() {
    needleIcon->stopAllActions();
    needleTip->setPosition(touchPoint + design(kNeedleTipHeld));
    needleHand->setPosition(touchPoint + design(kNeedleHandHeld));
}

void Phase_2::pushNeedle() {
    sounds.voice("needle push in body.mp3");
    HurtExpression();
    hintPicture->setOpacity(0);
    hintPicture->setTexture("hint_plaster.png");
    targetMarker->setOpacity(0);
    needleHand->setPosition(design(avg() <= 0.5f ? kNeedleHandRestsSmall : kNeedleHandRests));
    highlight(7, 1);
    tick(6, {273, 397});
}

void Phase_2::followPlaster() {
    plasterIcon->setOpacity(0);
    plasterIcon->stopAllActions();
    plasterIcon->setScale(0);
    plaster->setPosition(touchPoint + design(kHeldAbove));
}

void Phase_2::stickPlaster() {
    treatmentDone();
    reorderChild(plaster, 2);
    hintPicture->setOpacity(0);
    targetMarker->setOpacity(0);
    plaster->setPosition(design(kPlasterOn));
    scheduleOnce(&Phase_2::ClockLayer, 2);
    tick(7, {273, 397});
    plasterIcon->setVisible(true);
    plasterIcon->setScale(avg());
    plasterIcon->setOpacity(100);
    settingPanel->DisabledAll();
    scheduleOnce(
        "LevelComplete",  // short enough to be held without the heap
        [this](float) {
            // He has grinned since the plaster went on; no idle mood comes back either.
            unschedule(&Phase_2::RandomExpression);
            unschedule(&Phase_2::SadExpression);
            LevelCompleteParticle();
        },
        5);
    // The treatment is over: nothing more to touch until the level is left.
    setTouchEnabled(false);
}

// --- the touch handlers: ended ------------------------------------------------------------
void Phase_2::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
    dropTool(kSteps);
    armIdleExpressions();
}

void Phase_2::letGoSyringe() {
    props::returnHome(*syringe, *syringeIcon, 0.5f);
    highlight(1, 0.6f);
    targetMarker->setVisible(false);
    setTouchEnabled(false);
    scheduleOnce(&Phase_2::SetTouchOn, 0.5f);
}

void Phase_2::letGoVial() {
    props::sendHome(*vial, *vialIcon, 0.5f);
    vialIcon->runAction(
        engine::sequence(engine::delay(0.5f), engine::call([this] { changeOfTexture(); })));
    hintPicture->setOpacity(0);
    highlight(2, 0.6f);
    targetMarker->setVisible(false);
    setTouchEnabled(false);
    scheduleOnce(&Phase_2::SetTouchOn, 0.5f);
}

void Phase_2::letGoFillSwipe() {
    targetMarker->setOpacity(0);
}

void Phase_2::letGoBloodBottle() {
    hintPicture->setOpacity(0);
    props::returnHome(*Img_BloodBottleCage, *bloodBottleIcon, 0.25f);
    targetMarker->setOpacity(0);
    highlight(3, 0.25f);
}

void Phase_2::letGoFullSyringe() {
    setTouchEnabled(false);
    hintPicture->setOpacity(0);
    props::returnHome(*syringe, *syringeIcon, 0.5f);
    highlight(1, 0.6f);
    targetMarker->setVisible(false);
    scheduleOnce(&Phase_2::SetTouchOn, 1);
}

void Phase_2::letGoInjectSwipe() {
    targetMarker->setPosition(design(kInjectSwipeAt));
}

void Phase_2::letGoRub() {
    // Shown by hand too: a touch that started no rub held nothing, yet hid the panel.
    settingPanel->SettingShow();
    // Until the veins show, the rub hint comes back a little later.
    if (veins->opacity() != 255) {
        highlight(5, 3);
    }
}

void Phase_2::letGoTweezers() {
    targetMarker->setOpacity(0);
    props::returnHome(*tweezers, *tweezersIcon, 0.25f);
    highlight(4, 0.3f);
    hintPicture->setOpacity(0);
}

void Phase_2::letGoNeedle() {
    needleIcon->stopAllActions();
    needleIcon->setVisible(true);
    needleHand->setVisible(false);
    targetMarker->setOpacity(0);
    highlight(6, 0.25f);
}

void Phase_2::letGoPlaster() {
    targetMarker->setOpacity(0);
    plasterIcon->setOpacity(0);
    hintPicture->setOpacity(0);
    props::returnHome(*plaster, *plasterIcon, 0.25f, engine::fadeTo(0, 255));
    highlight(7, 1);
}

// --- the timed callbacks ------------------------------------------------------------------
void Phase_2::SetTouchOn() {
    setTouchEnabled(true);
}

void Phase_2::InjectionEffect() {
    pulse(syringeIcon, kPulse);
}

void Phase_2::CallExtraActivity() {
    switch (highlightIndex) {
        case 1:
            pulse(syringeIcon, kPulse);
            break;
        case 2:
            pulse(vialIcon, kPulse);
            break;
        case 3:
            sounds.voiceOnce(2, "TAKE A BOTTLE OF BLOOD .mp3");
            bloodBottleIcon->setOpacity(255);
            pulse(bloodBottleIcon, kPulse);
            break;
        case 4:
            tweezersIcon->setOpacity(255);
            pulse(tweezersIcon, kPulse);
            break;
        case 5:
            // The rub hint has run since the build; a scale makes it show.
            rubHand->setScale(avg() * 0.7f);
            break;
        case 6:
            needleIcon->setOpacity(255);
            pulse(needleIcon, kNeedlePulse);
            break;
        case 7:
            plasterIcon->setOpacity(255);
            pulse(plasterIcon, kPulse);
            break;
        default:
            break;
    }
}

void Phase_2::CallForInjectionAnimation() {
    syringe->runAction(engine::animate(kSmallSyringeFilling, kFrameDelay));
}

void Phase_2::CallForInjectionAnimation2() {
    syringe->runAction(engine::animate(kSmallSyringeEmptying, kFrameDelay));
    syringe->runAction(engine::sequence(engine::delay(1.2f), engine::fadeTo(0, 0)));
}

void Phase_2::PLuckerEffect() {
    setTouchEnabled(false);
    tweezers->runAction(engine::repeatForever(engine::sequence(
        engine::moveTo(0.5f, design(kDab[0])), engine::moveTo(0.5f, design(kDab[1])))));
}

void Phase_2::PLuckerEffectStop() {
    setTouchEnabled(true);
    sounds.stopTool();
    // This also ends the looping cotton rub.
    sounds.silence();
    enterStep(PushNeedle);
    tweezers->stopAllActions();
    props::returnHome(*tweezers, *tweezersIcon, 0.25f, engine::fadeTo(0, 100));
    tick(5, {273, 397});
}

void Phase_2::stopsfx() {
    sounds.stopTool();
}

// Said while the hand is rubbed or the vein has just shown; once the tweezers are in hand the
// next step speaks instead.
void Phase_2::FindTheVeinVoice() {
    const bool rubbing = currentStep == RubHand || (currentStep == CleanSpot && activeTool == 0);
    if (rubbing) {
        sounds.voiceOnceAfter(5, "TIME TO FIND THE VEIN.mp3");
    }
}

void Phase_2::ClockLayer() {
    plasterIcon->setScale(avg());
    plasterIcon->setOpacity(100);
    sounds.tool("clock.mp3");
    if (!clockReady) {
        buildClock();  // called again, it shows a new clock, as it always has
    }
    addChild(std::move(clockReady), kClockZ);
    clockHand->runAction(engine::rotateTo(kClockSeconds, kClockTurns));

    scheduleOnce(&Phase_2::CloseLayer, kClockLeavesAfter);
}

// The clock overlay, built with the level and kept aside until time passes.
void Phase_2::buildClock() {
    clockReady = std::make_unique<engine::Layer>();
    clockReady->setPosition(0, 0);
    clockLayer = clockReady.get();

    // A full-screen button with no action: it takes every touch while the clock shows.
    auto blocker =
        engine::MenuItemImage::create("backgrounds_ipad.png", "backgrounds_ipad.png", nullptr);
    blocker->setScale(avg() * kClockBlockerScale);
    clockBlocker = blocker.get();
    auto menu = engine::Menu::with(std::move(blocker));
    menu->setPosition(design(kClockBlockerAt));
    clockLayer->addChild(std::move(menu), 0);

    props::addProps(*this, kClock);
}

void Phase_2::CloseLayer() {
    sounds.stopTool();
    clockBlocker->setVisible(false);
    // It backs off a little, then speeds away to the right.
    clockLayer->runAction(engine::easeBackIn(engine::moveTo(0.5f, design(kClockGone))));
}

void Phase_2::changeOfTexture() {
    vialIcon->setTexture("phase2syringe_2-botetl_icon.png");
}

void Phase_2::RandomExpression() {
    face->my_rendom_expression();
}

// After a long wait the patient turns sad, and again every few seconds until a touch.
void Phase_2::SadExpression() {
    unschedule(&Phase_2::RandomExpression);
    unschedule(&Phase_2::SadExpression);
    scheduleOnce(&Phase_2::SadExpression, kSadAgainAfter);
    face->stopAllActions();
    face->Sad_Expression();
}

void Phase_2::HappyExpression() {
    face->Ease_Happy();
}

void Phase_2::HurtExpression() {
    face->HurtExpression();
}

// --- the checklist ------------------------------------------------------------------------
// The checklist opens in every step but the fill swipe, even in the touch that picks a tool.
void Phase_2::openChecklistIfTouched() {
    if (currentStep == FillSyringe || !contains(chartButton, touchPoint)) {
        return;
    }
    isclosebutton = 1;
    settingPanel->DisabledAll();
    sounds.tool("tap button.mp3");
    callDashBoard();
}
