#include "next_pross_phase_4.h"

#include <array>
#include <string>
#include <vector>

#include "HintAnimation.h"
#include "ParticleSetup.h"
#include "PropTable.h"
#include "SpriteEffects.h"
#include "injection_simulator_phase_4.h"

// --- the layout ---------------------------------------------------------------------------
namespace {

using props::contains;
using props::design;
using props::kNotYetOpacity;
using props::meets;
using props::Scale;

using T = next_pross_phase_4;
// Binds the table rows to this class, so that a row can name the member it fills as &T::member.
constexpr auto row = props::rowOf<T>;

// Where a tool waits until it is picked: partly off the lower right corner.
constexpr engine::Vec2 kParked{910, -220};

// The mouth, the shelf and its icons, in the order of creation.
// The mouth picture, stretched up: with the scene squeezed about its centre it fills the view.
constexpr auto kBackground = props::table(std::array{
    row(&T::backgroundSprite, "phase_4_i pad.png", {})
        .atWindowCentre()
        .scaled(Scale::design(1, 1.25f)),
});

constexpr auto kMouth = props::table(std::array{
    row(&T::throat, "phase_4_Throat.png", {375, 614}),
    row(&T::uvula, "Phase_4_Throat_part.png", {380, 705}).anchored({0.5f, 1}),
    row(&T::tongue, "Phase_4_throat_part (2).png", {375, 480}),
    row(&T::teeth, "phase_4_teeth.png", {366, 604}, 3),
    row(&T::shelfSprite, "shalf change.png", {383.081482f, 80}),
    row(&T::ulcerSpot1, "phase_4_ointment.png", {601, 653}),
    row(&T::ulcerSpot2, "phase_4_ointment.png", {152, 630}),
    row(&T::ulcerSpot3, "phase_4_ointment.png", {241, 723}),
    row(&T::creamPatch1, "Phase4_ointment (2).png", {601, 653}).hidden(),
    row(&T::creamPatch2, "Phase4_ointment (2).png", {152, 630}).hidden(),
    row(&T::creamPatch3, "Phase4_ointment (2).png", {241, 723}).hidden(),
    row(&T::blister1, "phase_4_blisters1.png", {601, 653}),
    row(&T::blister2, "phase_4_blisters2.png", {152, 630}),
    row(&T::blister3, "phase_4_blisters3.png", {241, 723}),
    row(&T::tongueGoo, "phase_4_tongueGoo_00.png", {220, 170}).childOf(&T::tongue),
    row(&T::gooArea, "phase_4_tongueGoo_00.png", {374, 581}).hidden(),  // only its box is used
    row(&T::mouthWater, "phase_4_water01.png", {374, 465}).faded(0),
    row(&T::leftTonsil, "phase_4_tonsil_left.png", {230, 631}),
    row(&T::rightTonsil, "phase_4_tonsil_right.png", {517, 645}),
    row(&T::sprayIcon, "Phase4_spray_icon.png", {117, 230}),
    row(&T::syringeIcon, "phase_4_syringe_icon.png", {270, 160}).faded(kNotYetOpacity),
    row(&T::redSyringeIcon, "Phase4_Red_syringe_icon.png", {400, 160}).faded(kNotYetOpacity),
    row(&T::ointmentPlate, "Phase4_ointment_plate.png", {540, 160}),
    row(&T::ointmentTool, "Phase4_ointment.png", {540, 160}).faded(kNotYetOpacity),
    row(&T::suctionIcon, "Phase4_suction_shelf.png", {680, 160}).faded(kNotYetOpacity),
});

// The spray's mist comes between the icons and the held tools.
constexpr auto kTools = props::table(std::array{
    row(&T::spray, "Phase4_spray.png", kParked),
    row(&T::tonsilSyringe, "phase_4_syringe_4.png", kParked).flippedY(),
    row(&T::redSyringe, "Phase4_Red_syringe_0.png", kParked).flippedY(),
    row(&T::suctionTool, "Phase4_suction_tool_icon.png", kParked).anchored({0.2f, 0.75f}),
    // Behind the background: never seen, only its box is tested.
    row(&T::toolHitBox, "phase_4_blisters3.png", kParked, -1).scaled(Scale::design(0.5f, 0.5f)),
    row(&T::pointerHand, "General_Indication Hand.png", {300, 430}, 10)
        .scaled(Scale::icon(0.7f))
        .turned(-140)
        .hidden(),
    row(&T::chartButton, "chartSmall.png", {702, 1090}, 16).scaled(Scale::icon(0.7f)),
    row(&T::hintPicture, "Phase_4_Hint_durbin.png", {706, 963}, 16)
        .scaled(Scale::icon(0.7f))
        .faded(0),
});

// The hints, each a ring that pulses on its spot once its layer is shown.
struct Hint {
    // A pointer to a member, so that one constant table can serve whichever instance of the screen
    // is being built.
    HintAnimation* T::*member;
    engine::Vec2 at;
};
// The three spot rings serve two steps, first the blisters and later the ointment. The last ring
// stands far off to the right at x 9384, out of view.
constexpr std::array kHints{
    Hint{&T::sprayHint, {374, 525}},       Hint{&T::leftTonsilHint, {220, 625}},
    Hint{&T::rightTonsilHint, {520, 625}}, Hint{&T::spotHint2, {150, 625}},
    Hint{&T::spotHint1, {600, 650}},       Hint{&T::spotHint3, {240, 720}},
    Hint{&T::suctionHint, {384, 460}},     Hint{&T::spareHint, {9384, 460}},
};
constexpr float kHintDelay = 0.1f;

// The three ulcer spots the ointment soothes, tested in this order.
struct Spot {
    // The sore whose box the ointment's tip is tested against; it shrinks away after the cream.
    engine::Sprite* T::*target;
    // Hidden at the same point as the sore until the ointment touches it.
    engine::Sprite* T::*cream;
    // The same ring that marked the blister with this number, brought back once the three blisters
    // are drained.
    HintAnimation* T::*hint;
    engine::Vec2 ring;  // where its hint's ring pulses
    ParticleSetup* T::*burst;
};
// The index of a row is also its index in spotCreamed, so both must keep the same order and
// length.
constexpr std::array kSpots{
    Spot{&T::ulcerSpot1, &T::creamPatch1, &T::spotHint1, {600, 650}, &T::burst1},
    Spot{&T::ulcerSpot2, &T::creamPatch2, &T::spotHint2, {150, 625}, &T::burst2},
    Spot{&T::ulcerSpot3, &T::creamPatch3, &T::spotHint3, {240, 720}, &T::burst3},
};

// The three blisters: where the syringe settles, how it turns, which way it is pulled and
// how the pointing hand shows that.
enum class Pull { Left, Right, Down };
// One row drives both halves of a drain: placeRedSyringe reads the turn, the resting point and the
// hand's path, and pullBlister reads the direction, the burst and the ring.
struct Blister {
    engine::Sprite* T::*blister;
    HintAnimation* T::*hint;
    ParticleSetup* T::*burst;
    const char* log;
    // When false the syringe's rotation is left alone; it is then still upright, because each
    // removal ends by turning it back to 0.
    bool turns;
    float rotation;
    engine::Vec2 settle;
    // The direction in which the finger must travel, matching the path of the pointing hand.
    Pull pull;
    engine::Vec2 handFrom;
    engine::Vec2 handTo;
};
// A row's index plus 3 becomes pullSide, and pullBlister subtracts 3 to find the row again. A new
// row goes at the end, or the blisters change their numbers.
constexpr std::array kBlisters{
    Blister{&T::blister1,
            &T::spotHint1,
            &T::burst1,
            "HD",
            true,
            55,
            {515, 565},
            Pull::Left,
            {471, 672},
            {370, 613}},
    Blister{&T::blister2,
            &T::spotHint2,
            &T::burst2,
            "HD1",
            true,
            -55,
            {265, 575},
            Pull::Right,
            {250, 682},
            {361, 613}},
    Blister{&T::blister3,
            &T::spotHint3,
            &T::burst3,
            "HD2",
            false,
            0,
            {263, 600},
            Pull::Down,
            {320, 722},
            {331, 683}},
};

// The examination's chart, now with all eight items, its close button under the dashboard's
// contents and no ticks cleared on closing.
constexpr ChecklistConfig kChecklist = [] {
    // Starts from a copy of the examination's chart, so the picture and the tick positions stay
    // the same in both scenes and are written down once.
    ChecklistConfig c = injection_simulator_phase_4::kChecklist;
    c.items = 8;
    c.closeMenuZ = 102;
    c.ticksClearedOnClose = 0;
    return c;
}();
// The items the examination has completed; addLayout ticks them at once, so the chart opens here
// with 1 to 3 done and this scene adds 4 to 8.
constexpr int kItemsDoneBefore = 3;

// How the coating fades and the liquid rises with the spray's contacts with the coating.
struct SprayStage {
    // The contact number at which the two opacities below are set. It is compared for equality,
    // which works because the counter grows by one at a time.
    int count;
    int coating;
    int liquid;
};
// For example, the 40th contact thins the coating to 180 and lets the liquid show at 70; between
// stages nothing changes. The 100th contact finishes the job with 0 and 255.
constexpr std::array kSprayStages{SprayStage{40, 180, 70}, SprayStage{60, 130, 130},
                                  SprayStage{80, 80, 190}};
// Counted in move events with the nozzle on the coating, not in seconds, so a finger held still
// makes no progress.
constexpr int kSprayDone = 100;  // in the first scene of the level

constexpr int kBurstZ = 100;
constexpr int kHintZ = 10;
constexpr int kHeldZ = 15;
// The finale, over everything but the bursts: her room, with her chair drawn in, comes up
// over the close-up, and she grows from nothing sitting in the chair as the examination
// showed her; room and girl sit 110 lower than there, so that the foot of her picture,
// which fades out where the examination's shelf stands in front, is below the screen.
constexpr int kCheerZ = 90;
constexpr float kCheerLower = 110;
constexpr engine::Vec2 kCheerFaceAt{-25, -125 - kCheerLower};

constexpr auto kCheerVeil = props::table(std::array{
    row(&T::cheerVeil, "phase_4_backgrounds_ipad.png", {384, 512 - kCheerLower}, kCheerZ)
        .scaled(Scale::design(1, 1.25f))
        .faded(0),
});
constexpr float kCheerScale = 1;
constexpr float kCheerAfter = 5.5f;  // after the last step, as the level's burst comes
constexpr int kCheerVeilOpacity = 255;
constexpr float kPlayAfter = 4;
constexpr float kTouchAfterPlacing = 1.5f;
constexpr float kTouchAfterRemoving = 2.7f;
// The line that points out the sores: it starts a second after touches come back.
constexpr float kUlcersLineAfter = 1;
constexpr float kUlcersLineSeconds = 3;
constexpr float kSwipeLength = 50;           // points
constexpr float kSuctionFollowsBelow = 700;  // points

constexpr const char* kTapSound = "Phase_4_tap button.mp3";
constexpr const char* kPutSound = "Phase_4_put sound.mp3";
constexpr const char* kSpraySound = "Phase_4_spray.mp3";
constexpr const char* kSuckSound = "Phase_4_injection suck.mp3";
constexpr const char* kToolBurst = "ToolCompleteParticle.plist";
constexpr engine::Vec2 kChartBurstAt{699, 972};

// Points far off screen where used props and finished hints are put away.
// A breath squashes a little and comes back.
constexpr engine::Vec2 kBreath{1, 0.92f};
// A prop put away stays a child of the scene and keeps its pointer, so the next pick just has to
// place it again. Being out here also keeps a removed tonsil or blister from meeting the tool's
// box a second time.
constexpr engine::Vec2 kGone{1500000, 500};
// The ointment has no separate icon: the tool itself lies on the shelf, so this point must match
// its row in kMouth.
constexpr engine::Vec2 kOintmentHome{540, 160};
constexpr engine::Vec2 kGoneToo{150000, 500};
constexpr engine::Vec2 kHintGone{15000, 1200};
// Where the tested box waits after a syringe is placed, so that it overlaps nothing.
constexpr engine::Vec2 kTipGone{150000, 5000};
constexpr engine::Vec2 kMiddle{384, 512};

// Frame runs, listed once and shared by every animation that plays them.
const engine::FrameList kTonsilFrames =
    engine::frameList({"phase_4_syringe_4.png", "phase_4_syringe_3.png", "phase_4_syringe_2.png",
                       "phase_4_syringe_1.png", "phase_4_syringe_0.png"});
// Picture 0 is missing because pickRedSyringe puts it on the syringe before the pull. The last
// frame stays on until the next pick resets it.
const engine::FrameList kBlisterFrames =
    engine::frameList({"Phase4_Red_syringe_1.png", "Phase4_Red_syringe_2.png",
                       "Phase4_Red_syringe_3.png", "Phase4_Red_syringe_4.png"});
// Ends on the picture the tool was created with, so the pick has no texture to reset.
const engine::FrameList kSuctionFrames = engine::frameList(
    {"Phase4_suction_tool_5.png", "Phase4_suction_tool_4.png", "Phase4_suction_tool_3.png",
     "Phase4_suction_tool_2.png", "Phase4_suction_tool_1.png", "Phase4_suction_tool_icon.png"});

// Puts a ring on its spot, both at the build and when the spot rings come back for the ointment
// after having been sent to kHintGone.
void restartHint(HintAnimation* hint, engine::Vec2 at) {
    hint->RoundHint(at, kHintDelay);
}

// What the level shows and plays beyond its rows' pictures (frames, pictures a prop changes
// to, voices, tool sounds, bursts), decoded while it is built.
constexpr std::array kPlayAssets{
    "phase_4_syringe_3.png",
    "phase_4_syringe_2.png",
    "phase_4_syringe_1.png",
    "phase_4_syringe_0.png",
    "Phase4_Red_syringe_1.png",
    "Phase4_Red_syringe_2.png",
    "Phase4_Red_syringe_3.png",
    "Phase4_Red_syringe_4.png",
    "Phase4_suction_tool_5.png",
    "Phase4_suction_tool_4.png",
    "Phase4_suction_tool_3.png",
    "Phase4_suction_tool_2.png",
    "Phase4_suction_tool_1.png",
    "Phase_4_Hint_spray.png",
    "Phase_4_Hint_syringe_tonsil.png",
    "Phase_4_Hint_syringe_blisters.png",
    "Phase_4_Hint_ointment.png",
    "Phase_4_Hint_suction_tool.png",
    "Phase_4_tap button.mp3",
    "Phase_4_put sound.mp3",
    "Phase_4_spray.mp3",
    "Phase_4_injection suck.mp3",
    "THE PATIENT HAS THROAT INFECTION .mp3",
    "TIME TO REMOVE THE TONCILS .mp3",
    "Phase_4_cream use.mp3",
    "REMOVE ALL THE LIQUID FROM THE MOUTH.mp3",
    "Phase_4_water suck.mp3",
    "THE PATIENT WILL BE ALL OK NOW .mp3",
    "REPEAT THE PROCESS .mp3",
    "IT MUST BE VERY PAINFUL.mp3",
    "AW 1 MORE HERE .mp3",
    "AW HE HAS SOME ULSERS IN THE MOUTH .mp3",
    "APPLY THE ANTISEPTIC CREAM.mp3",
    "ToolCompleteParticle.plist",
    "GunSparyParticle.plist",
};

}  // namespace

