// A child who cannot read finishes every level alone: these tests play each level using
// only what the screen shows. At every step the player looks for the glowing tool and the
// marker where it goes (or the marker and arrow of a swipe) among the visible nodes of the
// scene graph, takes the tool, sees which picture follows its finger, and brings that
// picture onto the marker (rubbing there when a drop alone does nothing); a marker with no
// tool is a place to touch, and to rub with the finger while the marker stays. It fails at
// the first step that shows no target, or two lit tools, or two targets. A second player waits
// 20 s at every step and checks that the pointing hand showed the move, and that waiting
// added no sound. GUIDANCE_TRACE=1 in the environment prints each move the player makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "Hints.h"
#include "LevelRegistry.h"
#include "LevelScreen.h"
#include "LevelTestSupport.h"
#include "engine/engine.h"

namespace {

using engine::Vec2;

// The levels the players finish.
const std::vector<int> kLevels{1, 2, 3, 4};

constexpr float kLongestWait = 15;  // a step shows its move within this time, or fails
constexpr int kMostSteps = 60;
constexpr float kViewWidth = 768;  // the harness's view, in design units
constexpr float kViewHeight = 1024;

// What the screen shows of the next move.
struct Shown {
    std::vector<const engine::Node*> tools;    // glowing tools
    std::vector<const engine::Node*> targets;  // markers
    const engine::Node* swipe = nullptr;       // the arrow of a swipe
    const engine::Node* hand = nullptr;
};

class ScreenOnlyPlayer {
  public:
    explicit ScreenOnlyPlayer(GameHarness& game) : game_(game) {}

    Shown look() const {
        Shown shown;
        for (const engine::Node* n : game_.nodes()) {
            if (!GameHarness::isShown(*n)) {
                continue;
            }
            switch (n->tag()) {
                case Hints::kToolTag:
                    shown.tools.push_back(n);
                    break;
                case Hints::kTargetTag:
                    shown.targets.push_back(n);
                    break;
                case Hints::kSwipeTag:
                    shown.swipe = n;
                    break;
                case Hints::kHandTag:
                    shown.hand = n;
                    break;
                default:
                    break;
            }
        }
        return shown;
    }

    // Waits, a frame at a time, until the screen shows a move to make; false when it shows
    // none for kLongestWait seconds (or the level has ended: `ended`).
    bool waitForMove(Shown& shown, bool& ended) {
        for (int frame = 0; frame < static_cast<int>(kLongestWait * 60); ++frame) {
            if (game_.screenName() == "LevelScreen") {
                ended = true;
                return false;
            }
            shown = look();
            if (!shown.targets.empty()) {
                return true;
            }
            game_.frames(1);
        }
        return false;
    }

    // Makes the move the screen shows.
    void make(const Shown& shown) {
        const Vec2 target = GameHarness::centreOf(*shown.targets.front());
        if (shown.swipe != nullptr) {
            swipe(target, shown.swipe->rotation());
        } else if (!shown.tools.empty()) {
            bring(GameHarness::centreOf(*shown.tools.front()), target);
        } else {
            touch(target);
        }
    }

  private:
    void swipe(Vec2 from, float rotation) {
        const float radians = -rotation * std::numbers::pi_v<float> / 180;
        const Vec2 to = from + Vec2{std::cos(radians), std::sin(radians)} * 90;
        game_.drag(from.x, from.y, to.x, to.y, 0.3f);
        game_.frames(1);
    }

