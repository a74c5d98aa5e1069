// The blood examination over Level 3: the joystick steers the microscope view, the done tab
// lights up after the joystick was first touched and ends the examination.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Blood_Bacteria1.h"
#include "GameState.h"
#include "LevelTestSupport.h"
#include "Phase3_InjuryView.h"

namespace {

using engine::Vec2;

class Examination : public LevelTest<Phase3_InjuryView> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelTest::SetUp());
        // The treatment's last step opens the examination; these tests start there.
        level->blood_Backtaria_Call();
        game.frames(1);
        exam = level->bloodExam;
        ASSERT_NE(exam, nullptr);
        start = game.mark();
    }

    // Points are the examination's.
    const engine::Node& layout() const override { return *exam; }

    static constexpr Vec2 kKnob{663, 217};
    Blood_Bacteria1* exam = nullptr;
};

TEST_F(Examination, TheJoystickSteersTheViewUntilReleased) {
    const Vec2 home = exam->lensRing->position();
    down(kKnob);
    move({kKnob.x + 40, kKnob.y});  // east
    EXPECT_EQ(exam->joystickKnob->position(), Vec2(kKnob.x + 40, kKnob.y));
    game.frames(10);
    EXPECT_NEAR(exam->lensRing->position().x - home.x, 55, 5.01f);
    EXPECT_EQ(exam->lensRing->position().y, home.y);
    EXPECT_EQ(exam->lensPicture->position(), exam->lensRing->position());

    // Beyond the pad the knob stays and the direction holds.
    move({kKnob.x, kKnob.y + 120});
    EXPECT_EQ(exam->joystickKnob->position(), Vec2(kKnob.x + 40, kKnob.y));
    const float x = exam->lensRing->position().x;
    game.frames(4);
    EXPECT_EQ(exam->lensRing->position().x, x + 20);

    move({kKnob.x - 30, kKnob.y + 30});  // north-west
    const Vec2 p = exam->lensRing->position();
    game.frames(2);
    EXPECT_EQ(exam->lensRing->position(), p + Vec2(-10, 10));

    up({kKnob.x - 30, kKnob.y + 30});
    EXPECT_TRUE(game.saw("effect stopall", start)) << "letting go silences everything";
    EXPECT_EQ(exam->joystickKnob->position(), kKnob);
    const Vec2 stopped = exam->lensRing->position();
    game.frames(5);
    EXPECT_EQ(exam->lensRing->position(), stopped);
}

// The lens stops with all of its ring still on the screen, at the side and at the bottom,
// where the squeezed view ends above the layer's own bottom.
TEST_F(Examination, TheLensStopsWholeAtTheEdgeOfTheWindow) {
    down(kKnob);
    move({kKnob.x + 40, kKnob.y}, 120);
    const engine::Rect right = exam->lensRing->worldBoundingBox();
    EXPECT_LE(right.maxX(), 768);
    EXPECT_GT(right.maxX(), 760);
    game.frames(10);
    EXPECT_EQ(exam->lensRing->worldBoundingBox().maxX(), right.maxX());
    move({kKnob.x, kKnob.y - 40}, 200);
    const engine::Rect low = exam->lensRing->worldBoundingBox();
    EXPECT_GE(low.origin.y, 0);
    EXPECT_LT(low.origin.y, 10);
    up({kKnob.x, kKnob.y - 40});
}

TEST_F(Examination, TheDoneTabWaitsForTheJoystick) {
    const Vec2 tab{85, 780};  // the tick at the foot of the tab
    down(tab);
    up(tab);
    game.wait(5);
    EXPECT_EQ(game.screen(), level) << "no tap counts before the joystick was touched";
    EXPECT_EQ(exam->doneButton->opacity(), 100);

    // A touch of the knob, let go at once, still lights the tab 4 s later.
    down(kKnob);
    up(kKnob);
    game.wait(3.9f);
    EXPECT_EQ(exam->doneButton->opacity(), 100);
    game.wait(0.2f);
    EXPECT_EQ(exam->doneButton->opacity(), 255);
    EXPECT_EQ(jump_l2_phase1, 1);

    const std::size_t before = game.mark();
    const Vec2 v = onScreen(tab);  // the examination goes with the tap
    game.tap(v.x, v.y);
    // The button sound, then the finished room, which celebrates as it is built.
    std::vector<std::string> after = withoutIds(game, before);
    std::erase_if(after, [](const std::string& line) {
        return !line.starts_with("effect play ") && !line.starts_with("scene ");
    });
    EXPECT_EQ(after,
              (std::vector<std::string>{"effect play Other button.mp3", "effect play particle.mp3",
                                        "effect play particle.mp3", "scene Phase3_InjuryView"}));
    EXPECT_TRUE(Phase3_AllDone);
    EXPECT_NE(game.screen(), level);
}

// The tab keeps taking taps for the rest of the process, even while still dim.
TEST_F(Examination, ALaterExaminationTakesTheTabAtOnce) {
    jump_l2_phase1 = 1;
    const Vec2 v = onScreen({85, 780});
    game.tap(v.x, v.y);
    EXPECT_TRUE(Phase3_AllDone);
    EXPECT_EQ(game.screenName(), "Phase3_InjuryView");
}

TEST(ExaminationGeometry, TheEightDirectionsAndTheDeadCentre) {
    const Vec2 m{663, 217};
    const float l = 80.0f / 3;
    const Vec2 before{1, 2};
    struct Case {
        Vec2 at;
        Vec2 velocity;
    };
    const Case cases[] = {
        {{663, 217 + 20}, {0, 5}},        {{663, 217 + 60}, {0, 5}},
        {{663, 217 - 20}, {0, -5}},       {{663 + 10, 217 - 70}, {0, -5}},
        {{663 - 20, 217}, {-5, 0}},       {{663 - 70, 217 + 5}, {-5, 0}},
        {{663 + 20, 217}, {5, 0}},        {{663 + 70, 217 - 5}, {5, 0}},
        {{663 + 40, 217 + 40}, {5, 5}},   {{663 - 40, 217 + 40}, {-5, 5}},
        {{663 - 40, 217 - 40}, {-5, -5}}, {{663 + 40, 217 - 40}, {5, -5}},
        {{663 + 20, 217 + 20}, {0, 5}},  // on the shared edge: north is tested first
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Blood_Bacteria1::steerDirection(m, l, c.at, before), c.velocity)
            << c.at.x - m.x << ", " << c.at.y - m.y;
    }
    EXPECT_EQ(Blood_Bacteria1::steerDirection(m, l, m, before), (Vec2{0, 5}))
        << "the centre is a corner of the north triangle";
}

TEST(ExaminationGeometry, TrianglesHoldTheirEdgesAndCorners) {
    EXPECT_FLOAT_EQ(Blood_Bacteria1::HeronsFormula(0, 0, 4, 0, 0, 3), 6);
    EXPECT_FLOAT_EQ(Blood_Bacteria1::HeronsFormula(0, 0, 1, 1, 2, 2), 0);
    const auto in = [](float px, float py) {
        return Blood_Bacteria1::TriangleFormula(663, 217, 636.3f, 243.7f, 689.7f, 243.7f, px, py);
    };
    EXPECT_TRUE(in(663, 230));
    EXPECT_TRUE(in(663, 217));          // a corner
    EXPECT_TRUE(in(663, 243.7f));       // the far edge
    EXPECT_TRUE(in(649.65f, 230.35f));  // a side
    EXPECT_FALSE(in(663, 210));
    EXPECT_FALSE(in(640, 225));
    EXPECT_FALSE(in(663, 250));
}

}  // namespace