// --- the build ----------------------------------------------------------------------------
bool next_pross_phase_4::init() {
    if (!LevelBase::init()) {
        return false;
    }
    assets.hold(kPlayAssets);
    openLevel(4);
    if (addSettingPanel() == nullptr || !addLayout()) {
        return false;
    }
    addHints(kSteps);

    sounds.attach(*this);
    sounds.voiceCue(*this, "THE PATIENT HAS THROAT INFECTION .mp3", 2.5f, 0.3f);
    scheduleOnce(&next_pross_phase_4::touch_enable, kPlayAfter);
    return true;
}

bool next_pross_phase_4::addLayout() {
    props::addProps(*this, kBackground);

    burst1 = addChild(ParticleSetup::create(), kBurstZ);
    burst2 = addChild(ParticleSetup::create(), kBurstZ);
    burst3 = addChild(ParticleSetup::create(), kBurstZ);
    if (burst1 == nullptr || burst2 == nullptr || burst3 == nullptr) {
        return false;
    }
    for (const Hint& h : kHints) {
        this->*h.member = addChild(HintAnimation::create(), kHintZ);
        if (this->*h.member == nullptr) {
            return false;
        }
        (this->*h.member)->setVisible(false);
    }
    for (const Hint& h : kHints) {
        restartHint(this->*h.member, design(h.at));
    }

    props::addProps(*this, kMouth);
    auto mist = engine::ParticleSystem::create("GunSparyParticle.plist");
    mist->setPosition(design(kParked));
    sprayParticle = addChild(std::move(mist), 0);
    props::addProps(*this, kTools);

    uvula->runAction(
        engine::repeatForever(engine::sequence(engine::rotateTo(1, -3), engine::rotateTo(1, 3))));
    SpriteEffects::pulse(tongue, kBreath, 1);
    SpriteEffects::pulse(mouthWater, kBreath, 0.5f);
    SpriteEffects::pulse(leftTonsil, kBreath, 0.5f);
    SpriteEffects::pulse(rightTonsil, kBreath, 0.5f);

    // The settings panel is not locked by the checklist here: while it is open the panel
    // ignores its buttons anyway, and after the last step it must stay disabled.
    // Her face for the finale: built now, unseen until the treatment is over.
    props::addProps(*this, kCheerVeil);
    face = addFace(3, kCheerZ);
    if (face == nullptr) {
        return false;
    }
    face->setPosition(design(kCheerFaceAt));
    face->setScale(0);

    buildChecklist(*this, nullptr, kChecklist);
    closeMenu->children().front()->setScale(avg());
    for (int k = 1; k <= kItemsDoneBefore; ++k) {
        finishItem(k, Finish::TickOnly);
    }
    return true;
}

