#include "Blood_Bacteria1.h"

#include <cmath>

#include "Phase3_InjuryView.h"
#include "PropTable.h"

// --- the layout ---------------------------------------------------------------------------
namespace {

struct Cell {
    const char* picture;
    engine::Vec2 a;  // where it starts and returns
    engine::Vec2 b;  // where it drifts to
    float seconds;   // each way
};

// Added in this order; each drifts from a to b and back, for ever.
constexpr std::array<Cell, Blood_Bacteria1::kCellCount> kCells{{
    {"blood_cells1.png", {384, 650}, {384, 550}, 5},
    {"blood_cells2.png", {100, 200}, {200, 200}, 5},
    {"blood_cells3.png", {100, 850}, {200, 750}, 10},
    {"blood_cells4.png", {96, 386}, {637, 480}, 10},
    {"blood_cells1.png", {676, 894}, {387, 854}, 5},
    {"blood_cells1.png", {676, 894}, {578, 629}, 10},
    {"blood_cells1.png", {62, 603}, {352, 507}, 10},
    {"blood_cells1.png", {100, 500}, {252, 300}, 10},
    {"blood_cells2.png", {460, 215}, {205, 376}, 5},
    {"blood_cells2.png", {460, 215}, {500, 629}, 10},
    {"blood_cells2.png", {590, 84}, {531, 428}, 10},
    {"blood_cells2.png", {660, 671}, {550, 217}, 10},
    {"blood_cells3.png", {390, 75}, {62, 312}, 10},
    {"blood_cells3.png", {390, 75}, {36, 32}, 10},
    {"blood_cells4.png", {159, 963}, {457, 741}, 10},
    {"blood_cells4.png", {159, 963}, {67, 633}, 10},
}};

constexpr engine::Vec2 kViewCentre{385, 510};
constexpr float kBackdropScale = 10;
// The done tab hangs from the top edge, whole: the layer is squeezed about its top, so its
// y 1024 is the top of the view whatever the squeeze.
constexpr engine::Vec2 kDoneAt{85, 870};
constexpr int kDoneZ = 100;
constexpr int kDoneDim = 100;
constexpr float kDoneScaleX = 1.15f;
constexpr float kDoneScaleY = 1.1f;
constexpr float kLensScaleX = 1.2f;
constexpr float kLensScaleY = 1.21f;
constexpr float kRingScale = 1.2f;
constexpr engine::Vec2 kStickAt{663, 217};
constexpr int kStickZ = 50;
constexpr float kBaseScale = 1.5f;
constexpr float kDoneAfter = 4;

// The microscope, in points: the backdrop and the done tab below the drifting cells, the
// lens and the joystick above them.
using B = Blood_Bacteria1;
using props::Scale;
constexpr auto row = props::rowOf<B>;
constexpr auto kBelowCells = props::table(std::array{
    row(&B::backdrop, "Blood_backgrounds_iphone5.png", kViewCentre)
        .scaled(Scale::exact(kBackdropScale))
        .inPoints(),
    row(&B::doneButton, "Blood_pre.png", kDoneAt, kDoneZ)
        .scaled(Scale::exact(kDoneScaleX, kDoneScaleY))
        .faded(kDoneDim)
        .inPoints(),
});
constexpr auto kAboveCells = props::table(std::array{
    row(&B::lensPicture, "Blood_backgrounds_iphone0 (2).png", kViewCentre)
        .scaled(Scale::exact(kLensScaleX, kLensScaleY))
        .inPoints(),
    row(&B::lensRing, "Blood_Round.png", kViewCentre).scaled(Scale::exact(kRingScale)).inPoints(),
    row(&B::joystickBase, "Blood_BACKPART.png", kStickAt, kStickZ)
        .scaled(Scale::exact(kBaseScale))
        .inPoints(),
    row(&B::joystickPad, "Blood_BTN.png", kStickAt, kStickZ).scaled(Scale::exact(1)).inPoints(),
    row(&B::joystickKnob, "Blood_CIRCLE.png", kStickAt, kStickZ).scaled(Scale::exact(1)).inPoints(),
});
constexpr float kSpeed = 5;  // design units a frame
// The way the hints show the knob pushed: up, where the view has the most room to go.
constexpr engine::Vec2 kSteerShown{0, 50};
// The hints lie over everything the microscope shows.
constexpr int kHintsZ = 200;

// What the level shows and plays beyond its rows' pictures (frames, pictures a prop changes
// to, voices, tool sounds, bursts), decoded while it is built.
constexpr std::array kPlayAssets{
    "blood_cells1.png",
    "blood_cells2.png",
    "blood_cells3.png",
    "blood_cells4.png",
    "LET'S EXAMIN IT PROPERLY .mp3",
    "Other button.mp3",
};

}  // namespace

