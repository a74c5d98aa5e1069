/*
 * Plays the first treatment level: a room of props is laid out and the player carries seven steps
 * through it, from laying the syringe on the panel to rubbing the spot away. Each touch is stored
 * in touchPoint and handed to the step table kSteps, whose rows name the functions that pick a
 * tool, move it, complete the step or send the tool home. Waits between steps run on timers: a
 * step sets highlightIndex and schedules CallExtraActivity, which lights the next icon and for two
 * of the steps also makes them current. The target marker, hint picture and syringe are reused by
 * several steps, so each step relies on the place, picture and opacity the one before left them
 * in.
 */
#include "Phase1.h"

#include <array>
#include <string>
#include <tuple>
#include <vector>

#include "PropTable.h"
#include "SettingPanel.h"
#include "SpriteEffects.h"

// --- the layout ---------------------------------------------------------------------------
namespace {

using props::contains;
using props::design;
using props::meets;
using props::Scale;

// The layout, in the order of addition; equal z draw in this order. budHitBox sits behind
// the background: it is never seen, only its box is tested.
using P = Phase1;
constexpr auto row = props::rowOf<P>;

// Held tools start at scale zero and appear at the finger when their icon is picked. Icons faded
// to 100 wait for their turn and go to 255 when lit; budIcon has no size at all until
// dabAntiseptic brings it in.
constexpr auto kProps = props::table(std::array{
    row(&P::backgroundSprite, "phase1_backgrounds_ipad.png", {384, 512})
        .scaled(Scale::design(1, 1.25f)),
    row(&P::chartButton, "chartSmall.png", {702, 1090}, 2).scaled(Scale::icon(0.7f)),
    row(&P::hintPicture, "phase1bud.png", {706, 963}, 2).scaled(Scale::icon(0.7f)).faded(0),
    // The boy, the room's hero, is drawn big in his picture, whole on screen and with his
    // eyes below the step card; he sits behind the table, which hides the foot of it.
    row(&P::patientSprite, "phase1_characters1.png", {521.833679f, 748.656799f}),
    row(&P::tableSprite, "phase1_tabel.png", {383.999146f, 328.400177f}),
    row(&P::shelfSprite, "shalf change.png", {383.081482f, 80}),
    row(&P::syringeIcon, "phase2syringe_icon.png", {77, 195}, 1),
    row(&P::vialIcon, "phase2syringe_2-botetl_icon.png", {375, 193}, 1).faded(100),
    row(&P::tweezersIcon, "phase2tweezers_icon sedow.png", {670, 205}).faded(100),
    row(&P::budIcon, "phase1buds_icon.png", {670, 195}).thenZeroScale(),
    row(&P::dimOverlay, "backgrounds_ipad.png", {}, 1)
        .atWindowCentre()
        .scaled(Scale::design(10, 10))
        .faded(0),
    row(&P::medicinePanel, "phase2panel.png", {1500, 465}, 1),
    row(&P::syringe, "phase2syringe_0.png", {77, 165}, 1).thenZeroScale().turned(90).flippedY(),
    row(&P::vial, "phase202.png", {375, 173}, 1).thenZeroScale(),
    row(&P::vialLiquid, "phase201.png", {29, 67}, -1).childOf(&P::vial),
    row(&P::antisepticStain, "phase1Purple_Brush.png", {376, 621}, 1).faded(0),
    row(&P::injectionMark, "phase1Red_Spot.png", {371.09f, 623}, 1).faded(0),
    row(&P::tweezers, "phase2tweezers.png", {375, 203}, 1).thenZeroScale(),
    row(&P::cottonBud, "phase1_bud.png", {375, 203}, 1).thenZeroScale(),
    row(&P::targetMarker, "indication.png", {300, 430}, 1).hidden(),
    row(&P::pullHand, "General_Indication Hand.png", {300, 430}, 1)
        .scaled(Scale::icon(0.7f))
        .turned(-120)
        .hidden(),
    row(&P::pushHand, "General_Indication Hand.png", {300, 430}, 1)
        .scaled(Scale::icon(0.7f))
        .turned(-120)
        .hidden(),
    row(&P::budHitBox, "phase2dot.png", {635, 496}, -1).scaled(Scale::icon()),
});

// The checklist: items 1 syringe on the panel, 2 vial by the syringe, 3 antiseptic,
// 4 injection, 5 spot cleaned. Seven ticks are made; the last two are never shown.
constexpr ChecklistConfig kChecklist{
    .chartPicture = "Phase-1a.png",
    .ticks = 7,
    .items = 5,
    .tickAt = {{{396, 778}, {396, 653}, {396, 535}, {396, 406}, {396, 267}}},
    .placedTicks = 5,
    .closeMenuToAvg = true,
    .openSound = "tap button.mp3",
    .openSoundSeconds = 1,
    .closeSound = "tap button.mp3",
    .celebrationSoundSeconds = 2,
};

// Both times count in seconds from init: the patient's voice at 0.3, the first lit icon and
// touches at 3.
constexpr float kStartVoiceAfter = 0.3f;
constexpr float kPlayAfter = 3;
constexpr float kCheerHop = 24;  // how high the boy hops for joy at the end
constexpr float kPulseSmall = 0.7f;
constexpr float kPulseBeat = 0.5f;

// Where the held tools sit above the finger, in design units.
constexpr engine::Vec2 kHeldAbove{0, 60};
// Only the pick uses this offset; the first move puts the tweezers at kHeldAbove, 40 units lower.
constexpr engine::Vec2 kTweezersPicked{0, 100};
// The bud's hit box rides here, 140 units above the point where the bud itself is held. With the
// finger at y 400 the bud is at 460 and the box at 600, near the stain at 621.
constexpr engine::Vec2 kBudTipAbove{0, 200};

constexpr engine::Vec2 kPanelOpen{375, 465};
// The same point as the panel's row in kProps, so fillSyringe slides it back to where it started.
constexpr engine::Vec2 kPanelGone{1500, 465};
// Must equal the marker's place in kProps: pickSyringe shows the marker without moving it, and
// laySyringe puts the syringe wherever the marker is.
constexpr engine::Vec2 kSyringeDrop{300, 430};
constexpr engine::Vec2 kStainAt{376, 621};  // where antisepticStain lies
constexpr engine::Vec2 kVialDrop{501, 381};
constexpr engine::Vec2 kVialTipped{480, 465};
constexpr engine::Vec2 kFillSwipeAt{282, 429};
constexpr engine::Vec2 kInjectSwipeAt{144, 588};
constexpr engine::Vec2 kSyringeOnArm{120, 20};  // the syringe lies this far left and below
// The fill swipe multiplies this by POSX(), the injection swipe takes it as it is.
constexpr float kSwipeLength = 50;
// Five points at 0.3 seconds each make 1.5 seconds, the time the stain takes to fade in under the
// tweezers.
constexpr std::array<engine::Vec2, 5> kTweezersRub{
    {{294, 560}, {373, 512}, {294, 560}, {373, 512}, {294, 560}}};
// Both shelf entries travel 768 units to the left (1035 to 267, and 1235 to 467 for the bud) in
// the same quarter second, so the two icons keep their spacing as they slide.
constexpr engine::Vec2 kFullSyringeEnters{1035, 197};
constexpr engine::Vec2 kFullSyringeShelf{267, 197};
constexpr engine::Vec2 kBudEnters{1235, 182};
constexpr engine::Vec2 kBudShelf{467, 182};

constexpr engine::Vec2 kPullHint1{301, 583};
constexpr engine::Vec2 kPullHint2{197, 572};
constexpr engine::Vec2 kPushHint1{140, 695};
constexpr engine::Vec2 kPushHint2{198, 701};

constexpr const char* kToolBurst = "ToolCompleteParticle.plist";
// In front of the layout, whose rows use z from -1 to 2.
constexpr int kBurstZ = 100;

// What the level shows and plays beyond its rows' pictures (frames, pictures a prop changes
// to, voices, tool sounds, bursts), decoded while it is built.
constexpr std::array kPlayAssets{
    "Phase-1a.png",
    "phase2syringe_1.png",
    "phase2syringe_2.png",
    "phase2syringe_3.png",
    "phase2syringe_4.png",
    "phase2syringe_2botetl_icon.png",
    "hint_syringe.png",
    "phase1tweezers.png",
    "phase2fullsyringe_icon.png",
    "phase1syringe3.png",
    "tap button.mp3",
    "THIS PATIETS NEEDS TREATMENT .mp3",
    "pop up window.mp3",
    "put sound.mp3",
    "FILL THE MEDICINE IN THE INJECTION .mp3",
    "APPLY SOME ANTISEPTIC LIQUID WITH COTTON .mp3",
    "cotton rub.mp3",
    "HMM TIME TO GIVE THE INJECTION .mp3",
    "CLEAN IT WITH THE COTTON BUD .mp3",
    "cotton bud rub.mp3",
    "injection suck liquid.mp3",
    "injection pain.mp3",
    "injection.mp3",
    "I KNOW IT MUST BE PAINFUL .mp3",
    "particle.mp3",
    "ToolCompleteParticle.plist",
};

}  // namespace

