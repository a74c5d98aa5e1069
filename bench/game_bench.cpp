// Steady frames of the game's own screens: the main menu (the patient idling, the music
// notes rising) and each level waiting for its first tool. Each benchmark launches the game
// headless, goes to the screen (the main menu and Level 1 through the director's input path,
// the other levels by opening their scene), lets the entrance finish, then measures frames:
// their tick, their drawing, and the heap allocations a frame makes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "AppDelegate.h"
#include "GameState.h"
#include "Phase3_InjuryView.h"
#include "Phase_2.h"
#include "alloc_counter.h"
#include "engine/engine.h"
#include "engine/runtime.h"
#include "injection_simulator_phase_4.h"
#include "next_pross_phase_4.h"

namespace {

constexpr float kFrame = 1.0f / 60;

class Game {
  public:
    Game() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plumwick-bench-XXXXXX").string();
        data_ = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern)
                                          : std::filesystem::temp_directory_path();
        resetSharedState();
        engine::RuntimeDefinition def;
        def.writableFolder = data_;
        def.assetFolders = {PLUMWICK_ASSET_DIR};
        def.settingsFile = AppDelegate::kSettingsFile;
        def.view = {768, 1024};
        def.display = engine::Display::offscreen();
        def.sound = engine::Sound::headless();
        def.seed = 1;
        runtime_.emplace(std::move(def));
        app_.didFinishLaunching();
    }
    ~Game() {
        runtime_.reset();
        resetSharedState();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void wait(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) {
            engine::Director::instance().mainLoop(kFrame, false);
        }
    }
    // A tap at a point of the view, in design units (the view is 768 x 1024 pixels).
    void tap(float x, float y) {
        auto& d = engine::Director::instance();
        d.queueTouch(engine::TouchPhase::Began, 0, {x, 1024 - y});
        d.mainLoop(kFrame, false);
        d.queueTouch(engine::TouchPhase::Ended, 0, {x, 1024 - y});
    }

  private:
    std::filesystem::path data_;
    std::optional<engine::Runtime> runtime_;
    AppDelegate app_;
};

void measure(benchmark::State& state, bool draw) {
    auto& d = engine::Director::instance();
    d.mainLoop(kFrame, draw);  // warm: first uploads, first batches
    std::uint64_t frames = 0, allocating = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        const std::uint64_t start = bench::allocationCount();
        d.mainLoop(kFrame, draw);
        ++frames;
        allocating += bench::allocationCount() != start ? 1 : 0;
    }
    // Frames where something new starts (an expression, a burst) build their actions; the
    // frames between them allocate nothing.
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationCount() - before) / static_cast<double>(frames);
    state.counters["allocating_frames"] =
        static_cast<double>(allocating) / static_cast<double>(frames);
    state.counters["draw_calls"] = d.renderer()->drawCalls();
}

void BM_MainMenuTick(benchmark::State& state) {
    Game game;
    game.wait(5);  // the splash, then the menu's entrance
    measure(state, false);
}
BENCHMARK(BM_MainMenuTick);

void BM_MainMenuFrame(benchmark::State& state) {
    Game game;
    game.wait(5);
    measure(state, true);
}
BENCHMARK(BM_MainMenuFrame);

void BM_Level1Frame(benchmark::State& state) {
    Game game;
    game.wait(5);
    game.tap(654, 461 * 0.85f + 1024 * 0.15f);  // Play, on the squeezed menu
    game.wait(3);                               // the level selection slides in
    game.tap(384, 572);                         // Level 1's picture in the middle
    game.wait(4);                               // the start voice, then touches come on
    measure(state, true);
}
BENCHMARK(BM_Level1Frame);

// A level's scene opened straight after the launch, `settle` seconds before measuring.
template <class S>
void levelFrame(benchmark::State& state, float settle) {
    Game game;
    game.wait(5);
    engine::Director::instance().replaceScene(S::scene());
    game.wait(settle);
    measure(state, true);
}
void BM_Level2Frame(benchmark::State& state) {
    levelFrame<Phase_2>(state, 4);
}
void BM_Level3Frame(benchmark::State& state) {
    levelFrame<Phase3_InjuryView>(state, 4);
}
void BM_Level4ExaminationFrame(benchmark::State& state) {
    levelFrame<injection_simulator_phase_4>(state, 3);
}
void BM_Level4ThroatFrame(benchmark::State& state) {
    levelFrame<next_pross_phase_4>(state, 4.5f);
}
BENCHMARK(BM_Level2Frame);
BENCHMARK(BM_Level3Frame);
BENCHMARK(BM_Level4ExaminationFrame);
BENCHMARK(BM_Level4ThroatFrame);

}  // namespace
