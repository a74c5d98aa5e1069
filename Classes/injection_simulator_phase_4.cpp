#include "injection_simulator_phase_4.h"

#include <array>
#include <string>
#include <vector>

#include "ParticleSetup.h"
#include "PropTable.h"
#include "SpriteEffects.h"
#include "next_pross_phase_4.h"

// --- the layout ---------------------------------------------------------------------------
namespace {

using props::contains;
using props::design;
using props::kNotYetOpacity;
using props::meets;
using props::Scale;

using L = injection_simulator_phase_4;
constexpr engine::Vec2 kExamShelfAt{630, 130};  // the stethoscope's icon on the shelf
// The drop box and its marker wait off screen until the syringe is picked.
constexpr engine::Vec2 kDropParked{40300, 435};
constexpr auto row = props::rowOf<L>;

// The room behind the patient; the face is added right after it.
constexpr auto kRoom = props::table(std::array{
    row(&L::backgroundSprite, "phase_4_backgrounds_ipad.png", {384, 512})
        .scaled(Scale::design(1, 1.25f)),
    row(&L::chairSprite, "phase_4_Chair.png", {372, 505}),
    row(&L::nestSprite, "phase_4_nest_11.png", {373, 753}),
});

// In front of the patient: the shelf, the tools waiting off screen, and the boxes that are
// only tested. Those at z -1 are drawn behind the room and never seen.
constexpr auto kProps = props::table(std::array{
    row(&L::sideDecoration, "phase_4_saten.png", {6, 529}),
    row(&L::shelfSprite, "shalf change.png", {383.081482f, 20}),
    row(&L::syringeIcon, "phase_4_syringe_icon.png", {120, 130}, 5),
    row(&L::syringe, "phase_4_syringe_0.png", {120, 10088}, 5),
    row(&L::vial, "pahse_4_botil_02.png", {361, -300}, 5),
    row(&L::examToolIcon, "phase_4_durbin_icon.png", {930, -300}, 5).hidden(),
    row(&L::examToolShelf, "phase_4_durbin_shelf.png", kExamShelfAt, 5).faded(kNotYetOpacity),
    row(&L::medicinePanel, "phse_4_panel.png", {40300, 435}, 2),
    row(&L::vialIcon, "phase2syringe_2-botetl_icon.png", {375, 130}, 1).faded(kNotYetOpacity),
    row(&L::vialLiquid, "phase201.png", {29, 67}, -1).childOf(&L::vial),
    row(&L::dropAnchor, "menu_Setting.png", kDropParked, -1).hidden(),
    row(&L::examTarget, "menu_Setting.png", {357, 457}, -1).scaled(Scale::icon(0.5f)),
    row(&L::examToolHead, "menu_Setting.png", {40300, 435}, -1),
});

// The chart button and the instruction card sit in the top strip, in line with the settings
// gear: like the panel they are moved down by I5_Height, or the squeeze about the top edge
// would push them above the screen.
constexpr engine::Vec2 kChartAt{702, 1090};
constexpr engine::Vec2 kCardAt{706, 963};
constexpr auto kTopProps = props::table(std::array{
    row(&L::chartButton, "chartSmall.png", kChartAt, 16).scaled(Scale::icon(0.7f)).inTopStrip(),
    row(&L::hintPicture, "Phase_4_Hint_durbin.png", kCardAt, 16)
        .scaled(Scale::icon(0.7f))
        .faded(0)
        .inTopStrip(),
});

constexpr auto kHints = props::table(std::array{
    row(&L::targetMarker, "indication.png", kDropParked, 10),
    row(&L::examMarker, "indication.png", {300, 400}, 10).hidden(),
    row(&L::pullHand, "General_Indication Hand.png", {300, 430}, 10)
        .scaled(Scale::icon(0.7f))
        .turned(-140)
        .hidden(),
});

constexpr engine::Vec2 kFaceAt{-25, -125};
constexpr int kBurstLayerZ = 100;

constexpr const char* kTapSound = "Phase_4_tap button.mp3";
constexpr const char* kPutSound = "Phase_4_put sound.mp3";
constexpr const char* kToolBurst = "ToolCompleteParticle.plist";
constexpr engine::Vec2 kChartBurstAt{699, 972};
constexpr int kChartBurstZ = 100;

constexpr float kPlayAfter = 2.5f;
constexpr float kRandomEvery = 5;
constexpr float kSadEvery = 30;
constexpr float kSadAgain = 1;

// The medicine panel, the syringe on it and the tipped vial sit on her lap, 100 below where
// they would crowd her chin; the stethoscope goes to her chest, not her mouth.
constexpr engine::Vec2 kPanelAt{403, 335};
constexpr engine::Vec2 kSyringeLaid{319, 275};
constexpr engine::Vec2 kSyringeGone{120, 18008};
constexpr engine::Vec2 kVialMarker{501, 281};
constexpr engine::Vec2 kVialTipped{470, 370};
constexpr engine::Vec2 kVialGone{50000, 500};
constexpr engine::Vec2 kExamMarkerAt{357, 457};
constexpr engine::Vec2 kExamToolHome{930, -300};
constexpr engine::Vec2 kExamToolDone{747, -40};
constexpr engine::Vec2 kExamToolHeld{200, -480};   // the tool's picture from the finger
constexpr engine::Vec2 kExamToolHeadAt{-200, 50};  // its chest piece from the finger
constexpr engine::Vec2 kPropsGone{1500000, 500};   // points
constexpr float kHeldAbove = 50;
constexpr float kVialPickedAbove = 60;
constexpr float kSwipeLength = 50;  // points
constexpr int kHeldZ = 15;

constexpr float kMarkerSmall = 0.7f;
constexpr float kMarkerBeat = 0.5f;
constexpr engine::Vec2 kPullHint1{301, 443};
constexpr engine::Vec2 kPullHint2{190, 390};

// Frame runs, listed once and shared by every animation that plays them.
const engine::FrameList kFillFrames =
    engine::frameList({"phase_4_syringe_0.png", "phase_4_syringe_1.png", "phase_4_syringe_2.png",
                       "phase_4_syringe_3.png", "phase_4_syringe_4.png"});

// What the level shows and plays beyond its rows' pictures (frames, pictures a prop changes
// to, voices, tool sounds, bursts), decoded while it is built.
constexpr std::array kPlayAssets{
    "phase_4_syringe_1.png",
    "phase_4_syringe_2.png",
    "phase_4_syringe_3.png",
    "phase_4_syringe_4.png",
    "phase2syringe_2botetl_icon.png",
    "Phase_4_Hint_syringe.png",
    "Phase_4_tap button.mp3",
    "Phase_4_put sound.mp3",
    "LET'S EXAMIN THE PATIENT PROPERLY.mp3",
    "FILL MEDICINE IN THE INJECTION .mp3",
    "Phase_4_injection suck.mp3",
    "ToolCompleteParticle.plist",
};

}  // namespace