// --- the build ----------------------------------------------------------------------------
Phase1::~Phase1() {
    // The shared pointer must not outlive the panel this level owns.
    if (setting_obj == settingPanel) {
        setting_obj = nullptr;
    }
}

// The order matters: the hints need the props of addLayout, and the checklist needs the panel
// while this function still owns it, so buildChecklist runs before the panel is moved into
// addSettingPanel.
bool Phase1::init() {
    if (!LevelBase::init()) {
        return false;
    }
    assets.hold(kPlayAssets);
    openLevel(1);
    addLayout();

    // The checklist is built with the settings panel, which is laid over the room last.
    auto panel = SettingPanel::create();
    // Without a panel the level cannot be set up; init fails before the checklist or any timer
    // uses it.
    if (!panel) {
        return false;
    }
    buildChecklist(*this, panel.get(), kChecklist);

    sounds.attach(*this);
    sounds.voiceCue(*this, "THIS PATIETS NEEDS TREATMENT .mp3", 3, kStartVoiceAfter);
    scheduleOnce(&Phase1::touch_enabled, kPlayAfter);

    setting_obj = addSettingPanel(std::move(panel));
    addHints(kSteps);
    return true;
}

// The props come first because startHints runs actions on the marker and the hands, whose pointers
// the table fills.
void Phase1::addLayout() {
    props::addProps(*this, kProps);
    startHints();
}