    // Takes the tool, finds the picture that follows the finger, lays it on the target,
    // and rubs there while the marker stays; a tool that works by its point (a needle in a
    // hand) is then aimed by each corner of its picture in turn.
    void bring(Vec2 tool, Vec2 target) {
        // Two small nudges: a tool may settle into the hand on the first.
        const Vec2 nudge{12, 12};
        game_.down(tool.x, tool.y);
        game_.frames(1);
        game_.move(tool.x + nudge.x, tool.y + nudge.y);
        game_.frames(1);
        const std::map<const engine::Node*, Vec2> before = centres();
        Vec2 finger = tool + nudge * 2;
        game_.move(finger.x, finger.y);
        game_.frames(1);
        const engine::Node* held = follower(before, nudge);
        if (held == nullptr) {
            // Nothing came up (the first touch only opened something): try again.
            game_.up(finger.x, finger.y);
            game_.frames(1);
            return;
        }
        const Vec2 offset = GameHarness::centreOf(*held) - finger;
        if (std::getenv("GUIDANCE_TRACE") != nullptr) {
            std::printf("  held %s offset %.0f %.0f\n", held->imageName().c_str(), offset.x,
                        offset.y);
        }
        glideTo(finger, target - offset, 0.5f);
        // A drop is done at once; a rub needs strokes over the spot, the whole tool passing
        // over it, until the marker goes.
        const float reach = held->worldBoundingBox().size.height / 2;
        for (int stroke = 0; stroke < 40 && stillOn(target); ++stroke) {
            const float along =
                (stroke % 8) / 7.0f * 2 - 1;  // from one end of the tool to the other
            glideTo(finger,
                    target - offset - Vec2{0, along * reach} + Vec2{stroke % 2 ? 18.f : -18.f, 0},
                    0.2f);
        }
        const engine::Size size = held->worldBoundingBox().size;
        for (const Vec2 corner : {Vec2{1, 1}, Vec2{-1, 1}, Vec2{1, -1}, Vec2{-1, -1}}) {
            if (!stillOn(target)) {
                break;
            }
            const Vec2 toCorner{corner.x * size.width / 2, corner.y * size.height / 2};
            glideTo(finger, target - offset - toCorner, 0.5f);
        }
        game_.up(finger.x, finger.y);
        game_.frames(1);
    }

    // The finger alone: down on the marker, and strokes across it while it stays.
    void touch(Vec2 target) {
        game_.down(target.x, target.y);
        game_.frames(1);
        Vec2 finger = target;
        for (int stroke = 0; stroke < 40 && stillOn(target); ++stroke) {
            glideTo(finger, target + Vec2{stroke % 2 ? 18.f : -18.f, 0}, 0.2f);
        }
        game_.up(finger.x, finger.y);
        game_.frames(1);
    }

    bool stillOn(Vec2 target) const {
        const Shown shown = look();
        return !shown.targets.empty() &&
               std::hypot(GameHarness::centreOf(*shown.targets.front()).x - target.x,
                          GameHarness::centreOf(*shown.targets.front()).y - target.y) < 2 &&
               game_.screenName() != "LevelScreen";
    }

    void glideTo(Vec2& finger, Vec2 to, float seconds) {
        const int n = std::max(1, static_cast<int>(seconds * 60));
        const Vec2 from = finger;
        for (int i = 1; i <= n; ++i) {
            finger = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
            game_.move(finger.x, finger.y);
            game_.frames(1);
        }
    }

    std::map<const engine::Node*, Vec2> centres() const {
        std::map<const engine::Node*, Vec2> out;
        for (const engine::Node* n : game_.findAllByType("Sprite")) {
            if (GameHarness::isShown(*n) && n->opacity() > 0 && n->scaleX() != 0) {
                out[n] = GameHarness::centreOf(*n);
            }
        }
        return out;
    }

    // The largest shown picture that moved with the finger, as a whole: a part of it (the
    // tube hanging from a bottle) moves with it too, but it is the thing held that is aimed.
    const engine::Node* follower(const std::map<const engine::Node*, Vec2>& before,
                                 Vec2 nudge) const {
        const engine::Node* found = nullptr;
        float area = -1;
        for (const auto& [node, was] : centres()) {
            const auto it = before.find(node);
            if (it == before.end()) {
                continue;
            }
            const Vec2 moved = was - it->second;
            const engine::Size size = node->worldBoundingBox().size;
            if (std::abs(moved.x - nudge.x) < 0.5f && std::abs(moved.y - nudge.y) < 0.5f &&
                node->tag() < Hints::kToolTag && size.width * size.height > area &&
                !movedWith(node->parent(), before, nudge)) {
                found = node;
                area = size.width * size.height;
            }
        }
        return found;
    }

    // Whether `node` is a shown picture that moved by `nudge` as well.
    bool movedWith(const engine::Node* node, const std::map<const engine::Node*, Vec2>& before,
                   Vec2 nudge) const {
        const auto it = before.find(node);
        if (node == nullptr || it == before.end() || !GameHarness::isShown(*node)) {
            return false;
        }
        const Vec2 moved = GameHarness::centreOf(*node) - it->second;
        return std::abs(moved.x - nudge.x) < 0.5f && std::abs(moved.y - nudge.y) < 0.5f;
    }

    GameHarness& game_;
};

class Guidance : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        game.wait(0.2f);
        start = game.mark();
        levels::open(GetParam());
        game.frames(2);
    }

    GameHarness game;
    std::size_t start = 0;
};

