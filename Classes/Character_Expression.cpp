#include "Character_Expression.h"

#include <cstdio>
#include <iterator>
#include <tuple>

using engine::Sprite;
using engine::Vec2;
using CE = Character_Expression;

// --- the layout ------------------------------------------------------------------------------
namespace {

// How a part is scaled, on top of the design-unit factors.
enum class Fit {
    Plain,     // x POSX, y POSY
    EyeWhite,  // x 1.1 POSX, y 1.25 POSY: the whites are drawn a little narrow and short
    MeanX,     // x avg, y POSY (the right eye-lid alone)
};

// One row of the build table. The pointer to member says which field of the face receives the
// sprite, so adding a part takes a field and a row but no new build code.
struct PartRow {
    Sprite* CE::*member;
    const char* picture;  // %d is the patient's number
    int z;
    Vec2 position;  // design units, in the face layer (the body: in the character layer)
    Fit fit = Fit::Plain;
    Vec2 anchor = {0.5f, 0.5f};
    int onlyFor = 0;  // 0: every patient; else only this one
};

// The mouth's runs of shapes and the lids' runs of frames the expressions play. The face
// builds the list of each when it is built, so an expression in play only shares them.
constexpr std::initializer_list<int> kMouthPinch = {12, 13};
constexpr std::initializer_list<int> kMouthUnpinch = {13, 9, 10, 5};
constexpr std::initializer_list<int> kMouthAside = {13, 12, 9, 10, 5};
// Shape 9 is listed twice to hold it for one more frame: at asideMouth's 0.1 s a frame it shows
// for 0.2 s.
constexpr std::initializer_list<int> kMouthBack = {5, 10, 9, 9};
constexpr std::initializer_list<int> kMouthSmile = {9, 15, 16, 17};
constexpr std::initializer_list<int> kMouthDroop = {7, 8, 9, 10};
constexpr std::initializer_list<int> kMouthLift = {10, 9, 8, 7};
// Lets the build prepare these lists ahead. A run missing here would still play, but its list
// would be built at its first use.
constexpr std::initializer_list<int> kMouthRuns[] = {
    kMouthPinch, kMouthUnpinch, kMouthAside, kMouthBack, kMouthSmile, kMouthDroop, kMouthLift};
// Both ends are included and count from 1; from may be larger than to, which plays the frames
// backwards.
struct LidRun {
    int from, to;
};
constexpr LidRun kLidsShut{1, 10};
constexpr LidRun kLidsDroop{1, 8};
// Starts at 7 because kLidsDroop leaves frame 8 showing, and gives 7, 6, 5, 4, 3, 2. Frame 1 comes
// back with Normal_Expression.
constexpr LidRun kLidsReopen{7, 2};
constexpr LidRun kLidRuns[] = {kLidsShut, kLidsDroop, kLidsReopen};

// Construction order is drawing order among parts of equal z.
constexpr PartRow kHeadParts[] = {
    {&CE::faceSprite, "char%d_face.png", 1, {369, 413}},
    {&CE::hairSprite, "char%d_Hair_1.png", 11, {375, 471}},
    {&CE::leftHairSprite, "left_hair.png", -1, {205, 348}, Fit::Plain, {0.5f, 0.5f}, 3},
    {&CE::leftFlowerSprite, "left_flower.png", 11, {216, 412}, Fit::Plain, {0.5f, 0.5f}, 3},
    {&CE::rightHairSprite, "right_hair.png", -1, {536, 346}, Fit::Plain, {0.5f, 0.5f}, 3},
    {&CE::rightFlowerSprite, "right_flower.png", 11, {519, 419}, Fit::Plain, {0.5f, 0.5f}, 3},
    {&CE::noseSprite, "char%d_nose.png", 11, {375, 343}},
    {&CE::lipsSprite, "char%d_lips_9.png", 11, {377, 300}},
    {&CE::leftEarSprite, "char%d_ear_L.png", -1, {240, 370}},
    {&CE::rightEarSprite, "char%d_ear_R.png", -1, {502, 370}},
    {&CE::leftEyeWhiteSprite, "char%d_white_part_L.png", 8, {309, 395}, Fit::EyeWhite},
    {&CE::rightEyeWhiteSprite, "char%d_white_part_R.png", 8, {436, 395}, Fit::EyeWhite},
    {&CE::leftEyeballSprite, "char%d_eyeball_L.png", 9, {308, 385}},
    {&CE::rightEyeballSprite, "char%d_eyeball_R.png", 9, {440, 387}},
    {&CE::leftEyelidSprite, "char%d_eye_ani_L_1.png", 10, {307, 405}},
    {&CE::rightEyelidSprite, "char%d_eye_ani_R_1.png", 10, {437, 405}, Fit::MeanX},
    {&CE::leftEyebrowSprite, "char%d_eyebrow_L_5.png", 10, {300, 460}, Fit::Plain, {0.41f, 0.74f}},
    {&CE::rightEyebrowSprite, "char%d_eyebrow_R_5.png", 10, {435, 460}, Fit::Plain, {0.41f, 0.74f}},
};

constexpr const char* kBodyPicture = "character%d.png";
constexpr const char* kTearPicture = "face_tear.png";
constexpr int kTearZ = 12;                     // over the lids and the cheeks
constexpr Vec2 kTearFromLeftEye = {-18, -44};  // below the outer corner; mirrored on the right
constexpr float kTearFall = 70;                // how far a tear runs down the cheek
constexpr int kBodyZ = 11;
// Above kBodyZ, so the head is drawn over the body. The z values in kHeadParts only order the
// parts inside this layer.
constexpr int kFaceLayerZ = 16;
// The layer's anchor is a fraction of this size, so changing it moves the point the head turns and
// swells about: the anchor {0.5, 0.3} set by Breath_Expression lies at {192.5, 96.6} design units.
constexpr Vec2 kFaceLayerSize = {385, 322};

// Where each patient differs from the rows above (design units; a zero scale leaves it).
struct Adjustment {
    int character;
    Sprite* CE::*member;  // null: the face layer or the body, below
    Vec2 position;
    float scale = 0;
};
// Positions replace the row's position, they are not offsets: patient 1's nose goes from y 343 to
// y 355. A non-zero scale likewise replaces the scale that the row's fit gave.
constexpr Adjustment kAdjustments[] = {
    {1, &CE::noseSprite, {375, 355}},         {1, &CE::lipsSprite, {377, 313}},
    {1, &CE::leftEarSprite, {252, 371}},      {1, &CE::rightEarSprite, {492, 370}},
    {2, &CE::hairSprite, {375, 450}, 1.1f},   {2, &CE::leftEyeballSprite, {304, 377}},
    {2, &CE::rightEyeballSprite, {440, 375}}, {2, &CE::leftEyelidSprite, {302, 393}},
    {2, &CE::rightEyelidSprite, {439, 391}},  {3, &CE::hairSprite, {366, 509}},
    {3, &CE::leftEyelidSprite, {307, 395}},   {3, &CE::rightEyelidSprite, {437, 395}},
    {3, &CE::leftEyeballSprite, {308, 380}},  {3, &CE::rightEyeballSprite, {440, 382}},
};

struct Placement {
    Vec2 faceLayer;  // lower-left corner, in the character layer
    Vec2 body;
};
// Any number other than 2 and 3 gets the default placement. Patient 3 shares its face corner and
// differs only in the body, at y 370 instead of 402.
Placement placementFor(int character) {
    switch (character) {
        case 2:
            return {{129, 385}, {513, 388}};
        case 3:
            return {{9.941742f, 380}, {395, 370}};
        default:
            return {{9.941742f, 380}, {395, 402}};
    }
}

// Design units to points.
Vec2 du(Vec2 p) {
    // A pure scaling without an origin, so it converts distances as well as positions: du(0,
    // -kTearFall) is a fall of 70 * POSY() points.
    return {p.x * POSX(), p.y * POSY()};
}
Vec2 du(float x, float y) {
    return du(Vec2{x, y});
}

// These repeat the eyebrow positions in kHeadParts. Normal_Expression returns the brows here, so
// the two must change together or the brows would jump at the first return.
constexpr Vec2 kLeftBrowRest = {300, 460};
constexpr Vec2 kRightBrowRest = {435, 460};

}  // namespace