// The hints run from the start; they show only when a step makes them visible.
void Phase1::startHints() {
    pulse(targetMarker);
    SpriteEffects::beckon(pullHand, kPullHint1, kPullHint2);
    SpriteEffects::beckon(pushHand, kPushHint1, kPushHint2);
}

void Phase1::burstAt(engine::Vec2 point) {
    props::burst(*this, kToolBurst, point, kBurstZ);
}

void Phase1::pulse(engine::Node* icon) {
    SpriteEffects::pulse(icon, kPulseSmall, kPulseBeat);
}

// --- the steps ----------------------------------------------------------------------------
using namespace level1;

// What is lit, where it goes, and the small functions of each step below, in play order.
const std::array<steps::Row<Phase1>, 7> Phase1::kSteps{{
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
     .pick = &P::pickFillSwipe,
     .follow = &P::trackFillSwipe,
     .reached = &P::filledFarEnough,
     .done = &P::fillSyringe,
     .letGo = &P::letGoSwipe,
     .next = Antiseptic},
    {.step = Antiseptic,
     .tool = 4,
     .held = &P::tweezers,
     .lit = &P::tweezersIcon,
     .target = &P::targetMarker,
     .at = kStainAt,
     .pick = &P::pickTweezers,
     .follow = &P::followTweezers,
     .done = &P::dabAntiseptic,
     .letGo = &P::letGoTweezers,
     .next = Dabbing},
    {.step = LayFullSyringe,
     .tool = 5,
     .held = &P::syringe,
     .lit = &P::syringeIcon,
     .target = &P::targetMarker,
     .at = kStainAt,
     .pick = &P::pickFullSyringe,
     .follow = &P::followSyringe,
     .done = &P::layFullSyringe,
     .letGo = &P::letGoFullSyringe,
     .next = Inject},
    {.step = Inject,
     .tool = 6,
     .target = &P::targetMarker,
     .at = kInjectSwipeAt,
     .move = steps::Move::Swipe,
     .swipe = {kSwipeLength, 0},
     .pick = &P::pickInjectSwipe,
     .follow = &P::trackInjectSwipe,
     .reached = &P::pushedFarEnough,
     .done = &P::inject,
     .letGo = &P::letGoSwipe,
     .next = AfterInjection},
    // Four counted rubs finish the level; rubBud counts them.
    {.step = CleanSpot,
     .tool = 7,
     .held = &P::cottonBud,
     .lit = &P::budIcon,
     .target = &P::targetMarker,
     .at = kStainAt,
     .move = steps::Move::Rub,
     .pick = &P::pickBud,
     .follow = &P::rubBud,
     .letGo = &P::letGoBud},
}};

