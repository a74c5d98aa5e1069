// Level 4 played through its real input path: touches on the squeezed screens, time, the back
// key; checked by what the player sees (the scene graph) and hears (the trace). The first
// scene is squeezed about its top edge, the throat scene about its centre, so every touch is
// aimed at a point of the running layer's own layout.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Character_Expression.h"
#include "GameState.h"
#include "HintAnimation.h"
#include "LevelTestSupport.h"
#include "SettingPanel.h"
#include "injection_simulator_phase_4.h"
#include "next_pross_phase_4.h"

namespace {

using engine::Vec2;
using Exam = injection_simulator_phase_4;
using Throat = next_pross_phase_4;

class Level4 : public LayoutTest {
  protected:
    void SetUp() override { game.wait(0.2f); }

    template <class S>
    S* open() {
        start = game.mark();
        return openScreen<S>(game);
    }

    // The steps, as Level 4's walkthrough plays them (the demo's part for the level).
    void walk(const std::string& step) { game.walk("60-level4", step); }
    void laySyringe() { walk("lay-syringe"); }
    void tipVial() { walk("tip-vial"); }
    void pullPlunger() { walk("pull-plunger"); }
    void examine() { walk("examine"); }
    void spray() { walk("spray"); }
    // Places the tonsil syringe on one side and pulls it outwards.
    void removeTonsil(bool left) { walk(left ? "left-tonsil" : "right-tonsil"); }
    void drainBlister(int k) { walk("blister-" + std::to_string(k + 1)); }
    void creamSpots() { walk("cream"); }
    void suck() { walk("suck"); }

    std::vector<std::string> voices(std::size_t from) const {
        // Voices are named by their sentence, in capitals.
        return voicesPlayed(game, from, [](const std::string& file) {
            return file.size() > 6 && file[0] >= 'A' && file[0] <= 'Z' && file[1] >= 'A' &&
                   file[1] <= 'Z' && file[2] != '_';
        });
    }