// --- the build ----------------------------------------------------------------------------
bool injection_simulator_phase_4::init() {
    if (!LevelBase::init()) {
        return false;
    }
    assets.hold(kPlayAssets);
    openLevel(4);
    if (addSettingPanel() == nullptr || !addLayout()) {
        return false;
    }
    addHints(kSteps);

    LevelSounds::cue(*this, "LET'S EXAMIN THE PATIENT PROPERLY.mp3", 2);
    armIdleExpressions();
    scheduleOnce(&injection_simulator_phase_4::set_Touch, kPlayAfter);

    return true;
}

bool injection_simulator_phase_4::addLayout() {
    props::addProps(*this, kRoom);
    face = addFace(3);
    if (face == nullptr) {
        return false;
    }
    face->setPosition(design(kFaceAt));
    if (avg() <= 0.5f) {
        face->setScale(1.1f, 1.0f);
    }
    props::addProps(*this, kProps);
    particleSetup = addChild(ParticleSetup::create(), kBurstLayerZ);
    if (particleSetup == nullptr) {
        return false;
    }
    props::addProps(*this, kTopProps);
    // While the checklist is open the settings panel ignores its buttons by itself.
    buildChecklist(*this, nullptr, kChecklist);
    props::addProps(*this, kHints);

    // The marker waits on the drop box (off screen until the syringe is picked); the pull
    // hint runs from the start and shows only once the vial is tipped.
    SpriteEffects::pulse(targetMarker, kMarkerSmall, kMarkerBeat);
    SpriteEffects::pulse(examMarker, kMarkerSmall, kMarkerBeat);
    SpriteEffects::beckon(pullHand, kPullHint1, kPullHint2);
    return true;
}

