// Level 3 played through its real input path: touches on the squeezed screen, time and the
// back key; checked by what the player sees (the scene graph) and hears (the trace).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Blood_Bacteria1.h"
#include "Character_Expression.h"
#include "GameState.h"
#include "HintAnimation.h"
#include "LevelTestSupport.h"
#include "Phase3_InjuryView.h"
#include "SettingPanel.h"

namespace {

using engine::Vec2;

// Whether `wanted` appears in `lines` in this order, other lines between.
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    std::size_t next = 0;
    for (const std::string& line : lines) {
        if (next < wanted.size() && line == wanted[next]) {
            ++next;
        }
    }
    return next == wanted.size();
}

int timesHeard(const GameHarness& game, std::size_t from, const std::string& what) {
    int n = 0;
    for (const std::string& line : withoutIds(game, from)) {
        n += line == what ? 1 : 0;
    }
    return n;
}

// Patient 2's widest smile, and the brows of her wince.
const std::string kGrin = "char2_lips_17.png";
const std::string kWincingBrow = "char2_eyebrow_L_3.png";

class Level3 : public LevelTest<Phase3_InjuryView> {
  protected:
    // The steps, as Level 3's walkthrough plays them (the demo's part for the level), each
    // with its wait until the next step is open.
    void walk(const char* step) { game.walk("50-level3", step); }
    void placeBand() { walk("band"); }
    void tightenBand() { walk("tighten"); }
    void rubHand() { walk("rub"); }
    void dabAntiseptic() { walk("antiseptic"); }  // and its 4.5 s dab
    void layAndPullSyringe() {
        walk("take-blood");
        walk("pull");  // and the wait until the band may come off
    }
    void removeBand() { walk("band-off"); }
    void wipeClean() { walk("clean"); }
    void layAndPushBloodSyringe() {
        walk("pour");
        walk("push");  // and the wait until the microscope opens
    }
    void playToTheExamination() {
        placeBand();
        tightenBand();
        rubHand();
        dabAntiseptic();
        layAndPullSyringe();
        removeBand();
        wipeClean();
        layAndPushBloodSyringe();
    }

    Blood_Bacteria1* exam() const { return game.find<Blood_Bacteria1>(); }
};

