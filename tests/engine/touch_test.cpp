// Touch dispatch through the director: view pixels to design space, targeted handlers before
// standard ones, priorities and registration order, claims, swallowing, turning touch off
// and on in the middle of a touch, and the back key.
#include "support.h"

namespace enginetest {
namespace {

using engine::Touch;
using engine::TouchMode;
using engine::TouchPhase;
using engine::TouchSet;
using engine::Vec2;

// Writes every event it receives as "NAME PHASE" into a shared log.
class Recorder : public engine::Layer {
  public:
    Recorder(std::vector<std::string>& log, std::string name, bool claims = true)
        : log_(log), name_(std::move(name)), claims_(claims) {}

    bool onTouchBegan(const Touch& t) override {
        log_.push_back(name_ + " began");
        last = t.location;
        return claims_;
    }
    void onTouchMoved(const Touch& t) override {
        log_.push_back(name_ + " moved");
        last = t.location;
    }
    void onTouchEnded(const Touch&) override { log_.push_back(name_ + " ended"); }
    void onTouchCancelled(const Touch&) override { log_.push_back(name_ + " cancelled"); }
    void onTouchesBegan(const TouchSet& s) override { all("began", s); }
    void onTouchesMoved(const TouchSet& s) override { all("moved", s); }
    void onTouchesEnded(const TouchSet& s) override { all("ended", s); }
    void onTouchesCancelled(const TouchSet& s) override { all("cancelled", s); }
    void onBackKey() override { log_.push_back(name_ + " back"); }

    Vec2 last;
    std::function<void()> onEvent;

  private:
    void all(const char* phase, const TouchSet& s) {
        log_.push_back(name_ + " " + phase + " x" + std::to_string(s.size()));
        if (!s.empty()) {
            last = s[0]->location;
        }
        if (onEvent) {
            onEvent();
        }
    }
    std::vector<std::string>& log_;
    std::string name_;
    bool claims_;
};

class Touches : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = runLayer();
    }
    Recorder* add(const std::string& name, TouchMode mode, int priority = 0, bool swallow = false,
                  bool claims = true) {
        auto r = std::make_unique<Recorder>(log, name, claims);
        r->setTouchMode(mode);
        r->setTouchPriority(priority);
        r->setSwallowsTouches(swallow);
        r->setTouchEnabled(true);
        return root->addChild(std::move(r));
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    engine::Layer* root = nullptr;
    std::vector<std::string> log;
};

TEST_F(Touches, ViewPixelsBecomeDesignPointsByExactFit) {
    Recorder* r = add("r", TouchMode::AllAtOnce);
    struct Case {
        engine::Size frame;
        Vec2 view, design;
    };
    for (const Case c :
         {Case{{768, 1024}, {0, 0}, {0, 1024}}, Case{{768, 1024}, {100, 24}, {100, 1000}},
          Case{{1080, 1920}, {540, 960}, {384, 512}}, Case{{384, 1024}, {384, 1024}, {768, 0}}}) {
        director().setFrameSize(c.frame);
        director().queueTouch(TouchPhase::Began, 0, c.view);
        director().queueTouch(TouchPhase::Ended, 0, c.view);
        frames(1);
        EXPECT_NEAR(r->last.x, c.design.x, 1e-3);
        EXPECT_NEAR(r->last.y, c.design.y, 1e-3);
    }
}

TEST_F(Touches, TargetedFirstByPriorityThenLastRegisteredThenStandard) {
    add("std-late", TouchMode::AllAtOnce, 5);
    add("std", TouchMode::AllAtOnce, 0);
    add("low", TouchMode::OneByOne, 10);
    add("first", TouchMode::OneByOne, 0);
    add("second", TouchMode::OneByOne, 0);  // same priority, registered later: before "first"
    add("menu", TouchMode::OneByOne, -128);
    touch(TouchPhase::Began, {10, 10});
    EXPECT_EQ(take(), (std::vector<std::string>{"menu began", "second began", "first began",
                                                "low began", "std began x1", "std-late began x1"}));
}

TEST_F(Touches, ClaimsAndSwallowing) {
    add("std", TouchMode::AllAtOnce);
    add("passer", TouchMode::OneByOne, 0, false, false);  // looks, never claims
    add("swallower", TouchMode::OneByOne, 1, true, true);
    add("behind", TouchMode::OneByOne, 2, false, true);

    touch(TouchPhase::Began, {10, 10});
    // The swallower claims it: nobody after it sees the touch, not even standard handlers.
    EXPECT_EQ(take(), (std::vector<std::string>{"passer began", "swallower began"}));
    touch(TouchPhase::Moved, {20, 20});
    touch(TouchPhase::Ended, {20, 20});
    EXPECT_EQ(take(), (std::vector<std::string>{"swallower moved", "swallower ended"}));
    // After the end the claim is gone: a move of a lifted finger reaches no one.
    touch(TouchPhase::Moved, {30, 30});
    EXPECT_TRUE(take().empty());
}

TEST_F(Touches, TwoFingersAreClaimedSeparately) {
    auto* a = add("a", TouchMode::OneByOne, 0, true, true);
    add("std", TouchMode::AllAtOnce);
    touch(TouchPhase::Began, {10, 10}, 0);
    a->setSwallowsTouches(false);
    touch(TouchPhase::Began, {50, 50}, 1);  // claimed by "a" but not swallowed now
    take();
    touch(TouchPhase::Moved, {60, 60}, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a moved", "std moved x1"}));
    touch(TouchPhase::Ended, {10, 10}, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"a ended", "std ended x1"}));
}