// --- the build -------------------------------------------------------------------------------
bool Character_Expression::init() {
    if (!Screen<Character_Expression>::init()) {
        return false;
    }
    // Must be set before the build, which puts the number into the picture names and picks table
    // rows by it. The cached frame lists carry no patient number in their keys, so it must not
    // change afterwards.
    characterNumber = Current_View;
    setTouchEnabled(true);
    character_create_character();
    // Comes last because the breathing it schedules uses the sprites built just above.
    idle_exp_call();
    return true;
}

// Accepts a pattern with one %d or with none: for patient 2 "char%d_nose.png" becomes
// "char2_nose.png", while "left_hair.png" comes out unchanged. Names are cut at 63 characters.
std::string Character_Expression::picture(const char* pattern) const {
    char name[64];
    std::snprintf(name, sizeof name, pattern, characterNumber);
    return name;
}

void Character_Expression::character_create_character() {
    // Lid pictures are numbered from 1, so frame k is stored at index k - 1. The lips below are
    // numbered from 0 and need no shift.
    for (int k = 1; k <= 10; ++k) {
        char name[64];
        std::snprintf(name, sizeof name, "char%d_eye_ani_L_%d.png", characterNumber, k);
        leftLidNames_[k - 1] = name;
        std::snprintf(name, sizeof name, "char%d_eye_ani_R_%d.png", characterNumber, k);
        rightLidNames_[k - 1] = name;
    }
    for (int shape = 0; shape < static_cast<int>(lipsNames_.size()); ++shape) {
        char name[64];
        std::snprintf(name, sizeof name, "char%d_lips_%d.png", characterNumber, shape);
        lipsNames_[shape] = name;
    }
    leftBrowRest_ = picture("char%d_eyebrow_L_5.png");
    rightBrowRest_ = picture("char%d_eyebrow_R_5.png");
    leftBrowLifted_ = picture("char%d_eyebrow_L_3.png");
    rightBrowLifted_ = picture("char%d_eyebrow_R_3.png");
    // The names above must be complete by now. What preload returns is kept in pictures_, while
    // the expressions go on choosing pictures by name.
    auto& cache = textures();
    for (const auto* names : {&leftLidNames_, &rightLidNames_}) {
        for (const std::string& name : *names) {
            pictures_.push_back(cache.preload(name));
        }
    }
    for (const std::string& name : lipsNames_) {
        pictures_.push_back(cache.preload(name));
    }
    for (const std::string* name :
         {&leftBrowRest_, &rightBrowRest_, &leftBrowLifted_, &rightBrowLifted_}) {
        pictures_.push_back(cache.preload(*name));
    }
    // Every list a blink or an expression plays, ready before the first one.
    for (const bool left : {true, false}) {
        // Called for its side effect of filling frameLists_; the result is not needed here. It
        // also stores the lid runs 1 to 10 and 9 to 1, so kLidsShut is then found, not built
        // again.
        blinkFrames(left);
        for (const LidRun& run : kLidRuns) {
            lidFrames(left, run.from, run.to);
        }
    }
    for (const auto& run : kMouthRuns) {
        lipsFrames(run);
    }

    const Placement place = placementFor(characterNumber);
    // The alpha of 0 keeps the layer's red fill invisible. The layer serves as the common parent
    // that moves, turns and scales the whole head.
    auto layer = std::make_unique<engine::LayerColor>(
        engine::Color4B{255, 2, 2, 0},
        engine::Size{kFaceLayerSize.x * POSX(), kFaceLayerSize.y * POSY()});
    faceLayer = addChild(std::move(layer), kFaceLayerZ);
    faceLayer->setAnchorPoint({0.5f, 0});
    faceLayer->setPosition(du(place.faceLayer));

    bodySprite = addChild(Sprite::create(picture(kBodyPicture)), kBodyZ);
    bodySprite->setScale(POSX(), POSY());
    bodySprite->setPosition(du(place.body));

    for (const PartRow& row : kHeadParts) {
        // A skipped part's member is left untouched, and the built_ loop at the end relies on it
        // being null.
        if (row.onlyFor != 0 && row.onlyFor != characterNumber) {
            continue;
        }
        Sprite* part = faceLayer->addChild(Sprite::create(picture(row.picture)), row.z);
        switch (row.fit) {
            case Fit::Plain:
                part->setScale(POSX(), POSY());
                break;
            case Fit::EyeWhite:
                part->setScale(1.1f * POSX(), 1.25f * POSY());
                break;
            case Fit::MeanX:
                part->setScale(avg(), POSY());
                break;
        }
        part->setAnchorPoint(row.anchor);
        part->setPosition(du(row.position));
        // Stores the sprite in the field the row names; the adjustments, homes and expressions
        // below reach the part through that field.
        this->*row.member = part;
    }
    // Runs before the homes are recorded, so that Normal_Expression returns parts to the adjusted
    // places and not to those of the common table.
    for (const Adjustment& a : kAdjustments) {
        if (a.character != characterNumber) {
            continue;
        }
        // The pointer is used without a test, so an adjustment must name a part that was built for
        // this patient.
        Sprite* part = this->*a.member;
        part->setPosition(du(a.position));
        if (a.scale != 0) {
            part->setScale(a.scale * POSX(), a.scale * POSY());
        }
    }

    // A tear under the outer corner of each eye, unseen until the patient cries.
    for (auto [tear, eye, offset] :
         {std::tuple{&leftTearSprite, leftEyeWhiteSprite, kTearFromLeftEye},
          std::tuple{&rightTearSprite, rightEyeWhiteSprite,
                     Vec2{-kTearFromLeftEye.x, kTearFromLeftEye.y}}}) {
        *tear = faceLayer->addChild(Sprite::create(kTearPicture), kTearZ);
        (*tear)->setScale(POSX(), POSY());
        (*tear)->setPosition(eye->position() + du(offset));
        (*tear)->setOpacity(0);
    }

    // Homes are in points and recorded once, after all placing is done. Expressions add and
    // subtract moves, and one that is cut short would leave a part displaced; these positions give
    // a fixed place to return to.
    faceLayerHome = faceLayer->position();
    noseHome = noseSprite->position();
    leftEarHome = leftEarSprite->position();
    rightEarHome = rightEarSprite->position();
    leftEyeballHome = leftEyeballSprite->position();
    rightEyeballHome = rightEyeballSprite->position();
    lipsHome = lipsSprite->position();
    leftTearHome = leftTearSprite->position();
    rightTearHome = rightTearSprite->position();

    // This list is what set_normal_exp resets. The tears are not in it, as they have no row in
    // kHeadParts; cry_exp resets them itself.
    built_.push_back({faceLayer, faceLayer->position()});
    built_.push_back({bodySprite, bodySprite->position()});
    for (const PartRow& row : kHeadParts) {
        // Null for parts that belong to another patient, such as the flowers of patient 3.
        if (Sprite* part = this->*row.member) {
            built_.push_back({part, part->position()});
        }
    }
}

