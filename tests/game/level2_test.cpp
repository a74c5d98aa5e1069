// Level 2 played through its real input path: touches on the squeezed screen, time, the back
// key; checked by what the player sees (the scene graph) and hears (the trace).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Character_Expression.h"
#include "GameState.h"
#include "LevelScreen.h"
#include "LevelTestSupport.h"
#include "Phase_2.h"
#include "SettingPanel.h"

namespace {

using engine::Vec2;

// Every voice of the level, as the player hears them in order.
const std::vector<std::string> kVoices{
    "TIME TO DO THE FURTHER TREATMENT.mp3",
    "FILL MEDICINE IN THE INJECTION.mp3",
    "TAKE A BOTTLE OF BLOOD .mp3",
    "HAND IT ON THE SALINE ROD .mp3",
    "TAKE AN INJECTION.mp3",
    "INSERT THE INJECTION IN THE BLOOD BOTTLE .mp3",
    "RUB THE HAND .mp3",
    "TIME TO FIND THE VEIN.mp3",
    "needle push in body.mp3",
    "PUT A BANDAGE STRIP ON IT .mp3",
};

class Level2 : public LevelTest<Phase_2> {
  protected:
    // The steps, as Level 2's walkthrough plays them (the demo's part for the level).
    void walk(const char* step) { game.walk("40-level2", step); }
    void openPanelAndLaySyringe() {
        walk("start");
        walk("lay-syringe");
    }
    void bringVial() { walk("bring-vial"); }
    void fillSyringe() { walk("fill"); }
    void hangBottle() { walk("hang-bottle"); }
    void laySyringeInBottle() { walk("syringe-in-bottle"); }
    void pushPlunger() { walk("push"); }
    void rubTheHand() { walk("rub"); }
    void dabCotton() { walk("clean"); }
    void pushNeedle() { walk("needle"); }
    void stickPlaster() { walk("plaster"); }
    void playToTheRub() {
        openPanelAndLaySyringe();
        bringVial();
        fillSyringe();
        hangBottle();
        laySyringeInBottle();
        pushPlunger();
    }

