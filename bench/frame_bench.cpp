// One frame of a busy screen: 300 sprites, each with running actions and a per-frame timer
// on the layer. Measures the tick (timers and actions), the draw submission (collecting the
// draw list and rendering it with the offscreen renderer), and heap allocations per steady
// frame, which must be zero.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "alloc_counter.h"
#include "engine/backend.h"
#include "engine/engine.h"

namespace {

using namespace engine;

constexpr int kSprites = 300;
constexpr float kDt = 1.0f / 60;

// The busy screen, built once for all the benchmarks of this file.
class BusyScreen {
  public:
    // The order matters: the pictures are written and their directory is on the search path before
    // a sprite asks for them by name.
    BusyScreen() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "plumwick-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, which is why the template is a mutable
        // string.
        dir_ = ::mkdtemp(tmpl.data());
        writePicture("tool.png", 48, 48, {200, 60, 60, 255});
        writePicture("glow.png", 32, 32, {250, 250, 120, 200});
        writePicture("background.png", 768, 1024, {90, 160, 200, 255});
        writePicture("prop.png", 120, 90, {240, 240, 240, 230});

        Director& d = Director::instance();
        d.files().addSearchPath(dir_);
        d.setDesignResolution({768, 1024}, ResolutionPolicy::ExactFit);
        d.setRenderer(makeOffscreenRenderer(768, 1024));

        auto scene = std::make_unique<Scene>();
        Layer* layer = scene->addChild(std::make_unique<LayerColor>(Color4B{30, 40, 60, 255}));
        for (int i = 0; i < kSprites; ++i) {
            // Two pictures in two z bands: a handful of batches, as a level has.
            const bool glow = i % 3 == 0;
            Sprite* s =
                layer->addChild(Sprite::create(glow ? "glow.png" : "tool.png"), glow ? 1 : 0);
            // The strides scatter the sprites but keep their positions inside the 768 x 1024 view:
            // i = 20 gives x = 20 + 740 % 728 = 32 and y = 20 + 1060 % 984 = 96.
            s->setPosition(static_cast<float>(20 + (i * 37) % 728),
                           static_cast<float>(20 + (i * 53) % 984));
            // The two moves cancel out, so a sprite never drifts away however long the benchmark
            // runs; the flip comes once per round trip of one second.
            s->runAction(repeatForever(sequence(moveBy(0.5f, {12, 8}), moveBy(0.5f, {-12, -8}),
                                                call([s] { s->setFlippedX(!s->isFlippedX()); }))));
            s->runAction(repeatForever(easeBackInOut(scaleTo(0.7f, 1.2f, 0.8f))));
            s->runAction(repeatForever(rotateBy(2, 360)));
            if (glow) {
                s->runAction(repeatForever(sequence(fadeTo(0.4f, 80), fadeTo(0.4f, 255))));
            }
        }
        // The callback captures this, so the screen must outlive the running scene; the destructor
        // resets the Director before ticks_ goes away.
        layer->schedule(
            "steady", [this](float) { ++ticks_; }, 0);
        d.runWithScene(std::move(scene));
        // Warm up: every reused buffer reaches its steady size and every texture is uploaded.
        for (int i = 0; i < 120; ++i) {
            // 120 steps of 1/60 s are about two seconds, enough for a full turn of the longest
            // action, the rotation, and for two round trips of the moves.
            d.mainLoop(kDt, true);
        }
    }
    ~BusyScreen() {
        Director::instance().reset();
        // The error code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    void writePicture(const char* name, int w, int h, Color4B c) {
        Image img;
        img.width = w;
        img.height = h;
        // The cast comes first so that the whole product is computed as size_t; the background
        // needs 768 * 1024 * 4 = 3145728 bytes.
        img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
        for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
            img.rgba[i] = c.r;
            img.rgba[i + 1] = c.g;
            img.rgba[i + 2] = c.b;
            img.rgba[i + 3] = c.a;
        }
        img.savePng(dir_ / name);
    }
    std::filesystem::path dir_;
    long ticks_ = 0;
};

// Built on the first call and shared afterwards. Each benchmark calls this before its timed loop,
// so the set-up and warm-up stay out of the measurements.
BusyScreen& screen() {
    static BusyScreen s;
    return s;
}