// --- the touch handlers ----------------------------------------------------------------------
// The face never takes a touch away from the screen under it: it only watches the finger.
void Character_Expression::onTouchesBegan(const engine::TouchSet& touches) {
    // The touch must be stored first, because DoEyeRotation reads touchPoint.
    storeTouch(touches);
    DoEyeRotation();
}

void Character_Expression::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
    DoEyeRotation();
}

void Character_Expression::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
    // The two numbers logged are the touch point, not the POSX() and POSY() factors.
    engine::logf(" POSX -->%3.0f , POSY -->%3.0f ", touchPoint.x, touchPoint.y);
    StopEyeRotation();
}

// A finger the system takes away (a call coming in) must not leave the eyes staring aside.
void Character_Expression::onTouchesCancelled(const engine::TouchSet& touches) {
    storeTouch(touches);
    StopEyeRotation();
}

void Character_Expression::DoEyeRotation() {
    // The homes are in the face layer's space and the touch in the character layer's; the
    // lean is only a hundredth of the difference, so the pupils just hint at the finger.
    leftEyeballSprite->setPosition(leftEyeballHome + (touchPoint - leftEyeballHome) * 0.01f);
    // Measured from the home and not from the current position, so repeated moves do not add up: a
    // finger 200 points to the right of the home always gives a lean of 2 points.
    rightEyeballSprite->setPosition(rightEyeballHome + (touchPoint - rightEyeballHome) * 0.01f);
}