// A step is done: sparkles and a spin at the chart button.
void next_pross_phase_4::toolCompleteBurst() {
    props::burst(*this, kToolBurst, kChartBurstAt, kBurstZ);
    // Ends a spin still under way from an earlier step, so two rotations do not work against each
    // other.
    chartButton->stopAllActions();
    chartButton->runAction(engine::rotateTo(1, 720));
}

// Opacity 150 marks a tool that is not available yet or is used up.
bool next_pross_phase_4::canPick(const engine::Sprite* icon) const {
    // A tool in the hand has its icon hidden, so the visibility test keeps it from being picked
    // twice.
    return contains(icon, touchPoint) && icon->isVisible() && icon->opacity() != kNotYetOpacity;
}

// Shows or hides the three rings together. A ring whose spot is done has been moved to kHintGone,
// so showing it again is not seen.
void next_pross_phase_4::showSpotHints(bool shown) {
    spotHint1->setVisible(shown);
    spotHint2->setVisible(shown);
    spotHint3->setVisible(shown);
}

// Drops the hand's earlier gesture and starts a new one along the given path. The first move of an
// armed pull hides the hand again.
void next_pross_phase_4::pointTheWay(engine::Vec2 at, engine::Vec2 from, engine::Vec2 to) {
    pointerHand->stopAllActions();
    pointerHand->setVisible(true);
    pointerHand->setPosition(design(at));
    SpriteEffects::beckon(pointerHand, from, to);
}