TEST_F(Level3, PlaysFromTheStartToTheLevelSelection) {
    walk("start");  // the two start voices
    placeBand();
    EXPECT_EQ(level->belt->position(), Vec2(340, 545));
    tightenBand();
    EXPECT_TRUE(tickShown(1));
    EXPECT_EQ(level->belt->fileName(), "Phase3_Belt02.png");
    rubHand();
    EXPECT_EQ(level->vein->opacity(), 255);
    EXPECT_EQ(level->toolIcon2->opacity(), 255);
    EXPECT_FALSE(tickShown(2));
    dabAntiseptic();
    EXPECT_EQ(level->cottonPatch->opacity(), 255);
    EXPECT_TRUE(tickShown(2));
    layAndPullSyringe();
    EXPECT_EQ(level->syringe->fileName(), "Phase3_syringe_4.png") << "the syringe is full";
    EXPECT_TRUE(tickShown(3));
    removeBand();
    EXPECT_FALSE(GameHarness::isShown(*level->belt));
    wipeClean();
    EXPECT_EQ(level->cottonPatch->opacity(), 0);
    EXPECT_EQ(level->vein->opacity(), 0);
    EXPECT_TRUE(tickShown(4));
    layAndPushBloodSyringe();
    EXPECT_EQ(level->trayBlood->scale(), 1) << "the blood lies on the slide";
    EXPECT_TRUE(tickShown(5));
    EXPECT_EQ(level->lamp->position(), Vec2(653, 429)) << "the lamp shines on the slide";

    // The microscope: touching the joystick lights the done tab up 4 s later.
    Blood_Bacteria1* view = exam();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(setting_soundstop);
    EXPECT_FALSE(GameHarness::isShown(*level->settingPanel->panelMenu));
    walk("microscope");
    EXPECT_EQ(view->doneButton->opacity(), 255);
    walk("done");  // the tab tapped: this room goes, a finished one comes
    level = game.screenAs<Phase3_InjuryView>();
    EXPECT_EQ(level->toolIcon1, nullptr) << "the finished room has no shelf";
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(tickShown(k)) << "tick " << k;
    }
    // In the finished room her smile opens and lasts until the level selection
    // takes over.
    const Character_Expression* face = game.find<Character_Expression>();
    ASSERT_NE(face, nullptr);
    int firstGrin = -1;
    int lostGrin = 0;
    for (int frame = 0; frame < 120 && game.screenName() == "Phase3_InjuryView"; ++frame) {
        const bool grin = face->lipsSprite->fileName() == kGrin;
        firstGrin = firstGrin < 0 && grin ? frame : firstGrin;
        lostGrin += firstGrin >= 0 && !grin ? 1 : 0;
        game.frames(1);
    }
    EXPECT_GE(firstGrin, 0);
    EXPECT_LT(firstGrin, 60) << "the smile opens within a second";
    EXPECT_EQ(lostGrin, 0) << "her grin lasts to the cut";
    EXPECT_EQ(game.screenName(), "LevelScreen");
    EXPECT_FALSE(Phase3_AllDone);
    EXPECT_EQ(game.count("log hellllooooooo", start), 2) << "each plunger moves once";

    // The voices tell the story in order. The walkthrough tightens the band while "fix a band
    // on the hand" is still said: "tighten it", still waiting, is not said.
    const std::vector<std::string> voices{
        "effect play TIME TO DO SOME BLOOD TEST.mp3",
        "effect play FIX A BAND ON THE HAND .mp3",
        "effect play belt pull tie.mp3",
        "effect play RUB THE HAND TO FIND THE VEIN .mp3",
        "effect play APPLY THE ANTYSEPTIC LIQUID WITH THE COTTON.mp3",
        "effect play TAKE SOME BLOOD WITH THE HELP OF AN INJECTION .mp3",
        "effect play REMOVE THE BAND .mp3",
        "effect play CLEAN THE AREA WITH THE COTTON BUD.mp3",
        "effect play TIME TO DO THE BLOOD TEST .mp3",
        "effect play POUR THE BLOOD FOR TESTING .mp3",
        "effect play light on.mp3",
        "effect play LET'S EXAMIN IT PROPERLY .mp3",
        "effect play Other button.mp3",
        "particle PhaseCompleteParticle.plist",
        "scene Phase3_InjuryView",
        "scene LevelScreen",
    };
    EXPECT_TRUE(inOrder(withoutIds(game, start), voices))
        << ::testing::PrintToString(withoutIds(game, start));
    EXPECT_TRUE(game.since(start, "effect play TIGHTEN IT .mp3").empty());
}