// --- the touch handlers: began ------------------------------------------------------------
void Phase1::onTouchesBegan(const engine::TouchSet& touches) {
    // Comes first: the pick functions and the chart test below all read touchPoint.
    storeTouch(touches);
    // Offers the touch to the step rows; a pick function returns true when it has used the touch
    // and false when it fell outside its icon or marker.
    pickTool(kSteps);

    // The checklist opens at any time outside the fill swipe.
    if (contains(chartButton, touchPoint) && currentStep != FillSyringe && activeTool != 3) {
        openChecklist();
    }
}

bool Phase1::pickSyringe() {
    if (!contains(syringeIcon, touchPoint)) {
        return false;
    }
    LevelSounds::cue(*this, "pop up window.mp3", 1);
    // The panel's x equals the open value only once its slide has ended, so the syringe can be
    // taken only with the panel in place. Until then the touch falls to the other branch.
    if (medicinePanel->position().x == kPanelOpen.x * POSX()) {
        syringeIcon->stopAllActions();
        syringeIcon->setScale(0);
        syringe->setScale(avg());
        syringe->setPosition(touchPoint + design(kHeldAbove));
        activeTool = 1;
        targetMarker->setVisible(true);
    } else {
        // The first touch only brings the medicine panel in.
        setTouchEnabled(false);
        // Touches stay off for exactly the half second of the slide, so the next touch finds the
        // panel open. activeTool is left alone, as nothing is held yet.
        scheduleOnce(&Phase1::SetTouchOn, 0.5f);
        medicinePanel->runAction(engine::moveTo(0.5f, design(kPanelOpen)));
    }
    return true;
}

// The icon shows a different picture while the vial is out; changeOfTexture puts the first one
// back if the vial is let go too early. The marker needs only to be made visible here, since its
// opacity has not been lowered before this step.
bool Phase1::pickVial() {
    if (!contains(vialIcon, touchPoint)) {
        return false;
    }
    LevelSounds::cue(*this, "tap button.mp3", 1);
    hintPicture->setOpacity(255);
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

// The marker is transparent by now, but its box is still tested, so the swipe must begin on the
// spot where tipVial placed it. Only x is kept because the pull is measured sideways.
bool Phase1::pickFillSwipe() {
    if (!contains(targetMarker, touchPoint)) {
        return false;
    }
    activeTool = 3;
    swipeStart.x = touchPoint.x;
    return true;
}

bool Phase1::pickTweezers() {
    if (!contains(tweezersIcon, touchPoint)) {
        return false;
    }
    LevelSounds::cue(*this, "tap button.mp3", 1);
    hintPicture->setOpacity(255);
    activeTool = 4;
    tweezersIcon->stopAllActions();
    tweezersIcon->setScale(0);
    tweezersIcon->setVisible(false);
    tweezers->setScale(avg());
    tweezers->setPosition(touchPoint + design(kTweezersPicked));
    // From tipVial on the marker is hidden by opacity and stays visible as a node, so opacity
    // alone brings it back.
    targetMarker->setPosition(antisepticStain->position());
    targetMarker->setOpacity(255);
    return true;
}

// The marker is shown without being moved: it still lies on the stain, where pickTweezers put it,
// and layFullSyringe takes its position from there.
bool Phase1::pickFullSyringe() {
    if (!contains(syringeIcon, touchPoint)) {
        return false;
    }
    LevelSounds::cue(*this, "tap button.mp3", 1);
    activeTool = 5;
    hintPicture->setOpacity(255);
    syringeIcon->stopAllActions();
    syringeIcon->setScale(0);
    syringe->setScale(avg());
    syringe->setPosition(touchPoint + design(kHeldAbove));
    targetMarker->setVisible(true);
    targetMarker->setOpacity(255);
    return true;
}

// As with the fill, the grab area is the marker's box, which layFullSyringe moved to the start of
// the push and made transparent.
bool Phase1::pickInjectSwipe() {
    if (!contains(targetMarker, touchPoint)) {
        return false;
    }
    activeTool = 6;
    targetMarker->setOpacity(0);
    swipeStart = touchPoint;
    return true;
}

bool Phase1::pickBud() {
    if (!contains(budIcon, touchPoint)) {
        return false;
    }
    LevelSounds::cue(*this, "tap button.mp3", 1);
    hintPicture->setOpacity(255);
    // The injection left the marker at the start of the push, so it goes back to the stain, where
    // rubBud tests the bud against it.
    targetMarker->setPosition(antisepticStain->position());
    activeTool = 7;
    targetMarker->setOpacity(255);
    budIcon->stopAllActions();
    cottonBud->setScale(avg());
    cottonBud->setPosition(touchPoint + design(kHeldAbove));
    // A fresh pick can count a rub at once, whatever remains of the last half-second pause.
    rubReady = true;
    budHitBox->setPosition(touchPoint + design(kBudTipAbove));
    return true;
}

// --- the touch handlers: moved ------------------------------------------------------------
// A held tool follows the finger, and is let go, only while its step is still the current
// one.
void Phase1::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
    holdTool(kSteps);
}

