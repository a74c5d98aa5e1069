// One frame of five particle systems of 200 particles each, as a level's celebration might
// have them at once: the simulation step, building the draw list, and rendering it with the
// offscreen renderer; and the heap allocations of a steady frame, which must be none.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>

#include "alloc_counter.h"
#include "engine/backend.h"
#include "engine/engine.h"

namespace {

using namespace engine;

constexpr int kSystems = 5;
constexpr int kParticles = 200;
constexpr float kDt = 1.0f / 60;

ParticleConfig config(int n) {
    ParticleConfig c;
    c.maxParticles = kParticles;
    c.duration = -1;
    c.lifespan = 1.2f;
    c.lifespanVariance = 0.3f;
    c.angleVariance = 180;
    c.speed = 150;
    c.speedVariance = 50;
    c.gravity = {0, -80};
    c.radialAccel = -40;
    c.tangentialAccel = 20;
    c.startSize = 24;
    c.startSizeVariance = 8;
    c.finishSize = 4;
    c.startColorVariance = {0.2f, 0.2f, 0.2f, 0};
    c.finishColor = {1, 0.6f, 0.9f, 0};
    c.rotationEnd = 180;
    c.rotationEndVariance = 90;
    c.sourcePositionVariance = {12, 12};
    c.textureFileName = "bench_spark.png";
    if (n % 2 == 1) {
        // Every other one circles, with normal blending: both modes and both blends.
        c.emitterType = 1;
        c.maxRadius = 160;
        c.maxRadiusVariance = 40;
        c.minRadius = 10;
        c.rotatePerSecond = 120;
        c.blendDestination = 771;
    } else {
        c.blendDestination = 1;
    }
    return c;
}

// Five full systems under one node that is not part of the running scene, so the frame
// benchmarks of the rest of the engine are not disturbed; the systems are stepped directly.
class Fireworks {
  public:
    Fireworks() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "plumwick-bench-XXXXXX").string();
        dir_ = ::mkdtemp(tmpl.data());
        Image img;
        img.width = img.height = 16;
        img.rgba.assign(16 * 16 * 4, 255);
        img.savePng(dir_ / "bench_spark.png");

        Director& d = Director::instance();
        d.files().addSearchPath(dir_);
        if (d.renderer() == nullptr) {
            d.setRenderer(makeOffscreenRenderer(768, 1024));
        }
        for (int i = 0; i < kSystems; ++i) {
            auto* s = root_->addChild(std::make_unique<ParticleSystem>(config(i)));
            s->setPosition(static_cast<float>(130 + 120 * i), static_cast<float>(300 + 90 * i));
            systems_[static_cast<std::size_t>(i)] = s;
        }
        // Run until every system is full and every buffer has its steady size.
        for (int f = 0; f < 180; ++f) {
            update();
            draw();
        }
    }
    ~Fireworks() {
        root_.reset();
        Director::instance().textureCache().removeUnused();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Fireworks(const Fireworks&) = delete;
    Fireworks& operator=(const Fireworks&) = delete;

    void update() {
        for (ParticleSystem* s : systems_) {
            s->update(kDt);
        }
    }
    const DrawList& draw() {
        list_.clear();
        collect(*root_, Affine::identity(), list_);
        return list_;
    }
    int particles() const {
        int n = 0;
        for (const ParticleSystem* s : systems_) {
            n += s->particleCount();
        }
        return n;
    }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<Node> root_ = std::make_unique<Node>();
    std::array<ParticleSystem*, kSystems> systems_{};
    DrawList list_;
};

Fireworks& fireworks() {
    static Fireworks fw;
    return fw;
}

void BM_ParticlesFrameUpdate(benchmark::State& state) {
    Fireworks& fw = fireworks();
    for (auto _ : state) {
        fw.update();
    }
    state.counters["particles"] = fw.particles();
}
BENCHMARK(BM_ParticlesFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_ParticlesDrawList(benchmark::State& state) {
    Fireworks& fw = fireworks();
    std::size_t batches = 0;
    for (auto _ : state) {
        batches = fw.draw().batches().size();
        benchmark::DoNotOptimize(batches);
    }
    state.counters["batches"] = static_cast<double>(batches);
    state.counters["quads"] = static_cast<double>(fw.draw().vertices().size() / 6);
}
BENCHMARK(BM_ParticlesDrawList)->Unit(benchmark::kMicrosecond);

void BM_ParticlesRender(benchmark::State& state) {
    Fireworks& fw = fireworks();
    Renderer* r = Director::instance().renderer();
    const DrawList& list = fw.draw();
    for (auto _ : state) {
        r->render(list, {0, 0, 0, 255});
    }
    state.counters["draw_calls"] = r->drawCalls();
}
BENCHMARK(BM_ParticlesRender)->Unit(benchmark::kMicrosecond);

void BM_ParticlesFrameAllocations(benchmark::State& state) {
    Fireworks& fw = fireworks();
    std::uint64_t frames = 0;
    const std::uint64_t before = bench::allocationCount();
    for (auto _ : state) {
        fw.update();
        benchmark::DoNotOptimize(fw.draw().vertices().data());
        ++frames;
    }
    const std::uint64_t made = bench::allocationCount() - before;
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(made) / static_cast<double>(frames) : 0;
    if (made != 0) {
        state.SkipWithError("a steady particle frame allocated");
    }
}
BENCHMARK(BM_ParticlesFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