void Character_Expression::StopEyeRotation() {
    // Puts the pupils back at once, without stopping actions that may be running on them.
    leftEyeballSprite->setPosition(leftEyeballHome);
    rightEyeballSprite->setPosition(rightEyeballHome);
}

// --- the timed callbacks: building blocks ----------------------------------------------------
using namespace engine;

const std::string& Character_Expression::lips(int shape) const {
    // An unknown shape throws std::out_of_range; a negative one becomes a huge index and throws as
    // well.
    return lipsNames_.at(static_cast<std::size_t>(shape));
}

namespace {
// A list's key: what it is (0 lips, 1 or 2 a lid's frames, 3 or 4 a lid's run from one frame
// to another, 5 or 6 a blink) and up to ten numbers of five bits each.
std::uint64_t frameKey(int kind, std::initializer_list<int> numbers) {
    // The kind sits in bits 0 to 3 and the numbers follow from bit 4, so each must be within 0 to
    // 31 to stay distinct. The left lid's run from 7 to 2 gives 3 + (7 << 4) + (2 << 9) = 1139,
    // before the count is added.
    std::uint64_t key = static_cast<std::uint64_t>(kind);
    int shift = 4;
    for (const int n : numbers) {
        key |= static_cast<std::uint64_t>(n & 31) << shift;
        shift += 5;
    }
    // The count in the top four bits separates lists that differ only by zeros at the end: {5} and
    // {5, 0} would otherwise share a key. Ten numbers end at bit 53, clear of it.
    return key | static_cast<std::uint64_t>(numbers.size()) << 60;
}
}  // namespace

// Looks a list up by its key and calls make only when it is not there yet. The key must therefore
// cover everything that make's result depends on.
template <class Make>
FrameList Character_Expression::remembered(std::uint64_t key, Make make) {
    if (const auto it = frameLists_.find(key); it != frameLists_.end()) {
        return it->second;
    }
    // make may itself come back here, as blinkFrames does through lidFrames. Those insertions are
    // finished before this emplace starts, and the iterator of the failed lookup is not used
    // again.
    return frameLists_.emplace(key, frameList(make())).first->second;
}

FrameList Character_Expression::lipsFrames(std::initializer_list<int> shapes) {
    return remembered(frameKey(0, shapes), [&] {
        std::vector<std::string> frames;
        frames.reserve(shapes.size());
        for (int s : shapes) {
            frames.push_back(lips(s));
        }
        return frames;
    });
}

// Takes the listed frames as they stand, in any order, counting from 1. The braced {1, 10} is two
// frames here, while the overload with from and to makes ten of the same numbers; the separate
// kinds keep their keys apart.
FrameList Character_Expression::lidFrames(bool left, std::initializer_list<int> frames) {
    return remembered(frameKey(left ? 1 : 2, frames), [&] {
        const auto& names = left ? leftLidNames_ : rightLidNames_;
        std::vector<std::string> out;
        out.reserve(frames.size());
        for (int k : frames) {
            out.push_back(names.at(static_cast<std::size_t>(k - 1)));
        }
        return out;
    });
}

// Frames from `from` to `to`, counting up or down.
FrameList Character_Expression::lidFrames(bool left, int from, int to) {
    return remembered(frameKey(left ? 3 : 4, {from, to}), [&] {
        const auto& names = left ? leftLidNames_ : rightLidNames_;
        std::vector<std::string> out;
        const int step = from <= to ? 1 : -1;
        // The end is tested after the frame is added, so both ends are included and equal ends
        // give one frame.
        for (int k = from;; k += step) {
            out.push_back(names.at(static_cast<std::size_t>(k - 1)));
            if (k == to) {
                break;
            }
        }
        return out;
    });
}