// Each tool let go away from its target goes back to the shelf, and its step stays open.
TEST_F(Level3, ToolsReleasedAwayGoHome) {
    struct Miss {
        const char* what;
        Vec2 icon;
        engine::Sprite* Phase3_InjuryView::*iconSprite;
        Vec2 home;
    };
    // Far to the right: no tool meets its target on the way there.
    const Vec2 away{740, 600};
    const auto missAndCheck = [&](const Miss& m) {
        SCOPED_TRACE(m.what);
        const std::size_t before = game.mark();
        drag(m.icon, away);
        game.wait(0.2f);
        EXPECT_EQ((level->*m.iconSprite)->position(), m.home);
        // A pick sounds (and the first blood-syringe pick has its voice); nothing else does.
        for (const std::string& sound : withoutIds(game, before, "effect play ")) {
            EXPECT_TRUE(sound == "effect play tap button.mp3" ||
                        sound == "effect play FIX A BAND ON THE HAND .mp3" ||
                        sound == "effect play POUR THE BLOOD FOR TESTING .mp3")
                << sound;
        }
        EXPECT_EQ(game.count("particle ToolCompleteParticle.plist", before), 0);
    };

    missAndCheck({"band", {170, 140}, &Phase3_InjuryView::toolIcon1, {170, 179}});
    EXPECT_LT(level->belt->position().x, -1000) << "the band left the screen";
    game.wait(1.2f);
    EXPECT_TRUE(game.since(start, "effect play TIGHTEN IT .mp3").empty()) << "no band to tighten";
    drag({170, 179}, {338, 483});
    game.wait(1.1f);  // "tighten it"
    tightenBand();
    rubHand();
    missAndCheck({"antiseptic", {445, 140}, &Phase3_InjuryView::toolIcon2, {445, 199}});
    game.wait(5);
    EXPECT_FALSE(tickShown(2));
    drag({445, 199}, {290, 320});
    game.wait(4.6f);
    missAndCheck({"syringe", {647, 140}, &Phase3_InjuryView::toolIcon3, {647, 193}});
    EXPECT_EQ(level->pullHand->scale(), 0) << "no hand shows the plunger";
    drag({647, 193}, {350, 623});
    walk("pull");
    removeBand();

    // The bud leaves the screen and its icon pulses where it lies. The buds stand in a cup on
    // a plate down on the shelf: the plate and the buds' heads take them as well.
    drag({354, 250}, {740, 180});
    game.wait(0.2f);
    EXPECT_LT(level->cottonBud->position().x, -1000);
    drag({354, 100}, {740, 180});
    game.wait(0.2f);
    EXPECT_EQ(level->toolIcon4->position(), Vec2(354, 180));
    EXPECT_LT(level->cottonBud->position().x, -1000);
    const float scale = level->toolIcon4->scaleX();
    game.wait(0.3f);
    EXPECT_NE(level->toolIcon4->scaleX(), scale) << "the bud's icon pulses";
    EXPECT_EQ(level->cottonPatch->opacity(), 255);

    wipeClean();
    // The blood syringe stands in its stand on a plate down on the shelf: taken by its plate
    // or by its plunger, it comes back to where it came to lie.
    missAndCheck(
        {"blood syringe by its plate", {680, 100}, &Phase3_InjuryView::toolIcon5, {680, 193}});
    missAndCheck(
        {"blood syringe by its plunger", {698, 285}, &Phase3_InjuryView::toolIcon5, {680, 193}});
    EXPECT_EQ(level->pushHand->scale(), 0) << "no hand shows the plunger";
    EXPECT_EQ(level->trayBlood->scale(), 0);
}

// Only moves whose finger square meets the inner elbow count: 51 bring the vein out, the
// 52nd finishes the rubbing.
// One line at a time: a rub that finds the vein while "rub the hand to find the vein" is said
// has the antiseptic line wait for its end; one that finds it before the line is due skips it.
TEST_F(Level3, TheAntisepticLineWaitsForTheRubLine) {
    const LinesHeard heard(game, start);
    placeBand();
    tightenBand();
    rubHand();  // starts 1.2 s after the tightening, while the rub line is said
    game.wait(2);
    const auto played = [&](const char* file) {
        return game.timeOf("effect play " + std::string(file) +
                               " id=" + std::to_string(game.effectId(file, start)),
                           start);
    };
    const double rub = played("RUB THE HAND TO FIND THE VEIN .mp3");
    const double apply = played("APPLY THE ANTYSEPTIC LIQUID WITH THE COTTON.mp3");
    ASSERT_GT(rub, 0);
    EXPECT_GT(apply, rub);
    EXPECT_EQ(heard.most(), 1) << "heard together: " << heard.together();
}