// A finished item: a burst where the tool did its work, and sparkles and a spin at the chart.
void injection_simulator_phase_4::celebrateAt(const engine::Node* where) {
    particleSetup->ResetParticle(false, where->position(), 0.1f);
    props::burst(*this, kToolBurst, kChartBurstAt, kChartBurstZ);
    chartButton->stopAllActions();
    chartButton->runAction(engine::rotateTo(1, 720));
}

// A tool offered again pulses once: a pulse already running on it is replaced, not stacked,
// so touches that keep ending while it waits do not pile up endless actions.
void injection_simulator_phase_4::restartPulse(engine::Sprite* icon, float duration) {
    icon->stopAllActions();
    icon->setScale(POSX(), POSY());
    SpriteEffects::Indication_Square(icon, duration, 0.1f);
}

void injection_simulator_phase_4::armIdleExpressions() {
    schedule(&injection_simulator_phase_4::RandomExpression, kRandomEvery);
    schedule(&injection_simulator_phase_4::SadExpression, kSadEvery);
}

// --- the steps ----------------------------------------------------------------------------
using namespace level4;

const std::array<steps::Row<L>, 4> L::kSteps{{
    {.step = LaySyringe,
     .tool = 1,
     .held = &L::syringe,
     .lit = &L::syringeIcon,
     .target = &L::dropAnchor,
     .at = kPanelAt,
     .pick = &L::pickSyringe,
     .follow = &L::followSyringe,
     .done = &L::laySyringe,
     .letGo = &L::letGoSyringe,
     .next = TipVial},
    {.step = TipVial,
     .tool = 2,
     .held = &L::vial,
     .lit = &L::vialIcon,
     .target = &L::targetMarker,
     .at = kVialMarker,
     .pick = &L::pickVial,
     .follow = &L::followVial,
     .done = &L::tipVial,
     .letGo = &L::letGoVial,
     .next = FillSyringe},
    // The plunger is pulled to the left, from the syringe on the panel.
    {.step = FillSyringe,
     .tool = 3,
     .target = &L::syringe,
     .move = steps::Move::Swipe,
     .swipe = {-kSwipeLength, 0},
     .pick = &L::touchPlunger,
     .follow = &L::trackPull,
     .reached = &L::pulledFarEnough,
     .done = &L::fillSyringe,
     .next = Examine},
    // The stethoscope's chest piece goes to her chest; the throat scene follows at once.
    {.step = Examine,
     .tool = 4,
     .held = &L::examToolIcon,
     .lit = &L::examToolShelf,
     .target = &L::examTarget,
     .pick = &L::pickExamTool,
     .follow = &L::followExamTool,
     .reached = &L::examToolOnChest,
     .done = &L::examine,
     .letGo = &L::letGoExamTool,
     .next = Examined,
     .panelBack = false},
}};

// --- the touch handlers: began ------------------------------------------------------------
void injection_simulator_phase_4::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
    face->DoEyeRotation();
    unschedule(&injection_simulator_phase_4::RandomExpression);
    unschedule(&injection_simulator_phase_4::SadExpression);
    pickTool(kSteps);
    // The checklist opens at any moment, also in the touch that picks a tool.
    if (chartTouched()) {
        openChecklist();
    }
}

bool injection_simulator_phase_4::chartTouched() const {
    return contains(chartButton, touchPoint);
}

bool injection_simulator_phase_4::pickSyringe() {
    if (!syringeReady || !contains(syringeIcon, touchPoint)) {
        return false;
    }
    dropAnchor->setPosition(design(kPanelAt));
    medicinePanel->setPosition(design(kPanelAt));
    syringeIcon->setVisible(false);
    syringeIcon->stopAllActions();
    syringe->setPosition(touchPoint);
    syringe->setRotation(-130);
    syringeDrag = kDragged;
    activeTool = 1;
    targetMarker->setVisible(true);
    targetMarker->setPosition(design(kPanelAt));
    sounds.effect(kTapSound);
    return true;
}

bool injection_simulator_phase_4::pickVial() {
    if (!vialReady || !contains(vialIcon, touchPoint)) {
        return false;
    }
    vialDrag = kDragged;
    activeTool = 2;
    dropAnchor->setPosition(design(kPanelAt));
    vialIcon->stopAllActions();
    vialIcon->setTexture("phase2syringe_2botetl_icon.png");
    vial->setPosition(touchPoint + engine::Vec2{0, kVialPickedAbove * POSY()});
    // The ring shows where the vial goes over the needle, and the drop is tested on the ring.
    targetMarker->setVisible(true);
    targetMarker->setPosition(design(kVialMarker));
    sounds.effect(kTapSound);
    hintPicture->setTexture("Phase_4_Hint_syringe.png");
    hintPicture->setOpacity(255);
    return true;
}