std::string levelName(const ::testing::TestParamInfo<int>& info) {
    return "Level" + std::to_string(info.param);
}

TEST_P(Guidance, EveryStepShowsTheToolAndWhereItGoesAndTheLevelEnds) {
    ScreenOnlyPlayer player(game);
    bool ended = false;
    int steps = 0;
    for (; steps < kMostSteps; ++steps) {
        Shown shown;
        if (!player.waitForMove(shown, ended)) {
            ASSERT_TRUE(ended) << "after " << steps << " moves the screen shows no next move ("
                               << game.screenName() << " at " << game.time() << " s)";
            break;
        }
        ASSERT_EQ(shown.targets.size(), 1u) << "two targets at move " << steps;
        ASSERT_LE(shown.tools.size(), 1u) << "two lit tools at move " << steps;
        // Nothing to find off the edge of the screen.
        for (const engine::Node* n :
             {shown.targets.front(), shown.tools.empty() ? nullptr : shown.tools.front()}) {
            if (n != nullptr) {
                const Vec2 c = GameHarness::centreOf(*n);
                EXPECT_TRUE(c.x > 0 && c.x < kViewWidth && c.y > 0 && c.y < kViewHeight)
                    << "move " << steps << " shows a hint at " << c.x << ", " << c.y
                    << ", off the screen";
            }
        }
        if (std::getenv("GUIDANCE_TRACE") != nullptr) {
            const Vec2 t = GameHarness::centreOf(*shown.targets.front());
            std::printf("%.2f move %d: target %.0f %.0f tools %zu swipe %d\n", game.time(), steps,
                        t.x, t.y, shown.tools.size(), shown.swipe != nullptr);
        }
        player.make(shown);
    }
    ASSERT_TRUE(ended) << "the level did not end in " << kMostSteps << " moves";

    // Back on the level selection, the finished level's card wears a star, and only it.
    game.frames(2);
    const std::vector<engine::Node*> stars = game.findAllByTag(LevelScreen::kFinishedStarTag);
    ASSERT_EQ(stars.size(), 1u);
    EXPECT_EQ(stars.front()->parent()->tag(), LevelScreen::kFirstLevelTag + GetParam() - 1);
    EXPECT_TRUE(GameHarness::isShown(*stars.front()));
}

TEST_P(Guidance, WaitingAtEveryStepTheHandShowsTheMoveAndNoSoundIsAdded) {
    ScreenOnlyPlayer player(game);
    bool ended = false;
    for (int steps = 0; steps < kMostSteps; ++steps) {
        Shown shown;
        if (!player.waitForMove(shown, ended)) {
            ASSERT_TRUE(ended) << "no next move after " << steps << " moves";
            break;
        }
        // Twenty seconds of a child doing nothing: the hand must come, starting at the tool
        // (or the swipe's start) and reaching the target.
        const Vec2 target = GameHarness::centreOf(*shown.targets.front());
        const Vec2 from =
            shown.tools.empty() ? target : GameHarness::centreOf(*shown.tools.front());
        const std::size_t mark = game.mark();
        bool nearFrom = false;
        bool nearTarget = false;
        for (int frame = 0; frame < 20 * 60; ++frame) {
            game.frames(1);
            const Shown now = player.look();
            if (now.hand == nullptr) {
                continue;
            }
            const Vec2 at = now.hand->position();
            const Vec2 tip = now.hand->parent()->convertToWorldSpace(at);
            nearFrom = nearFrom || std::hypot(tip.x - from.x, tip.y - from.y) < 30;
            nearTarget = nearTarget || std::hypot(tip.x - target.x, tip.y - target.y) < 30;
        }
        EXPECT_TRUE(nearFrom && nearTarget)
            << "at move " << steps << " the hand did not show the way (from " << nearFrom << ", to "
            << nearTarget << ")";
        // Only the level's own lines and sounds: nothing plays while it waits for the child,
        // unless the level itself has it planned (its voices never repeat).
        for (const std::string& file : effectsPlayed(game, mark)) {
            const std::vector<std::string> all = effectsPlayed(game, start);
            EXPECT_FALSE(isSpokenLine(file) && std::count(all.begin(), all.end(), file) > 1)
                << file << " was heard again while waiting";
        }
        player.make(player.look());
    }
    EXPECT_TRUE(ended);
}

INSTANTIATE_TEST_SUITE_P(Levels, Guidance, ::testing::ValuesIn(kLevels), levelName);

}  // namespace