// --- the steps ----------------------------------------------------------------------------
using namespace throat;

const std::array<steps::Row<T>, 10> T::kSteps{{
    // The spray is held over the coating until it is washed away.
    {.step = SprayCoating,
     .tool = 1,
     .held = &T::spray,
     .lit = &T::sprayIcon,
     .target = &T::gooArea,
     .move = steps::Move::Rub,
     .pick = &T::pickSpray,
     .follow = &T::moveSpray,
     .letGo = &T::letGoSpray},
    // The syringe is laid on a tonsil, then pulled outwards, away from the middle.
    {.step = TakeTonsil,
     .tool = 2,
     .held = &T::tonsilSyringe,
     .lit = &T::syringeIcon,
     .targetNow = &T::tonsilLeft,
     .pick = &T::pickTonsilSyringe,
     .follow = &T::moveTonsilSyringe,
     .letGo = &T::letGoTonsilSyringe},
    {.step = PullLeftTonsil,
     .target = &T::tonsilSyringe,
     .move = steps::Move::Swipe,
     .swipe = {-kSwipeLength, 0},
     .pick = &T::armTonsilPull,
     .follow = &T::pullTonsil},
    {.step = PullRightTonsil,
     .target = &T::tonsilSyringe,
     .move = steps::Move::Swipe,
     .swipe = {kSwipeLength, 0},
     .pick = &T::armTonsilPull,
     .follow = &T::pullTonsil},
    // The red syringe drains the blisters one by one, each pulled its own way.
    {.step = DrainBlister,
     .tool = 3,
     .held = &T::redSyringe,
     .lit = &T::redSyringeIcon,
     .targetNow = &T::blisterLeft,
     .pick = &T::pickRedSyringe,
     .follow = &T::moveRedSyringe,
     .letGo = &T::letGoRedSyringe},
    {.step = PullBlisterLeft,
     .target = &T::redSyringe,
     .move = steps::Move::Swipe,
     .swipe = {-kSwipeLength, 0},
     .pick = &T::armBlisterPull,
     .follow = &T::pullBlister},
    {.step = PullBlisterRight,
     .target = &T::redSyringe,
     .move = steps::Move::Swipe,
     .swipe = {kSwipeLength, 0},
     .pick = &T::armBlisterPull,
     .follow = &T::pullBlister},
    {.step = PullBlisterDown,
     .target = &T::redSyringe,
     .move = steps::Move::Swipe,
     .swipe = {0, -kSwipeLength},
     .pick = &T::armBlisterPull,
     .follow = &T::pullBlister},
    // The ointment is the shelf's icon and the tool at once; it is touched to each sore.
    {.step = CreamSores,
     .tool = 4,
     .held = &T::ointmentTool,
     .lit = &T::ointmentTool,
     .targetNow = &T::soreLeft,
     .pick = &T::pickOintment,
     .follow = &T::moveOintment,
     .letGo = &T::letGoOintment},
    // The suction tool takes the liquid away, and the level celebrates.
    {.step = SuckLiquid,
     .tool = 5,
     .held = &T::suctionTool,
     .lit = &T::suctionIcon,
     .target = &T::mouthWater,
     .pick = &T::pickSuctionTool,
     .follow = &T::followSuctionTool,
     .reached = &T::suctionInLiquid,
     .done = &T::suckLiquid,
     .letGo = &T::letGoSuctionTool,
     .next = Finished,
     .panelBack = false},
}};

// --- the touch handlers: began ------------------------------------------------------------
// A tool of the shelf first, or the pull of a placed syringe; else the chart button.
void next_pross_phase_4::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
    if (!pickTool(kSteps)) {
        openChartIfTouched();
    }
}

// A picked tool's instruction card.
void next_pross_phase_4::showCard(const char* card) {
    hintPicture->setTexture(card);
    hintPicture->setOpacity(255);
}

