// The director's frame: input, tick, scene change, draw; replacing the scene from a touch
// handler, a timer and an action; removing nodes from their own callbacks; pause; posted
// host callbacks from other threads; notifications.
#include <thread>

#include "support.h"

namespace enginetest {
namespace {

using engine::Scene;
using engine::TouchPhase;

// A screen that records its life into a shared log.
class Screen : public engine::Layer {
  public:
    // The log is held by reference and written to even from the destructor, so it has to outlive
    // the screen.
    Screen(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {
        setTouchEnabled(true);
    }
    // Logged apart from the exit, so a test can tell when a scene leaves the stage from when it is
    // freed. A scene that never ran leaves this entry alone, with no enter or exit.
    ~Screen() override { log_.push_back(name_ + " destroyed"); }
    void onEnter() override {
        engine::Layer::onEnter();
        log_.push_back(name_ + " enter");
    }
    void onExit() override {
        log_.push_back(name_ + " exit");
        engine::Layer::onExit();
    }
    void onTouchesBegan(const engine::TouchSet&) override {
        log_.push_back(name_ + " touched");
        // Most tests set no handler, and calling an empty std::function would throw.
        if (onTouch) {
            onTouch();
        }
    }
    void tick() { log_.push_back(name_ + " tick"); }

    std::function<void()> onTouch;

  private:
    std::vector<std::string>& log_;
    std::string name_;
};

class Frames : public EngineTest {
  protected:
    // Builds a scene with one logging screen that ticks every frame. The scene owns the screen;
    // the pointer handed out through `out` is only good while that scene lives.
    std::unique_ptr<Scene> scene(const std::string& name, Screen** out = nullptr) {
        auto s = std::make_unique<Scene>();
        Screen* screen = s->addChild(std::make_unique<Screen>(log, name));
        screen->schedule(&Screen::tick);
        if (out) {
            *out = screen;
        }
        return s;
    }
    // Empties the log as it returns it, so each expectation sees only what happened since the last
    // take.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

TEST_F(Frames, ReplacingFromATouchHandlerTakesEffectAfterTheTick) {
    std::vector<std::string> scenes;
    director().setSceneObserver(
        [&scenes](Scene& s) { scenes.push_back(s.children().front()->typeName()); });
    Screen* first = nullptr;
    director().runWithScene(scene("first", &first));
    // Runs inside a method of the very screen being replaced, so the request must not destroy the
    // old scene on the spot.
    first->onTouch = [this] { director().replaceScene(scene("second")); };
    // The first scene is entered at once, before any frame has run.
    EXPECT_EQ(take(), (std::vector<std::string>{"first enter"}));
    frames(1);
    take();

    director().queueTouch(TouchPhase::Began, 0, {10, 10});
    frames(1);
    // Input, then the old scene's last tick, then the change; the old one dies after the frame.
    EXPECT_EQ(take(), (std::vector<std::string>{"first touched", "first tick", "first exit",
                                                "second enter", "first destroyed"}));
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"second tick"}));
    // One call for each scene that came to run: the first and its replacement.
    EXPECT_EQ(scenes.size(), 2u);
    // The finger still down belongs to no one now; lifting it harms nothing.
    director().queueTouch(TouchPhase::Ended, 0, {10, 10});
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"second tick"}));
}

TEST_F(Frames, ReplacingFromATimerAndFromAnActionTwiceInOneFrame) {
    Screen* first = nullptr;
    director().runWithScene(scene("first", &first));
    // At 1/60 s a frame, 0.1 s is up in the sixth frame, for this timer and for the action below
    // alike, so both requests fall into one tick.
    first->scheduleOnce(
        "go", [this](float) { director().replaceScene(scene("second")); }, 0.1f);
    first->runAction(engine::sequence(
        engine::delay(0.1f), engine::call([this] { director().replaceScene(scene("third")); })));
    frames(6);
    const auto got = take();
    // The timer asks first, the action later in the same tick: the later request wins, and
    // the scene that never ran is destroyed unseen.
    ASSERT_GE(got.size(), 5u);
    // Only the end of the log matters: before it come the enter and the five earlier ticks. The
    // size check above keeps `end() - 5` inside the vector.
    const std::vector<std::string> tail(got.end() - 5, got.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"first tick", "first exit", "third enter",
                                              "second destroyed", "first destroyed"}));
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"third tick"}));
    EXPECT_EQ(director().runningScene()->children().front()->typeName(),
              "enginetest::(anonymous namespace)::Screen");
}