// A child who lays the band while "fix a band on the hand" is still said, and tightens, rubs,
// dabs and takes the blood as soon as each tool lights up: every line waits for the one before
// it, none is cut, and "tighten it", still waiting when the band is tightened, is not said.
TEST_F(Level3, AQuickChildHearsEachLineToItsEnd) {
    const LinesHeard heard(game, start);
    game.wait(1.6f);
    placeBand();
    tightenBand();
    rubHand();
    dabAntiseptic();
    layAndPullSyringe();
    removeBand();
    wipeClean();
    game.wait(3);
    EXPECT_EQ(heard.most(), 1) << "heard together: " << heard.together();
    const std::vector<std::string> said = voicesPlayed(game, start, isSpokenLine);
    const std::vector<std::string> story{"TIME TO DO SOME BLOOD TEST.mp3",
                                         "FIX A BAND ON THE HAND .mp3",
                                         "RUB THE HAND TO FIND THE VEIN .mp3",
                                         "APPLY THE ANTYSEPTIC LIQUID WITH THE COTTON.mp3",
                                         "TAKE SOME BLOOD WITH THE HELP OF AN INJECTION .mp3",
                                         "REMOVE THE BAND .mp3",
                                         "CLEAN THE AREA WITH THE COTTON BUD.mp3",
                                         "TIME TO DO THE BLOOD TEST .mp3"};
    EXPECT_EQ(said, story);
    for (const std::string& file : effectsPlayed(game, start)) {
        if (isSpokenLine(file)) {
            EXPECT_FALSE(
                game.saw("effect stop id=" + std::to_string(game.effectId(file, start)), start))
                << file << " is cut";
        }
    }
}

TEST_F(Level3, AVeinFoundBeforeTheRubLineSkipsIt) {
    placeBand();
    tapLayout({340, 545});  // tightened: the rub line would come 0.9 s after this
    down({352, 486});
    scrub({352, 486}, {372, 486}, 52);  // 52 frames: done before the 0.9 s are up
    EXPECT_EQ(level->toolIcon2->opacity(), 255) << "the vein shows";
    up({352, 486});
    game.wait(2);
    EXPECT_TRUE(game.since(start, "effect play RUB THE HAND TO FIND THE VEIN .mp3").empty());
    EXPECT_EQ(
        game.since(start, "effect play APPLY THE ANTYSEPTIC LIQUID WITH THE COTTON.mp3").size(),
        1u);
}

// The tightening may pinch, but a child who rubs at once sees no wince while rubbing, nor
// once the vein shows under the finger.
TEST_F(Level3, RubbingShowsNoHurtFace) {
    placeBand();
    tapLayout({340, 545});  // tightened: her wince is due in a second
    const Character_Expression* face = game.find<Character_Expression>();
    ASSERT_NE(face, nullptr);
    down({352, 486});
    int wincing = 0;
    for (int i = 0; i < 150; ++i) {
        move(i % 2 == 0 ? Vec2{372, 486} : Vec2{352, 486});
        wincing += face->leftEyebrowSprite->fileName() == kWincingBrow ? 1 : 0;
    }
    up({352, 486});
    EXPECT_EQ(level->vein->opacity(), 255);
    EXPECT_EQ(wincing, 0);
}

TEST_F(Level3, RubbingCountsOnlyOverTheVein) {
    placeBand();
    tightenBand();
    game.wait(1);
    down({600, 700});
    scrub({600, 700}, {620, 700}, 40);
    up({600, 700});
    EXPECT_EQ(level->vein->opacity(), 0);

    down({352, 486});
    scrub({352, 486}, {372, 486}, 30);
    EXPECT_EQ(level->handHint->handSprite->opacity(), 0) << "the hint hand steps aside";
    up({352, 486});
    EXPECT_EQ(level->vein->opacity(), 150);
    EXPECT_EQ(level->toolIcon2->opacity(), 100);
    game.wait(0.2f);
    EXPECT_EQ(level->handHint->handSprite->opacity(), 255) << "and shows the rub again";

    const std::size_t before = game.mark();
    down({352, 486});
    scrub({352, 486}, {372, 486}, 21);
    EXPECT_EQ(level->vein->opacity(), 255);
    const std::string voice = "effect play APPLY THE ANTYSEPTIC LIQUID WITH THE COTTON.mp3";
    EXPECT_EQ(timesHeard(game, before, voice), 0);
    scrub({352, 486}, {372, 486}, 1);
    up({352, 486});
    game.wait(3);  // said once the rub line has ended
    EXPECT_EQ(timesHeard(game, before, voice), 1);
    EXPECT_EQ(level->toolIcon2->opacity(), 255);
    // The rub sound is a loop cut after 0.3 s; a new one waits for the cut, so 51 moves in
    // under a second make only a few.
    const int rubs = timesHeard(game, start, "effect play hand rub.mp3");
    EXPECT_GE(rubs, 3);
    EXPECT_LE(rubs, 6);
    EXPECT_EQ(game.since(start, "effect play hand rub.mp3 id=" +
                                    std::to_string(level->handRubSoundId) + " loop")
                  .size(),
              1U)
        << "played as a loop";
}