bool next_pross_phase_4::pickSpray() {
    if (!canPick(sprayIcon)) {
        return false;
    }
    sounds.effect(kTapSound);
    activeTool = 1;
    sprayIcon->setVisible(false);
    spray->setPosition(touchPoint);
    reorderChild(spray, kHeldZ);
    reorderChild(sprayParticle, kHeldZ);
    sprayParticle->setPosition(touchPoint + design({-18, 105}));
    sprayHint->setVisible(true);
    showCard("Phase_4_Hint_spray.png");
    return true;
}

bool next_pross_phase_4::pickTonsilSyringe() {
    if (!canPick(syringeIcon)) {
        return false;
    }
    sounds.effect(kTapSound);
    activeTool = 2;
    syringeIcon->setVisible(false);
    tonsilSyringe->setPosition(touchPoint);
    reorderChild(tonsilSyringe, kHeldZ);
    tonsilSyringe->setTexture("phase_4_syringe_4.png");
    leftTonsilHint->setVisible(true);
    rightTonsilHint->setVisible(true);
    showCard("Phase_4_Hint_syringe_tonsil.png");
    return true;
}

bool next_pross_phase_4::pickRedSyringe() {
    if (!canPick(redSyringeIcon)) {
        return false;
    }
    sounds.effect(kTapSound);
    activeTool = 3;
    redSyringeIcon->setVisible(false);
    redSyringe->setPosition(touchPoint);
    reorderChild(redSyringe, kHeldZ);
    redSyringe->setTexture("Phase4_Red_syringe_0.png");
    showSpotHints(true);
    showCard("Phase_4_Hint_syringe_blisters.png");
    return true;
}

bool next_pross_phase_4::pickOintment() {
    if (!contains(ointmentTool, touchPoint) || ointmentTool->opacity() == kNotYetOpacity) {
        return false;
    }
    sounds.effect(kTapSound);
    activeTool = 4;
    ointmentTool->setPosition(touchPoint);
    reorderChild(ointmentTool, kHeldZ);
    showSpotHints(true);
    showCard("Phase_4_Hint_ointment.png");
    return true;
}

bool next_pross_phase_4::pickSuctionTool() {
    if (!canPick(suctionIcon)) {
        return false;
    }
    sounds.effect(kTapSound);
    suctionHint->setVisible(true);
    activeTool = 5;
    suctionIcon->setVisible(false);
    suctionTool->setPosition(touchPoint);
    reorderChild(suctionTool, kHeldZ);
    showCard("Phase_4_Hint_suction_tool.png");
    return true;
}

// Touching the placed syringe, once it has settled, arms the pull.
bool next_pross_phase_4::armTonsilPull() {
    // Stage 6 is set when the syringe is placed on a tonsil. A running action means it is still
    // gliding, and the touch is then refused.
    if (pullStage != 6 || !contains(tonsilSyringe, touchPoint) ||
        tonsilSyringe->numberOfRunningActions() != 0) {
        return false;
    }
    // A pull holds no tool, yet the panel stays away while the finger pulls.
    settingPanel->SettingHide();
    spareHint->RoundHint(kGone, 0);
    // Armed for this touch alone: the release clears it, while pullStage stays at 6, so a pull
    // that was too short can be tried again.
    pullGesture = 6;
    // The x is enough here, since tonsils are pulled sideways; the blisters need the whole point
    // because one of them is pulled down.
    pullStart.x = touchPoint.x;
    sounds.effect(kTapSound);
    return true;
}

bool next_pross_phase_4::armBlisterPull() {
    if (pullStage != 7 || !contains(redSyringe, touchPoint) ||
        redSyringe->numberOfRunningActions() != 0) {
        return false;
    }
    settingPanel->SettingHide();
    pullGesture = 7;
    pullStart = touchPoint;
    sounds.effect(kTapSound);
    return true;
}

bool next_pross_phase_4::openChartIfTouched() {
    if (!contains(chartButton, touchPoint)) {
        return false;
    }
    openChecklist();
    return true;
}

// --- the touch handlers: moved ------------------------------------------------------------
void next_pross_phase_4::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
    holdTool(kSteps);
}

// The tonsil, the blister and the sore still to be done, in the order they are tested.
const engine::Sprite* next_pross_phase_4::tonsilLeft() const {
    for (const engine::Sprite* tonsil : {leftTonsil, rightTonsil}) {
        if (tonsil->scaleX() != 0) {
            return tonsil;
        }
    }
    return nullptr;
}

const engine::Sprite* next_pross_phase_4::blisterLeft() const {
    for (const Blister& b : kBlisters) {
        const engine::Sprite* blister = this->*b.blister;
        if (blister->scaleX() != 0) {
            return blister;
        }
    }
    return nullptr;
}

const engine::Sprite* next_pross_phase_4::soreLeft() const {
    for (std::size_t k = 0; k < kSpots.size(); ++k) {
        if (!spotCreamed[k]) {
            return this->*kSpots[k].target;
        }
    }
    return nullptr;
}

