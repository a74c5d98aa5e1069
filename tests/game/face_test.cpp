// The patient's face: how each patient is assembled, the timers that keep it alive, the end
// states of its expressions and the pupils that follow the finger. The face runs inside a
// small screen of its own, through the director's real frame loop and touch path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Character_Expression.h"
#include "GameHarness.h"
#include "GameState.h"

namespace {

using engine::Vec2;

// A screen under the face that counts the touches it handles itself.
class ScreenUnder : public engine::Layer {
  public:
    // The layer sits under the face and listens too, so its counts show whether a touch the face
    // reacts to also reaches the screen below.
    ScreenUnder() { setTouchEnabled(true); }
    void onTouchesBegan(const engine::TouchSet&) override { ++began; }
    void onTouchesEnded(const engine::TouchSet&) override { ++ended; }
    // Counts calls, not fingers: one call may carry several touches.
    int began = 0;
    int ended = 0;
};

// Fixture for a single face in a scene of its own. A test calls open() first, usually quiet() next
// so that no timed breath mixes in, then starts one expression and checks the parts at chosen
// moments.
class FaceTest : public ::testing::Test {
  protected:
    // The game itself is not launched, so no splash or menu runs and the first scene the director
    // gets is the one open() builds.
    GameHarness game{GameHarness::Options{.launch = false}};
    // Both pointers are null until open() sets them. The scene graph owns the objects, so the
    // pointers are good only as long as that scene lives.
    ScreenUnder* under = nullptr;
    Character_Expression* face = nullptr;