// Serves both the empty and the full syringe. The icon is stopped and shrunk again on every move,
// so a pulse started by CallExtraActivity while the syringe is held cannot bring it back.
void Phase1::followSyringe() {
    syringeIcon->stopAllActions();
    syringeIcon->setScale(0);
    syringe->setPosition(touchPoint + design(kHeldAbove));
}

// Snaps the syringe to the marker, ticks the first item and lights the vial for the next step.
void Phase1::laySyringe() {
    LevelSounds::cue(*this, "put sound.mp3", 1);
    syringe->setPosition(targetMarker->position());
    targetMarker->setVisible(false);
    vialIcon->setOpacity(255);
    pulse(vialIcon);
    finishItem(1);
    burstAt({319, 425});
}

// Stopping the icon here matters after a failed try: touches return after 0.5 seconds but the
// pulse starts at 0.6, so the vial may already be held again by then.
void Phase1::followVial() {
    vialIcon->stopAllActions();
    vial->setPosition(touchPoint + design(kHeldAbove));
}

void Phase1::tipVial() {
    LevelSounds::cue(*this, "put sound.mp3", 1);
    hintPicture->setOpacity(0);
    // The next step's hint is loaded while the picture is transparent, so pickTweezers has only to
    // raise the opacity.
    hintPicture->setTexture("phase1tweezers.png");
    vial->setPosition(targetMarker->position());
    targetMarker->setOpacity(0);
    vialIcon->setVisible(false);
    dimOverlay->setOpacity(255);
    // The vial tips over the syringe's needle.
    vial->runAction(engine::sequence(
        engine::delay(0.25f),
        engine::spawn(engine::rotateTo(0.25f, -100), engine::moveTo(0.25f, design(kVialTipped)))));
    // The half second covers the vial's tipping (0.25 wait and 0.25 turn). Only then does the
    // marker move to the place where the fill swipe starts, still transparent.
    targetMarker->runAction(engine::sequence(
        engine::delay(0.5f), engine::place(design(kFillSwipeAt)), engine::fadeTo(0, 0)));
    pullHand->setVisible(true);
    finishItem(2);
    burstAt({462, 459});
    sounds.voiceCue(*this, "FILL THE MEDICINE IN THE INJECTION .mp3", 4, 1.5f);
}

void Phase1::trackFillSwipe() {
    swipeEnd.x = touchPoint.x;
}

bool Phase1::filledFarEnough() const {
    // The pull goes left, so the start minus the end is positive. With POSX() at 2 the finger must
    // travel 100 points; a swipe to the right gives a negative value and does not count.
    return swipeStart.x - swipeEnd.x >= kSwipeLength * POSX();
}

// One timeline runs from here: the syringe fills in the first half second, the burst comes at 1.5,
// the liquid and vial are gone at 1.75, the syringe at 2.5, and the panel and dimming leave from
// 2.75. Touches return at 3 and the tweezers light up at 4. Changing one time means checking the
// others.
void Phase1::fillSyringe() {
    targetMarker->setOpacity(0);
    setTouchEnabled(false);
    CallForInjectionAnimation();
    pullHand->setVisible(false);
    scheduleOnce(&Phase1::DelayParticle1, 1.5f);
    syringeIcon->stopAllActions();
    // The icon gets its full-syringe picture at size zero and stays unseen until dabAntiseptic
    // slides it onto the shelf.
    syringeIcon->setScale(0);
    syringeIcon->setVisible(true);
    syringeIcon->setOpacity(255);
    syringeIcon->setTexture("phase2fullsyringe_icon.png");
    syringe->runAction(engine::sequence(engine::delay(2.5f), engine::scaleTo(0, 0)));
    dimOverlay->runAction(engine::sequence(engine::delay(2.75f), engine::scaleTo(0, 0)));
    scheduleOnce(&Phase1::SetTouchOn, 3);
    // CallExtraActivity reads this when it fires, not when it is scheduled, so the number must
    // still be right at that later moment.
    highlightIndex = 3;
    scheduleOnce(&Phase1::CallExtraActivity, 4);
    medicinePanel->runAction(
        engine::sequence(engine::delay(2.75f), engine::moveTo(0.25f, design(kPanelGone))));
    vialLiquid->runAction(engine::fadeTo(1.75f, 0));
    vial->runAction(engine::sequence(engine::delay(1.75f), engine::scaleTo(0, 0)));
    sounds.voiceCue(*this, "APPLY SOME ANTISEPTIC LIQUID WITH COTTON .mp3", 4, 2.5f);
}