void next_pross_phase_4::moveSpray() {
    spray->setPosition(touchPoint.x, touchPoint.y + 60 * POSY());
    sprayParticle->setPosition(touchPoint + design({-18, 165}));
    reorderChild(sprayParticle, kHeldZ - 1);
    reorderChild(spray, kHeldZ);
    toolHitBox->setPosition(touchPoint + design({-50, 165}));
    if (!meets(toolHitBox, gooArea) || tongueGoo->opacity() == 0) {
        return;
    }
    // The hissing starts with the first contact of each pick.
    if (sprayHint->isVisible()) {
        spraySoundId = sounds.effect(kSpraySound, true);
    }
    sprayHint->setVisible(false);
    ++sprayCount;
    // The coating thins and the liquid it leaves in the mouth rises.
    for (const SprayStage& stage : kSprayStages) {
        if (sprayCount == stage.count) {
            tongueGoo->setOpacity(stage.coating);
            mouthWater->setOpacity(stage.liquid);
        }
    }
    if (sprayCount < kSprayDone) {
        return;
    }
    sounds.voiceCue(*this, "TIME TO REMOVE THE TONCILS .mp3", 2, 0.5f);
    tongueGoo->setOpacity(0);
    mouthWater->setOpacity(255);
    sprayIcon->stopAllActions();
    sprayIcon->setOpacity(kNotYetOpacity);
    sprayHint->setVisible(false);
    sprayHint->RoundHint(kGone, kHintDelay);
    burst1->ResetParticle(false, design(kMiddle), 0.1f);
    sprayIcon->setVisible(true);  // back on the shelf, used up
    spray->setPosition(kGone);
    sprayParticle->setPosition(kGoneToo);
    LevelSounds::stop(spraySoundId);
    activeTool = 0;
    enterStep(TakeTonsil);
    syringeIcon->stopAllActions();
    syringeIcon->setOpacity(255);
    SpriteEffects::Indication_Square(syringeIcon, 0.4f, 0.1f);
    finishItem(4, Finish::TickOnly);
    toolCompleteBurst();
}

void next_pross_phase_4::moveTonsilSyringe() {
    tonsilSyringe->setPosition(touchPoint.x, touchPoint.y + 100 * POSY());
    toolHitBox->setPosition(touchPoint + design({-30, 220}));
    // The left tonsil is tested first and wins if the box touches both. A tonsil already removed
    // lies at kGone and cannot be met again.
    if (meets(toolHitBox, leftTonsil)) {
        placeTonsilSyringe(true);
    } else if (meets(toolHitBox, rightTonsil)) {
        placeTonsilSyringe(false);
    }
    // Touches come back at the latest 1.5 s after the last move of the held syringe.
    scheduleOnce(&next_pross_phase_4::set_Touch, kTouchAfterPlacing);
}

void next_pross_phase_4::placeTonsilSyringe(bool left) {
    engine::Sprite* tonsil = left ? leftTonsil : rightTonsil;
    tonsil->stopAllActions();
    tonsilSyringe->stopAllActions();
    setTouchEnabled(false);
    tonsilSyringe->setRotation(left ? -55.0f : 55.0f);
    tonsilSyringe->runAction(engine::sequence(
        engine::flipX(false),
        engine::moveTo(0.5f, design(left ? engine::Vec2{345, 580} : engine::Vec2{430, 550}))));
    pullSide = left ? 1 : 2;
    activeTool = 0;
    pullStage = 6;
    enterStep(left ? PullLeftTonsil : PullRightTonsil);
    leftTonsilHint->setVisible(false);
    rightTonsilHint->setVisible(false);
    (left ? leftTonsilHint : rightTonsilHint)->RoundHint(kGoneToo, kHintDelay);
    // The hand shows the pull outwards, away from the middle of the mouth.
    if (left) {
        pointTheWay({451, 653}, {451, 653}, {340, 692});
    } else {
        pointTheWay({290, 693}, {290, 593}, {400, 682});
    }
    hintPicture->setOpacity(0);
    toolHitBox->setPosition(kTipGone);
}

void next_pross_phase_4::moveRedSyringe() {
    redSyringe->setPosition(touchPoint.x, touchPoint.y + 50 * POSY());
    toolHitBox->setPosition(touchPoint + design({-30, 170}));
    for (int k = 0; k < static_cast<int>(kBlisters.size()); ++k) {
        if (meets(toolHitBox, this->*kBlisters[static_cast<std::size_t>(k)].blister)) {
            placeRedSyringe(k);
            // Stops at the first hit, because placing the syringe moves the tested box away and a
            // second placement would overwrite the first.
            break;
        }
    }
    scheduleOnce(&next_pross_phase_4::set_Touch, kTouchAfterPlacing);
}

void next_pross_phase_4::placeRedSyringe(int blister) {
    const Blister& b = kBlisters[static_cast<std::size_t>(blister)];
    engine::log(b.log);
    hintPicture->setOpacity(0);
    setTouchEnabled(false);
    activeTool = 0;
    pullStage = 7;
    enterStep(b.pull == Pull::Left ? PullBlisterLeft
                                   : (b.pull == Pull::Right ? PullBlisterRight : PullBlisterDown));
    redSyringe->stopAllActions();
    if (b.turns) {
        redSyringe->setRotation(b.rotation);
    }
    redSyringe->runAction(engine::moveTo(0.5f, design(b.settle)));
    pullSide = 3 + blister;
    showSpotHints(false);
    (this->*b.hint)->RoundHint(kHintGone, kHintDelay);
    pointTheWay(b.handFrom, b.handFrom, b.handTo);
    toolHitBox->setPosition(kTipGone);
}

void next_pross_phase_4::moveOintment() {
    ointmentTool->setPosition(touchPoint.x, touchPoint.y + 60 * POSY());
    toolHitBox->setPosition(touchPoint + design({60, 160}));
    bool creamed = false;
    for (std::size_t k = 0; k < kSpots.size() && !creamed; ++k) {
        const Spot& s = kSpots[k];
        engine::Sprite* target = this->*s.target;
        if (spotCreamed[k] || !meets(toolHitBox, target)) {
            continue;
        }
        creamed = true;
        LevelSounds::cue(*this, "Phase_4_cream use.mp3", 2, 0.1f);
        spotCreamed[k] = true;
        engine::Sprite* cream = this->*s.cream;
        cream->setVisible(true);
        // The cream soaks in and the sore heals.
        for (engine::Sprite* healed : {cream, target}) {
            healed->runAction(engine::sequence(engine::delay(3), engine::scaleTo(1, 0)));
        }
        ++creamsDone;
        (this->*s.hint)->setVisible(false);
        (this->*s.hint)->RoundHint(kHintGone, kHintDelay);
        (this->*s.burst)->ResetParticle(false, target->position(), 3);
    }
    if (!creamed || creamsDone != 3) {
        return;
    }
    showSpotHints(false);
    ointmentTool->setPosition(design({540, 160}));
    activeTool = 0;
    enterStep(SuckLiquid);
    ointmentTool->stopAllActions();
    ointmentTool->setOpacity(kNotYetOpacity);
    suctionIcon->setOpacity(255);
    SpriteEffects::Indication_Square(suctionIcon, 0.4f, 0.1f);
    finishItem(7, Finish::TickOnly);
    sounds.voiceCue(*this, "REMOVE ALL THE LIQUID FROM THE MOUTH.mp3", 3.5f, 0.1f);
    toolCompleteBurst();
}