    // Builds patient `character` as a level does: set Current_View, create, add, place.
    Character_Expression* open(int character, Vec2 at = {0, 0}) {
        // This global chooses the patient, so it has to be set before create() builds the parts.
        // It keeps its value after the test, which is why every test here picks its patient again.
        Current_View = character;
        auto scene = std::make_unique<engine::Scene>();
        under = scene->addChild(std::make_unique<ScreenUnder>());
        face = under->addChild(Character_Expression::create());
        face->setPosition(at);
        game.director().runWithScene(std::move(scene));
        // Runs one frame so that the scene is live before a test touches it. The waits in the
        // tests are counted from after this frame.
        game.frames(1);
        return face;
    }
    // Stops the face's own breathing, so a test sees only what it starts.
    void quiet() { face->unschedule(&Character_Expression::Breath_Expression); }
    std::string pic(const char* pattern) const {
        char name[64];
        std::snprintf(name, sizeof name, pattern, face->characterNumber);
        return name;
    }
};

// Compares within 0.001 because positions come out of float arithmetic. The assertion on null
// leaves only this helper; the calling test goes on, so a test that dereferences the node itself
// needs its own ASSERT.
void expectAt(const engine::Node* node, Vec2 p, const char* what) {
    ASSERT_NE(node, nullptr) << what;
    EXPECT_NEAR(node->position().x, p.x, 1e-3) << what;
    EXPECT_NEAR(node->position().y, p.y, 1e-3) << what;
}

// --- construction ----------------------------------------------------------------------------

struct PartCase {
    // One expected part of one patient. Scale and anchor have defaults, so a row names them only
    // where the part departs from full size and a centred anchor.
    int character;
    // A pointer to member, so that a constant table can name a field of a face that does not exist
    // yet; the test applies it with face->*pc.member.
    engine::Sprite* Character_Expression::*member;
    const char* picture;
    int z;
    Vec2 position;
    Vec2 scale = {1, 1};
    Vec2 anchor = {0.5f, 0.5f};
};

// Every part whose place, picture, z, scale or anchor a patient changes, and the rest once.
const PartCase kParts[] = {
    {1, &Character_Expression::faceSprite, "char1_face.png", 1, {369, 413}},
    {1, &Character_Expression::hairSprite, "char1_Hair_1.png", 11, {375, 471}},
    {1, &Character_Expression::noseSprite, "char1_nose.png", 11, {375, 355}},
    {1, &Character_Expression::lipsSprite, "char1_lips_9.png", 11, {377, 313}},
    {1, &Character_Expression::leftEarSprite, "char1_ear_L.png", -1, {252, 371}},
    {1, &Character_Expression::rightEarSprite, "char1_ear_R.png", -1, {492, 370}},
    {1,
     &Character_Expression::leftEyeWhiteSprite,
     "char1_white_part_L.png",
     8,
     {309, 395},
     {1.1f, 1.25f}},
    {1,
     &Character_Expression::rightEyeWhiteSprite,
     "char1_white_part_R.png",
     8,
     {436, 395},
     {1.1f, 1.25f}},
    {1, &Character_Expression::leftEyeballSprite, "char1_eyeball_L.png", 9, {308, 385}},
    {1, &Character_Expression::rightEyeballSprite, "char1_eyeball_R.png", 9, {440, 387}},
    {1, &Character_Expression::leftEyelidSprite, "char1_eye_ani_L_1.png", 10, {307, 405}},
    {1, &Character_Expression::rightEyelidSprite, "char1_eye_ani_R_1.png", 10, {437, 405}},
    {1,
     &Character_Expression::leftEyebrowSprite,
     "char1_eyebrow_L_5.png",
     10,
     {300, 460},
     {1, 1},
     {0.41f, 0.74f}},
    {1,
     &Character_Expression::rightEyebrowSprite,
     "char1_eyebrow_R_5.png",
     10,
     {435, 460},
     {1, 1},
     {0.41f, 0.74f}},
    {2, &Character_Expression::hairSprite, "char2_Hair_1.png", 11, {375, 450}, {1.1f, 1.1f}},
    {2, &Character_Expression::noseSprite, "char2_nose.png", 11, {375, 343}},
    {2, &Character_Expression::lipsSprite, "char2_lips_9.png", 11, {377, 300}},
    {2, &Character_Expression::leftEarSprite, "char2_ear_L.png", -1, {240, 370}},
    {2, &Character_Expression::rightEarSprite, "char2_ear_R.png", -1, {502, 370}},
    {2, &Character_Expression::leftEyeballSprite, "char2_eyeball_L.png", 9, {304, 377}},
    {2, &Character_Expression::rightEyeballSprite, "char2_eyeball_R.png", 9, {440, 375}},
    {2, &Character_Expression::leftEyelidSprite, "char2_eye_ani_L_1.png", 10, {302, 393}},
    {2, &Character_Expression::rightEyelidSprite, "char2_eye_ani_R_1.png", 10, {439, 391}},
    {3, &Character_Expression::hairSprite, "char3_Hair_1.png", 11, {366, 509}},
    {3, &Character_Expression::leftHairSprite, "left_hair.png", -1, {205, 348}},
    {3, &Character_Expression::leftFlowerSprite, "left_flower.png", 11, {216, 412}},
    {3, &Character_Expression::rightHairSprite, "right_hair.png", -1, {536, 346}},
    {3, &Character_Expression::rightFlowerSprite, "right_flower.png", 11, {519, 419}},
    {3, &Character_Expression::leftEyelidSprite, "char3_eye_ani_L_1.png", 10, {307, 395}},
    {3, &Character_Expression::rightEyelidSprite, "char3_eye_ani_R_1.png", 10, {437, 395}},
    {3, &Character_Expression::leftEyeballSprite, "char3_eyeball_L.png", 9, {308, 380}},
    {3, &Character_Expression::rightEyeballSprite, "char3_eyeball_R.png", 9, {440, 382}},
    {3, &Character_Expression::lipsSprite, "char3_lips_9.png", 11, {377, 300}},
};

// Where the head layer and the body stand for each patient. The numbers are for the default 768 x
// 1024 view, where a design unit is one point.
struct LayerCase {
    int character;
    Vec2 faceLayer;
    Vec2 body;
};
const LayerCase kLayers[] = {
    {1, {9.941742f, 380}, {395, 402}},
    {2, {129, 385}, {513, 388}},
    {3, {9.941742f, 380}, {395, 370}},
};

// Builds the three patients one after another and compares each with its rows in the two tables.
// The homes are checked as well, because later tests measure every expression's end state against
// them.
TEST_F(FaceTest, EachPatientIsBuiltAtTheRigsPlaces) {
    for (const LayerCase& lc : kLayers) {
        SCOPED_TRACE("patient " + std::to_string(lc.character));
        // Each patient starts from a fresh director. `face` and `under` still point at the
        // previous patient here and must not be used until open() sets them again.
        game.director().reset();
        open(lc.character);
        EXPECT_EQ(face->characterNumber, lc.character);
        EXPECT_EQ(face->typeName(), "Character_Expression");
        // the head: an invisible colour layer, positioned by its corner, pivot at the chin
        ASSERT_EQ(face->faceLayer->parent(), face);
        // The layer's z of 16 is above the body's 11, so the head is drawn over the body.
        EXPECT_EQ(face->faceLayer->zOrder(), 16);
        expectAt(face->faceLayer, lc.faceLayer, "face layer");
        EXPECT_EQ(face->faceLayer->anchorPoint(), (Vec2{0.5f, 0}));
        EXPECT_EQ(face->faceLayer->contentSize(), (engine::Size{385, 322}));
        ASSERT_EQ(face->bodySprite->parent(), face);
        EXPECT_EQ(face->bodySprite->zOrder(), 11);
        EXPECT_EQ(face->bodySprite->fileName(),
                  "character" + std::to_string(lc.character) + ".png");
        expectAt(face->bodySprite, lc.body, "body");

        // Patients 2 and 3 have rows only for what differs, so a part such as the face sprite is
        // compared for patient 1 alone.
        for (const PartCase& pc : kParts) {
            if (pc.character != lc.character) {
                continue;
            }
            const engine::Sprite* part = face->*pc.member;
            ASSERT_NE(part, nullptr) << pc.picture;
            // All parts hang from the head layer, so turning, moving or scaling that one layer
            // carries the whole head along.
            EXPECT_EQ(part->parent(), face->faceLayer) << pc.picture;
            EXPECT_EQ(part->fileName(), pc.picture);
            EXPECT_EQ(part->zOrder(), pc.z) << pc.picture;
            expectAt(part, pc.position, pc.picture);
            EXPECT_FLOAT_EQ(part->scaleX(), pc.scale.x) << pc.picture;
            EXPECT_FLOAT_EQ(part->scaleY(), pc.scale.y) << pc.picture;
            EXPECT_EQ(part->anchorPoint(), pc.anchor) << pc.picture;
            // every picture is there and drawn for this place
            EXPECT_GT(part->contentSize().width, 0) << pc.picture;
        }
        // the homes are where construction left the parts
        expectAt(face->faceLayer, face->faceLayerHome, "face layer home");
        // Expressions bring parts back to these stored homes, so a home that differed from the
        // built place would make the part shift after its first expression.
        expectAt(face->noseSprite, face->noseHome, "nose home");
        expectAt(face->lipsSprite, face->lipsHome, "lips home");
        expectAt(face->leftEarSprite, face->leftEarHome, "left ear home");
        expectAt(face->rightEarSprite, face->rightEarHome, "right ear home");
        expectAt(face->leftEyeballSprite, face->leftEyeballHome, "left eyeball home");
        expectAt(face->rightEyeballSprite, face->rightEyeballHome, "right eyeball home");
        // only patient 3 wears side hair and flowers
        EXPECT_EQ(face->leftFlowerSprite != nullptr, lc.character == 3);
        EXPECT_EQ(face->rightHairSprite != nullptr, lc.character == 3);
    }
}

// Uses patient 3, who has the most parts. Parts with equal z are told apart only by their place in
// the list: side hair and ears all have z -1, yet the hair must come first to lie behind the ears.
TEST_F(FaceTest, PartsAreDrawnBackToFrontInTheRigsOrder) {
    open(3);
    std::vector<std::string> order;
    for (const auto& child : face->faceLayer->children()) {
        // The cast is unchecked, so this loop relies on every child of the head layer being a
        // Sprite. A child of another kind added there needs a different way to read the list.
        order.push_back(static_cast<const engine::Sprite&>(*child).fileName());
    }
    // The last two entries are the left and right tears. They share one picture, so this list
    // cannot tell which of them comes first.
    const std::vector<std::string> expected = {
        "left_hair.png",          "right_hair.png",        "char3_ear_L.png",
        "char3_ear_R.png",        "char3_face.png",        "char3_white_part_L.png",
        "char3_white_part_R.png", "char3_eyeball_L.png",   "char3_eyeball_R.png",
        "char3_eye_ani_L_1.png",  "char3_eye_ani_R_1.png", "char3_eyebrow_L_5.png",
        "char3_eyebrow_R_5.png",  "char3_Hair_1.png",      "left_flower.png",
        "right_flower.png",       "char3_nose.png",        "char3_lips_9.png",
        "face_tear.png",          "face_tear.png"};
    EXPECT_EQ(order, expected);
}

// A number outside 1 to 3 must still give a working face: pictures are named after the number and
// places come from a fallback layout.
TEST_F(FaceTest, AnUnknownPatientGetsTheDefaultLayoutWithItsNumber) {
    open(4);
    EXPECT_EQ(face->hairSprite->fileName(), "char4_Hair_1.png");
    expectAt(face->hairSprite, {375, 471}, "hair");
    // The fallback is not simply patient 1: hair (375, 471) and body (395, 402) match patient 1,
    // but the nose is at patient 2's 343, not patient 1's 355.
    expectAt(face->noseSprite, {375, 343}, "nose");
    expectAt(face->bodySprite, {395, 402}, "body");
    EXPECT_EQ(face->leftHairSprite, nullptr);
    // the missing pictures draw nothing; the face still breathes
    game.wait(2.05f);
    // The breath is due at 2 s and the wait ends at 2.05 s, so the body must be in the middle of
    // it.
    EXPECT_GT(face->bodySprite->numberOfRunningActions(), 0);
}

// --- breathing and blinking ------------------------------------------------------------------

// The blink of a breath shows as the eye-lids running their frames.
bool blinking(const Character_Expression& face) {
    // Both lids have to be running; one lid alone does not count as a blink.
    return face.leftEyelidSprite->numberOfRunningActions() > 0 &&
           face.rightEyelidSprite->numberOfRunningActions() > 0;
}

// Calls the breath by hand three times with draws that would not blink, to show that the third one
// blinks anyway.
TEST_F(FaceTest, TheThirdBreathBlinksWhateverTheDrawAndLeavesOne) {
    // A seed whose next three draws are all unlucky (r mod 3 != 1).
    std::uint64_t seed = 1;
    // Searches for a seed instead of fixing one, so the test does not depend on the generator's
    // exact sequence. The && stops at the first lucky draw, so the loop ends only on a seed whose
    // first three draws all miss.
    for (;; ++seed) {
        engine::Random probe(seed);
        if (probe.next() % 3 != 1 && probe.next() % 3 != 1 && probe.next() % 3 != 1) {
            break;
        }
    }
    open(1);
    quiet();
    // Seeded after open() and quiet(), so that neither construction nor a timed breath can use up
    // one of the three draws the search examined.
    game.director().random().seed(seed);
    face->Breath_Expression();
    game.frames(1);
    EXPECT_FALSE(blinking(*face));
    EXPECT_EQ(face->breathCount, 1);
    face->Breath_Expression();
    game.frames(1);
    EXPECT_FALSE(blinking(*face));
    EXPECT_EQ(face->breathCount, 2);
    face->Breath_Expression();
    game.frames(1);
    EXPECT_TRUE(blinking(*face));
    // The count runs 1, 2 and then back to 1 with the blink, the same value a lucky first draw
    // leaves in the next test.
    EXPECT_EQ(face->breathCount, 1);
    // the blink is the 19 frames 1..10..1, 0.02 s each: the eyes end open
    game.wait(0.4f);
    // Ten frames to shut and nine back make 19, or 0.38 s at 0.02 s each, so 0.4 s is just enough
    // to find picture 1 again.
    EXPECT_EQ(face->leftEyelidSprite->fileName(), "char1_eye_ani_L_1.png");
    EXPECT_FALSE(blinking(*face));
}

TEST_F(FaceTest, ALuckyDrawBlinksAtOnce) {
    std::uint64_t seed = 1;
    // A new generator is made for each seed, so only the first draw of that seed is tested, which
    // is the one the breath will use.
    while (engine::Random(seed).next() % 3 != 1) {
        ++seed;
    }
    open(1);
    quiet();
    game.director().random().seed(seed);
    face->Breath_Expression();
    game.frames(1);
    EXPECT_TRUE(blinking(*face));
    EXPECT_EQ(face->breathCount, 1);
}

TEST_F(FaceTest, TheFaceBreathesEveryTwoSecondsFromConstruction) {
    open(1);
    game.wait(1.9f);
    // 1.9 s is 114 frames and the breath needs 120, so nothing may move yet. The next wait adds 9
    // frames and crosses the 2 s mark.
    EXPECT_EQ(face->bodySprite->numberOfRunningActions(), 0);
    EXPECT_EQ(face->faceLayer->anchorPoint(), (Vec2{0.5f, 0}));
    game.wait(0.15f);
    // the first breath: the pivot moves up the face, body and head swell
    EXPECT_EQ(face->faceLayer->anchorPoint(), (Vec2{0.5f, 0.3f}));
    // The layer is positioned by its corner, so raising the pivot from 0 to 0.3 changes where it
    // scales from and leaves its position alone.
    expectAt(face->faceLayer, {9.941742f, 380}, "the pivot does not move the head");
    game.wait(0.9f);
    EXPECT_NEAR(face->bodySprite->scaleY(), 1.02f, 1e-3);
    EXPECT_NEAR(face->faceLayer->scaleY(), 1.02f, 1e-3);
    // back down by the time the next breath starts, 2 s after the first
    game.wait(1.0f);
    // This falls at 2.05 + 0.9 + 1.0 = 3.95 s, a few frames before the swell is over at 4 s, hence
    // the wider tolerance.
    EXPECT_NEAR(face->bodySprite->scaleY(), 1, 2e-3);
}

TEST_F(FaceTest, NoBreathingAfterARandomExpressionUntilIdleCall) {
    open(1);
    game.wait(0.5f);
    face->my_rendom_expression();
    // the longest of them (a glance) ends with its neutral swell by about 6.1 s
    game.wait(6.5f);
    // Five seconds cover two full breathing periods, so a timer still running at 2 s would show up
    // here. The wait before it is needed because a glance moves the body too and would look like a
    // breath.
    for (int i = 0; i < 60 * 5; ++i) {
        game.frames(1);
        ASSERT_EQ(face->bodySprite->numberOfRunningActions(), 0) << "a breath at frame " << i;
    }
    face->idle_exp_call();
    // The breathing period starts anew with idle_exp_call, so the first breath comes 2 s after the
    // call.
    game.wait(2.05f);
    EXPECT_GT(face->bodySprite->numberOfRunningActions(), 0);
}

TEST_F(FaceTest, ARandomExpressionStartsOneOfFiveAfterATenthOfASecond) {
    // r mod 5 picks: 0 glance left, 1 glance right, 2 cry, 3 recall left, 4 recall right.
    for (std::uint32_t want = 0; want < 5; ++want) {
        SCOPED_TRACE("r mod 5 = " + std::to_string(want));
        std::uint64_t seed = 1;
        while (engine::Random(seed).next() % 5 != want) {
            ++seed;
        }
        // Each draw gets a fresh face, so that brows changed by one recall cannot be mistaken for
        // the work of the next.
        game.director().reset();
        open(1);
        game.director().random().seed(seed);
        face->my_rendom_expression();
        game.frames(5);
        // Five frames are 0.083 s, still short of the 0.1 s delay; two more make 0.117 s and pass
        // it.
        EXPECT_EQ(face->lipsSprite->numberOfRunningActions(), 0);
        game.frames(2);  // 0.1 s
        const bool glance = want <= 1;
        // Only the glances move the body at once. The face is not quieted here, but the check
        // comes long before the first breath at 2 s, so a moving body can only mean a glance.
        EXPECT_EQ(face->bodySprite->numberOfRunningActions() > 0, glance);
        EXPECT_GT(face->lipsSprite->numberOfRunningActions(), 0);
        if (want == 3) {
            // A recall to one side changes that side's brow picture and turns the other brow
            // upside down; the right recall mirrors this.
            EXPECT_EQ(face->leftEyebrowSprite->fileName(), "char1_eyebrow_L_3.png");
            EXPECT_TRUE(face->rightEyebrowSprite->isFlippedY());
        }
        if (want == 4) {
            EXPECT_EQ(face->rightEyebrowSprite->fileName(), "char1_eyebrow_R_3.png");
            EXPECT_TRUE(face->leftEyebrowSprite->isFlippedY());
            EXPECT_FLOAT_EQ(face->leftEyebrowSprite->rotation(), 20);
        }
    }
}

// --- the end states of the expressions ------------------------------------------------------

// Crying shows: a tear runs down under each eye, twice, and is gone when the face is normal.
TEST_F(FaceTest, CryingRunsTearsDownBothCheeks) {
    open(1);
    quiet();
    EXPECT_EQ(face->leftTearSprite->opacity(), 0);
    EXPECT_EQ(face->rightTearSprite->opacity(), 0);
    // The start is read from the sprite before crying begins and serves as the reference for how
    // far the tear has run.
    const engine::Vec2 leftStart = face->leftTearSprite->position();
    face->cry_exp();
    game.wait(0.6f);
    for (const engine::Sprite* tear : {face->leftTearSprite, face->rightTearSprite}) {
        EXPECT_EQ(tear->opacity(), 255);
    }
    EXPECT_LT(face->leftTearSprite->position().y, leftStart.y - 20) << "it runs down";
    EXPECT_LT(face->leftTearSprite->position().x, face->rightTearSprite->position().x);
    game.wait(2);
    EXPECT_EQ(face->leftTearSprite->opacity(), 0);
    EXPECT_EQ(face->rightTearSprite->opacity(), 0);
    EXPECT_EQ(face->leftTearSprite->numberOfRunningActions(), 0);
}

// The checks at 1.35 s and 1.45 s lie on either side of 1.4 s, when Normal_Expression ends the
// wince. Moving either time past that point would test the wrong state.
TEST_F(FaceTest, HurtKeepsTheEyesShutUntilNormalAtOnePointFour) {
    open(2);
    quiet();
    face->HurtExpression();
    game.wait(0.2f);
    // Picture 10 is the shut lid, the middle of the 19-frame blink; here it is held instead of run
    // back to 1.
    EXPECT_EQ(face->leftEyelidSprite->fileName(), "char2_eye_ani_L_10.png");
    EXPECT_EQ(face->rightEyelidSprite->fileName(), "char2_eye_ani_R_10.png");
    EXPECT_FLOAT_EQ(face->faceLayer->scaleY(), 0.995f);
    EXPECT_EQ(face->leftEyebrowSprite->fileName(), "char2_eyebrow_L_3.png");
    expectAt(face->leftEyeballSprite, face->leftEyeballHome - Vec2{0, 3}, "pupil lowered");
    expectAt(face->noseSprite, face->noseHome - Vec2{0, 4}, "nose lowered");
    game.wait(1.15f);  // 1.35 s
    EXPECT_EQ(face->leftEyelidSprite->fileName(), "char2_eye_ani_L_10.png");
    EXPECT_FLOAT_EQ(face->faceLayer->scaleY(), 0.995f);
    game.wait(0.1f);  // Normal_Expression has run
    expectAt(face->noseSprite, face->noseHome, "nose home");
    expectAt(face->leftEyeballSprite, face->leftEyeballHome, "pupil home");
    EXPECT_EQ(face->leftEyebrowSprite->fileName(), "char2_eyebrow_L_5.png");
    EXPECT_GT(face->faceLayer->scaleY(), 0.995f);  // its swell rescales the head
    // The blink starts at 1.4 s and lasts 0.38 s, so it is over by 1.78 s; this wait ends at 1.85
    // s.
    game.wait(0.4f);                               // its blink is over: open eyes
    EXPECT_EQ(face->leftEyelidSprite->fileName(), "char2_eye_ani_L_1.png");
}

TEST_F(FaceTest, TheHurtSquashStaysUntilTheNextSwell) {
    open(1);
    quiet();
    face->HurtExpression();
    // Normal_Expression stops the head's actions and swells it: cancel it to see the squash
    // outlive the wince on its own.
    face->unschedule(&Character_Expression::Normal_Expression);
    game.wait(3);
    EXPECT_FLOAT_EQ(face->faceLayer->scaleY(), 0.995f);
    face->Breath_Expression();
    game.wait(2.05f);
    // The breath ends at full scale and not at the 0.995 it began from, which is what finally
    // removes the squash.
    EXPECT_FLOAT_EQ(face->faceLayer->scaleY(), 1);
}

TEST_F(FaceTest, SadLeavesTheLeftPupilSmallerAndTheRightAtRest) {
    open(1);
    quiet();
    face->Sad_Expression();
    game.wait(1.0f);
    EXPECT_EQ(face->lipsSprite->fileName(), "char1_lips_10.png");  // the held shape
    // the brows' inner ends lifted while she is sad
    EXPECT_EQ(face->leftEyebrowSprite->fileName(), "char1_eyebrow_L_3.png");
    EXPECT_EQ(face->rightEyebrowSprite->fileName(), "char1_eyebrow_R_3.png");
    game.wait(2.5f);  // Normal_Expression at 3 s has run
    EXPECT_EQ(face->leftEyebrowSprite->fileName(), "char1_eyebrow_L_5.png");
    EXPECT_EQ(face->rightEyebrowSprite->fileName(), "char1_eyebrow_R_5.png");
    // Normal_Expression brings the pupils' positions home but leaves the left one at 95 percent of
    // its size. set_normal_exp is the call that ends with it at avg().
    EXPECT_FLOAT_EQ(face->leftEyeballSprite->scaleX(), 0.95f * avg());
    EXPECT_FLOAT_EQ(face->rightEyeballSprite->scaleX(), avg());
    expectAt(face->leftEyeballSprite, face->leftEyeballHome, "left pupil back");
    expectAt(face->rightEyeballSprite, face->rightEyeballHome, "right pupil back");
    expectAt(face->faceLayer, face->faceLayerHome, "head back");
    EXPECT_EQ(face->lipsSprite->fileName(), "char1_lips_9.png");
}

TEST_F(FaceTest, HappyShowsTheBigSmileUntilAfterHpy) {
    open(3);
    quiet();
    face->Ease_Happy();
    game.wait(1.0f);
    EXPECT_EQ(face->lipsSprite->fileName(), "char3_lips_17.png");
    // This wait and the next bracket the change: the big smile is still there at 2.45 s and the
    // resting mouth is back by 2.55 s.
    game.wait(1.45f);  // 2.45 s
    EXPECT_EQ(face->lipsSprite->fileName(), "char3_lips_17.png");
    game.wait(0.1f);
    EXPECT_EQ(face->lipsSprite->fileName(), "char3_lips_9.png");
    // after_hpy restarted breathing; 0.1 s later idle_exp_call set it back to every 2 s
    game.wait(1.95f);  // 4.5 s: 2 s after after_hpy (a 2.2 s timer would not be due)
    // quiet() stopped the timer set up by construction, so this breath shows that the expression
    // starts breathing again by itself.
    EXPECT_GT(face->bodySprite->numberOfRunningActions(), 0);
}

TEST_F(FaceTest, RecallEndsNeutralWithTheBrowsRestored) {
    open(1);
    quiet();
    face->yad_exp_right();
    game.wait(1.0f);
    EXPECT_TRUE(face->leftEyebrowSprite->isFlippedY());
    EXPECT_EQ(face->lipsSprite->fileName(), "char1_lips_13.png");
    // The recall ends in two steps: the brows are restored at 1.7 s, while the mouth and pupils
    // wait for Normal_Expression at 2.5 s.
    game.wait(0.75f);  // yad_exp_texture_change at 1.7 s
    EXPECT_FALSE(face->leftEyebrowSprite->isFlippedY());
    EXPECT_FLOAT_EQ(face->leftEyebrowSprite->rotation(), 0);
    EXPECT_EQ(face->rightEyebrowSprite->fileName(), "char1_eyebrow_R_5.png");
    game.wait(0.8f);  // Normal_Expression at 2.5 s
    EXPECT_EQ(face->lipsSprite->fileName(), "char1_lips_9.png");
    expectAt(face->leftEyeballSprite, face->leftEyeballHome, "pupil home");
}

TEST_F(FaceTest, GlancesTurnTheHeadAndBringEverythingBack) {
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        game.director().reset();
        open(1);
        quiet();
        right ? face->right_eye_expression() : face->left_eye_expression();
        game.wait(1.2f);
        // The side decides only the sign. The head turns 3 degrees and the body 1, and the head
        // sinks by 10 either way.
        EXPECT_NEAR(face->faceLayer->rotation(), right ? 3 : -3, 1e-3);
        EXPECT_NEAR(face->bodySprite->rotation(), right ? 1 : -1, 1e-3);
        EXPECT_NEAR(face->faceLayer->position().y, face->faceLayerHome.y - 10, 1e-3);
        EXPECT_EQ(face->lipsSprite->fileName(), "char1_lips_5.png");  // the aside
        // At 4.2 s the turn is undone, though the closing neutral swell may still be running. The
        // swell changes scale, not the values checked here.
        game.wait(3.0f);
        EXPECT_NEAR(face->bodySprite->rotation(), 0, 1e-3);
        expectAt(face->leftEarSprite, face->leftEarHome, "ear back");
        EXPECT_EQ(face->lipsSprite->fileName(), "char1_lips_9.png");
    }
}