TEST_F(Touches, TurnedOffMidTouchHearsNothingMoreAndOnAgainHearsTheRest) {
    Recorder* t = add("t", TouchMode::OneByOne, 0, false, true);
    Recorder* s = add("s", TouchMode::AllAtOnce);
    touch(TouchPhase::Began, {10, 10});
    take();
    t->setTouchEnabled(false);
    s->setTouchEnabled(false);
    touch(TouchPhase::Moved, {20, 20});
    EXPECT_TRUE(take().empty());
    t->setTouchEnabled(true);
    s->setTouchEnabled(true);
    touch(TouchPhase::Moved, {30, 30});
    touch(TouchPhase::Ended, {30, 30});
    EXPECT_EQ(take(), (std::vector<std::string>{"t moved", "s moved x1", "t ended", "s ended x1"}));

    // Off from inside its own handler, while the same event is still being handed round.
    touch(TouchPhase::Began, {10, 10});
    take();
    s->onEvent = [s] { s->setTouchEnabled(false); };
    touch(TouchPhase::Moved, {20, 20});
    touch(TouchPhase::Ended, {20, 20});
    EXPECT_EQ(take(), (std::vector<std::string>{"t moved", "s moved x1", "t ended"}));
}

TEST_F(Touches, HandlersRegisterWhenTheyEnterParentBeforeChildren) {
    // Built off-scene, then added: the parent registers first, so the child, registered
    // later at the same priority, hears the touch first.
    auto parent = std::make_unique<Recorder>(log, "parent");
    parent->setTouchEnabled(true);
    auto child = std::make_unique<Recorder>(log, "child");
    child->setTouchEnabled(true);
    auto sibling = std::make_unique<Recorder>(log, "sibling");
    sibling->setTouchEnabled(true);
    parent->addChild(std::move(child), 5);
    parent->addChild(std::move(sibling), -5);  // added later: registered later
    Recorder* p = root->addChild(std::move(parent));
    touch(TouchPhase::Began, {10, 10});
    EXPECT_EQ(take(),
              (std::vector<std::string>{"sibling began x1", "child began x1", "parent began x1"}));
    // Leaving the scene unregisters the whole subtree.
    p->removeFromParent();
    touch(TouchPhase::Moved, {10, 10});
    touch(TouchPhase::Ended, {10, 10});
    EXPECT_TRUE(take().empty());
}

TEST_F(Touches, TheBackKeyReachesEveryRunningLayerThatAskedForIt) {
    Recorder* a = add("a", TouchMode::AllAtOnce);
    Recorder* b = add("b", TouchMode::AllAtOnce);
    Recorder* c = add("c", TouchMode::AllAtOnce);
    a->setKeypadEnabled(true);
    c->setKeypadEnabled(true);
    (void)b;
    director().queueBackKey();
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a back", "c back"}));
    c->removeFromParent();
    director().queueBackKey();
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"a back"}));
}

}  // namespace
}  // namespace enginetest
