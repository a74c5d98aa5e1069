// Actions: timing of sequences and spawns, zero durations, exact ends, eases, rotate-to,
// repeats, frame animation, reverses, and the stop hook.
#include <cmath>

#include "support.h"

namespace enginetest {
namespace {

using namespace engine;

// A delay that counts its starts and stops into shared counters.
struct Probe {
    int starts = 0;
    int stops = 0;
};
class ProbeAction : public DelayTime {
  public:
    ProbeAction(float d, Probe& p) : DelayTime(d), probe_(p) {}
    void start(Node* target) override {
        DelayTime::start(target);
        ++probe_.starts;
    }
    void stop() override {
        ++probe_.stops;
        DelayTime::stop();
    }
    ActionPtr clone() const override { return std::make_unique<ProbeAction>(duration(), probe_); }

  private:
    Probe& probe_;
};
ActionPtr probe(float d, Probe& p) {
    return std::make_unique<ProbeAction>(d, p);
}

class Actions : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        layer = runLayer();
        node = layer->addChild(std::make_unique<Node>());
    }
    // Frames of `dt` until the node has no running action; returns how many it took.
    int framesUntilDone(float dt = 1.0f / 60, int limit = 10000) {
        int n = 0;
        while (node->numberOfRunningActions() > 0 && n < limit) {
            director().mainLoop(dt, false);
            ++n;
        }
        return n;
    }
    Layer* layer = nullptr;
    Node* node = nullptr;
};