    std::vector<std::string> voicesHeard() const {
        // Every spoken line counts, so an unexpected one shows; the needle's sound is the one
        // effect the level plays on its voice channel.
        return voicesPlayed(game, start, [](const std::string& file) {
            return isSpokenLine(file) || file == "needle push in body.mp3";
        });
    }
};

TEST_F(Level2, PlaysFromTheStartToTheLevelSelection) {
    openPanelAndLaySyringe();
    EXPECT_EQ(level->currentStep, 2);
    bringVial();
    EXPECT_EQ(level->currentStep, 3);
    fillSyringe();
    EXPECT_EQ(level->currentStep, 4);
    hangBottle();
    EXPECT_EQ(level->currentStep, 5);
    EXPECT_EQ(level->Img_BloodBottleCage->position(), Vec2(80, 760));
    laySyringeInBottle();
    EXPECT_EQ(level->currentStep, 6);
    pushPlunger();
    EXPECT_EQ(level->currentStep, 7);
    rubTheHand();
    EXPECT_EQ(level->veins->opacity(), 255);
    EXPECT_EQ(level->currentStep, 8);
    // The walkthrough takes the tweezers at once; this child waits to hear "time to find the
    // vein" after "rub the hand".
    game.wait(1.1f);
    dabCotton();
    EXPECT_EQ(level->cottonPatch->opacity(), 255);
    EXPECT_EQ(level->currentStep, 9);
    pushNeedle();
    EXPECT_EQ(level->currentStep, 10);
    stickPlaster();
    EXPECT_EQ(level->plaster->position(), Vec2(277, 380));
    for (int k = 1; k <= 7; ++k) {
        EXPECT_TRUE(level->isStepDone(k)) << "item " << k;
        EXPECT_TRUE(level->checklistTick[static_cast<std::size_t>(k)]->isVisible()) << k;
    }

    // The clock shows time passing, the level celebrates and goes back to the levels (the
    // walkthrough's plaster step has waited 1 s of it).
    game.wait(1.1f);
    ASSERT_NE(level->clockLayer, nullptr);
    ASSERT_EQ(level->clockLayer->parent(), level) << "the clock shows over the level";
    const std::string clockSound =
        "effect play clock.mp3 id=" + std::to_string(game.effectId("clock.mp3", start));
    ASSERT_TRUE(game.saw(clockSound, start));
    game.wait(3);
    EXPECT_TRUE(game.saw("particle PhaseCompleteParticle.plist", start));
    EXPECT_FALSE(level->settingPanel->panelMenu->isVisible());
    game.wait(0.8f);
    EXPECT_TRUE(level->face->lipsSprite->fileName().ends_with("_lips_17.png"))
        << "he ends on the wide grin, not " << level->face->lipsSprite->fileName();
    game.wait(1.0f);
    EXPECT_EQ(game.screenName(), "LevelScreen");
    // The clock comes 2 s after the plaster, the level selection 6.75 s after it.
    EXPECT_NEAR(game.timeOf("scene LevelScreen", start) - game.timeOf(clockSound, start), 4.75,
                0.02);
    EXPECT_EQ(RunningPhase, 2);

    EXPECT_EQ(voicesHeard(), kVoices);
}

// A child who takes each tool as soon as it lights up: the syringe picked while "take an
// injection" is still said cuts it for the line the pick brings, and "time to find the vein"
// waits for "rub the hand" to end, so no two lines ever sound at once.
TEST_F(Level2, AQuickChildHearsOneLineAtATime) {
    const LinesHeard heard(game, start);
    playToTheRub();
    rubTheHand();
    game.wait(3);
    EXPECT_EQ(heard.most(), 1) << "heard together: " << heard.together();

    const std::string take =
        "effect stop id=" + std::to_string(game.effectId("TAKE AN INJECTION.mp3", start));
    const double cut = game.timeOf(take, start);
    const double insert = game.timeOf(
        "effect play INSERT THE INJECTION IN THE BLOOD BOTTLE .mp3 id=" +
            std::to_string(game.effectId("INSERT THE INJECTION IN THE BLOOD BOTTLE .mp3", start)),
        start);
    ASSERT_GE(cut, 0) << "the syringe's pick cuts the line";
    EXPECT_DOUBLE_EQ(cut, insert) << "in the frame the next line starts";
    const std::uint32_t rub = game.effectId("RUB THE HAND .mp3", start);
    ASSERT_NE(rub, 0u);
    EXPECT_FALSE(game.saw("effect stop id=" + std::to_string(rub), start))
        << "\"rub the hand\" is said to its end";
    EXPECT_NE(game.effectId("TIME TO FIND THE VEIN.mp3", start), 0u);
}

TEST_F(Level2, TouchesWaitForTheStartVoice) {
    game.wait(1);
    tapLayout({77, 130});
    tapLayout({702, 970});
    game.wait(0.6f);
    EXPECT_EQ(level->medicinePanel->position().x, 1500);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_TRUE(game.since(start, "effect play pop up window.mp3").empty());
    EXPECT_EQ(level->syringeIcon->numberOfRunningActions(), 0);
    game.wait(1.4f);
    EXPECT_GT(level->syringeIcon->numberOfRunningActions(), 0) << "the syringe pulses";
}

TEST_F(Level2, TheFirstSyringeTouchOnlyBringsThePanel) {
    game.wait(3.1f);
    down({77, 130});
    glide({77, 130}, {300, 370});
    up({300, 370});
    game.wait(0.3f);
    EXPECT_EQ(level->activeTool, 0);
    EXPECT_EQ(level->currentStep, 0);
    EXPECT_EQ(level->medicinePanel->position(), Vec2(375, 445));
    EXPECT_EQ(level->syringe->scale(), 0);
}

// On the screen squeezed about its top edge a held tool stays where the finger is: the
// bottle hangs 100 units above the fingertip, the syringe 60, wherever the finger goes.
TEST_F(Level2, AHeldToolStaysWithTheFinger) {
    openPanelAndLaySyringe();
    bringVial();
    fillSyringe();
    game.wait(2.3f);
    down({627, 130});
    for (const Vec2 p : {Vec2{500, 300}, Vec2{400, 600}, Vec2{300, 700}}) {
        glide({627, 130}, p, 1.0f / 60);
        const Vec2 finger = onScreen(p);
        const Vec2 bottle = level->Img_BloodBottleCage->convertToWorldSpace(
            {level->Img_BloodBottleCage->contentSize().width / 2,
             level->Img_BloodBottleCage->contentSize().height / 2});
        EXPECT_NEAR(bottle.x, finger.x, 0.01f);
        EXPECT_NEAR(bottle.y - finger.y, 100 * level->scaleY(), 0.01f);
    }
    up({300, 700});
}

// Each tool let go away from its target goes home, its icon shows again and the step stays.
TEST_F(Level2, ToolsReleasedAwayGoHome) {
    struct Miss {
        const char* what;
        Vec2 icon;
        Vec2 away;
        engine::Sprite* Phase_2::*tool;
        engine::Sprite* Phase_2::*iconSprite;
    };
    const auto missAndCheck = [&](const Miss& m, int step) {
        SCOPED_TRACE(m.what);
        drag(m.icon, m.away);
        EXPECT_EQ(level->currentStep, step);
        EXPECT_EQ(level->activeTool, 0);
        game.wait(1.1f);
        engine::Sprite* tool = level->*m.tool;
        engine::Sprite* icon = level->*m.iconSprite;
        EXPECT_EQ(tool->scale(), 0);
        EXPECT_EQ(tool->position(), icon->position());
        EXPECT_TRUE(icon->isVisible());
        EXPECT_GT(icon->numberOfRunningActions(), 0) << "the icon pulses";
        EXPECT_EQ(level->currentStep, step);
    };

    game.wait(3.1f);
    tapLayout({77, 130});
    game.wait(0.7f);
    missAndCheck({"syringe", {77, 130}, {120, 700}, &Phase_2::syringe, &Phase_2::syringeIcon}, 0);
    drag({77, 130}, {300, 370});
    game.wait(0.2f);
    missAndCheck({"vial", {375, 130}, {200, 700}, &Phase_2::vial, &Phase_2::vialIcon}, 2);
    EXPECT_EQ(level->vialIcon->fileName(), "phase2syringe_2-botetl_icon.png");
    bringVial();
    fillSyringe();
    game.wait(2.3f);
    missAndCheck({"blood bottle",
                  {627, 130},
                  {500, 700},
                  &Phase_2::Img_BloodBottleCage,
                  &Phase_2::bloodBottleIcon},
                 4);
    drag({627, 130}, {85, 730});
    game.wait(0.4f);
    missAndCheck({"full syringe", {77, 130}, {600, 600}, &Phase_2::syringe, &Phase_2::syringeIcon},
                 5);
    laySyringeInBottle();
    pushPlunger();
    rubTheHand();
    game.wait(0.2f);
    missAndCheck({"tweezers", {100, 175}, {100, 700}, &Phase_2::tweezers, &Phase_2::tweezersIcon},
                 8);
    dabCotton();
    game.wait(1.0f);

    // The needle is picked in a zone of the shelf; let go, the hand holding it goes away.
    drag({350, 130}, {600, 700});
    EXPECT_EQ(level->currentStep, 9);
    EXPECT_FALSE(level->needleHand->isVisible());
    EXPECT_TRUE(level->needleIcon->isVisible());
    game.wait(0.4f);
    EXPECT_GT(level->needleIcon->numberOfRunningActions(), 0);
    pushNeedle();
    EXPECT_EQ(level->currentStep, 10);

    game.wait(1.1f);
    drag({627, 175}, {600, 700});
    EXPECT_EQ(level->currentStep, 10);
    game.wait(0.5f);
    EXPECT_EQ(level->plaster->scale(), 0);
    EXPECT_EQ(level->plaster->position(), level->plasterIcon->position());
    EXPECT_EQ(level->plasterIcon->opacity(), 255);
    EXPECT_EQ(level->plasterIcon->scale(), 1);
    stickPlaster();
    EXPECT_TRUE(level->isStepDone(7));
}

// The gloved hand hangs well below and left of the finger; only the needle's tip, just
// above the finger, has to reach the spot.
TEST_F(Level2, TheNeedleIsAimedByItsTip) {
    playToTheRub();
    rubTheHand();
    dabCotton();
    game.wait(1.0f);
    down({350, 130});
    const Vec2 away{450, 300};
    glide({350, 130}, away, 0.2f);
    const auto expectAt = [](const engine::Node* node, Vec2 at) {
        EXPECT_NEAR(node->position().x, at.x, 0.01f);
        EXPECT_NEAR(node->position().y, at.y, 0.01f);
    };
    expectAt(level->needleHand, away + Vec2(-410, -125));
    expectAt(level->needleTip, away + Vec2(-5, 65));
    EXPECT_TRUE(level->needleHand->boundingBox().intersects(level->targetMarker->boundingBox()));
    EXPECT_EQ(level->currentStep, 9) << "the hand over the spot does not count";
    glide(away, {279, 332}, 0.2f);
    EXPECT_EQ(level->currentStep, 10);
    EXPECT_EQ(level->needleHand->position(), Vec2(-130, 200));
    up({279, 332});
}

TEST_F(Level2, SwipesNeedFiftyUnitsToTheLeft) {
    openPanelAndLaySyringe();
    bringVial();
    game.wait(0.6f);
    drag({282, 429}, {240, 429}, 0.2f);  // 42 left: not enough
    drag({282, 429}, {340, 429}, 0.2f);  // the wrong way
    EXPECT_EQ(level->currentStep, 3);
    fillSyringe();
    EXPECT_EQ(level->currentStep, 4);
    hangBottle();
    laySyringeInBottle();
    drag({266, 546}, {326, 546}, 0.2f);  // the wrong way
    drag({266, 546}, {221, 591}, 0.2f);  // 45 left: not enough
    EXPECT_EQ(level->currentStep, 6);
    EXPECT_FALSE(level->isStepDone(4));
    pushPlunger();
    EXPECT_EQ(level->currentStep, 7);
    EXPECT_TRUE(level->isStepDone(4));
}

// The vein shows after three strokes that reach ten units from where the rub began; small
// jitters count nothing, and a touch away from the hand starts no rub.
TEST_F(Level2, ThreeStrokesOnTheHandFindTheVein) {
    playToTheRub();
    game.wait(1.6f);
    EXPECT_GT(level->rubHand->scale(), 0) << "the rub hint shows";

    tapLayout({650, 800});
    EXPECT_EQ(level->activeTool, 0);

    down({278, 398});
    EXPECT_EQ(level->rubHand->scale(), 0);
    for (int k = 0; k < 6; ++k) {
        glide({278, 398}, {284, 403}, 0.05f);
        glide({284, 403}, {278, 398}, 0.05f);
    }
    EXPECT_EQ(level->veins->opacity(), 0);
    glide({278, 398}, {300, 398}, 1.0f / 60);
    EXPECT_EQ(level->veins->opacity(), 85);
    glide({300, 398}, {300, 410}, 1.0f / 60);
    EXPECT_EQ(level->veins->opacity(), 170);
    EXPECT_EQ(level->currentStep, 7);
    up({300, 410});
    // Let go too early: the hint comes back a little later.
    game.wait(3.1f);
    EXPECT_GT(level->rubHand->scale(), 0);

    down({278, 398});
    glide({278, 398}, {260, 380}, 1.0f / 60);
    EXPECT_EQ(level->veins->opacity(), 255);
    EXPECT_EQ(level->currentStep, 8);
    up({260, 380});
    EXPECT_EQ(game.since(start, "effect play RUB THE HAND .mp3").size(), 1U);
    EXPECT_EQ(game.since(start, "effect play TIME TO FIND THE VEIN.mp3").size(), 1U);
    EXPECT_EQ(level->tweezersIcon->opacity(), 255);
}

// "Rub the hand" is said whole as the rub begins; "time to find the vein" follows when it is
// done, and not once the tweezers are in hand.
TEST_F(Level2, TheRubInstructionIsHeardWhole) {
    playToTheRub();
    rubTheHand();
    game.wait(2.5f);
    const auto played = [&](const char* file) {
        return "effect play " + std::string(file) +
               " id=" + std::to_string(game.effectId(file, start));
    };
    const double rub = game.timeOf(played("RUB THE HAND .mp3"), start);
    const double vein = game.timeOf(played("TIME TO FIND THE VEIN.mp3"), start);
    ASSERT_GT(rub, 0);
    EXPECT_GE(vein - rub, 0.95);
    const std::string stop =
        "effect stop id=" + std::to_string(game.effectId("RUB THE HAND .mp3", start));
    EXPECT_EQ(game.timeOf(stop, start), -1) << "nothing cuts it";
}

TEST_F(Level2, TheVeinLineIsLeftOutOnceTheTweezersAreTaken) {
    playToTheRub();
    rubTheHand();
    down({100, 175});
    game.wait(1.2f);
    up({100, 175});
    EXPECT_TRUE(game.since(start, "effect play TIME TO FIND THE VEIN.mp3").empty());
}

// A once-voice plays the first time its tool is picked, however often it is let go.
TEST_F(Level2, OnceVoicesPlayOnce) {
    openPanelAndLaySyringe();
    bringVial();
    fillSyringe();
    game.wait(2.3f);
    for (int k = 0; k < 2; ++k) {
        drag({627, 130}, {500, 700});
        game.wait(1);
    }
    drag({627, 130}, {85, 730});
    game.wait(0.4f);
    for (int k = 0; k < 2; ++k) {
        drag({77, 130}, {600, 600});
        game.wait(1.1f);
    }
    laySyringeInBottle();
    const auto heard = voicesHeard();
    for (const char* once : {"TAKE A BOTTLE OF BLOOD .mp3", "HAND IT ON THE SALINE ROD .mp3",
                             "INSERT THE INJECTION IN THE BLOOD BOTTLE .mp3"}) {
        EXPECT_EQ(std::count(heard.begin(), heard.end(), once), 1) << once;
    }
    EXPECT_EQ(level->currentStep, 6);
}

// The checklist opens from the chart button in every step but the fill swipe; while it is
// open the level and the settings panel take no touch, and its close button shuts it.
TEST_F(Level2, TheChartOpensAnyTimeButDuringTheFillSwipe) {
    const Vec2 chart = level->chartButton->position();
    openPanelAndLaySyringe();
    bringVial();
    ASSERT_EQ(level->currentStep, 3);
    tapLayout(chart);
    game.wait(0.6f);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_EQ(level->dashboard->scale(), 0);

    fillSyringe();
    game.wait(2.3f);
    tapLayout(chart);
    game.wait(0.6f);
    EXPECT_EQ(isclosebutton, 1);
    EXPECT_EQ(level->dashboard->scale(), 1);
    EXPECT_EQ(level->closeMenu->scale(), 1);
    EXPECT_TRUE(GameHarness::isShown(*level->checklistTick[2]));
    EXPECT_FALSE(level->checklistTick[3]->isVisible());

    const Vec2 bottle = onScreen({627, 130});
    game.tap(bottle.x, bottle.y);
    EXPECT_EQ(level->activeTool, 0);
    const Vec2 gear = onScreen({60, 970});
    game.tap(gear.x, gear.y);
    EXPECT_FALSE(level->settingPanel->isOpen);

    game.tapNode(*level->closeMenu->children().front());
    EXPECT_TRUE(game.saw("log tag= 100", start));
    game.wait(0.5f);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_EQ(level->dashboard->scale(), 0);
    hangBottle();
    EXPECT_EQ(level->currentStep, 5);
}

// The treatment's props sit where the player can reach them on the squeezed screen.
TEST_F(Level2, TheTopStripFitsTheSqueezedView) {
    const engine::Rect view{{0, 0}, {768, 1024}};
    const engine::Rect chart = level->chartButton->worldBoundingBox();
    EXPECT_TRUE(view.contains(chart.origin));
    EXPECT_TRUE(view.contains({chart.maxX(), chart.maxY()}));
    // The instruction card shows below it, in the room.
    const engine::Rect hint = level->hintPicture->worldBoundingBox();
    EXPECT_TRUE(view.contains(hint.origin));
    EXPECT_TRUE(view.contains({hint.maxX(), hint.maxY()}));
    EXPECT_FALSE(chart.intersects(hint));
}

// Without a touch the patient glances about for half a minute, then turns sad every 5 s;
// a touch ends the sad spell.
TEST_F(Level2, TheIdlePatientTurnsSadAfterHalfAMinute) {
    Character_Expression* face = level->face;
    ASSERT_NE(face, nullptr);
    const float home = face->faceLayer->position().y;
    std::vector<double> sadAt;
    bool dipped = false;
    const auto watch = [&](float seconds) {
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            game.frames(1);
            // A sad face drops the head without the tilt of a glance.
            const bool now = face->faceLayer->position().y < home - 5;
            if (now && !dipped && std::abs(face->faceLayer->rotation()) < 0.5f) {
                sadAt.push_back(game.time());
            }
            dipped = now;
        }
    };
    const double built = game.time();
    watch(46);
    ASSERT_EQ(sadAt.size(), 4U);
    for (std::size_t k = 0; k < sadAt.size(); ++k) {
        EXPECT_NEAR(sadAt[k] - built, 30 + 5 * static_cast<double>(k), 0.5) << k;
    }
    tapLayout({650, 800});
    sadAt.clear();
    watch(20);
    EXPECT_TRUE(sadAt.empty());
}