// The lid closing and opening again: frames 1 to 10 and back to 1.
FrameList Character_Expression::blinkFrames(bool left) {
    return remembered(frameKey(left ? 5 : 6, {}), [&] {
        // A copy, because the stored list is shared with the expressions and must not grow. The
        // way back starts at 9 so that frame 10 is not doubled, which makes 10 + 9 = 19 frames, or
        // 0.38 s at blink's 0.02 s a frame.
        std::vector<std::string> frames = *lidFrames(left, 1, 10);
        const FrameList back = lidFrames(left, 9, 1);
        frames.insert(frames.end(), back->begin(), back->end());
        return frames;
    });
}

// Both lids close and reopen; the brows dip by `drop` points with them.
void Character_Expression::blink(float drop) {
    for (const bool left : {true, false}) {
        (left ? leftEyelidSprite : rightEyelidSprite)->runAction(animate(blinkFrames(left), 0.02f));
    }
    // Ends any earlier brow move wherever it has got to, so that two moves do not mix. The new one
    // returns to its own starting point, so a displaced brow stays displaced until
    // Normal_Expression places it.
    leftEyebrowSprite->stopAllActions();
    rightEyebrowSprite->stopAllActions();
    leftEyebrowSprite->runAction(sequence(moveBy(0.5f, {5, -drop}), moveBy(0.2f, {-5, drop})));
    rightEyebrowSprite->runAction(sequence(moveBy(0.5f, {-5, -drop}), moveBy(0.2f, {5, drop})));
}

void Character_Expression::breathSwell() {
    // The body carries the POSX() and POSY() factors itself, so its rest scale is those factors.
    // The face layer rests at 1, because its parts carry them. Both swells take 2 s, the idle
    // breathing interval.
    bodySprite->runAction(sequence(scaleTo(1, POSX(), 1.02f * POSY()), scaleTo(1, POSX(), POSY())));
    faceLayer->runAction(sequence(scaleTo(1, 1, 1.02f), scaleTo(1, 1, 1)));
}

void Character_Expression::recallMouth(float hold) {
    // Lasts 0.2 s + hold + 0.8 s. With a hold of 1.2 s that is 2.2 s, within the 2.5 s after which
    // recall and cry_exp have Normal_Expression scheduled. The last shape is 5; Normal_Expression
    // sets 9 again.
    lipsSprite->runAction(sequence(animate(lipsFrames(kMouthPinch), 0.1f), delay(hold),
                                   animate(lipsFrames(kMouthUnpinch), 0.2f)));
}

void Character_Expression::asideMouth() {
    lipsSprite->setTexture(lips(9));
    // Takes 0.2 + 0.5 + 1.5 + 0.4 = 2.6 s, well inside the 4 s that both glancing expressions
    // allow.
    lipsSprite->runAction(sequence(delay(0.2f), animate(lipsFrames(kMouthAside), 0.1f), delay(1.5f),
                                   animate(lipsFrames(kMouthBack), 0.1f)));
}

// --- the timed callbacks: the expressions ----------------------------------------------------
void Character_Expression::Breath_Expression() {
    // Raises the pivot from the layer's bottom edge, where the build put it, so the head swells
    // about a point nearer its middle.
    faceLayer->setAnchorPoint({0.5f, 0.3f});
    breathSwell();
    const std::uint32_t r = random().next();
    // Blinks by a one in three chance, and at the latest on every second breath. A blink leaves
    // the counter at 1 after the increment below; a breath without one makes it 2, and that forces
    // a blink on the next.
    if (r % 3 == 1 || breathCount == 2) {
        breathCount = 0;
        blink(3);
    }
    ++breathCount;
}

void Character_Expression::Normal_Expression() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    unschedule(&CE::Normal_Expression);
    faceLayer->setPosition(faceLayerHome);
    noseSprite->setPosition(noseHome);
    leftEarSprite->setPosition(leftEarHome);
    rightEarSprite->setPosition(rightEarHome);
    lipsSprite->setPosition(lipsHome);
    leftEyeballSprite->setPosition(leftEyeballHome);
    rightEyeballSprite->setPosition(rightEyeballHome);
    faceLayer->stopAllActions();
    leftEyebrowSprite->setRotation(0);
    rightEyebrowSprite->setRotation(0);
    leftEyebrowSprite->setPosition(du(kLeftBrowRest));
    rightEyebrowSprite->setPosition(du(kRightBrowRest));
    leftEyebrowSprite->setTexture(leftBrowRest_);
    rightEyebrowSprite->setTexture(rightBrowRest_);
    lipsSprite->setTexture(lips(9));
    leftEyelidSprite->setTexture(leftLidNames_[0]);
    rightEyelidSprite->setTexture(rightLidNames_[0]);
    blink(4);
    breathSwell();
}

void Character_Expression::yad_exp_right() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    recall(rightEyebrowSprite, rightBrowLifted_, leftEyebrowSprite, 20);
}

void Character_Expression::yad_exp_left() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    recall(leftEyebrowSprite, leftBrowLifted_, rightEyebrowSprite, -20);
}