// --- the build ----------------------------------------------------------------------------
bool Blood_Bacteria1::init() {
    if (!Screen<Blood_Bacteria1>::init()) {
        return false;
    }
    assets.hold(kPlayAssets);
    props::addProps(*this, kBelowCells);
    for (std::size_t k = 0; k < kCells.size(); ++k) {
        const Cell& c = kCells[k];
        auto cell = engine::Sprite::create(c.picture);
        cell->setPosition(c.a);
        bloodCells[k] = addChild(std::move(cell));
    }
    props::addProps(*this, kAboveCells);
    stickCenter = joystickPad->position();
    stickRadius = joystickPad->boundingBox().size.width / 2;
    Hints* overlay = addChild(Hints::create(), kHintsZ);
    if (overlay == nullptr) {
        return false;
    }
    overlay->follow(*this);
    return true;
}

std::unique_ptr<Blood_Bacteria1> Blood_Bacteria1::open(std::unique_ptr<Blood_Bacteria1> built) {
    if (!built) {
        built = std::make_unique<Blood_Bacteria1>();
        if (!built->init()) {
            return nullptr;
        }
    }
    Blood_Bacteria1& exam = *built;
    setting_soundstop = true;
    exam.setKeypadEnabled(true);
    demoClass::ZEMPromotion_ShowHomeScreenPopup(false);
    demoClass::ZEMPromotion_HideMoreButton();
    exam.sounds.effect("LET'S EXAMIN IT PROPERLY .mp3");
    for (std::size_t k = 0; k < kCells.size(); ++k) {
        const Cell& c = kCells[k];
        exam.bloodCells[k]->runAction(engine::repeatForever(
            engine::sequence(engine::moveTo(c.seconds, c.b), engine::moveTo(c.seconds, c.a))));
    }
    exam.schedule(&Blood_Bacteria1::flying);
    exam.setTouchEnabled(true);
    exam.applySqueeze();
    return built;
}

// --- the touch handlers -------------------------------------------------------------------
void Blood_Bacteria1::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
    if (joystickKnob->boundingBox().contains(touchPoint)) {
        // A pending light-up keeps its time.
        scheduleOnce(&Blood_Bacteria1::play_vocal, kDoneAfter);
        isSteering = true;
        knobTouched = true;
    }
    if (doneButton->boundingBox().contains(touchPoint) && jump_l2_phase1 == 1) {
        sounds.effect("Other button.mp3");
        Phase3_AllDone = true;
        goTo<Phase3_InjuryView>();
    }
}

void Blood_Bacteria1::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
    if (!isSteering) {
        return;
    }
    const engine::Vec2 d = touchPoint - stickCenter;
    // Beyond the pad the knob stays put and the view keeps its direction.
    if (d.x * d.x + d.y * d.y >= stickRadius * stickRadius) {
        return;
    }
    joystickKnob->setPosition(touchPoint);
    steerVelocity = steerDirection(stickCenter, stickRadius / 3, touchPoint, steerVelocity);
}

void Blood_Bacteria1::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
    endSteering();
}

// Letting go stops the view at once and silences every sound, the voice included.
void Blood_Bacteria1::endSteering() {
    if (!isSteering) {
        return;
    }
    LevelSounds::stopAll();
    isSteering = false;
    joystickKnob->setPosition(stickCenter);
    steerVelocity = {0, 0};
}

