// The treatment toolkit every level shares: hint animations, particle bursts, emphasis
// pulses, and the treatment checklist (driven through Level 1, its first user).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "GameHarness.h"
#include "GameState.h"
#include "HintAnimation.h"
#include "LevelTestSupport.h"
#include "ParticleSetup.h"
#include "Phase1.h"
#include "SettingPanel.h"
#include "SpriteEffects.h"

namespace {

using engine::Vec2;

// A scene holding a bare layer that the toolkit's overlays are added to.
class Toolkit : public ::testing::Test {
  protected:
    void SetUp() override {
        game.wait(0.2f);
        auto scene = std::make_unique<engine::Scene>();
        host = scene->addChild(std::make_unique<engine::Layer>());
        game.director().replaceScene(std::move(scene));
        game.frames(2);
        start = game.mark();
    }
    template <class T>
    T* add() {
        return host->addChild(T::create(), 10);
    }

    GameHarness game;
    engine::Layer* host = nullptr;
    std::size_t start = 0;
};

TEST_F(Toolkit, TwoWayHintEndsWhereItStartedAfterItsRepeats) {
    auto* hint = add<HintAnimation>();
    hint->TwoWayHintAnimation(0.5f, 100, 200, 300, 400, 2, 1);
    game.frames(1);
    EXPECT_EQ(hint->handSprite->position(), (Vec2{100, 200}));
    EXPECT_EQ(hint->handSprite->opacity(), 0);  // hidden during the delay
    game.wait(0.5f + 1);
    EXPECT_EQ(hint->handSprite->opacity(), 255);
    EXPECT_NEAR(hint->handSprite->position().x, 300, 4);  // at the far end after one leg
    game.wait(3);                                         // delay + 2 x 2 x 1 s in all
    EXPECT_EQ(hint->handSprite->position(), (Vec2{100, 200}));
    EXPECT_EQ(hint->handSprite->numberOfRunningActions(), 0);
    EXPECT_TRUE(hint->handSprite->isVisible());
    EXPECT_EQ(hint->handSprite->opacity(), 255);
}

TEST_F(Toolkit, RoundHintShowsAfterItsDelayAndRestarts) {
    auto* hint = add<HintAnimation>();
    const Vec2 p{300, 500};
    hint->RoundHint(p, 0);
    game.frames(2);
    EXPECT_EQ(hint->ringSprite->position(), p);
    EXPECT_EQ(hint->ringSprite->opacity(), 255);
    // It pulses down to 0.3 and back to 0.8, about once a second.
    game.wait(0.5f);
    EXPECT_NEAR(hint->ringSprite->scale(), 0.3f, 0.03f);
    game.wait(0.47f);
    EXPECT_NEAR(hint->ringSprite->scale(), 0.8f, 0.02f);

    // Restarted while it pulses: it is not faded out first, so it stays visible.
    hint->RoundHint({100, 100}, 1);
    game.wait(0.5f);
    EXPECT_EQ(hint->ringSprite->opacity(), 255);
    EXPECT_EQ(hint->ringSprite->position(), (Vec2{100, 100}));

    // After a hide the new delay passes invisibly.
    hint->HideRoundHint();
    EXPECT_EQ(hint->ringSprite->opacity(), 0);
    hint->RoundHint(p, 1);
    game.wait(0.95f);
    EXPECT_EQ(hint->ringSprite->opacity(), 0);
    game.wait(0.1f);
    EXPECT_EQ(hint->ringSprite->opacity(), 255);
    EXPECT_EQ(hint->ringSprite->position(), p);

    // Restarted during its delay: the wait starts again from the second call.
    hint->HideRoundHint();
    hint->RoundHint(p, 1);
    game.wait(0.5f);
    hint->RoundHint({200, 200}, 1);
    game.wait(0.7f);
    EXPECT_EQ(hint->ringSprite->opacity(), 0);
    game.wait(0.4f);
    EXPECT_EQ(hint->ringSprite->opacity(), 255);
    EXPECT_EQ(hint->ringSprite->position(), (Vec2{200, 200}));

    hint->HideHint();
    EXPECT_EQ(hint->ringSprite->opacity(), 0);
    EXPECT_EQ(hint->handSprite->opacity(), 0);
    EXPECT_EQ(hint->ringSprite->numberOfRunningActions(), 0);
}

TEST_F(Toolkit, ASecondResetParticleOnlyReplacesThePendingValues) {
    auto* bursts = add<ParticleSetup>();
    bursts->ResetParticle(false, {300, 400}, 0.5f);
    game.wait(0.25f);
    bursts->ResetParticle(false, {100, 150}, 0.5f);
    game.wait(0.3f);  // the first due time has passed
    EXPECT_EQ(game.count("particle ToolCompleteParticle.plist", start), 1);
    EXPECT_EQ(game.count("effect play particle.mp3 id=" +
                             std::to_string(game.effectId("particle.mp3", start)),
                         start),
              1);
    const auto systems = game.findAll<engine::ParticleSystem>(bursts);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems.front()->position(), (Vec2{100, 150}));
    game.wait(1);
    EXPECT_EQ(game.count("particle ToolCompleteParticle.plist", start), 1);
}