// The cotton goes a little with every wipe; lifting the bud keeps what was wiped, and the bud
// must be picked again to go on.
TEST_F(Level3, WipingKeepsItsProgressBetweenPicks) {
    placeBand();
    tightenBand();
    rubHand();
    dabAntiseptic();
    layAndPullSyringe();
    removeBand();
    down({354, 180});
    glide({354, 180}, {412, 386});
    scrub({412, 386}, {430, 386}, 40);
    up({412, 386});
    const int left = level->cottonPatch->opacity();
    EXPECT_LT(left, 255);
    EXPECT_GT(left, 0);

    // A finger that did not pick the bud wipes nothing.
    down({412, 386});
    scrub({412, 386}, {430, 386}, 20);
    up({412, 386});
    EXPECT_EQ(level->cottonPatch->opacity(), left);

    down({354, 180});
    glide({354, 180}, {412, 386});
    scrub({412, 386}, {430, 386}, 60);
    up({412, 386});
    game.wait(0.4f);
    EXPECT_EQ(level->cottonPatch->opacity(), 0);
    EXPECT_TRUE(tickShown(4));
}

// The pouring voice comes with the first pick of the blood syringe only.
TEST_F(Level3, ThePouringVoicePlaysOnce) {
    placeBand();
    tightenBand();
    rubHand();
    dabAntiseptic();
    layAndPullSyringe();
    removeBand();
    wipeClean();
    const std::size_t before = game.mark();
    drag({680, 193}, {620, 700});
    drag({680, 193}, {620, 700});
    drag({680, 193}, {373, 300});
    EXPECT_EQ(game.since(before, "effect play POUR THE BLOOD FOR TESTING .mp3").size(), 1U);
    EXPECT_EQ(game.since(before, "effect play tap button.mp3").size(), 3U);
    EXPECT_GT(level->pushHand->scaleX(), 0) << "the hand shows the plunger";
}

// The settings panel steps aside while a tool is held and comes back at every lift; a tool
// only tapped stays on the finger, so the next finger that moves carries it, wherever it
// came down; a tool laid at its target stays under the finger until it lifts.
TEST_F(Level3, AHeldToolKeepsThePanelAsideUntilTheLift) {
    const engine::Node& panel = *level->settingPanel->panelMenu;
    tapLayout({170, 140});
    EXPECT_TRUE(GameHarness::isShown(panel)) << "back at the lift";
    EXPECT_GT(level->hintPicture1->scale(), 0) << "the band is still taken";
    EXPECT_EQ(level->toolIcon1->position(), Vec2(170, 140));

    down({600, 700});
    move({250, 300});
    EXPECT_NEAR(level->belt->position().y, 360, 0.01f) << "the next moving finger carries it";
    EXPECT_TRUE(GameHarness::isShown(panel)) << "taken by the tap, not by this touch";
    up({250, 300});
    EXPECT_EQ(level->hintPicture1->scale(), 0);
    EXPECT_EQ(level->toolIcon1->position(), Vec2(170, 179)) << "let go away, back home";

    down({170, 179});
    EXPECT_FALSE(GameHarness::isShown(panel)) << "taken from the shelf";
    glide({170, 179}, {338, 483});
    EXPECT_EQ(level->belt->position(), Vec2(340, 545)) << "laid round the arm";
    move({500, 700});
    EXPECT_EQ(level->belt->position(), Vec2(340, 545)) << "and no longer carried";
    EXPECT_FALSE(GameHarness::isShown(panel)) << "until the finger lifts";
    EXPECT_GT(level->hintPicture1->scale(), 0);
    up({500, 700});
    EXPECT_TRUE(GameHarness::isShown(panel));
    EXPECT_EQ(level->hintPicture1->scale(), 0);
    game.wait(4.5f);  // asked for 1 s after the lift, said after the start voices
    EXPECT_EQ(game.since(start, "effect play TIGHTEN IT .mp3").size(), 1u);
}