// --- the hints ----------------------------------------------------------------------------
// Nothing is shown while the microscope waits closed, nor in the four seconds before the tab
// lights up: the view steers on, and the tab is still dim.
std::optional<hints::NextMove> Blood_Bacteria1::nextMove() const {
    if (!isTouchEnabled()) {
        return std::nullopt;
    }
    const auto middle = [](const engine::Node& node) {
        const engine::Rect box = node.worldBoundingBox();
        return engine::Vec2{box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    };
    if (jump_l2_phase1 == 1 && doneButton->opacity() == 255) {
        return hints::NextMove{.targetNode = doneButton, .target = middle(*doneButton)};
    }
    if (!knobTouched || isSteering) {
        return hints::NextMove{.targetNode = joystickKnob,
                               .target = convertToWorldSpace(stickCenter),
                               .move = steps::Move::Swipe,
                               .swipe = kSteerShown,
                               .held = isSteering};
    }
    return std::nullopt;
}

// --- the joystick -------------------------------------------------------------------------
float Blood_Bacteria1::HeronsFormula(float x1, float y1, float x2, float y2, float x3, float y3) {
    const double a = std::hypot(x2 - x1, y2 - y1);
    const double b = std::hypot(x3 - x2, y3 - y2);
    const double c = std::hypot(x1 - x3, y1 - y3);
    const double s = (a + b + c) / 2;
    // A flat triangle can round to a tiny negative product; its area is 0.
    const double product = s * (s - a) * (s - b) * (s - c);
    return product > 0 ? static_cast<float>(std::sqrt(product)) : 0;
}

bool Blood_Bacteria1::TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3,
                                      float px, float py) {
    const float whole = HeronsFormula(x1, y1, x2, y2, x3, y3);
    const float parts = HeronsFormula(px, py, x2, y2, x3, y3) +
                        HeronsFormula(x1, y1, px, py, x3, y3) +
                        HeronsFormula(x1, y1, x2, y2, px, py);
    // The sum of the three parts equals the whole only up to rounding.
    return std::fabs(parts - whole) <= 1e-3f * whole + 1e-3f;
}

engine::Vec2 Blood_Bacteria1::steerDirection(engine::Vec2 m, float l, engine::Vec2 p,
                                             engine::Vec2 previous) {
    const auto inTriangle = [&](engine::Vec2 b, engine::Vec2 c) {
        return TriangleFormula(m.x, m.y, m.x + b.x, m.y + b.y, m.x + c.x, m.y + c.y, p.x, p.y);
    };
    const auto inSquare = [&](float x0, float x1, float y0, float y1) {
        return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
    };
    if (inTriangle({-l, l}, {l, l}) || inSquare(m.x - l, m.x + l, m.y + l, m.y + 3 * l)) {
        return {0, kSpeed};
    }
    if (inTriangle({-l, -l}, {l, -l}) || inSquare(m.x - l, m.x + l, m.y - 3 * l, m.y - l)) {
        return {0, -kSpeed};
    }
    if (inTriangle({-l, l}, {-l, -l}) || inSquare(m.x - 3 * l, m.x - l, m.y - l, m.y + l)) {
        return {-kSpeed, 0};
    }
    if (inTriangle({l, l}, {l, -l}) || inSquare(m.x + l, m.x + 3 * l, m.y - l, m.y + l)) {
        return {kSpeed, 0};
    }
    if (p.x > m.x + l && p.y > m.y + l) {
        return {kSpeed, kSpeed};
    }
    if (p.x < m.x - l && p.y > m.y + l) {
        return {-kSpeed, kSpeed};
    }
    if (p.x < m.x - l && p.y < m.y - l) {
        return {-kSpeed, -kSpeed};
    }
    if (p.x > m.x + l && p.y < m.y - l) {
        return {kSpeed, -kSpeed};
    }
    return previous;
}

// --- the timed callbacks ------------------------------------------------------------------
// The view moves only while all of the lens stays in the window, squeezed as it shows.
void Blood_Bacteria1::flying(float) {
    if (!isSteering || (steerVelocity.x == 0 && steerVelocity.y == 0)) {
        return;
    }
    const engine::Vec2 p = lensRing->position() + steerVelocity;
    const engine::Size window = windowSize();
    const engine::Vec2 low = convertToNodeSpace({0, 0});
    const engine::Vec2 high = convertToNodeSpace({window.width, window.height});
    const engine::Size lens = lensRing->boundingBox().size;
    const engine::Rect inside{{low.x + lens.width / 2, low.y + lens.height / 2},
                              {high.x - low.x - lens.width, high.y - low.y - lens.height}};
    if (inside.contains(p)) {
        lensRing->setPosition(p);
        lensPicture->setPosition(p);
    }
}

void Blood_Bacteria1::play_vocal() {
    doneButton->setOpacity(255);
    doneButton->runAction(engine::repeatForever(
        engine::sequence(engine::scaleTo(0.5f, 0.85f), engine::scaleTo(0.5f, 1.0f))));
    jump_l2_phase1 = 1;
}