bool injection_simulator_phase_4::touchPlunger() {
    if (plungerStage != kPullArmed || !contains(syringe, touchPoint)) {
        return false;
    }
    activeTool = 3;
    swipeStart = touchPoint;
    sounds.effect(kTapSound);
    return true;
}

bool injection_simulator_phase_4::pickExamTool() {
    if (!contains(examToolShelf, touchPoint) || !examToolShelf->isVisible() ||
        examToolShelf->opacity() == kNotYetOpacity) {
        return false;
    }
    examDrag = kDragged;
    activeTool = 4;
    // The icon leaves the shelf and the whole stethoscope is in the hand.
    examToolShelf->stopAllActions();
    examToolShelf->setVisible(false);
    examToolIcon->stopAllActions();
    examToolIcon->setOpacity(255);
    examToolIcon->setVisible(true);
    examToolIcon->setPosition(touchPoint + design(kExamToolHeld));
    examToolHead->setPosition(touchPoint + design(kExamToolHeadAt));
    examMarker->setPosition(design(kExamMarkerAt));
    examMarker->setVisible(true);
    examMarker->setOpacity(255);
    sounds.effect(kTapSound);
    hintPicture->setTexture("Phase_4_Hint_durbin.png");
    hintPicture->setOpacity(255);
    return true;
}

// --- the touch handlers: moved ------------------------------------------------------------
void injection_simulator_phase_4::onTouchesMoved(const engine::TouchSet& touches) {
    // Moves are taken in the layer's own space like the start of the touch, so the held tool
    // stays under the finger on the squeezed screen.
    storeTouch(touches);
    face->DoEyeRotation();
    holdTool(kSteps);
}

void injection_simulator_phase_4::followSyringe() {
    syringe->setPosition(touchPoint.x, touchPoint.y + kHeldAbove * POSY());
    reorderChild(syringe, kHeldZ);
}

void injection_simulator_phase_4::laySyringe() {
    syringeReady = false;
    syringeDrag = kDelivered;
    vialIcon->setOpacity(255);
    SpriteEffects::Indication_Square(vialIcon, 0.3f, 0.1f);
    syringe->setAnchorPoint({0, 0.5f});
    syringe->runAction(engine::moveTo(0.2f, design(kSyringeLaid)));
    vialReady = true;
    targetMarker->setVisible(false);
    sounds.effect(kPutSound);
    HappyExpression();
    finishItem(1, Finish::TickOnly);
    celebrateAt(dropAnchor);
}

void injection_simulator_phase_4::followVial() {
    vial->setPosition(touchPoint.x, touchPoint.y + kHeldAbove * POSY());
    reorderChild(vial, kHeldZ);
}

// Where the ring pulses is where it counts: a child who follows the ring tips the vial.
void injection_simulator_phase_4::tipVial() {
    vialReady = false;
    vialDrag = kDelivered;
    vial->setAnchorPoint({0, 0.5f});
    vial->runAction(
        engine::sequence(engine::rotateBy(0.5f, -120), engine::moveTo(0.2f, design(kVialTipped))));
    plungerStage = kPullArmed;
    targetMarker->setVisible(false);
    pullHand->setVisible(true);
    LevelSounds::cue(*this, "FILL MEDICINE IN THE INJECTION .mp3", 1.9f);
    HappyExpression();
    sounds.effect(kPutSound);
    finishItem(2, Finish::TickOnly);
    celebrateAt(dropAnchor);
}

void injection_simulator_phase_4::trackPull() {
    swipeEnd = touchPoint;
}

// Points, not design units: the pull is not scaled.
bool injection_simulator_phase_4::pulledFarEnough() const {
    return swipeStart.x - swipeEnd.x >= kSwipeLength;
}