    static bool ticksShown(const TreatmentChecklist& c, std::vector<bool> expected) {
        for (std::size_t k = 1; k <= expected.size(); ++k) {
            if (tickShown(c, static_cast<int>(k)) != expected[k - 1]) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(Level4, PlaysFromTheExaminationToTheLevelSelection) {
    const LinesHeard heard(game, game.mark());  // a child who knows the game is quick
    Exam* exam = open<Exam>();
    ASSERT_NE(exam, nullptr);
    EXPECT_EQ(RunningPhase, 4);
    EXPECT_EQ(exam->face->characterNumber, 3);
    game.wait(2.6f);

    laySyringe();
    EXPECT_EQ(exam->syringeDrag, 11);
    EXPECT_TRUE(exam->vialReady);
    tipVial();
    EXPECT_EQ(exam->plungerStage, 6);
    EXPECT_TRUE(exam->pullHand->isVisible());
    pullPlunger();
    EXPECT_EQ(exam->plungerStage, 7);
    game.wait(1.8f);
    EXPECT_EQ(exam->syringe->fileName(), "phase_4_syringe_4.png");
    EXPECT_EQ(exam->vialLiquid->opacity(), 0);
    game.wait(1);
    drag({630, 130}, {557, 407});
    EXPECT_EQ(exam->examDrag, 11);
    EXPECT_TRUE(ticksShown(*exam, {true, true, true, false, false, false, false, false}));
    const std::size_t examEnd = game.mark();
    game.wait(1.1f);
    ASSERT_EQ(game.screenName(), "next_pross_phase_4");
    EXPECT_TRUE(game.saw("scene next_pross_phase_4", examEnd));

    auto* t = game.screenAs<Throat>();
    EXPECT_TRUE(ticksShown(*t, {true, true, true, false, false, false, false, false}));
    EXPECT_NEAR(t->scaleY(), 0.8f, 1e-6f);
    game.wait(4.1f);
    spray();
    EXPECT_EQ(t->sprayCount, 100);
    EXPECT_EQ(t->tongueGoo->opacity(), 0);
    EXPECT_EQ(t->mouthWater->opacity(), 255);
    EXPECT_EQ(t->sprayIcon->opacity(), 150);
    removeTonsil(true);
    EXPECT_EQ(t->tonsilsDone, 1);
    removeTonsil(false);
    EXPECT_EQ(t->tonsilsDone, 3);  // announced by the timer
    EXPECT_EQ(t->redSyringeIcon->opacity(), 255);
    for (int k = 0; k < 3; ++k) {
        drainBlister(k);
    }
    EXPECT_EQ(t->blistersDone, 4);
    EXPECT_EQ(t->ointmentTool->opacity(), 255);
    creamSpots();
    EXPECT_EQ(t->creamsDone, 3);
    EXPECT_EQ(t->suctionIcon->opacity(), 255);
    suck();  // and 2 s of the liquid going
    EXPECT_TRUE(ticksShown(*t, {true, true, true, true, true, true, true, true}));
    game.wait(2);
    EXPECT_EQ(t->mouthWater->opacity(), 0);
    EXPECT_EQ(t->face->scale(), 0) << "her face waits for the finale";
    game.wait(2.5f);
    EXPECT_TRUE(game.saw("particle PhaseCompleteParticle.plist", start));
    // The finale: she pops up in front of the dimmed close-up, grinning, and keeps the grin
    // until the level selection takes over.
    EXPECT_GT(t->face->scale(), 0.5f);
    EXPECT_GT(t->cheerVeil->opacity(), 0);
    EXPECT_EQ(t->face->characterNumber, 3);
    int grinning = 0;
    int frames = 0;
    for (; frames < 180 && game.screenName() == "next_pross_phase_4"; ++frames) {
        grinning += t->face->lipsSprite->fileName() == "char3_lips_17.png" ? 1 : 0;
        game.frames(1);
    }
    EXPECT_EQ(grinning, frames) << "her grin lasts to the cut";
    EXPECT_EQ(game.screenName(), "LevelScreen");

    // The voices tell the story in order.
    const std::vector<std::string> expected{
        "LET'S EXAMIN THE PATIENT PROPERLY.mp3",
        "FILL MEDICINE IN THE INJECTION .mp3",
        "THE PATIENT HAS THROAT INFECTION .mp3",
        "TIME TO REMOVE THE TONCILS .mp3",
        "REPEAT THE PROCESS .mp3",
        "AW HE HAS SOME ULSERS IN THE MOUTH .mp3",
        "IT MUST BE VERY PAINFUL.mp3",
        "AW 1 MORE HERE .mp3",
        "APPLY THE ANTISEPTIC CREAM.mp3",
        "REMOVE ALL THE LIQUID FROM THE MOUTH.mp3",
        "THE PATIENT WILL BE ALL OK NOW .mp3",
    };
    EXPECT_EQ(voices(start), expected);
    EXPECT_EQ(game.since(start, "effect play Phase_4_cream use.mp3").size(), 3u);
    EXPECT_EQ(heard.most(), 1) << "heard together: " << heard.together();
}

// The held tool is drawn where the finger is, on the squeezed screen, throughout the drag.
TEST_F(Level4, TheHeldSyringeStaysUnderTheFinger) {
    Exam* exam = open<Exam>();
    game.wait(2.6f);
    down({120, 130});
    glide({120, 130}, {150, 250});
    ASSERT_EQ(exam->syringeDrag, 1);
    const Vec2 finger = onScreen({150, 250});
    const Vec2 held = exam->convertToWorldSpace(exam->syringe->position());
    EXPECT_NEAR(held.x, finger.x, 0.5f);
    EXPECT_NEAR(held.y - finger.y, 50 * exam->scaleY(), 0.5f);
    up({150, 250});
}

TEST_F(Level4, TouchesWaitForTheStartVoice) {
    Exam* exam = open<Exam>();
    game.wait(2);
    drag({120, 130}, {403, 285});
    EXPECT_EQ(exam->syringeDrag, 0);
    EXPECT_EQ(exam->medicinePanel->position().x, 40300);

    Throat* t = open<Throat>();
    game.wait(3.8f);
    drag({117, 230}, {424, 416});
    EXPECT_EQ(t->activeTool, 0);
    EXPECT_TRUE(t->sprayIcon->isVisible());
    game.wait(0.3f);
    down({117, 230});
    EXPECT_EQ(t->activeTool, 1);
    up({117, 230});
}

// Left alone, the patient glances about and then looks sad every second, each sad look
// starting while the last one still moves her eyes. Her pupils must stay in her eyes however
// long nobody touches the screen.
TEST_F(Level4, ThePupilsStayInTheEyesWhileSheIsLeftAlone) {
    Exam* exam = open<Exam>();
    const Character_Expression& face = *exam->face;
    const std::pair<const engine::Node*, const engine::Node*> eyes[] = {
        {face.leftEyeballSprite, face.leftEyeWhiteSprite},
        {face.rightEyeballSprite, face.rightEyeWhiteSprite},
    };
    // Every sad look opens with the mouth turning down through frame 8.
    int sadLooks = 0;
    bool downturned = false;
    for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        game.frames(1);
        const bool down = face.lipsSprite->fileName() == "char3_lips_8.png";
        sadLooks += down && !downturned ? 1 : 0;
        downturned = down;
        for (const auto& [pupil, white] : eyes) {
            const engine::Rect p = pupil->worldBoundingBox();
            const engine::Rect w = white->worldBoundingBox();
            const bool inside = p.minX() >= w.minX() && p.maxX() <= w.maxX() &&
                                p.minY() >= w.minY() && p.maxY() <= w.maxY();
            ASSERT_TRUE(inside) << (pupil == eyes[0].first ? "left" : "right")
                                << " pupil out of its eye at " << game.time() << " s: pupil y "
                                << p.minY() << ".." << p.maxY() << ", eye white y " << w.minY()
                                << ".." << w.maxY();
        }
    }
    EXPECT_EQ(game.screenName(), "injection_simulator_phase_4");
    EXPECT_GT(sadLooks, 500) << "she looks sad every second after the first half minute";
}

// Each tool of the first scene let go away from its target goes home and the step stays.
TEST_F(Level4, ExaminationToolsReleasedAwayGoHome) {
    Exam* exam = open<Exam>();
    game.wait(2.6f);
    drag({120, 130}, {60, 700});
    EXPECT_EQ(exam->syringeDrag, 0);
    EXPECT_TRUE(exam->syringeReady);
    EXPECT_GT(exam->syringe->position().y, 10000);
    EXPECT_TRUE(exam->syringeIcon->isVisible());
    EXPECT_GT(exam->syringeIcon->numberOfRunningActions(), 0);
    EXPECT_FALSE(exam->targetMarker->isVisible());
    // The panel that the pick brought stays in place.
    EXPECT_EQ(exam->medicinePanel->position(), Vec2(403, 335));

    laySyringe();
    game.wait(0.2f);
    drag({375, 130}, {150, 700});
    EXPECT_TRUE(exam->vialReady);
    EXPECT_EQ(exam->vialDrag, 0);
    EXPECT_EQ(exam->vial->position(), Vec2(50000, 500));
    EXPECT_EQ(exam->vialIcon->fileName(), "phase2syringe_2-botetl_icon.png");
    // Touches that end while the vial waits do not pile up pulses on its icon.
    for (int k = 0; k < 5; ++k) {
        drag({650, 700}, {640, 690}, 0.1f);
    }
    EXPECT_EQ(exam->vialIcon->numberOfRunningActions(), 1);

    tipVial();
    pullPlunger();
    game.wait(2.8f);
    drag({630, 130}, {700, 800});
    EXPECT_EQ(exam->examDrag, 0);
    EXPECT_EQ(exam->examToolIcon->position(), Vec2(930, -300));
    EXPECT_FALSE(exam->examMarker->isVisible());
    EXPECT_EQ(game.screenName(), "injection_simulator_phase_4");
    // Held to the chest, the stethoscope is taken: the examination is done and the throat
    // scene follows (the walkthrough's step waits for it, so `exam` is gone by then).
    examine();
    EXPECT_EQ(game.screenName(), "next_pross_phase_4");
}

// The vial counts where its ring pulses, over the needle: held over the middle of the panel,
// away from the ring, it is not tipped.
TEST_F(Level4, TheVialCountsWhereItsRingPulses) {
    Exam* exam = open<Exam>();
    game.wait(2.6f);
    laySyringe();
    game.wait(0.2f);
    down({375, 130});
    glide({375, 130}, {403, 285});
    EXPECT_TRUE(exam->targetMarker->isVisible());
    EXPECT_EQ(exam->plungerStage, 0);
    const Vec2 ring = exam->targetMarker->position();
    glide({403, 285}, {ring.x, ring.y - 50}, 0.1f);  // the vial is held 50 above the finger
    up({ring.x, ring.y - 50});
    EXPECT_EQ(exam->plungerStage, 6);
    EXPECT_FALSE(exam->targetMarker->isVisible());
}

TEST_F(Level4, TheStethoscopeAndThePullWaitTheirTurn) {
    Exam* exam = open<Exam>();
    game.wait(2.6f);
    // Not offered before the syringe is full.
    drag({630, 130}, {557, 407});
    EXPECT_EQ(exam->examDrag, 0);
    EXPECT_EQ(exam->examToolShelf->opacity(), 150);
    laySyringe();
    tipVial();
    game.wait(0.8f);
    drag({300, 380}, {258, 380}, 0.2f);  // 42 to the left: not enough
    drag({300, 380}, {380, 380}, 0.2f);  // the wrong way
    EXPECT_EQ(exam->plungerStage, 6);
    // A pull that starts outside the syringe counts from the last start on the syringe.
    drag({600, 380}, {520, 380}, 0.2f);
    EXPECT_EQ(exam->plungerStage, 6);
    drag({300, 380}, {240, 380}, 0.2f);
    EXPECT_EQ(exam->plungerStage, 7);
    EXPECT_FALSE(exam->pullHand->isVisible());
    game.wait(2.8f);
    EXPECT_EQ(exam->examToolShelf->opacity(), 255);
    EXPECT_EQ(exam->syringeIcon->opacity(), 150);
    EXPECT_EQ(exam->vialIcon->opacity(), 150);
}

// Unlike Level 1 the checklist opens at any step, even while the plunger waits for its pull.
TEST_F(Level4, TheChartOpensAtAnyStep) {
    Exam* exam = open<Exam>();
    game.wait(2.6f);
    const Vec2 chart = exam->convertToWorldSpace(exam->chartButton->position());
    const engine::Rect box = exam->chartButton->worldBoundingBox();
    EXPECT_GT(box.origin.y, 900);  // in the top strip, on the screen
    EXPECT_LT(box.maxY(), 1024);
    laySyringe();
    tipVial();
    ASSERT_EQ(exam->plungerStage, 6);
    game.tap(chart.x, chart.y);
    game.wait(0.6f);
    EXPECT_EQ(isclosebutton, 1);
    EXPECT_EQ(exam->dashboard->scale(), 1);
    EXPECT_TRUE(ticksShown(*exam, {true, true, false}));
    EXPECT_EQ(exam->checklistTick[2]->scale(), 1);
    // While it is open the level underneath takes no touch.
    drag({300, 380}, {220, 380}, 0.2f);
    EXPECT_EQ(exam->plungerStage, 6);
    game.tapNode(*exam->closeMenu->children().front());
    game.wait(0.5f);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_EQ(exam->dashboard->scale(), 0);
    EXPECT_EQ(exam->checklistTick[1]->scale(), 0);
    EXPECT_TRUE(game.saw("log tag= 100", start));
    pullPlunger();
    EXPECT_EQ(exam->plungerStage, 7);
}

TEST_F(Level4, BackKeysLeaveForTheLevelSelection) {
    open<Exam>();
    game.wait(1);
    game.back();
    game.frames(2);
    EXPECT_EQ(game.screenName(), "LevelScreen");
    EXPECT_TRUE(game.sawInOrder({"effect stopall", "scene LevelScreen"}, start));
    EXPECT_FALSE(game.saw("effect play Phase_4_tap button.mp3 id=", start));

    open<Throat>();
    game.wait(1);
    game.back();
    game.frames(2);
    EXPECT_EQ(game.screenName(), "LevelScreen");
    EXPECT_EQ(game.since(start, "effect play Phase_4_tap button.mp3").size(), 1u);
    EXPECT_TRUE(game.saw("host mainScreenFalse", start));
}

// Each throat tool let go before it did its work goes back to the shelf; what it already did
// stays, and it can be picked again.
TEST_F(Level4, ThroatToolsReleasedAwayGoBack) {
    Throat* t = open<Throat>();
    game.wait(4.1f);
    // The spray stands tall on its plate, level with the other tools' plates: its plate and
    // its nozzle take it as well as its bottle.
    for (const Vec2 at : {Vec2{117, 110}, Vec2{100, 315}}) {
        SCOPED_TRACE(at.y);
        down(at);
        EXPECT_EQ(t->activeTool, 1);
        EXPECT_FALSE(t->sprayIcon->isVisible());
        up(at);
        EXPECT_TRUE(t->sprayIcon->isVisible());
    }
    EXPECT_EQ(t->sprayCount, 0);
    down({117, 230});
    glide({117, 230}, {424, 416});
    glide({424, 416}, {440, 430}, 0.3f);
    up({440, 430});
    const int sprayed = t->sprayCount;
    EXPECT_GT(sprayed, 0);
    EXPECT_LT(sprayed, 100);
    EXPECT_TRUE(t->sprayIcon->isVisible());
    EXPECT_GT(t->spray->position().x, 100000);
    const std::uint32_t hiss = game.effectId("Phase_4_spray.mp3", start);
    EXPECT_TRUE(game.saw("effect stop id=" + std::to_string(hiss), start));
    // The hiss starts again with the first contact of the next pick; the count goes on.
    const std::size_t again = game.mark();
    spray();
    EXPECT_EQ(game.since(again, "effect play Phase_4_spray.mp3").size(), 1u);
    EXPECT_EQ(t->sprayCount, 100);

    game.wait(1);
    drag({270, 160}, {650, 800}, 0.3f);
    EXPECT_EQ(t->pullStage, 0);
    EXPECT_TRUE(t->syringeIcon->isVisible());
    EXPECT_FALSE(t->leftTonsilHint->isVisible());
    removeTonsil(true);
    removeTonsil(false);
    drag({400, 160}, {100, 300}, 0.3f);
    EXPECT_EQ(t->pullStage, 0);
    EXPECT_TRUE(t->redSyringeIcon->isVisible());
    EXPECT_FALSE(t->spotHint1->isVisible());
}

TEST_F(Level4, PullsAndCreamFollowTheirRules) {
    Throat* t = open<Throat>();
    game.wait(4.1f);
    spray();
    game.wait(1);
    drag({270, 160}, {260, 411}, 0.4f);
    game.wait(1.6f);
    EXPECT_EQ(t->pullStage, 6);
    EXPECT_EQ(t->pullSide, 1);
    drag({345, 580}, {415, 580}, 0.2f);  // the left tonsil comes out to the left, not right
    EXPECT_EQ(t->tonsilsDone, 0);
    EXPECT_FALSE(t->pointerHand->isVisible());
    drag({345, 580}, {275, 580}, 0.2f);
    EXPECT_EQ(t->tonsilsDone, 1);
    game.wait(2.8f);
    removeTonsil(false);
    drainBlister(0);
    drainBlister(1);
    // Blister 3 is drained by a pull downwards only.
    drag({400, 160}, {271, 553}, 0.4f);  // the tip on blister 3
    game.wait(1.6f);
    drag({263, 600}, {193, 600}, 0.2f);
    EXPECT_EQ(t->blistersDone, 2);
    drag({263, 600}, {263, 530}, 0.2f);
    EXPECT_EQ(t->blistersDone, 3);
    game.wait(2.8f);

    // Each ulcer takes cream once; passing over it again plays nothing.
    const std::size_t before = game.mark();
    down({540, 160});
    glide({540, 160}, {541, 493}, 0.4f);
    glide({541, 493}, {541, 400}, 0.2f);
    glide({541, 400}, {541, 493}, 0.2f);
    up({541, 493});
    game.wait(0.3f);
    EXPECT_EQ(t->creamsDone, 1);
    EXPECT_EQ(game.since(before, "effect play Phase_4_cream use.mp3").size(), 1u);
    EXPECT_EQ(t->ointmentTool->position(), Vec2(540, 160));
}

TEST_F(Level4, TheSuctionToolRisesOnlyToTheMouth) {
    Throat* t = open<Throat>();
    game.wait(4.1f);
    spray();
    // Let the steps in between be done quickly through their own gestures.
    removeTonsil(true);
    removeTonsil(false);
    for (int k = 0; k < 3; ++k) {
        drainBlister(k);
    }
    creamSpots();
    game.wait(3);
    down({700, 150});
    glide({700, 150}, {650, 650}, 0.3f);
    EXPECT_EQ(t->suctionTool->position(), Vec2(650, 650));
    glide({650, 650}, {600, 900}, 0.3f);
    EXPECT_FLOAT_EQ(t->suctionTool->position().x, 600);
    EXPECT_LT(t->suctionTool->position().y, 700);
    glide({600, 900}, {484, 265}, 0.4f);
    up({484, 265});
    EXPECT_EQ(t->activeTool, 0);
    EXPECT_TRUE(t->checklistTick[8]->isVisible());
    EXPECT_TRUE(game.saw("log HD", start));
    game.wait(4.5f);
    // The panel stays locked to the end.
    EXPECT_FALSE(t->settingPanel->settingsButton->isEnabled());
    game.wait(4);
    EXPECT_EQ(game.screenName(), "LevelScreen");
}

}  // namespace

// A child who drains the first sore at once, while the sores are still being pointed out,
// hears that line to its end and then the patient's "ow".
TEST_F(Level4, AFirstSoreDrainedDuringTheSoresLineWaitsForIt) {
    Throat* t = open<Throat>();
    game.wait(4.1f);
    spray();
    removeTonsil(true);
    const std::size_t from = game.mark();
    removeTonsil(false);
    drainBlister(0);
    EXPECT_EQ(t->blistersDone, 1);
    game.wait(3);

    const std::string sores = "AW HE HAS SOME ULSERS IN THE MOUTH .mp3";
    const std::string ow = "IT MUST BE VERY PAINFUL.mp3";
    const std::uint32_t soresId = game.effectId(sores, from);
    ASSERT_NE(soresId, 0u);
    const double soresEnd = game.timeOf("effect stop id=" + std::to_string(soresId), from);
    const double owAt =
        game.timeOf("effect play " + ow + " id=" + std::to_string(game.effectId(ow, from)), from);
    ASSERT_GT(soresEnd, 0);
    EXPECT_GE(owAt, soresEnd);
    EXPECT_EQ(game.since(from, "effect play " + ow).size(), 1u);
}