void Phase1::followTweezers() {
    tweezers->setPosition(touchPoint + design(kHeldAbove));
}

// The row leads to Dabbing, which has no row of its own, so no tool can be picked while the
// tweezers move. CallExtraActivity ends the wait after 2 seconds, once the dabbing (1.5) and the
// slide of the icons (0.25) are over.
void Phase1::dabAntiseptic() {
    hintPicture->setOpacity(0);
    hintPicture->setTexture("phase1syringe3.png");
    targetMarker->setOpacity(0);
    LevelSounds::cue(*this, "cotton rub.mp3", 2);
    // The dabbing path, one move for each point, then the tweezers vanish.
    tweezers->runAction(std::apply(
        [](auto... p) {
            return engine::sequence(engine::moveTo(0.3f, design(p))..., engine::scaleTo(0, 0));
        },
        kTweezersRub));
    // The stain must arrive at exactly 255, the value from which rubBud counts its rubs.
    antisepticStain->runAction(engine::fadeTo(1.5f, 255));
    // The full syringe and the bud slide onto the shelf from the right.
    syringeIcon->runAction(engine::sequence(
        engine::delay(1.5f), engine::fadeTo(0, 255), engine::place(design(kFullSyringeEnters)),
        engine::scaleTo(0, avg()), engine::moveTo(0.25f, design(kFullSyringeShelf))));
    // The bud enters at opacity 100, as an icon whose turn has not come; case 5 of
    // CallExtraActivity raises it to 255.
    budIcon->runAction(engine::sequence(
        engine::delay(1.5f), engine::fadeTo(0, 100), engine::place(design(kBudEnters)),
        engine::scaleTo(0, avg()), engine::moveTo(0.25f, design(kBudShelf))));
    highlightIndex = 4;
    scheduleOnce(&Phase1::CallExtraActivity, 2);
    // The item is finished quietly here; the particle sound and the bursts follow from
    // DelayParticle at 2 seconds, when the dabbing is over.
    finishItem(3, Finish::Quietly);
    scheduleOnce(&Phase1::DelayParticle, 2);
    sounds.voiceCue(*this, "HMM TIME TO GIVE THE INJECTION .mp3", 3.5f, 1);
}

void Phase1::layFullSyringe() {
    hintPicture->setOpacity(0);
    hintPicture->setTexture("phase1bud.png");
    // The syringe reads the marker's place before the next line moves the marker away; swapped, it
    // would land at the swipe start. With the marker on the stain at 376, 621 the syringe lies at
    // 256, 601.
    syringe->setPosition(targetMarker->position() - design(kSyringeOnArm));
    targetMarker->setPosition(design(kInjectSwipeAt));
    targetMarker->setOpacity(0);
    pushHand->setVisible(true);
}

void Phase1::trackInjectSwipe() {
    swipeEnd = touchPoint;
}

// Screen points, not design units: the push is not scaled.
bool Phase1::pushedFarEnough() const {
    return swipeEnd.x - swipeStart.x >= kSwipeLength;
}

// AfterInjection has no row either, so touches pick nothing until CallExtraActivity enters
// CleanSpot after 3 seconds, when the mark has fully faded in and the syringe disappears.
void Phase1::inject() {
    pushHand->setVisible(false);
    injectionMark->runAction(engine::fadeTo(3, 255));
    CallForInjectionAnimation2();
    highlightIndex = 5;
    scheduleOnce(&Phase1::CallExtraActivity, 3);
    finishItem(4, Finish::Quietly);
    scheduleOnce(&Phase1::DelayParticle, 2);
    // CallForInjectionAnimation2 above has just set the state to 1, so it must run before this
    // test. The cleaning voice waits 4.5 seconds to follow the one that starts at 0.5.
    if (cleanVoiceState == 1) {
        cleanVoiceState = 2;
        sounds.voiceCue(*this, "CLEAN IT WITH THE COTTON BUD .mp3", 2, 4.5f);
    }
}

