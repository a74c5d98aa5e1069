// Timers: due-time order, the tolerance, rescheduling, restarting, once-timers, cancelling
// mid-tick, and timers of nodes outside the running scene.
#include <utility>

#include "support.h"

namespace enginetest {
namespace {

class Timers : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runLayer();
    }
    // A named timer that writes its name into `fired`.
    void every(const std::string& name, float interval) {
        layer->schedule(
            name, [this, name](float) { fired.push_back(name); }, interval);
    }
    void once(const std::string& name, float delay) {
        layer->scheduleOnce(
            name, [this, name](float) { fired.push_back(name); }, delay);
    }
    // Runs one frame of the given length, so several timers can fall due in the same tick.
    static void step(float dt) { director().mainLoop(dt, false); }

    engine::Layer* layer = nullptr;
    std::vector<std::string> fired;
};

TEST_F(Timers, DueTimersFireInTheOrderOfTheirDueTimesTiesAsScheduled) {
    // Scheduled out of due order on purpose: the 0.5 s frame passes 0.1, 0.1, 0.2 and 0.3, and the
    // firing order must follow those times.
    every("c", 0.3f);
    once("a", 0.1f);
    every("b", 0.2f);
    every("a2", 0.1f);  // due with "a": scheduled after it
    step(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"a", "a2", "b", "c"}));
    // At most once a frame, and then from 0 again.
    fired.clear();
    // The time left over from the first frame is not carried on, so the order repeats, without the
    // once-timer a.
    step(0.5f);
    EXPECT_EQ(fired, (std::vector<std::string>{"a2", "b", "c"}));
}

TEST_F(Timers, FrameTimesAddUpToTheIntervalWithinTheTolerance) {
    struct Case {
        float interval;
        int framesPerFire;
    };
    // At 60 frames a second, 0.1 s is 6 frames. Summed float steps can end just short of the
    // interval, and without a tolerance the timer would fire a frame late. Interval 0 fires on
    // each frame.
    for (const Case c : {Case{0.1f, 6}, Case{0.05f, 3}, Case{1.0f, 60}, Case{0, 1}}) {
        SCOPED_TRACE(c.interval);
        director().reset();
        // The reset takes the old scene away, so the layer must be replaced before anything is
        // scheduled on it.
        layer = runLayer();
        fired.clear();
        every("t", c.interval);
        std::vector<int> at;
        for (int f = 1; f <= 120; ++f) {
            const std::size_t before = fired.size();
            frames(1);
            if (fired.size() != before) {
                at.push_back(f);
            }
        }
        ASSERT_FALSE(at.empty());
        for (std::size_t i = 0; i < at.size(); ++i) {
            EXPECT_EQ(at[i], static_cast<int>(i + 1) * c.framesPerFire);
        }
    }
}