TEST_F(Actions, LengthsInFrames) {
    struct Case {
        const char* what;
        std::function<ActionPtr()> make;
        int frames;
    };
    const Case cases[] = {
        {"half and half a second", [] { return sequence(delay(0.5f), delay(0.5f)); }, 60},
        {"a sequence of three thirds",
         [] {
             return sequence(moveBy(1 / 3.0f, {1, 0}), delay(1 / 3.0f), delay(1 / 3.0f));
         },
         60},
        {"spawn lasts as long as its longest",
         [] {
             return spawn(delay(0.2f), moveBy(0.5f, {5, 5}), show());
         },
         30},
        {"zero duration ends in the first frame",
         [] {
             return moveTo(0, {1, 1});
         },
         1},
        {"instants take no time",
         [] {
             return sequence(show(), hide(), place({2, 2}));
         },
         1},
        {"repeat three times", [] { return repeat(delay(0.1f), 3); }, 18},
        {"repeat a sequence", [] { return repeat(sequence(delay(0.25f), delay(0.25f)), 2); }, 60},
        {"repeat zero times", [] { return repeat(delay(1), 0); }, 1},
        {"a frame animation",
         [] {
             return animate({"a.png", "b.png", "c.png"}, 0.1f);
         },
         18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        node->runAction(c.make());
        EXPECT_EQ(framesUntilDone(), c.frames);
    }
}

TEST_F(Actions, LeftOverTimePassesToTheNextMember) {
    node->runAction(sequence(delay(0.3f), moveBy(0.3f, {30, 0})));
    director().mainLoop(0.2f, false);
    director().mainLoop(0.2f, false);  // the delay ended 0.1 s into this frame
    EXPECT_NEAR(node->position().x, 10, 1e-4);
    director().mainLoop(0.2f, false);
    EXPECT_EQ(node->position().x, 30);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(Actions, TheLastStepSetsTheExactEndValue) {
    node->setPosition(0.1f, 0.3f);
    node->setScale(0.3f);
    node->setRotation(7);
    node->setOpacity(3);
    node->runAction(spawn(moveTo(0.7f, {375, 12.3f}), scaleTo(0.7f, 1.1f, 0.9f),
                          rotateBy(0.7f, 33.3f), fadeTo(0.7f, 200)));
    Node* eased = layer->addChild(std::make_unique<Node>());
    eased->runAction(easeBackInOut(moveTo(0.7f, {375, 12.3f})));
    framesUntilDone();
    EXPECT_EQ(node->position(), (Vec2{375, 12.3f}));
    EXPECT_EQ(eased->position(), (Vec2{375, 12.3f}));
    EXPECT_EQ(node->scaleX(), 1.1f);
    EXPECT_EQ(node->scaleY(), 0.9f);
    EXPECT_EQ(node->rotation(), 7 + 33.3f);
    EXPECT_EQ(node->opacity(), 200);
}

// However a move-by's time is cut into frames, its last step lands exactly on its start plus
// its offset: the steps do not pile up rounding errors.
TEST_F(Actions, AMoveByEndsExactlyAtItsStartPlusItsOffset) {
    struct Case {
        Vec2 start, offset;
        float duration, dt;
    };
    const Case cases[] = {
        {{0.1f, 0.3f}, {33.3f, -12.7f}, 0.7f, 1.0f / 60},
        {{308, 380}, {0, -9}, 0.2f, 1.0f / 60},
        {{-1234.567f, 0.001f}, {0.1f, 1e-3f}, 10, 1.0f / 60},
        {{7, 7}, {1.0f / 3, -2.0f / 3}, 1, 0.013f},
    };
    for (const Case& c : cases) {
        node->setPosition(c.start);
        node->runAction(moveBy(c.duration, c.offset));
        framesUntilDone(c.dt);
        EXPECT_EQ(node->position(), c.start + c.offset)
            << c.start.x << "," << c.start.y << " by " << c.offset.x << "," << c.offset.y;
    }
}

// Actions by an amount add up: each step adds only its own change since its last step, so
// overlapping ones on one node sum, and a position set meanwhile (a face part put back home)
// keeps its effect, moved on only by what is left of the move.
TEST_F(Actions, MovesByAnOffsetAddUp) {
    node->setPosition(10, 20);
    node->runAction(moveBy(1, {60, 0}));
    node->runAction(sequence(delay(0.25f), moveBy(0.5f, {20, 30})));
    frames(30);  // half of the first, half of the second
    EXPECT_NEAR(node->position().x, 10 + 30 + 10, 1e-3);
    EXPECT_NEAR(node->position().y, 20 + 15, 1e-3);

    node->setPosition(0, 0);  // back home halfway
    frames(1);
    EXPECT_NEAR(node->position().x, 1 + 20.0f / 30, 1e-3) << "one frame of each, from home";
    framesUntilDone();
    EXPECT_NEAR(node->position().x, 30 + 10, 1e-3) << "what was left of both";
    EXPECT_NEAR(node->position().y, 15, 1e-3);

    // The same move started over and over, each start before the last one came back, leaves
    // the node where it began once they have all finished.
    node->setPosition(5, 5);
    for (int k = 0; k < 6; ++k) {
        node->runAction(sequence(moveBy(0.2f, {0, -9}), delay(0.5f), moveBy(0.2f, {0, 9})));
        frames(20);
    }
    framesUntilDone();
    EXPECT_NEAR(node->position().x, 5, 1e-3);
    EXPECT_NEAR(node->position().y, 5, 1e-3);
}

TEST_F(Actions, TurnsAndScalesByAnAmountAddUpToo) {
    node->setRotation(10);
    node->runAction(rotateBy(1, 90));
    node->runAction(rotateBy(0.5f, -30));
    frames(30);
    EXPECT_NEAR(node->rotation(), 10 + 45 - 30, 1e-3);
    node->setRotation(0);  // straightened halfway: only the rest of the turn follows
    framesUntilDone();
    EXPECT_NEAR(node->rotation(), 45, 1e-3);

    // Scales multiply in: two overlapping doublings make four times, and a scale set
    // meanwhile is scaled on by what is left.
    node->setScale(0.5f);
    node->runAction(scaleBy(1, 2));
    node->runAction(scaleBy(1, 2, 3));
    framesUntilDone();
    EXPECT_NEAR(node->scaleX(), 2, 1e-4);
    EXPECT_NEAR(node->scaleY(), 3, 1e-4);
    node->runAction(scaleBy(1, 2));
    frames(30);
    EXPECT_NEAR(node->scaleX(), 3, 1e-4);  // 2 x 1.5 halfway
    node->setScale(1);
    framesUntilDone();
    EXPECT_NEAR(node->scaleX(), 2 / 1.5f, 1e-4) << "1 x the rest of the way, 2 / 1.5";
}

TEST_F(Actions, EasesAtKnownPoints) {
    struct Case {
        EaseKind kind;
        float t, expected;
    };
    const Case cases[] = {
        {EaseKind::BackIn, 0, 0},
        {EaseKind::BackIn, 0.5f, -0.0876975f},
        {EaseKind::BackIn, 1, 1},
        {EaseKind::BackInOut, 0.25f, -0.0996818f},
        {EaseKind::BackInOut, 0.5f, 0.5f},
        {EaseKind::BackInOut, 0.75f, 1.0996818f},
        {EaseKind::BounceOut, 0.2f, 0.3025f},
        {EaseKind::BounceOut, 0.5f, 0.765625f},
        {EaseKind::BounceOut, 0.8f, 0.94f},
        {EaseKind::BounceOut, 0.95f, 0.9845313f},
        {EaseKind::BounceOut, 1, 1},
        {EaseKind::BounceIn, 0.5f, 0.234375f},
        {EaseKind::BounceIn, 0.2f, 0.06f},
        {EaseKind::ExponentialOut, 0, 0},
        {EaseKind::ExponentialOut, 0.5f, 0.96875f},
        {EaseKind::ExponentialOut, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(applyEase(c.kind, c.t), c.expected, 1e-5)
            << static_cast<int>(c.kind) << " at " << c.t;
    }
    // An eased move follows the curve.
    node->runAction(easeExponentialOut(moveTo(1, {100, 0})));
    frames(30);
    EXPECT_NEAR(node->position().x, 96.875f, 1e-2);
    // A back ease's overshoot carries the move past its end and back onto it.
    Node* backed = layer->addChild(std::make_unique<Node>());
    backed->runAction(easeBackInOut(moveTo(1, {100, 0})));
    frames(45);
    EXPECT_NEAR(backed->position().x, 109.96818f, 1e-2);
    frames(20);
    EXPECT_EQ(backed->position().x, 100);
}

TEST_F(Actions, RotateToStartsFromTheRotationModulo360) {
    struct Case {
        float from, to, halfway;
    };
    for (const Case c : {Case{0, 720, 360}, Case{370, 720, 365}, Case{-30, 0, -15},
                         Case{0, -100, -50}, Case{-400, 20, -10}}) {
        SCOPED_TRACE(c.from);
        node->setRotation(c.from);
        node->runAction(rotateTo(1, c.to));
        frames(30);
        EXPECT_NEAR(node->rotation(), c.halfway, 1e-3);
        frames(30);
        EXPECT_EQ(node->rotation(), c.to);
    }
}

TEST_F(Actions, RepeatingForEver) {
    int calls = 0;
    // The count at which a repeat no longer ends, and a repeat of an instant: once a frame.
    node->runAction(repeat(delay(0.001f), Repeat::kForever));
    node->runAction(repeatForever(call([&calls] { ++calls; })));
    node->runAction(repeatForever(sequence(moveBy(0.25f, {1, 0}), moveBy(0.25f, {-1, 0}))));
    frames(600);
    EXPECT_EQ(node->numberOfRunningActions(), 3);
    EXPECT_EQ(calls, 600);
    EXPECT_NEAR(node->position().x, 0, 1e-3);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

TEST_F(Actions, ReversesAreTheOppositeChange) {
    node->setPosition(10, 10);
    const ActionPtr there = sequence(moveBy(0.1f, {5, 0}), scaleBy(0.1f, 2), rotateBy(0.1f, 90));
    node->runAction(there->clone());
    framesUntilDone();
    EXPECT_EQ(node->scaleX(), 2);
    node->runAction(there->reverse());
    framesUntilDone();
    EXPECT_NEAR(node->position().x, 10, 1e-4);
    EXPECT_NEAR(node->scaleX(), 1, 1e-5);
    EXPECT_NEAR(node->rotation(), 0, 1e-4);
}

TEST_F(Actions, TheStopHookRunsOnceWhetherFinishedOrStopped) {
    Probe finished, stopped, leaving, replaced, inSequence;
    node->runAction(probe(0.1f, finished));
    Action* toStop = node->runAction(probe(5, stopped));
    Node* other = layer->addChild(std::make_unique<Node>());
    other->runAction(probe(5, leaving));
    other->runAction(sequence(probe(5, inSequence), delay(1)));
    layer->runAction(probe(5, replaced));
    frames(10);
    EXPECT_EQ(finished.stops, 1);
    node->stopAction(toStop);
    EXPECT_EQ(stopped.stops, 1);
    other->removeFromParent();  // leaves the scene for good
    EXPECT_EQ(leaving.stops, 1);
    EXPECT_EQ(inSequence.stops, 1);
    EXPECT_EQ(other->numberOfRunningActions(), 0);
    director().replaceScene(std::make_unique<Scene>());
    frames(1);
    EXPECT_EQ(replaced.stops, 1);
    frames(10);
    for (const Probe* p : {&finished, &stopped, &leaving, &replaced, &inSequence}) {
        EXPECT_EQ(p->starts, 1);
        EXPECT_EQ(p->stops, 1);
    }
}

TEST_F(Actions, StartingReadsTheStateAtOnceAndSteppingBeginsInTheNextTick) {
    node->setPosition(0, 0);
    node->runAction(moveTo(1, {60, 0}));
    node->setPosition(100, 0);  // the move already took its start
    frames(1);
    EXPECT_NEAR(node->position().x, 1, 1e-4);

    // One started from a callback during the tick joins after it.
    Node* second = layer->addChild(std::make_unique<Node>());
    node->runAction(call([second] { second->runAction(moveBy(1, {60, 0})); }));
    frames(1);
    EXPECT_EQ(second->position().x, 0);
    frames(1);
    EXPECT_NEAR(second->position().x, 1, 1e-4);
}

TEST_F(Actions, ActionsOfNodesOutsideTheRunningSceneWait) {
    auto loose = std::make_unique<Node>();
    loose->runAction(moveBy(1, {60, 0}));
    frames(30);
    EXPECT_EQ(loose->position().x, 0);
    Node* in = layer->addChild(std::move(loose));
    frames(30);
    EXPECT_NEAR(in->position().x, 30, 1e-3);
}

TEST_F(Actions, AnimateReimagesTheSpriteAndLeavesTheLastFrame) {
    picture("a.png", 10, 10);
    picture("b.png", 20, 10);
    picture("c.png", 30, 10);
    Sprite* s = layer->addChild(Sprite::create("a.png"));
    s->runAction(animate({"b.png", "c.png", "a.png", "c.png"}, 0.1f));
    std::vector<float> widths;
    for (int f = 0; f < 30; ++f) {
        frames(1);
        widths.push_back(s->contentSize().width);
    }
    // Six frames each, then the last stays.
    const std::vector<float> expected = {20, 20, 20, 20, 20, 30, 30, 30, 30, 30,
                                         30, 10, 10, 10, 10, 10, 10, 30, 30, 30,
                                         30, 30, 30, 30, 30, 30, 30, 30, 30, 30};
    EXPECT_EQ(widths, expected);
    EXPECT_EQ(s->fileName(), "c.png");
}

TEST_F(Actions, StoppingAllFromInsideASequenceCallback) {
    Probe after;
    node->runAction(sequence(call([this] { node->stopAllActions(); }), probe(1, after)));
    frames(5);
    EXPECT_EQ(after.starts, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0);
}

}  // namespace
}  // namespace enginetest

namespace {

TEST(Pool, BlocksOfAReservedLargeSizeAreKeptForReuseAndOthersAreNot) {
    namespace pool = engine::pool;
    pool::reserve(4000, 2);
    if (pool::spare(4000) == 0) {
        GTEST_SKIP() << "under the sanitizers every block goes to the heap";
    }
    const std::size_t before = pool::spare(4000);
    void* a = pool::allocate(4000);
    EXPECT_EQ(pool::spare(4000), before - 1);
    pool::release(a, 4000);
    EXPECT_EQ(pool::spare(4000), before);
    EXPECT_EQ(pool::allocate(4000), a) << "the block just given back is taken again";
    pool::release(a, 4000);

    pool::release(pool::allocate(5000), 5000);
    EXPECT_EQ(pool::spare(5000), 0u) << "a size nobody reserved goes back to the heap";
}

}  // namespace