void next_pross_phase_4::followSuctionTool() {
    // The wand follows the finger up only as far as the mouth.
    if (touchPoint.y < kSuctionFollowsBelow) {
        suctionTool->setPositionY(touchPoint.y);
        toolHitBox->setPositionY(touchPoint.y + 200 * POSY());
    }
    suctionTool->setPositionX(touchPoint.x);
    toolHitBox->setPositionX(touchPoint.x - 110 * POSX());
}

bool next_pross_phase_4::suctionInLiquid() const {
    return meets(toolHitBox, mouthWater) && mouthWater->opacity() == 255;
}

void next_pross_phase_4::suckLiquid() {
    treatmentDone();
    sounds.effect(kPutSound);
    LevelSounds::cue(*this, "Phase_4_water suck.mp3", 3, 0.1f);
    engine::log("HD");
    setTouchEnabled(false);
    suctionTool->runAction(engine::moveTo(0.5f, design({585, 250})));
    suctionTool->runAction(
        engine::sequence(engine::delay(1), engine::animate(kSuctionFrames, 0.3f)));
    hintPicture->setOpacity(0);
    mouthWater->runAction(engine::fadeTo(3.7f, 0));
    suctionTool->runAction(engine::sequence(engine::delay(3.8f), engine::place(kGoneToo)));
    suctionHint->setVisible(false);
    suctionHint->RoundHint(kHintGone, kHintDelay);
    suctionIcon->stopAllActions();
    suctionIcon->runAction(engine::sequence(engine::delay(3.8f), engine::show()));
    scheduleOnce(&next_pross_phase_4::set_Touch, 4.2f);
    burst1->ResetParticle(false, design(kMiddle), 3.8f);
    suctionIcon->setOpacity(kNotYetOpacity);
    finishItem(8, Finish::TickOnly);
    burst3->ResetParticle(true, design(kMiddle), 6);
    sounds.voiceCue(*this, "THE PATIENT WILL BE ALL OK NOW .mp3", 4, 2);
    scheduleOnce(&next_pross_phase_4::levelScreen_Redirect, 8);
    scheduleOnce(&next_pross_phase_4::patientCheers, kCheerAfter);
    toolCompleteBurst();
    settingPanel->DisabledAll();
}

void next_pross_phase_4::pullTonsil() {
    if (pullStage != 6 || pullGesture != 6) {
        return;
    }
    pullCurrent.x = touchPoint.x;
    pointerHand->stopAllActions();
    pointerHand->setPosition(kGoneToo);
    pointerHand->setVisible(false);
    const float pulled = pullStart.x - pullCurrent.x;
    const bool out =
        (pullSide == 1 && pulled >= kSwipeLength) || (pullSide == 2 && pulled <= -kSwipeLength);
    if (!out) {
        return;
    }
    engine::Sprite* tonsil = pullSide == 1 ? leftTonsil : rightTonsil;
    settingPanel->SettingShow();
    pullStage = 0;
    LevelSounds::cue(*this, kSuckSound, 1, 0.2f);
    setTouchEnabled(false);
    tonsilSyringe->runAction(
        engine::sequence(engine::delay(0.7f), engine::animate(kTonsilFrames, 0.15f)));
    tonsil->runAction(
        engine::sequence(engine::delay(0.7f), engine::scaleTo(1.5f, 0), engine::place(kGone)));
    tonsilSyringe->runAction(
        engine::sequence(engine::delay(2.5f), engine::place(kGone), engine::rotateTo(0, 0)));
    HintAnimation* hint = pullSide == 1 ? leftTonsilHint : rightTonsilHint;
    hint->setVisible(false);
    hint->RoundHint(kGone, kHintDelay);
    ++tonsilsDone;
    burst1->ResetParticle(false, tonsil->position(), 2.3f);
    if (tonsilsDone == 2) {
        syringeIcon->stopAllActions();
        syringeIcon->setOpacity(kNotYetOpacity);
    }
    if (tonsilsDone == 1) {
        sounds.voiceCue(*this, "REPEAT THE PROCESS .mp3", 3, 1);
    }
    enterStep(tonsilsDone == 2 ? DrainBlister : TakeTonsil);
    syringeIcon->runAction(engine::sequence(engine::delay(2.5f), engine::show()));
    scheduleOnce(&next_pross_phase_4::set_Touch, kTouchAfterRemoving);
}