TEST_F(Timers, SchedulingAgainChangesOnlyTheInterval) {
    every("t", 1.0f);
    frames(30);
    // 30 frames have counted 0.5 s, so 0.1 s is left: silent after 5 more frames, fired on the
    // sixth.
    every("t", 0.6f);  // half a second is already counted
    frames(5);
    EXPECT_TRUE(fired.empty());
    frames(1);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(Timers, APendingOnceTimerKeepsItsFirstDueTime) {
    once("t", 0.5f);
    frames(18);
    // Called at 0.3 s. If it restarted the wait, the timer would be due at frame 48 instead of 30.
    once("t", 0.5f);
    frames(11);
    EXPECT_TRUE(fired.empty());
    frames(1);  // 0.5 s after the first call
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_FALSE(layer->isScheduled("t"));
    // Long enough to show that the second call did not leave another timer behind.
    frames(60);
    EXPECT_EQ(fired.size(), 1u);
}

class Rescheduler : public engine::Layer {
  public:
    void again() {
        ++count;
        // Gone before this runs, so this is a new once-timer.
        EXPECT_FALSE(isScheduled(&Rescheduler::again));
        scheduleOnce(&Rescheduler::again, 0.5f);
    }
    void fresh(float dt) {
        seen.push_back(dt);
        // Without this, schedule() would only change the interval of the running timer and keep
        // its count.
        unschedule(&Rescheduler::fresh);
        schedule(&Rescheduler::fresh, 0.25f);
    }
    int count = 0;
    std::vector<float> seen;
};

TEST_F(Timers, ACallbackSchedulesItselfAgain) {
    auto* r = layer->addChild(std::make_unique<Rescheduler>());
    r->scheduleOnce(&Rescheduler::again, 0.5f);
    frames(30);
    EXPECT_EQ(r->count, 1);
    EXPECT_TRUE(r->isScheduled(&Rescheduler::again));
    // The new timer started at frame 30 and is due at frame 60, so 29 frames are one too few.
    frames(29);
    EXPECT_EQ(r->count, 1);
    frames(1);
    EXPECT_EQ(r->count, 2);
}

TEST_F(Timers, ARepeatingTimerCancelledAndScheduledByItselfIsFresh) {
    auto* r = layer->addChild(std::make_unique<Rescheduler>());
    r->schedule(&Rescheduler::fresh, 0.1f);
    step(0.1f);
    ASSERT_EQ(r->seen.size(), 1u);
    EXPECT_FLOAT_EQ(r->seen[0], 0.1f);
    // The new timer wants 0.25 s: 0.2 is short of it, and the next 0.05 completes it.
    step(0.2f);  // the new timer counts from its own start: not yet
    EXPECT_EQ(r->seen.size(), 1u);
    step(0.05f);
    EXPECT_EQ(r->seen.size(), 2u);
}

// The idle rule a level keeps: the hint shows after 5 s with no touch, every touch counts
// again from 0, and once shown it waits for the next touch.
class IdleHint : public engine::Layer {
  public:
    void onEnter() override {
        Layer::onEnter();
        restartOnce(&IdleHint::showHint, 5.0f);
    }
    void touched() { restartOnce(&IdleHint::showHint, 5.0f); }
    void showHint() { ++hints; }
    int hints = 0;
};

TEST_F(Timers, RestartingAOnceTimerCountsFromZeroAgain) {
    auto* idle = layer->addChild(std::make_unique<IdleHint>());
    frames(240);  // 4 s
    idle->touched();
    frames(299);
    EXPECT_EQ(idle->hints, 0);
    frames(1);  // 5 s after the touch
    EXPECT_EQ(idle->hints, 1);
    EXPECT_FALSE(idle->isScheduled(&IdleHint::showHint));
    frames(600);
    EXPECT_EQ(idle->hints, 1);
    idle->touched();  // not pending any more: scheduled afresh
    frames(300);
    EXPECT_EQ(idle->hints, 2);
}

TEST_F(Timers, RestartingARepeatingTimerCountsFromZeroWithItsNewInterval) {
    layer->schedule(
        "t", [this](float) { fired.emplace_back("old"); }, 1.0f);
    frames(45);
    layer->restart(
        "t", [this](float) { fired.emplace_back("new"); }, 0.5f);
    frames(29);
    EXPECT_TRUE(fired.empty());
    frames(1);
    EXPECT_EQ(fired, (std::vector<std::string>{"new"}));
    frames(30);
    EXPECT_EQ(fired, (std::vector<std::string>{"new", "new"}));
    EXPECT_EQ(director().scheduler().timerCount(layer), 1);
}

TEST_F(Timers, ATimerRestartedDuringATickWaitsItsWholeIntervalAndFiresAfterItsTies) {
    layer->schedule(
        "first",
        [this, restarted = false](float) mutable {
            fired.emplace_back("first");
            if (std::exchange(restarted, true)) {
                return;
            }
            layer->restart(
                "second", [this](float) { fired.emplace_back("second"); }, 0.2f);
        },
        0.1f);
    every("second", 0.1f);  // due with "first", so restarted before it runs
    every("third", 0.1f);
    step(0.1f);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "third"}));
    fired.clear();
    step(0.1f);
    step(0.1f);  // 0.2 s after the restart; now the last of three ties
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "third", "first", "third", "second"}));
}

TEST_F(Timers, CancellingDuringATick) {
    layer->schedule(
        "first",
        [this](float) {
            fired.push_back("first");
            layer->unschedule("second");
            layer->unschedule("never scheduled");
        },
        0.1f);
    every("second", 0.2f);
    // Both are due in this one frame. The first, due at 0.1, runs earlier and cancels the second,
    // which must then not fire even though its time has passed.
    step(0.3f);
    EXPECT_EQ(fired, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(layer->isScheduled("second"));
    EXPECT_TRUE(layer->isScheduled("first"));
    step(0.3f);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "first"}));
}

TEST_F(Timers, OnlyNodesInTheRunningSceneAdvance) {
    auto loose = std::make_unique<engine::Node>();
    int count = 0;
    loose->schedule(
        "t", [&count](float) { ++count; }, 0.1f);
    // Five intervals pass, but the node is outside the scene, so nothing is counted.
    frames(30);
    EXPECT_EQ(count, 0);
    engine::Node* inScene = layer->addChild(std::move(loose));
    // Exactly one interval gives one firing, so the time spent outside the scene is not credited
    // afterwards.
    frames(6);
    EXPECT_EQ(count, 1);
    inScene->removeFromParent();  // for good: its timers go
    EXPECT_EQ(director().scheduler().timerCount(inScene), 0);
    frames(30);
    EXPECT_EQ(count, 1);
}

}  // namespace
}  // namespace enginetest