// Runs on each move of the held bud. A rub counts when the bud's hit box meets the marker's box,
// the stain is still there and the pause since the last rub is over. The marker turns transparent
// after the first rub, yet its box goes on being tested.
void Phase1::rubBud() {
    budHitBox->setPosition(touchPoint + design(kBudTipAbove));
    cottonBud->setPosition(touchPoint + design(kHeldAbove));
    budIcon->stopAllActions();
    if (!meets(budHitBox, targetMarker) || antisepticStain->opacity() == 0 || !rubReady) {
        return;
    }
    // The bud is still held, yet every counted rub brings the panel back.
    settingPanel->SettingShow();
    LevelSounds::cue(*this, "cotton bud rub.mp3", 1);
    hintPicture->setOpacity(0);
    targetMarker->setOpacity(0);
    // Rubs closer together than half a second count once.
    rubReady = false;
    // With this pause the four rubs take at least 1.5 seconds, and holding the bud still on the
    // spot does not count on its own, since only a move brings us here.
    scheduleOnce(&Phase1::changeOfValue, 0.5f);
    // Four rubs wipe the spot away, a little more each time.
    switch (antisepticStain->opacity()) {
        // The stain's opacity is itself the counter: 255, 200, 150, 50, then finished. A value
        // outside these falls to the default and the count stands still, so other code must not
        // set a different opacity during this step.
        case 255:
            antisepticStain->setOpacity(200);
            injectionMark->setOpacity(200);
            break;
        case 200:
            antisepticStain->setOpacity(150);
            injectionMark->setOpacity(150);
            break;
        case 150:
            antisepticStain->setOpacity(50);
            injectionMark->setOpacity(50);
            break;
        case 50:
            finishRubbing();
            break;
        default:
            break;
    }
}

void Phase1::finishRubbing() {
    treatmentDone();
    antisepticStain->setOpacity(0);
    injectionMark->setOpacity(0);
    budIcon->setOpacity(100);
    // The finger may still be down at this point. Clearing the tool and leaving CleanSpot keep
    // later moves from rubbing again and the release from sending the bud home; the row has no
    // next step, so the change is made here.
    activeTool = 0;
    enterStep(LevelDone);
    cottonBud->setPosition(budIcon->position());
    cottonBud->setScale(0);
    finishItem(5);
    burstAt({376, 613});
    settingPanel->DisabledAll();
    scheduleOnce(
        "LevelComplete",  // short enough to be held without the heap
        [this](float) {
            // The boy cheers as the level celebrates; the marks on his arm hop with him.
            for (engine::Node* part : {static_cast<engine::Node*>(patientSprite),
                                       static_cast<engine::Node*>(antisepticStain),
                                       static_cast<engine::Node*>(injectionMark)}) {
                SpriteEffects::cheer(part, kCheerHop);
            }
            LevelCompleteParticle();
        },
        3);
}

// --- the touch handlers: ended ------------------------------------------------------------
void Phase1::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
    dropTool(kSteps);
}

// The step stays current, so the player can try again. The syringe flies back in 0.25 seconds, its
// icon pulses from 0.6 and touches return at 0.8, after both.
void Phase1::letGoSyringe() {
    props::returnHome(*syringe, *syringeIcon, 0.25f);
    highlightIndex = 1;
    scheduleOnce(&Phase1::CallExtraActivity, 0.6f);
    targetMarker->setVisible(false);
    setTouchEnabled(false);
    scheduleOnce(&Phase1::SetTouchOn, 0.8f);
}

void Phase1::letGoVial() {
    hintPicture->setOpacity(0);
    props::sendHome(*vial, *vialIcon, 0.5f);
    // The picture changes back only after the half second of the vial's flight home.
    vialIcon->runAction(
        engine::sequence(engine::delay(0.5f), engine::call([this] { changeOfTexture(); })));
    highlightIndex = 2;
    scheduleOnce(&Phase1::CallExtraActivity, 0.6f);
    targetMarker->setVisible(false);
    setTouchEnabled(false);
    scheduleOnce(&Phase1::SetTouchOn, 0.5f);
}