// Remembering something: one brow lifts, the other tips over, the eyes glance up and back.
void Character_Expression::recall(Sprite* liftedBrow, const std::string& liftedPicture,
                                  Sprite* tippedBrow, float tip) {
    // The caller says which brow is which: yad_exp_right lifts the right one and tips the left by
    // 20 degrees, and yad_exp_left mirrors this with -20.
    liftedBrow->setTexture(liftedPicture);
    tippedBrow->setFlippedY(true);
    tippedBrow->setRotation(tip);
    for (Sprite* eye : {leftEyeballSprite, rightEyeballSprite}) {
        // Both scalings go to the same avg(), so the first replaces the separate x and y factors
        // of the build and the second mainly adds 0.1 s. The whole glance takes 2.2 s.
        eye->runAction(sequence(scaleTo(0.1f, avg()), moveBy(0.2f, du(0, 3)), delay(1.6f),
                                scaleTo(0.1f, avg()), moveBy(0.2f, du(0, -3))));
    }
    recallMouth(1.2f);
    // The brows recover at 1.7 s, the eyes start back at 1.9 s and arrive at 2.2 s, and only then
    // does the full return run at 2.5 s. An earlier return would cut into the glance.
    scheduleOnce(&CE::yad_exp_texture_change, 1.7f);
    scheduleOnce(&CE::Normal_Expression, 2.5f);
}

void Character_Expression::yad_exp_texture_change() {
    // Clears both brows without asking which was tipped, so one callback serves recall on either
    // side and cry_exp.
    leftEyebrowSprite->setFlippedY(false);
    rightEyebrowSprite->setFlippedY(false);
    leftEyebrowSprite->setRotation(0);
    rightEyebrowSprite->setRotation(0);
    leftEyebrowSprite->setTexture(leftBrowRest_);
    rightEyebrowSprite->setTexture(rightBrowRest_);
}

void Character_Expression::cry_exp() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    leftEyeballSprite->runAction(sequence(scaleTo(0.1f, avg()), moveBy(0.2f, du(0, 9)), delay(1.6f),
                                          scaleTo(0.1f, avg()), moveBy(0.2f, du(0, -9))));
    // The right eye moves together with its scale, so it is 0.1 s ahead of the left one.
    rightEyeballSprite->runAction(sequence(spawn(scaleTo(0.1f, avg()), moveBy(0.2f, du(0, 9))),
                                           delay(1.6f),
                                           spawn(scaleTo(0.1f, avg()), moveBy(0.2f, du(0, -9)))));
    leftEyebrowSprite->stopAllActions();
    rightEyebrowSprite->stopAllActions();
    // The brows come back to rotation 0 through yad_exp_texture_change, not through these.
    leftEyebrowSprite->runAction(sequence(spawn(rotateBy(0.5f, -34), moveBy(0.2f, {7, -2})),
                                          delay(1.2f),
                                          spawn(rotateBy(0.5f, 0), moveBy(0.2f, {-7, 2}))));
    rightEyebrowSprite->runAction(sequence(spawn(rotateBy(0.5f, 34), moveBy(0.2f, {-7, -1})),
                                           delay(1.2f),
                                           spawn(rotateBy(0.5f, 0), moveBy(0.2f, {7, 1}))));
    recallMouth(1.2f);
    // Two tears run down each cheek while the patient cries.
    for (Sprite* tear : {leftTearSprite, rightTearSprite}) {
        const Vec2 home = tear == leftTearSprite ? leftTearHome : rightTearHome;
        tear->stopAllActions();
        tear->setPosition(home);
        tear->setOpacity(0);
        tear->runAction(engine::repeat(sequence(engine::place(home), fadeTo(0.15f, 255),
                                                moveBy(0.8f, du(0, -kTearFall)), fadeTo(0.15f, 0)),
                                       2));
    }
    scheduleOnce(&CE::yad_exp_texture_change, 1.7f);
    scheduleOnce(&CE::Normal_Expression, 2.5f);
}

namespace {
// An ear's tilt: an eased turn together with a plain move, a hold, then the way back.
ActionPtr earTilt(float turn, Vec2 move, float hold) {
    // The second half undoes both the turn and the move, so the ear ends where it began. With a
    // hold of 1.7 s it lasts 0.7 + 1.7 + 0.7 = 3.1 s.
    return sequence(spawn(easeBackInOut(rotateBy(0.7f, turn)), moveBy(0.7f, move)), delay(hold),
                    spawn(easeBackInOut(rotateBy(0.7f, -turn)), moveBy(0.7f, move * -1)));
}
// The whole head tips and sinks a little, holds, and comes back.
ActionPtr headTilt(float turn) {
    // A spawn lasts as long as its longest member, so this takes 1 + 1.5 + 1 = 3.5 s although the
    // sinking is done after 0.5 s. The 10 points are not scaled by POSY().
    return sequence(spawn(easeExponentialOut(rotateBy(1, turn)), moveBy(0.5f, {0, -10})),
                    delay(1.5f), spawn(easeExponentialOut(rotateBy(1, -turn)), moveBy(1, {0, 10})));
}
// A pupil grows, looks by `look`, holds, looks back and settles.
ActionPtr glance(Vec2 look, float hold) {
    // Apart from the hold this takes 0.6 s. The look must already be in points, which is why the
    // callers pass it through du.
    return sequence(scaleTo(0.1f, 1.1f * avg()), moveBy(0.2f, look), delay(hold),
                    moveBy(0.2f, look * -1), scaleTo(0.1f, avg()));
}
}  // namespace