void next_pross_phase_4::pullBlister() {
    if (pullStage != 7 || pullGesture != 7) {
        return;
    }
    pullCurrent = touchPoint;
    pointerHand->stopAllActions();
    pointerHand->setPosition(kGoneToo);
    pointerHand->setVisible(false);
    const int k = pullSide - 3;
    if (k < 0 || k >= static_cast<int>(kBlisters.size())) {
        return;
    }
    const Blister& b = kBlisters[static_cast<std::size_t>(k)];
    const engine::Vec2 pulled = pullStart - pullCurrent;
    const bool drained = (b.pull == Pull::Left && pulled.x >= kSwipeLength) ||
                         (b.pull == Pull::Right && pulled.x <= -kSwipeLength) ||
                         (b.pull == Pull::Down && pulled.y >= kSwipeLength);
    if (!drained) {
        return;
    }
    engine::Sprite* blister = this->*b.blister;
    settingPanel->SettingShow();
    pullStage = 0;
    LevelSounds::cue(*this, kSuckSound, 1, 0.2f);
    setTouchEnabled(false);
    redSyringe->runAction(
        engine::sequence(engine::delay(0.7f), engine::animate(kBlisterFrames, 0.15f)));
    blister->runAction(
        engine::sequence(engine::delay(0.7f), engine::scaleTo(1.5f, 0), engine::place(kGone)));
    redSyringe->runAction(
        engine::sequence(engine::delay(2.5f), engine::place(kGone), engine::rotateTo(0, 0)));
    (this->*b.burst)->ResetParticle(false, blister->position(), 2.3f);
    (this->*b.hint)->setVisible(false);
    (this->*b.hint)->RoundHint(kHintGone, kHintDelay);
    ++blistersDone;
    if (blistersDone == 1) {
        // A first sore drained while the sores are still being pointed out waits for that
        // line to end, so the child hears both.
        if (ulcersLineOn) {
            painfulLineWaits = true;
        } else {
            sayPainful();
        }
    } else if (blistersDone == 2) {
        sounds.voiceCue(*this, "AW 1 MORE HERE .mp3", 2, 0.1f);
    } else if (blistersDone == 3) {
        redSyringeIcon->stopAllActions();
        redSyringeIcon->setOpacity(kNotYetOpacity);
        // The rings come back on the three sores for the ointment; they show with its pick.
        for (const Spot& s : kSpots) {
            restartHint(this->*s.hint, design(s.ring));
        }
        showSpotHints(false);
    }
    redSyringeIcon->runAction(engine::sequence(engine::delay(2.5f), engine::show()));
    scheduleOnce(&next_pross_phase_4::set_Touch, kTouchAfterRemoving);
    enterStep(blistersDone == 3 ? CreamSores : DrainBlister);
}

// --- the touch handlers: ended ------------------------------------------------------------
// A tool let go away from its target goes back to the shelf; what it already did stays.
void next_pross_phase_4::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
    hintPicture->setOpacity(0);
    if (pullGesture != 0) {
        settingPanel->SettingShow();  // the pull is over
    }
    pullGesture = 0;
    dropTool(kSteps);
    engine::logf("ccp(POSX*%2.0f,POSY*%2.0f)", static_cast<double>(touchPoint.x),
                 static_cast<double>(touchPoint.y));
}

// The ring is hidden here and shown again by the next pick, which lets the hissing start anew with
// that pick's first contact.
void next_pross_phase_4::letGoSpray() {
    sprayHint->setVisible(false);
    sprayIcon->setVisible(true);
    spray->setPosition(kGone);
    sprayParticle->setPosition(kGoneToo);
    LevelSounds::stop(spraySoundId);
}

void next_pross_phase_4::letGoTonsilSyringe() {
    leftTonsilHint->setVisible(false);
    rightTonsilHint->setVisible(false);
    // Only a syringe still in the hand gets here, so one that is already on a tonsil is not taken
    // away.
    tonsilSyringe->setPosition(kGone);
    syringeIcon->setVisible(true);
}

void next_pross_phase_4::letGoRedSyringe() {
    showSpotHints(false);
    redSyringe->setPosition(kGone);
    redSyringeIcon->setVisible(true);
}

void next_pross_phase_4::letGoOintment() {
    showSpotHints(false);
    ointmentTool->setPosition(design(kOintmentHome));
}

void next_pross_phase_4::letGoSuctionTool() {
    suctionHint->setVisible(false);
    suctionTool->setPosition(kGone);
    suctionIcon->setVisible(true);
}

void next_pross_phase_4::onBackKey() {
    backToLevels(kTapSound);
}

// --- the timed callbacks ------------------------------------------------------------------
void next_pross_phase_4::touch_enable() {
    setTouchEnabled(true);
    SpriteEffects::Indication_Square(sprayIcon, 0.4f, 0.1f);
}

void next_pross_phase_4::sayPainful() {
    sounds.voiceCue(*this, "IT MUST BE VERY PAINFUL.mp3", 2, 0.1f);
}

// Runs when the line about the sores has had its time, and then plays the "painful" line if the
// first blister was drained meanwhile.
void next_pross_phase_4::ulcersLineOver() {
    ulcersLineOn = false;
    if (painfulLineWaits) {
        painfulLineWaits = false;
        sayPainful();
    }
}

void next_pross_phase_4::set_Touch() {
    setTouchEnabled(true);
    if (tonsilsDone == 2) {
        sounds.voiceCue(*this, "AW HE HAS SOME ULSERS IN THE MOUTH .mp3", kUlcersLineSeconds,
                        kUlcersLineAfter);
        ulcersLineOn = true;
        scheduleOnce(&next_pross_phase_4::ulcersLineOver, kUlcersLineAfter + kUlcersLineSeconds);
        tonsilsDone = 3;
        redSyringeIcon->setOpacity(255);
        SpriteEffects::Indication_Square(redSyringeIcon, 0.4f, 0.1f);
        finishItem(5, Finish::TickOnly);
        toolCompleteBurst();
    }
    if (blistersDone == 3) {
        sounds.voiceCue(*this, "APPLY THE ANTISEPTIC CREAM.mp3", 2, 0.1f);
        blistersDone = 4;
        ointmentTool->setOpacity(255);
        SpriteEffects::Indication_Square(ointmentTool, 0.4f, 0.1f);
        finishItem(6, Finish::TickOnly);
        toolCompleteBurst();
    }
}

// Dims the mouth in 0.4 s while her face springs up from nothing in 0.6 s.
void next_pross_phase_4::patientCheers() {
    cheerVeil->runAction(engine::fadeTo(0.4f, kCheerVeilOpacity));
    face->runAction(engine::easeBounceOut(engine::scaleTo(0.6f, kCheerScale)));
    face->Ease_Happy();
}

void next_pross_phase_4::levelScreen_Redirect() {
    levels::backToSelection();
}