TEST_F(Toolkit, IndicationSquareBreathesWithItsPeriod) {
    struct Case {
        float duration, pause, period;
    };
    for (const Case c : {Case{0.5f, 0, 1}, Case{0.5f, 1, 2}}) {
        SCOPED_TRACE(c.pause);
        auto* sprite = host->addChild(engine::Sprite::create("indication.png"));
        SpriteEffects::Indication_Square(sprite, c.duration, c.pause);
        game.frames(1);
        game.wait(c.pause * 0.5f);
        if (c.pause > 0) {
            EXPECT_FLOAT_EQ(sprite->scale(), 1) << "at rest during the pause";
        }
        game.wait(c.pause * 0.5f + c.duration);
        EXPECT_NEAR(sprite->scale(), 1.05f, 0.002f) << "grown after the pause and one beat";
        game.wait(c.duration);
        EXPECT_NEAR(sprite->scale(), 1, 0.002f);
        game.wait(c.pause + c.duration);
        EXPECT_NEAR(sprite->scale(), 1.05f, 0.002f) << "one period later, grown again";
        sprite->removeFromParent();
    }
}

// The checklist, as Level 1 sets it up.
class Checklist : public LevelTest<Phase1> {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelTest::SetUp());
        game.wait(3.1f);  // past the start voice, when the level takes touches
        start = game.mark();
    }
    void openChart() { tapLayout({702, 1090}); }
    void close() { game.tapNode(*level->closeMenu->children().front()); }
};

TEST_F(Checklist, OpensWithTheTicksOfFinishedItemsOnly) {
    level->setStepDone(2);
    level->callForDashboardparticle();
    game.frames(1);
    EXPECT_TRUE(game.saw("particle ToolCompleteParticle.plist", start));
    EXPECT_TRUE(level->checklistTick[2]->isVisible());
    EXPECT_EQ(level->checklistTick[2]->scale(), 0) << "nothing shows while closed";
    game.wait(1.1f);
    EXPECT_FLOAT_EQ(level->chartButton->rotation(), 720);

    openChart();
    game.wait(0.3f);
    EXPECT_EQ(isclosebutton, 1);
    EXPECT_EQ(level->dashboard->scale(), 1);
    EXPECT_FLOAT_EQ(level->checklistChart->scale(), 1);
    EXPECT_EQ(level->checklistTick[2]->scale(), 0) << "ticks wait half a second";
    game.wait(0.3f);
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(level->checklistTick[k]->scale(), 1);
        EXPECT_EQ(GameHarness::isShown(*level->checklistTick[k]), k == 2) << "tick " << k;
    }
    // The close button sits at fixed points of the dashboard.
    EXPECT_EQ(level->closeMenu->position(), (Vec2{700, 900}));

    // An item finished while open shows at once.
    level->setStepDone(4);
    level->callForDashboardparticle();
    EXPECT_TRUE(GameHarness::isShown(*level->checklistTick[4]));
    EXPECT_EQ(level->checklistTick[4]->scale(), 1);
    // Items beyond the level's five never show.
    level->setStepDone(6);
    level->callForDashboardparticle();
    EXPECT_FALSE(level->checklistTick[6]->isVisible());

    close();
    EXPECT_TRUE(game.saw(
        "effect play tap button.mp3 id=" + std::to_string(game.effectId("tap button.mp3", start)),
        start));
    game.wait(0.3f);
    EXPECT_EQ(isclosebutton, 0);
    EXPECT_EQ(level->dashboard->scale(), 0);
    EXPECT_TRUE(level->checklistTick[2]->isVisible()) << "ticks keep their visibility";
}

TEST_F(Checklist, ClosingDuringTheTickDelayLeavesTicksAtZero) {
    level->setStepDone(1);
    level->callForDashboardparticle();
    openChart();
    game.wait(0.2f);
    close();
    game.wait(1);
    EXPECT_EQ(level->checklistTick[1]->scale(), 0);
    EXPECT_EQ(level->dashboard->scale(), 0);
    // Opening again shows the same ticks.
    openChart();
    game.wait(0.6f);
    EXPECT_EQ(level->checklistTick[1]->scale(), 1);
}

TEST_F(Checklist, LevelCompleteBurstsThenGoesToTheLevels) {
    level->LevelCompleteParticle();
    game.frames(2);
    EXPECT_FALSE(level->settingPanel->panelMenu->isVisible());
    EXPECT_TRUE(game.saw("particle PhaseCompleteParticle.plist", start));
    game.wait(1.6f);
    EXPECT_EQ(game.screenName(), "Phase1");
    game.wait(0.2f);
    EXPECT_EQ(game.screenName(), "LevelScreen");
}

}  // namespace