// A swipe that stops short waits for the next one.
void Phase1::letGoSwipe() {
    // The marker keeps its place and box, so the next swipe can start on it although it is not
    // seen. Used by both swipes.
    targetMarker->setOpacity(0);
}

void Phase1::letGoTweezers() {
    hintPicture->setOpacity(0);
    tweezersIcon->setOpacity(255);
    props::returnHome(*tweezers, *tweezersIcon, 0.25f);
    highlightIndex = 3;
    targetMarker->setOpacity(0);
    scheduleOnce(&Phase1::CallExtraActivity, 0.3f);
}

// Index 4 makes CallExtraActivity enter LayFullSyringe again; the step is already current, so what
// the player notices is the icon lighting up.
void Phase1::letGoFullSyringe() {
    props::returnHome(*syringe, *syringeIcon, 0.25f);
    highlightIndex = 4;
    scheduleOnce(&Phase1::CallExtraActivity, 0.6f);
    targetMarker->setOpacity(0);
    setTouchEnabled(false);
    scheduleOnce(&Phase1::SetTouchOn, 0.8f);
    hintPicture->setOpacity(0);
}

void Phase1::letGoBud() {
    targetMarker->setOpacity(0);
    hintPicture->setOpacity(0);
    props::sendHome(*cottonBud, *budIcon, 0.25f);
    highlightIndex = 5;
    // Just after the bud's 0.25 second flight home.
    scheduleOnce(&Phase1::CallExtraActivity, 0.3f);
    // Touches come back with the bud's highlight.
    setTouchEnabled(false);
}

// --- the timed callbacks ------------------------------------------------------------------
void Phase1::touch_enabled() {
    pulse(syringeIcon);
    setTouchEnabled(true);
}

void Phase1::SetTouchOn() {
    setTouchEnabled(true);
}

// Used both to go on and to light an icon again after a tool was dropped. Cases 1 to 3 only light
// an icon, as the step is already current; 4 and 5 also enter their step, which ends the waits
// after the dabbing and the injection. Case 5 turns touches on because letGoBud leaves them off.
void Phase1::CallExtraActivity() {
    switch (highlightIndex) {
        case 1:
            pulse(syringeIcon);
            break;
        case 2:
            pulse(vialIcon);
            break;
        case 3:
            tweezersIcon->setOpacity(255);
            pulse(tweezersIcon);
            break;
        case 4:
            enterStep(LayFullSyringe);
            syringeIcon->setOpacity(255);
            pulse(syringeIcon);
            break;
        case 5:
            setTouchEnabled(true);
            enterStep(CleanSpot);
            budIcon->setOpacity(255);
            pulse(budIcon);
            break;
        default:
            break;
    }
}

void Phase1::CallForInjectionAnimation() {
    LevelSounds::cue(*this, "injection suck liquid.mp3", 2);
    syringe->runAction(engine::animate(kSmallSyringeFilling, 0.5f));
}

void Phase1::CallForInjectionAnimation2() {
    LevelSounds::cue(*this, "injection pain.mp3", 0.1f);
    LevelSounds::cue(*this, "injection.mp3", 0.2f);
    cleanVoiceState = 1;
    sounds.voiceCue(*this, "I KNOW IT MUST BE PAINFUL .mp3", 2, 0.5f);
    syringe->runAction(engine::animate(kSmallSyringeEmptying, 0.5f));
    // Three seconds is also when inject lets the bud's step begin, so the syringe is off the arm
    // before the cleaning starts.
    syringe->runAction(engine::sequence(engine::delay(3), engine::fadeTo(0, 0)));
}

// The burst for the filled syringe, over the panel; DelayParticle below bursts on the arm instead
// and serves both the antiseptic and the injection.
void Phase1::DelayParticle1() {
    LevelSounds::cue(*this, "particle.mp3", 2);
    callForDashboardparticle();
    burstAt({376, 515});
}

void Phase1::DelayParticle() {
    LevelSounds::cue(*this, "particle.mp3", 2);
    callForDashboardparticle();
    burstAt({376, 613});
}

// Ends the pause that rubBud starts after each counted rub.
void Phase1::changeOfValue() {
    rubReady = true;
}

void Phase1::changeOfTexture() {
    vialIcon->setTexture("phase2syringe_2-botetl_icon.png");
}