// The card of a held tool shows below the chart button, not over it.
TEST_F(Level3, TheCardOfAHeldToolLeavesTheChartButtonFree) {
    down({170, 140});
    move({250, 300});
    ASSERT_GT(level->hintPicture1->scale(), 0);
    const engine::Rect card = level->hintPicture1->worldBoundingBox();
    const engine::Rect chart = level->chartButton->worldBoundingBox();
    EXPECT_FALSE(card.intersects(chart));
    EXPECT_LT(card.maxY(), 1024);
    up({250, 300});
}

TEST_F(Level3, TheChartOpensAtAnyStepButNotUnderTheMicroscope) {
    const Vec2 chart = GameHarness::centreOf(*level->chartButton);
    const engine::Rect view{{0, 0}, {768, 1024}};
    EXPECT_TRUE(view.contains(chart)) << "the chart button is on screen";
    placeBand();
    tightenBand();
    rubHand();
    game.tap(chart.x, chart.y);
    game.wait(0.6f);
    EXPECT_EQ(isclosebutton, 1);
    EXPECT_EQ(level->dashboard->scale(), 1);
    EXPECT_EQ(level->checklistTick[1]->scale(), 1);
    EXPECT_TRUE(tickShown(1));
    EXPECT_FALSE(tickShown(2));
    EXPECT_EQ(timesHeard(game, start, "effect play Other button.mp3"), 1);

    // While open the level underneath takes no touch.
    dabAntiseptic();
    EXPECT_EQ(level->cottonPatch->opacity(), 0);
    game.tapNode(*level->closeMenu->children().front());
    game.wait(0.3f);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_EQ(level->dashboard->scale(), 0);

    dabAntiseptic();
    EXPECT_EQ(level->cottonPatch->opacity(), 255);
    layAndPullSyringe();
    removeBand();
    wipeClean();
    layAndPushBloodSyringe();
    ASSERT_NE(exam(), nullptr);
    game.tap(chart.x, chart.y);
    game.wait(0.3f);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_EQ(level->dashboard->scale(), 0);
}

// The back key under the microscope finishes the level in place.
TEST_F(Level3, BackKeyUnderTheMicroscopeFinishesTheLevel) {
    playToTheExamination();
    ASSERT_NE(exam(), nullptr);
    const std::size_t before = game.mark();
    game.back();
    game.frames(2);
    EXPECT_TRUE(game.saw("effect stopall", before));
    EXPECT_EQ(exam(), nullptr);
    EXPECT_TRUE(Phase3_AllDone);
    game.wait(0.5f);
    EXPECT_TRUE(game.saw("particle PhaseCompleteParticle.plist", before));
    for (int k = 1; k <= 5; ++k) {
        EXPECT_TRUE(tickShown(k)) << "tick " << k;
    }
    EXPECT_FALSE(GameHarness::isShown(*level->tray));
    game.wait(1.4f);
    EXPECT_EQ(game.screenName(), "LevelScreen");
}

TEST_F(Level3, BackKeyLeavesAtOnceAndSilences) {
    placeBand();
    game.back();
    game.frames(2);
    EXPECT_EQ(game.screenName(), "LevelScreen");
    EXPECT_TRUE(game.saw("effect stopall", start));
    EXPECT_TRUE(game.saw("host mainScreenFalse", start));
}

}  // namespace

// With the voice switch off the level starts silent and the band voice is never due.
TEST(Level3Sound, TheStartVoicesFollowTheSwitch) {
    GameHarness game;
    game.wait(0.2f);
    isSoundOn = false;
    const std::size_t start = game.mark();
    game.director().replaceScene(Phase3_InjuryView::scene());
    game.wait(2);
    EXPECT_EQ(game.screenName(), "Phase3_InjuryView");
    EXPECT_TRUE(game.since(start, "effect play ").empty());
    isSoundOn = true;
}
