// Level 1 played through its real input path: touches on the squeezed screen, time, the back
// key; checked by what the player sees (the scene graph) and hears (the trace).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "GameState.h"
#include "LevelScreen.h"
#include "LevelTestSupport.h"
#include "Phase1.h"
#include "SettingPanel.h"

namespace {

using engine::Vec2;

class Level1 : public LevelTest<Phase1> {
  protected:
    void SetUp() override {
        // A fatal failure inside the base setup returns only from that function; the macro makes
        // this one return too, before the mark is taken.
        ASSERT_NO_FATAL_FAILURE(LevelTest::SetUp());
        // Level 1's tests count from the end of its first two frames.
        start = game.mark();
    }

    // The steps, as Level 1's walkthrough plays them (the demo's part for the level).
    void walk(const char* step) { game.walk("30-level1", step); }
    void openPanelAndLaySyringe() {
        walk("start");
        walk("lay-syringe");
    }
    void bringVial() { walk("bring-vial"); }
    void fillSyringe() { walk("fill"); }
    void dabAntiseptic() { walk("antiseptic"); }
    void layFullSyringe() { walk("full-syringe"); }
    void inject() { walk("inject"); }
    void rubClean() { walk("clean"); }
    void playToInjection() {
        openPanelAndLaySyringe();
        bringVial();
        fillSyringe();
        dabAntiseptic();
        layFullSyringe();
    }
};

TEST_F(Level1, PlaysFromTheStartToTheLevelSelection) {
    const LinesHeard heard(game, start);  // a child who knows the game is quick
    openPanelAndLaySyringe();
    EXPECT_EQ(level->currentStep, 2);
    bringVial();
    EXPECT_EQ(level->currentStep, 3);
    fillSyringe();
    EXPECT_EQ(level->currentStep, 4);
    dabAntiseptic();  // and the wait until the full syringe is offered
    EXPECT_EQ(level->antisepticStain->opacity(), 255);
    EXPECT_EQ(level->currentStep, 5);
    layFullSyringe();
    EXPECT_EQ(level->currentStep, 6);
    inject();  // and the wait while the syringe empties
    EXPECT_EQ(level->injectionMark->opacity(), 255);
    EXPECT_EQ(level->currentStep, 7);
    rubClean();
    EXPECT_EQ(level->antisepticStain->opacity(), 0);
    EXPECT_EQ(level->injectionMark->opacity(), 0);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(tickShown(k)) << "tick " << k;
    }
    EXPECT_FALSE(tickShown(6));
    EXPECT_FALSE(tickShown(7));

    // The finale: the burst, and the boy hops for joy.
    const float seated = level->patientSprite->position().y;
    for (int frame = 0; frame < 240 && !game.saw("particle PhaseCompleteParticle.plist", start);
         ++frame) {
        game.frames(1);
    }
    ASSERT_TRUE(game.saw("particle PhaseCompleteParticle.plist", start));
    float highest = seated;
    for (int frame = 0; frame < 80; ++frame) {  // his two hops take 1.2 s
        game.frames(1);
        highest = std::max(highest, level->patientSprite->position().y);
    }
    EXPECT_GT(highest, seated + 20) << "the boy hops for joy";
    EXPECT_EQ(level->patientSprite->position().y, seated) << "and lands where he sat";
    game.wait(1);
    EXPECT_EQ(game.screenName(), "LevelScreen");

    // The voices tell the story in order.
    const std::vector<std::string> voices = voicesPlayed(game, start, [](const std::string& file) {
        return file.find(" .mp3") != std::string::npos;
    });
    const std::vector<std::string> expected{
        "THIS PATIETS NEEDS TREATMENT .mp3",
        "FILL THE MEDICINE IN THE INJECTION .mp3",
        "APPLY SOME ANTISEPTIC LIQUID WITH COTTON .mp3",
        "HMM TIME TO GIVE THE INJECTION .mp3",
        "I KNOW IT MUST BE PAINFUL .mp3",
        "CLEAN IT WITH THE COTTON BUD .mp3",
    };
    EXPECT_EQ(voices, expected);
    EXPECT_EQ(heard.most(), 1) << "heard together: " << heard.together();
}