// Two expressions run at once so that head, body, ears, brows and pupils are all caught partway
// when the reset comes.
TEST_F(FaceTest, HardResetPutsEveryPartBack) {
    open(3);
    quiet();
    face->left_eye_expression();
    face->Sad_Expression();
    game.wait(0.6f);
    face->set_normal_exp();
    // No frame runs between the reset and these checks, so the parts must be back at once and not
    // eased home.
    EXPECT_EQ(face->faceLayer->numberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(face->faceLayer->rotation(), 0);
    EXPECT_FLOAT_EQ(face->bodySprite->rotation(), 0);
    expectAt(face->faceLayer, {9.941742f, 380}, "face layer");
    expectAt(face->bodySprite, {395, 370}, "body");
    // Patient 1's lid stands at 405, so a reset that used the common layout for patient 3 would
    // fail here.
    expectAt(face->leftEyelidSprite, {307, 395}, "left lid (patient 3's place)");
    expectAt(face->leftFlowerSprite, {216, 412}, "flower");
    expectAt(face->leftEyebrowSprite, {300, 460}, "left brow");
    EXPECT_FLOAT_EQ(face->leftEyeballSprite->scaleX(), avg());
    // Lets half a second pass to show that no action left over from the two expressions moves the
    // ears after the reset.
    game.wait(0.5f);
    expectAt(face->leftEarSprite, face->leftEarHome, "ears stay put");
}

// Before the design resolution is set the window is the device's, and design units grow
// with it; moves given in points do not.
TEST(FaceOnAnotherScreen, DesignUnitsGrowWithTheScreenPointsDoNot) {
    // Needs a window of another size from the start, so it makes its own harness instead of using
    // the fixture.
    GameHarness game{
        GameHarness::Options{.windowWidth = 960, .windowHeight = 1152, .launch = false}};
    // The factors are window over design size: 960 / 768 = 1.25 and 1152 / 1024 = 1.125. They
    // differ on purpose, so that mixing up the axes shows.
    ASSERT_FLOAT_EQ(POSX(), 1.25f);
    ASSERT_FLOAT_EQ(POSY(), 1.125f);
    Current_View = 2;
    auto scene = std::make_unique<engine::Scene>();
    auto* face = scene->addChild(Character_Expression::create());
    game.director().runWithScene(std::move(scene));
    game.frames(1);
    face->unschedule(&Character_Expression::Breath_Expression);

    expectAt(face->faceLayer, {129 * 1.25f, 385 * 1.125f}, "face layer");
    expectAt(face->hairSprite, {375 * 1.25f, 450 * 1.125f}, "hair");
    // The part's own scale is multiplied by the screen's: 1.1 x 1.25 = 1.375.
    EXPECT_FLOAT_EQ(face->hairSprite->scaleX(), 1.1f * 1.25f);
    // The right lid scales by avg() and the left one by the horizontal factor. In the default
    // window the table expects 1 for both, so only this test sees the difference.
    EXPECT_FLOAT_EQ(face->rightEyelidSprite->scaleX(), avg());
    EXPECT_FLOAT_EQ(face->leftEyelidSprite->scaleX(), 1.25f);
    // Here 1.25 is the eye white's own vertical scale, which happens to equal the horizontal
    // factor; 1.125 is the screen's part.
    EXPECT_FLOAT_EQ(face->leftEyeWhiteSprite->scaleY(), 1.25f * 1.125f);

    const Vec2 brow = face->leftEyebrowSprite->position();
    const Vec2 ear = face->leftEarSprite->position();
    face->Sad_Expression();
    game.wait(0.5f);
    // the brow moved (5, -2) points, the ear is on its way by (5, -5) design units
    expectAt(face->leftEyebrowSprite, brow + Vec2{5, -2}, "brow in points");
    game.wait(0.2f);
    // In numbers the ear moves by (6.25, -5.625) and the pupil below sinks by 10.125, while the
    // brow above moved by exactly (5, -2).
    expectAt(face->leftEarSprite, ear + Vec2{5 * 1.25f, -5 * 1.125f}, "ear in design units");
    expectAt(face->leftEyeballSprite, face->leftEyeballHome + Vec2{0, -9 * 1.125f},
             "pupil in design units");
    EXPECT_FLOAT_EQ(face->rightEyeballSprite->scaleX(), 0.95f * avg());
}

// --- the eyes follow the finger --------------------------------------------------------------

TEST_F(FaceTest, ThePupilsLeanOnePercentTowardAFingerAndSnapBack) {
    open(1, {-10, -250});  // where the main menu puts it
    quiet();
    const Vec2 left = face->leftEyeballHome;
    const Vec2 right = face->rightEyeballHome;
    // Taken before the first touch, so the log line looked for at the end must come from this
    // test's own touches.
    const auto mark = game.mark();
    game.down(700, 900);
    game.frames(1);
    // the touch in the face layer's own space, combined with the homes as they stand
    const Vec2 touch = {710, 1150};
    // The touch is relative to the face at (-10, -250): 700 + 10 = 710 and 900 + 250 = 1150. From
    // a home of (308, 385) the left pupil moves 1 percent of (402, 765), to (312.02, 392.65).
    expectAt(face->leftEyeballSprite, left + (touch - left) * 0.01f, "left pupil leans");
    expectAt(face->rightEyeballSprite, right + (touch - right) * 0.01f, "right pupil leans");
    game.move(20, 40);
    game.frames(1);
    // The lean is worked out from the home again and not from the last position, so moves do not
    // add up: (20, 40) becomes (30, 290) and the pupil goes to (305.22, 384.05).
    expectAt(face->leftEyeballSprite, left + (Vec2{30, 290} - left) * 0.01f, "follows the move");
    game.up(20, 40);
    game.frames(1);
    expectAt(face->leftEyeballSprite, left, "left pupil home");
    expectAt(face->rightEyeballSprite, right, "right pupil home");
    // saw() compares whole lines, so the odd spacing, including the space at the end, is part of
    // what is expected. The numbers are the move's point in the face's space.
    EXPECT_TRUE(game.saw("log  POSX --> 30 , POSY -->290 ", mark));
    // the screen under the face handled the same touch
    EXPECT_EQ(under->began, 1);
    EXPECT_EQ(under->ended, 1);
}

TEST_F(FaceTest, ACancelledTouchAlsoBringsThePupilsHome) {
    open(1);
    quiet();
    game.down(10, 10);
    game.frames(1);
    // Makes sure the pupil really left its home; otherwise the check after the cancel would pass
    // without any reaction to it.
    EXPECT_NE(face->leftEyeballSprite->position(), face->leftEyeballHome);
    game.cancel();
    game.frames(1);
    expectAt(face->leftEyeballSprite, face->leftEyeballHome, "pupil home");
}

}  // namespace