void Character_Expression::right_eye_expression() {
    bodySprite->runAction(sequence(rotateBy(0.6f, 1), delay(1.7f), rotateBy(0.6f, -1)));
    faceLayer->runAction(headTilt(3));
    leftEarSprite->runAction(earTilt(5, du(3, -5), 1.7f));
    rightEarSprite->runAction(earTilt(3, du(3, -5), 1.7f));
    leftEyeballSprite->runAction(glance(du(-8, -2.5f), 2));
    rightEyeballSprite->runAction(glance(du(-6, -2), 2));
    leftEyebrowSprite->stopAllActions();
    rightEyebrowSprite->stopAllActions();
    leftEyebrowSprite->runAction(sequence(moveBy(0.5f, {5, 2}), delay(1.5f), moveBy(1, {-5, -2})));
    rightEyebrowSprite->runAction(sequence(moveBy(0.5f, {-5, -2}), delay(1.5f), moveBy(1, {5, 2})));
    asideMouth();
    // Leaves room for the longest action here, the 3.5 s head tilt; a shorter wait would stop the
    // head while still tilted, as Normal_Expression does not reset its rotation.
    scheduleOnce(&CE::Normal_Expression, 4);
}

void Character_Expression::left_eye_expression() {
    bodySprite->runAction(sequence(rotateBy(0.6f, -1), delay(1.7f), rotateBy(0.6f, 1)));
    faceLayer->runAction(headTilt(-3));
    leftEyeballSprite->runAction(glance(du(7, -2), 1.5f));
    rightEyeballSprite->runAction(glance(du(3, -1.5f), 1.5f));
    leftEarSprite->runAction(earTilt(-5, du(-3, -5), 1.7f));
    // Not a mirror of right_eye_expression, where both ears sink: here the right ear rises by 5
    // while the left one sinks by 5. The brows below also move in opposite directions.
    rightEarSprite->runAction(earTilt(5, du(-5, 5), 1.7f));
    leftEyebrowSprite->stopAllActions();
    rightEyebrowSprite->stopAllActions();
    leftEyebrowSprite->runAction(
        sequence(moveBy(0.5f, {5, -10}), delay(1.5f), moveBy(1, {-5, 10})));
    rightEyebrowSprite->runAction(
        sequence(moveBy(0.5f, {-5, 10}), delay(1.5f), moveBy(1, {5, -10})));
    asideMouth();
    scheduleOnce(&CE::Normal_Expression, 4);
}

void Character_Expression::Ease_Happy() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    faceLayer->runAction(sequence(scaleTo(0.5f, 1, 1.01f), delay(1.5f), scaleTo(0.5f, 1, 1)));
    for (Sprite* eye : {leftEyeballSprite, rightEyeballSprite}) {
        eye->runAction(sequence(scaleTo(0.2f, 1.02f * avg()), delay(1), scaleTo(0.2f, avg())));
    }
    lipsSprite->setTexture(lips(9));
    lipsSprite->runAction(sequence(delay(0.5f), animate(lipsFrames(kMouthSmile), 0.1f)));
    leftEyebrowSprite->stopAllActions();
    rightEyebrowSprite->stopAllActions();
    leftEyebrowSprite->runAction(
        sequence(delay(0.5f), moveBy(0.1f, {5, 4}), delay(1.5f), moveBy(0.2f, {-5, -4})));
    rightEyebrowSprite->runAction(
        sequence(delay(0.5f), moveBy(0.1f, {-5, 4}), delay(1.5f), moveBy(0.2f, {5, -4})));
    scheduleOnce(&CE::after_hpy, 2.5f);
}

void Character_Expression::after_hpy() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    lipsSprite->setTexture(lips(9));
    schedule(&CE::Breath_Expression, 2.2f);
    scheduleOnce(&CE::idle_exp_call, 0.1f);
}

void Character_Expression::HurtExpression() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    faceLayer->stopAllActions();
    // The squash stays until the next breath rescales the head.
    faceLayer->runAction(scaleTo(0.1f, 1, 0.995f));
    leftEyebrowSprite->setTexture(leftBrowLifted_);
    rightEyebrowSprite->setTexture(rightBrowLifted_);
    recallMouth(1);
    leftEarSprite->stopAllActions();
    rightEarSprite->stopAllActions();
    leftEarSprite->runAction(easeBackInOut(moveTo(0.2f, leftEarHome - du(0, 1))));
    rightEarSprite->runAction(easeBackInOut(moveTo(0.2f, rightEarHome - du(0, 1))));
    noseSprite->runAction(moveTo(0.1f, noseHome - du(0, 4)));
    // Squeezed shut; Normal_Expression opens them again.
    leftEyelidSprite->runAction(animate(lidFrames(true, kLidsShut.from, kLidsShut.to), 0.01f));
    rightEyelidSprite->runAction(animate(lidFrames(false, kLidsShut.from, kLidsShut.to), 0.01f));
    leftEyeballSprite->setPosition(leftEyeballHome - du(0, 3));
    rightEyeballSprite->setPosition(rightEyeballHome - du(0, 3));
    leftEyebrowSprite->stopAllActions();
    rightEyebrowSprite->stopAllActions();
    leftEyebrowSprite->runAction(
        sequence(delay(0.1f), moveBy(0.5f, {5, -4}), delay(0.5f), moveBy(0.2f, {-5, 4})));
    rightEyebrowSprite->runAction(
        sequence(delay(0.1f), moveBy(0.5f, {-5, -4}), delay(0.5f), moveBy(0.2f, {5, 4})));
    scheduleOnce(&CE::Normal_Expression, 1.4f);
}