// The squeezed layout fits the view: the chart button shows in the strip above the room, and
// the still patient's forearm lies under the spots of the antiseptic and the injection.
TEST_F(Level1, TheLayoutFitsTheSqueezedView) {
    const engine::Rect view{{0, 0}, {768, 1024}};
    const engine::Rect chart = level->chartButton->worldBoundingBox();
    // Two opposite corners are enough, since the box is an upright rectangle.
    EXPECT_TRUE(view.contains(chart.origin));
    EXPECT_TRUE(view.contains({chart.maxX(), chart.maxY()}));

    const engine::Image image = game.shot();
    ASSERT_EQ(image.width, 768);
    // Layout points are first mapped to the view, whose y grows upward, while image rows count
    // from the top. A view point of (100, 1000) is row 24, so its red byte is at (24 * 768 + 100)
    // * 4 = 74128. The y must lie from 1 to 1024 to hit a row.
    const auto pixel = [&](Vec2 layout) {
        const Vec2 v = onScreen(layout);
        const auto i = (static_cast<std::size_t>(1024 - static_cast<int>(v.y)) * 768 +
                        static_cast<std::size_t>(v.x)) *
                       4;
        return std::array<int, 3>{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    };
    // Patient 1's skin, #F6C9A8, give or take the soft shading.
    for (const Vec2 spot : {level->antisepticStain->position(), level->injectionMark->position()}) {
        const auto rgb = pixel(spot);
        EXPECT_NEAR(rgb[0], 0xF6, 24);
        EXPECT_NEAR(rgb[1], 0xC9, 24);
        EXPECT_NEAR(rgb[2], 0xA8, 24);
    }
}

TEST_F(Level1, TouchesWaitForTheStartVoice) {
    game.wait(1);
    tapLayout({77, 195});
    tapLayout({702, 1090});
    game.wait(0.6f);
    // The panel rests at x 1500 until called and at 375 once it is in.
    EXPECT_EQ(level->medicinePanel->position().x, 1500);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_FALSE(game.saw("effect play pop up window.mp3 id=", start));
}

TEST_F(Level1, TheFirstSyringeTouchOnlyBringsThePanel) {
    game.wait(3.1f);
    down({77, 195});
    glide({77, 195}, {300, 370});
    up({300, 370});
    game.wait(0.3f);
    EXPECT_EQ(level->activeTool, 0);
    EXPECT_EQ(level->currentStep, 0);
    EXPECT_EQ(level->medicinePanel->position().x, 375);
    EXPECT_EQ(level->syringe->scale(), 0);
}

// Each tool let go away from its target goes home, its icon pulses again and the step stays.
TEST_F(Level1, ToolsReleasedAwayGoHome) {
    // Pointers to members let one check read a different tool and icon of the same level for each
    // row.
    struct Miss {
        const char* what;
        Vec2 icon;
        Vec2 away;
        engine::Sprite* Phase1::*tool;
        engine::Sprite* Phase1::*iconSprite;
    };
    // The step is checked at release and again after the trip home, so a late advance is caught
    // too.
    const auto missAndCheck = [&](const Miss& m, int step) {
        SCOPED_TRACE(m.what);
        drag(m.icon, m.away);
        EXPECT_EQ(level->currentStep, step);
        EXPECT_EQ(level->activeTool, 0);
        game.wait(1);
        engine::Sprite* tool = level->*m.tool;
        engine::Sprite* icon = level->*m.iconSprite;
        EXPECT_EQ(tool->scale(), 0);
        EXPECT_EQ(tool->position(), icon->position());
        EXPECT_GT(icon->numberOfRunningActions(), 0);
        // Two samples 0.3 s apart must differ, which shows that the running action really changes
        // the scale.
        const float before = icon->scale();
        game.wait(0.3f);
        EXPECT_NE(icon->scale(), before) << "the icon pulses";
        EXPECT_EQ(level->currentStep, step);
    };

    game.wait(3.1f);
    tapLayout({77, 195});
    game.wait(0.7f);
    missAndCheck({"syringe", {77, 195}, {120, 700}, &Phase1::syringe, &Phase1::syringeIcon}, 0);
    drag({77, 195}, {300, 370});
    game.wait(0.2f);
    missAndCheck({"vial", {375, 193}, {200, 700}, &Phase1::vial, &Phase1::vialIcon}, 2);
    EXPECT_EQ(level->vialIcon->fileName(), "phase2syringe_2-botetl_icon.png");
    bringVial();
    fillSyringe();
    game.wait(4.1f);
    missAndCheck({"tweezers", {670, 205}, {150, 300}, &Phase1::tweezers, &Phase1::tweezersIcon}, 4);
    drag({670, 205}, {376, 561});
    game.wait(2.1f);
    // The full syringe uses the same sprite and icon as the empty one; only the step differs, 5
    // instead of 0.
    missAndCheck({"full syringe", {267, 197}, {650, 300}, &Phase1::syringe, &Phase1::syringeIcon},
                 5);
    drag({267, 197}, {376, 561});
    inject();
    game.wait(3.1f);
    missAndCheck({"cotton bud", {467, 182}, {650, 300}, &Phase1::cottonBud, &Phase1::budIcon}, 7);
}

TEST_F(Level1, SwipesNeedFiftyUnitsTheRightWay) {
    openPanelAndLaySyringe();
    bringVial();
    game.wait(0.6f);
    drag({282, 429}, {240, 429}, 0.2f);  // 42 left: not enough
    drag({282, 429}, {340, 429}, 0.2f);  // the wrong way
    EXPECT_EQ(level->currentStep, 3);
    fillSyringe();
    EXPECT_EQ(level->currentStep, 4);
    dabAntiseptic();
    layFullSyringe();
    drag({144, 588}, {100, 588}, 0.2f);  // the wrong way
    drag({144, 588}, {190, 588}, 0.2f);  // 46 right: not enough
    EXPECT_EQ(level->currentStep, 6);
    drag({144, 588}, {204, 588}, 0.2f);  // the injection
    EXPECT_EQ(level->currentStep, 0);
    // While the syringe empties nothing can be picked.
    drag({467, 182}, {376, 421});
    EXPECT_EQ(level->activeTool, 0);
    game.wait(3.1f);
    EXPECT_EQ(level->currentStep, 7);
}

TEST_F(Level1, FourSpacedRubsCleanTheSpot) {
    playToInjection();
    inject();
    game.wait(3.1f);
    down({467, 182});
    glide({467, 182}, {376, 421}, 0.2f);
    // A quick scrub within half a second counts once.
    for (int k = 0; k < 10; ++k) {
        // Ten glides of a thirtieth take a third of a second in all, inside the half second.
        glide({376, 421}, {380, 423}, 1.0f / 30);
    }
    EXPECT_EQ(level->antisepticStain->opacity(), 200);
    game.wait(0.5f);
    glide({376, 421}, {380, 423}, 0.05f);
    EXPECT_EQ(level->antisepticStain->opacity(), 150);
    game.wait(0.5f);
    glide({380, 423}, {376, 421}, 0.05f);
    // The stain fades unevenly, 255, 200, 150, 50, 0, so each rub has its own expected value.
    EXPECT_EQ(level->antisepticStain->opacity(), 50);
    EXPECT_EQ(level->currentStep, 7);
    game.wait(0.5f);
    glide({376, 421}, {380, 423}, 0.05f);
    EXPECT_EQ(level->antisepticStain->opacity(), 0);
    // The fourth rub ends the step while the finger is still down; the release below plays no part
    // in it.
    EXPECT_EQ(level->currentStep, 0);
    EXPECT_TRUE(level->isStepDone(5));
    up({380, 423});
}

TEST_F(Level1, TheChartOpensAnyTimeButDuringTheFillSwipe) {
    const Vec2 chart{702, 1090};
    openPanelAndLaySyringe();
    bringVial();
    EXPECT_EQ(level->currentStep, 3);
    // The fill swipe is pending at step 3, so this tap must leave the chart closed.
    tapLayout(chart);
    game.wait(0.6f);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_EQ(level->dashboard->scale(), 0);

    fillSyringe();
    game.wait(3.1f);  // touches are back; the next tool is not highlighted yet
    tapLayout(chart);
    game.wait(0.6f);
    EXPECT_EQ(isclosebutton, 1);
    EXPECT_EQ(level->dashboard->scale(), 1);
    EXPECT_TRUE(GameHarness::isShown(*level->checklistTick[1]));
    EXPECT_EQ(level->checklistTick[1]->scale(), 1);
    EXPECT_EQ(level->checklistTick[3]->scale(), 1);
    // All ticks scale with the board, done or not; visibility is what marks a finished item.
    EXPECT_FALSE(level->checklistTick[3]->isVisible());
    // While open the level underneath takes no touch, and the panel answers nothing.
    game.wait(3.5f);
    // The harness taps in view coordinates, so layout points are converted first.
    const Vec2 tw = onScreen({670, 205});
    game.tap(tw.x, tw.y);
    EXPECT_EQ(level->activeTool, 0);
    const Vec2 gear = onScreen({60, 1090});
    game.tap(gear.x, gear.y);
    EXPECT_FALSE(level->settingPanel->isOpen);

    game.tapNode(*level->closeMenu->children().front());
    EXPECT_TRUE(game.saw("log tag= 100", start));
    game.wait(0.5f);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_EQ(level->dashboard->scale(), 0);
    EXPECT_EQ(level->checklistTick[1]->scale(), 0);
}

TEST_F(Level1, BackKeyLeavesAtOnceAndSilences) {
    // One second in, the opening voice still holds touches back, yet the back key must work.
    game.wait(1);
    game.back();
    game.frames(2);
    EXPECT_EQ(game.screenName(), "LevelScreen");
    EXPECT_TRUE(game.saw("effect stopall", start));
    EXPECT_TRUE(game.saw("host mainScreenFalse", start));
    // The level is gone after the screen change, so only globals and the trace are checked here.
    EXPECT_EQ(setting_obj, nullptr);
}

}  // namespace
