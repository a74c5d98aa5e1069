// What the level tests share, on top of GameHarness: opening a screen straight away, touches
// aimed at points of a layer's own layout (which the squeeze moves on the view), and the
// trace read as the player hears it.
//
//   class Level1 : public LevelTest<Phase1> {};
//   TEST_F(Level1, Example) {
//       game.wait(3.1f);
//       drag({77, 195}, {300, 370});       // points of Phase1's layout
//       EXPECT_TRUE(tickShown(1));
//   }
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GameHarness.h"
#include "TreatmentChecklist.h"
#include "engine/engine.h"

// Replaces the running scene with screen S and runs the two frames of its build and its first
// tick, as if the level selection had just opened it.
template <class S>
S* openScreen(GameHarness& game) {
    game.director().replaceScene(S::scene());
    game.frames(2);
    return game.screenAs<S>();
}

// --- the trace --------------------------------------------------------------------------------

// The lines since `from` that start with `prefix`, without the effect ids, so that they can be
// compared with what should be heard ("effect play X.mp3 id=3" reads "effect play X.mp3").
inline std::vector<std::string> withoutIds(const GameHarness& game, std::size_t from,
                                           std::string_view prefix = {}) {
    std::vector<std::string> out;
    for (const std::string& line : game.since(from, prefix)) {
        out.push_back(line.substr(0, line.find(" id=")));
    }
    return out;
}

// The files of the effects started since `from`, in order ("X.mp3").
inline std::vector<std::string> effectsPlayed(const GameHarness& game, std::size_t from) {
    constexpr std::string_view kPlay = "effect play ";
    std::vector<std::string> out;
    for (const std::string& line : game.since(from, kPlay)) {
        out.push_back(line.substr(kPlay.size(), line.find(" id=") - kPlay.size()));
    }
    return out;
}

// Whether a sound file is a spoken line: voices are named by their sentence in capitals
// ("TAKE AN INJECTION.mp3"), effects in small letters ("put sound.mp3").
inline bool isSpokenLine(const std::string& file) {
    const std::string name = file.substr(0, file.rfind(".mp3"));
    int capitals = 0;
    for (const char c : name) {
        if (c >= 'a' && c <= 'z') {
            return false;
        }
        capitals += c >= 'A' && c <= 'Z' ? 1 : 0;
    }
    return capitals >= 2;
}

// Those of them that `isVoice` takes for voices.
template <class Pred>
std::vector<std::string> voicesPlayed(const GameHarness& game, std::size_t from, Pred isVoice) {
    std::vector<std::string> out = effectsPlayed(game, from);
    std::erase_if(out, [&](const std::string& file) { return !isVoice(file); });
    return out;
}

// Listens, frame by frame, to the spoken lines started since `from`: which of them still sound
// (the headless sound plays each file for its real length), and the most heard together and
// what they were.
class LinesHeard {
  public:
    LinesHeard(GameHarness& game, std::size_t from) : game_(game), cursor_(from) {
        game_.eachFrame = [this] { look(); };
    }
    ~LinesHeard() { game_.eachFrame = nullptr; }
    LinesHeard(const LinesHeard&) = delete;
    LinesHeard& operator=(const LinesHeard&) = delete;

    int most() const { return most_; }
    // The lines of the first frame in which `most()` of them sounded together.
    const std::string& together() const { return together_; }

  private:
    struct Line {
        std::string file;
        std::uint32_t id;
    };

    void look() {
        constexpr std::string_view kPlay = "effect play ";
        for (const std::string& line : game_.since(cursor_, kPlay)) {
            const std::size_t at = line.find(" id=");
            const std::string file = line.substr(kPlay.size(), at - kPlay.size());
            if (isSpokenLine(file)) {
                lines_.push_back(
                    {file, static_cast<std::uint32_t>(std::stoul(line.substr(at + 4)))});
            }
        }
        cursor_ = game_.mark();
        auto& audio = game_.director().audio();
        std::erase_if(lines_, [&](const Line& l) { return !audio.isPlaying(l.id); });
        if (static_cast<int>(lines_.size()) > most_) {
            most_ = static_cast<int>(lines_.size());
            together_.clear();
            for (const Line& l : lines_) {
                together_ += (together_.empty() ? "" : " + ") + l.file;
            }
        }
    }

    GameHarness& game_;
    std::size_t cursor_;
    std::vector<Line> lines_;
    int most_ = 0;
    std::string together_;
};

// --- the checklist ----------------------------------------------------------------------------

// Whether item k's tick is set (it shows whenever the dashboard is open).
inline bool tickShown(const TreatmentChecklist& checklist, int item) {
    return checklist.checklistTick[static_cast<std::size_t>(item)]->isVisible();
}

// --- fixtures ---------------------------------------------------------------------------------

// A launched game played through touches aimed at points of a layer's own layout: the running
// screen's, unless a fixture names another layer. `start` is the trace mark the test counts
// from; each fixture sets it.
class LayoutTest : public ::testing::Test {
  protected:
    // The layer whose layout the points of down, move, up... belong to.
    virtual const engine::Node& layout() const { return *game.screen(); }

    // A point of the layout, where it shows on the squeezed screen.
    engine::Vec2 onScreen(engine::Vec2 point) const { return layout().convertToWorldSpace(point); }

    // Each of these touches, then runs a frame (or `frames` frames).
    void down(engine::Vec2 p) {
        const engine::Vec2 v = onScreen(p);
        game.down(v.x, v.y);
        game.frames(1);
    }
    void move(engine::Vec2 p, int frames = 1) {
        const engine::Vec2 v = onScreen(p);
        game.move(v.x, v.y);
        game.frames(frames);
    }
    void up(engine::Vec2 p) {
        const engine::Vec2 v = onScreen(p);
        game.up(v.x, v.y);
        game.frames(1);
    }
    // One move a frame from `from` to `to`, at least one move, over `seconds`.
    void glide(engine::Vec2 from, engine::Vec2 to, float seconds = 0.3f) {
        const int n = std::max(1, static_cast<int>(seconds * 60));
        for (int i = 1; i <= n; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(n);
            move(from + (to - from) * t);
        }
    }
    void drag(engine::Vec2 from, engine::Vec2 to, float seconds = 0.3f) {
        down(from);
        glide(from, to, seconds);
        up(to);
    }
    void tapLayout(engine::Vec2 p) {
        down(p);
        up(p);
    }
    // Back and forth along a short stroke, `moves` moves in all, the first towards `b`.
    void scrub(engine::Vec2 a, engine::Vec2 b, int moves) {
        for (int i = 0; i < moves; ++i) {
            move(i % 2 == 0 ? b : a);
        }
    }

    GameHarness game;
    std::size_t start = 0;
};

// A level opened straight after the splash, touched at points of its layout, with the trace
// counted from just before it opens.
template <class Level>
class LevelTest : public LayoutTest {
  protected:
    void SetUp() override {
        game.wait(0.2f);
        start = game.mark();
        level = openScreen<Level>(game);
        ASSERT_NE(level, nullptr);
    }

    // Points are the level's.
    const engine::Node& layout() const override { return *level; }
    bool tickShown(int item) const { return ::tickShown(*level, item); }

    Level* level = nullptr;
};