TEST_F(Level2, TheClockTakesEveryTouchAndTheLevelEndsRegardless) {
    playToTheRub();
    rubTheHand();
    dabCotton();
    pushNeedle();
    stickPlaster();
    game.wait(1.1f);  // the clock comes 2 s after the plaster, 1 s of it in the step
    ASSERT_NE(level->clockBlocker, nullptr);
    EXPECT_TRUE(GameHarness::isShown(*level->clockBlocker));
    const Vec2 gear = onScreen({60, 970});
    game.tap(gear.x, gear.y);
    EXPECT_FALSE(level->settingPanel->isOpen);
    game.wait(3);
    EXPECT_EQ(level->clockHand->rotation(), 720);
    game.wait(1);
    EXPECT_FALSE(level->clockBlocker->isVisible());
    EXPECT_EQ(level->clockLayer->position().x, 1800) << "the clock has gone";
    game.wait(0.7f);
    EXPECT_EQ(game.screenName(), "LevelScreen");
}

TEST_F(Level2, BackKeyLeavesAtOnceAndSilences) {
    openPanelAndLaySyringe();
    game.back();
    game.frames(2);
    EXPECT_EQ(game.screenName(), "LevelScreen");
    EXPECT_TRUE(game.saw("effect stopall", start));
    EXPECT_TRUE(game.saw("host mainScreenFalse", start));
}

}  // namespace