// What a level looks like between moves: a full-screen background, props standing still
// (a few turned, one fading), a dimming overlay. Drawn, not run.
std::unique_ptr<Scene> stillLevel() {
    // Needs screen() to have run, because the pictures are found through the search path set
    // there.
    auto scene = std::make_unique<Scene>();
    Layer* layer = scene->addChild(std::make_unique<Layer>());
    layer->addChild(Sprite::create("background.png"))->setPosition(384, 512);
    for (int i = 0; i < 60; ++i) {
        Sprite* s = layer->addChild(Sprite::create(i % 2 ? "prop.png" : "tool.png"));
        s->setPosition(static_cast<float>(60 + (i * 97) % 650),
                       static_cast<float>(60 + (i * 61) % 900));
        if (i % 12 == 0) {
            s->setRotation(static_cast<float>(15 * i));
        }
        // Matches i = 1, 21 and 41, all odd, so three of the prop.png sprites are drawn half
        // transparent.
        if (i % 20 == 1) {
            s->setOpacity(120);
        }
    }
    layer->addChild(std::make_unique<LayerColor>(Color4B{0, 0, 0, 100}));
    return scene;
}

void BM_FrameUpdate(benchmark::State& state) {
    screen();
    Director& d = Director::instance();
    for (auto _ : state) {
        d.mainLoop(kDt, false);
    }
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_DrawSubmission(benchmark::State& state) {
    screen();
    Director& d = Director::instance();
    for (auto _ : state) {
        d.drawScene();
    }
    // Read after the timed loop, so gathering the counters costs the measurement nothing.
    state.counters["batches"] = static_cast<double>(d.lastDrawList().batches().size());
    state.counters["draw_calls"] = d.renderer()->drawCalls();
}
BENCHMARK(BM_DrawSubmission)->Unit(benchmark::kMicrosecond);

void BM_StillLevelDraw(benchmark::State& state) {
    screen();
    Director& d = Director::instance();
    // Built outside the loop and owned here; it never becomes the running scene, so the busy
    // screen stays in place for the other benchmarks.
    const auto level = stillLevel();
    DrawList list;
    for (auto _ : state) {
        // The list is reused between iterations and must be emptied first, or each pass would add
        // the level again to what the last one left.
        list.clear();
        collect(*level, Affine::identity(), list);
        d.renderer()->render(list, {0, 0, 0, 255});
    }
    state.counters["batches"] = static_cast<double>(list.batches().size());
    state.counters["draw_calls"] = d.renderer()->drawCalls();
}
BENCHMARK(BM_StillLevelDraw)->Unit(benchmark::kMicrosecond);

// Isolates the walk over the scene tree from the rendering that BM_DrawSubmission includes; no
// time passes, so each iteration collects the same picture.
void BM_CollectOnly(benchmark::State& state) {
    screen();
    Director& d = Director::instance();
    DrawList list;
    for (auto _ : state) {
        list.clear();
        collect(*d.runningScene(), Affine::identity(), list);
        // Makes the vertices count as used, so the optimiser cannot drop the work that produced
        // them.
        benchmark::DoNotOptimize(list.vertices().data());
    }
    // A quad is two triangles, six vertices, so 1800 vertices count as 300 quads.
    state.counters["quads"] = static_cast<double>(list.vertices().size() / 6);
}
BENCHMARK(BM_CollectOnly)->Unit(benchmark::kMicrosecond);

void BM_WholeFrameAllocations(benchmark::State& state) {
    screen();
    Director& d = Director::instance();
    std::uint64_t frames = 0;
    // Taken after screen(), so the allocations of building and warming up the scene are not
    // counted.
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        d.mainLoop(kDt, true);
        ++frames;
    }
    // The difference is fixed before the counters are filled in, since inserting a named counter
    // can itself allocate.
    const std::uint64_t made = bench::allocationCount() - before;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(made) / static_cast<double>(frames) : 0;
    // Tests the raw count and not the average: 3 allocations in 600 frames would show as just
    // 0.005 per frame, yet still fail the run.
    if (made != 0) {
        state.SkipWithError("a steady frame allocated");
    }
}
BENCHMARK(BM_WholeFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