void Character_Expression::Sad_Expression() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    leftEarSprite->runAction(sequence(moveBy(0.7f, du(5, -5)), moveBy(0.7f, du(-5, 5))));
    rightEarSprite->runAction(sequence(moveBy(0.7f, du(-5, -5)), moveBy(0.7f, du(5, 5))));
    faceLayer->runAction(sequence(moveBy(0.5f, {0, -10}), delay(1), moveBy(1, {0, 10})));
    lipsSprite->setTexture(lips(9));
    lipsSprite->runAction(sequence(animate(lipsFrames(kMouthDroop), 0.05f), delay(1),
                                   animate(lipsFrames(kMouthLift), 0.05f)));
    leftEyebrowSprite->stopAllActions();
    rightEyebrowSprite->stopAllActions();
    // The inner ends of the brows go up, so the sad face reads from across the room; the
    // resting brows come back with Normal_Expression.
    leftEyebrowSprite->setTexture(leftBrowLifted_);
    rightEyebrowSprite->setTexture(rightBrowLifted_);
    leftEyebrowSprite->runAction(sequence(moveBy(0.5f, {5, -2}), moveBy(0.2f, {-5, 2})));
    rightEyebrowSprite->runAction(sequence(moveBy(0.5f, {-5, -2}), moveBy(0.2f, {5, 2})));
    // The left pupil keeps its smaller size until a later expression rescales it.
    leftEyeballSprite->runAction(sequence(scaleTo(0.1f, 0.95f * avg()), moveBy(0.2f, du(0, -9)),
                                          delay(1.6f), scaleTo(0.1f, 0.95f * avg()),
                                          moveBy(0.2f, du(0, 9))));
    rightEyeballSprite->runAction(sequence(scaleTo(0.1f, 0.95f * avg()), moveBy(0.2f, du(0, -7)),
                                           delay(1.6f), scaleTo(0.1f, avg()),
                                           moveBy(0.2f, du(0, 7))));
    leftEyelidSprite->runAction(
        sequence(animate(lidFrames(true, kLidsDroop.from, kLidsDroop.to), 0.01f), delay(1.6f),
                 animate(lidFrames(true, kLidsReopen.from, kLidsReopen.to), 0.01f)));
    // The right eye reopens five times slower than the left.
    rightEyelidSprite->runAction(
        sequence(animate(lidFrames(false, kLidsDroop.from, kLidsDroop.to), 0.01f), delay(1.6f),
                 animate(lidFrames(false, kLidsReopen.from, kLidsReopen.to), 0.05f)));
    scheduleOnce(&CE::Normal_Expression, 3);
}

// A wince, a frown, tears, a recalling brow and a glance each end with Normal_Expression,
// due while they show.
void Character_Expression::relax() {
    if (isScheduled(&CE::Normal_Expression)) {
        Normal_Expression();
    }
}

void Character_Expression::set_normal_exp() {
    // Stops and repositions the listed nodes at once. Pictures and scheduled callbacks are left
    // alone, so a Normal_Expression already waiting still runs.
    for (const Placed& p : built_) {
        p.node->stopAllActions();
        p.node->setPosition(p.position);
    }
    // The list holds positions only, and a tilt stopped halfway would leave the head and body
    // turned.
    faceLayer->setRotation(0);
    bodySprite->setRotation(0);
    faceLayer->setScale(POSX(), POSY());
    leftEyeballSprite->setScale(avg());
    rightEyeballSprite->setScale(avg());
}

// --- scheduling --------------------------------------------------------------------------------
void Character_Expression::idle_exp_call() {
    // Scheduling it again while it runs only sets the interval back to 2 s.
    schedule(&CE::Breath_Expression, 2);
}

void Character_Expression::my_rendom_expression() {
    if (smilingForGood) {
        return;  // the smile stays
    }
    const std::uint32_t r = random().next();
    unschedule(&CE::Breath_Expression);
    // Breathing stays off: none of these restarts it.
    static constexpr void (CE::*kChoices[])() = {&CE::left_eye_expression,
                                                 &CE::right_eye_expression, &CE::cry_exp,
                                                 &CE::yad_exp_left, &CE::yad_exp_right};
    scheduleOnce(kChoices[r % std::size(kChoices)], 0.1f);
}

void Character_Expression::keepSmiling() {
    if (smilingForGood) {
        return;
    }
    Ease_Happy();
    // The grin opens at once, without the half second the happy look waits: at a level's
    // end the cut may come soon after.
    lipsSprite->stopAllActions();
    lipsSprite->runAction(animate(lipsFrames(kMouthSmile), 0.1f));
    smilingForGood = true;
    // The smile's frames leave the widest grin showing; only breathing comes back.
    unschedule(&CE::after_hpy);
    unschedule(&CE::my_rendom_expression);
    schedule(&CE::Breath_Expression, 2.2f);
}