void injection_simulator_phase_4::fillSyringe() {
    pullHand->stopAllActions();
    pullHand->setVisible(false);
    plungerStage = kIdle;
    setTouchEnabled(false);

    LevelSounds::cue(*this, "Phase_4_injection suck.mp3", 2, 0.7f);
    vialLiquid->runAction(engine::fadeTo(1.75f, 0));
    syringe->runAction(engine::sequence(engine::delay(0.7f), engine::animate(kFillFrames, 0.15f)));
    // The full syringe goes back on the shelf; the panel and the empty vial are put away.
    for (engine::Sprite* prop : {syringe, medicinePanel, vial}) {
        prop->runAction(engine::sequence(engine::delay(2.5f), engine::place(kPropsGone),
                                         engine::rotateTo(0, 0)));
    }
    syringeIcon->runAction(engine::sequence(engine::delay(2.5f), engine::show()));
    scheduleOnce(&injection_simulator_phase_4::set_Touch, 2.7f);
    examDrag = kOffered;
    particleSetup->ResetParticle(false, dropAnchor->position(), 2.5f);
    plungerStage = kSyringeFull;
    HappyExpression();
}

void injection_simulator_phase_4::followExamTool() {
    examToolIcon->setPosition(touchPoint + design(kExamToolHeld));
    examToolHead->setPosition(touchPoint + design(kExamToolHeadAt));
    examToolIcon->stopAllActions();
    reorderChild(examToolIcon, kHeldZ);
}

bool injection_simulator_phase_4::examToolOnChest() const {
    return meets(examToolHead, examTarget);
}

void injection_simulator_phase_4::examine() {
    examMarker->setVisible(false);
    examToolIcon->runAction(engine::moveTo(0.2f, design(kExamToolDone)));
    examDrag = kDelivered;
    setTouchEnabled(false);
    textures().prepare("throat");  // its pictures decode in the background in the second
    scheduleOnce(&injection_simulator_phase_4::redirect, 1);
    SadExpression();
    sounds.effect(kPutSound);
    hintPicture->setOpacity(0);
    finishItem(3, Finish::TickOnly);
    celebrateAt(examTarget);
}

// --- the touch handlers: ended ------------------------------------------------------------
void injection_simulator_phase_4::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
    face->StopEyeRotation();
    armIdleExpressions();
    hintPicture->setOpacity(0);
    // Until the vial is tipped over the syringe, every lifted finger puts it back, whatever
    // it held.
    const bool vialLoose = vialReady && activeTool != 2;
    dropTool(kSteps);
    if (vialLoose) {
        letGoVial();
    }
}

// The medicine panel stays where the pick put it.
void injection_simulator_phase_4::letGoSyringe() {
    syringe->setPosition(design(kSyringeGone));
    syringeIcon->setVisible(true);
    restartPulse(syringeIcon, 0.5f);
    targetMarker->setVisible(false);
    syringeDrag = kIdle;
}

void injection_simulator_phase_4::letGoExamTool() {
    examToolIcon->setPosition(design(kExamToolHome));
    examToolIcon->setVisible(false);
    examToolShelf->setVisible(true);
    examMarker->setVisible(false);
    targetMarker->setVisible(false);
    examDrag = kIdle;
    restartPulse(examToolShelf, 0.5f);
}

void injection_simulator_phase_4::letGoVial() {
    vial->setPosition(design(kVialGone));
    vialIcon->setTexture("phase2syringe_2-botetl_icon.png");
    vialDrag = kIdle;
    restartPulse(vialIcon, 0.5f);
    targetMarker->setVisible(false);
}

// --- the timed callbacks ------------------------------------------------------------------
void injection_simulator_phase_4::set_Touch() {
    setTouchEnabled(true);
    if (!pulseStarted) {
        pulseStarted = true;
        SpriteEffects::Indication_Square(syringeIcon, 0.3f, 0.1f);
    }
    if (examDrag == kOffered) {
        examToolShelf->setOpacity(255);
        SpriteEffects::Indication_Square(examToolShelf, 0.5f, 0.1f);
        syringeIcon->setOpacity(kNotYetOpacity);
        vialIcon->setOpacity(kNotYetOpacity);
    }
}

void injection_simulator_phase_4::redirect() {
    goTo<next_pross_phase_4>();
}

void injection_simulator_phase_4::RandomExpression() {
    face->my_rendom_expression();
}

// Left alone for a while the patient turns sad, and then looks sad every second until the
// next touch.
void injection_simulator_phase_4::SadExpression() {
    unschedule(&injection_simulator_phase_4::RandomExpression);
    face->Sad_Expression();
    unschedule(&injection_simulator_phase_4::SadExpression);
    scheduleOnce(&injection_simulator_phase_4::SadExpression, kSadAgain);
}

void injection_simulator_phase_4::HappyExpression() {
    face->Ease_Happy();
}