TEST_F(Frames, NodesRemoveThemselvesFromTheirOwnCallbacks) {
    engine::Layer* layer = runLayer();
    auto* a = layer->addChild(std::make_unique<engine::Node>());
    auto* b = layer->addChild(std::make_unique<engine::Node>());
    auto* c = layer->addChild(std::make_unique<engine::Node>());
    int later = 0;
    a->schedule("bye", [a](float) { a->removeFromParent(); });
    a->schedule("after", [&later](float) { ++later; });  // same frame: removed first
    // Removal has to stop the rest of the running sequence too, or the second call would raise
    // `later`.
    b->runAction(engine::sequence(engine::call([b] { b->removeFromParent(); }),
                                  engine::call([&later] { ++later; })));
    // Here the node goes together with all its siblings while its own action is being stepped.
    c->runAction(engine::call([layer] { layer->removeAllChildren(); }));
    frames(2);
    EXPECT_TRUE(layer->children().empty());
    EXPECT_EQ(later, 0);
}

TEST_F(Frames, APausedDirectorNeitherTicksNorDrawsButTakesHostCallbacks) {
    Screen* first = nullptr;
    director().runWithScene(scene("first", &first));
    take();
    director().pause();
    int posted = 0;
    director().post([&posted] { ++posted; });
    frames(5);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(posted, 1);
    // The clock stands still as well: five paused frames add nothing.
    EXPECT_EQ(director().time(), 0);
    director().resume();
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"first tick"}));
    // One step only, so the paused time is not made up after resuming.
    EXPECT_NEAR(director().time(), 1 / 60.0, 1e-6);
}

TEST_F(Frames, PostedCallbacksFromOtherThreadsRunInOrderOnTheLoop) {
    runLayer();
    std::vector<int> order;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &order] {
            for (int i = 0; i < 100; ++i) {
                // Only the posting happens on the threads. The callbacks push from the loop, so
                // `order` needs no lock. Each value carries its thread and its place: thread 2,
                // call 37 gives 2037, which splits back by / 1000 and % 1000.
                director().post([t, i, &order] { order.push_back(t * 1000 + i); });
            }
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_TRUE(order.empty());  // nothing runs before the next frame
    frames(1);
    ASSERT_EQ(order.size(), 400u);
    // Each thread's calls keep their order.
    for (int t = 0; t < 4; ++t) {
        // Starts below the first index, so that call 0 passes. How the threads interleave is left
        // open.
        int last = -1;
        for (const int v : order) {
            if (v / 1000 == t) {
                EXPECT_GT(v % 1000, last);
                last = v % 1000;
            }
        }
    }
}

TEST_F(Frames, NotificationsReachTheirObservers) {
    int scale = 0, other = 0;
    director().addObserver("ScaleMyView", [&scale] { ++scale; });
    director().addObserver("other", [&other] { ++other; });
    director().postNotification("ScaleMyView");
    // A name without observers is simply ignored.
    director().postNotification("nobody");
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(other, 0);
}

TEST_F(Frames, TheFrameRateDisplayShowsTheRate) {
    runLayer();
    frames(300);
    director().drawScene();
    // A bare layer draws nothing, so whatever appears below belongs to the display.
    EXPECT_TRUE(director().lastDrawList().vertices().empty());
    director().setDisplayStats(true);
    director().drawScene();
    // "60": six bars for each digit, on a dark box.
    const auto& v = director().lastDrawList().vertices();
    int white = 0;
    // Six vertices make a quad, so this looks at the first vertex of each.
    for (std::size_t i = 0; i < v.size(); i += 6) {
        white += v[i].color == engine::Color4B{255, 255, 255, 255};
    }
    EXPECT_EQ(white, 12);
    // Two digits of six bars and the box: 13 quads, 78 vertices.
    EXPECT_EQ(v.size(), 13u * 6);
    director().setDisplayStats(false);
}

TEST_F(Frames, TheTraceCarriesTheSimulatedTime) {
    runLayer()->schedule(
        "t", [](float) { engine::log("tick"); }, 0.5f);
    // 61 frames are about 1.017 s: past the second tick at 1.0 and well short of a third at 1.5.
    frames(61);
    EXPECT_EQ(traced("log"), (std::vector<std::string>{"0.500 log tick", "1.000 log tick"}));
}

}  // namespace
}  // namespace enginetest
