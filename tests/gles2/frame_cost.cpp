// What a frame of the game's own screens costs to draw: SDL's software renderer against the
// GLES2 renderer in Mesa's offscreen EGL (llvmpipe). Plays the built-in demo and times the
// frame drawn for each of its shots (finished, so GL's work is in the time too). Between two
// shots the headless run draws nothing, so each is a frame with everything since the last one
// changed; a renderer that keeps what did not change (the software one) is timed as it works.
// A measuring tool, not a test; the game keeps state of its own across a run, so one
// renderer is measured per process:
//   plumwick_frame_cost ASSETS software|gles2
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "DemoScript.h"
#include "HostServices.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/gles2.h"
#include "engine/runner.h"

namespace {

// Passes everything on, timing each frame's render and present.
class Timing final : public engine::Renderer {
  public:
    Timing(std::unique_ptr<engine::Renderer> inner, std::vector<double>& costs,
           std::vector<int>& calls)
        : inner_(std::move(inner)), costs_(costs), calls_(calls) {}
    std::shared_ptr<engine::Texture> loadTexture(const std::filesystem::path& f,
                                                 std::string_view n) override {
        return inner_->loadTexture(f, n);
    }
    std::shared_ptr<engine::Texture> makeTexture(const engine::Image& pixels,
                                                 std::string_view n) override {
        return inner_->makeTexture(pixels, n);
    }
    void render(const engine::DrawList& list, engine::Color4B clear) override {
        inner_->setDesignSize(designSize());
        const auto start = std::chrono::steady_clock::now();
        inner_->render(list, clear);
        inner_->present();
        const auto end = std::chrono::steady_clock::now();
        costs_.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        calls_.push_back(inner_->drawCalls());
    }
    void present() override {}  // done with the render, inside its time
    engine::Image readPixels() override { return inner_->readPixels(); }
    engine::Image renderOffscreen(const engine::DrawList& l, int w, int h) override {
        return inner_->renderOffscreen(l, w, h);
    }
    void setViewport(int x, int y, int w, int h) override { inner_->setViewport(x, y, w, h); }

  private:
    std::unique_ptr<engine::Renderer> inner_;
    std::vector<double>& costs_;
    std::vector<int>& calls_;
};

void measure(const char* name, bool gles2, const std::string& assets, std::vector<double>& costs) {
    const auto data = std::filesystem::temp_directory_path() / "plumwick-frame-cost";
    std::filesystem::remove_all(data);
    engine::RunnerOptions options;
    options.assets = assets;
    options.data = data / "data";
    options.shots = data / "shots";
    AppDelegate app;
    engine::RunnerHooks hooks;
    hooks.host = &desktop::sendHostCallback;
    std::vector<int> calls;
    hooks.settingsFile = AppDelegate::kSettingsFile;
    hooks.makeRenderer = [&](engine::Size pixels) -> std::unique_ptr<engine::Renderer> {
        const int w = static_cast<int>(pixels.width), h = static_cast<int>(pixels.height);
        auto inner =
            gles2 ? engine::makeEglOffscreenRenderer(w, h) : engine::makeOffscreenRenderer(w, h);
        if (!inner) {
            return nullptr;
        }
        return std::make_unique<Timing>(std::move(inner), costs, calls);
    };
    engine::runHeadless(options, std::move(hooks), desktop::demoScript(), [&app] {
        auto& d = engine::Director::instance();
        desktop::registerHostServices(d.bridge(), {}, d.files().writableFolder() / "Pictures");
        app.didFinishLaunching();
    });
    std::vector<double> sorted = costs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (double c : costs) {
        sum += c;
    }
    const auto busiest = std::max_element(costs.begin(), costs.end()) - costs.begin();
    std::printf(
        "%-9s %zu screens: mean %.2f ms, median %.2f ms, busiest %.2f ms (shot %td, %d "
        "draw calls)\n",
        name, costs.size(), costs.empty() ? 0 : sum / static_cast<double>(costs.size()),
        sorted.empty() ? 0 : sorted[sorted.size() / 2], sorted.empty() ? 0 : sorted.back(),
        busiest + 1, calls.empty() ? 0 : calls[static_cast<std::size_t>(busiest)]);
    std::filesystem::remove_all(data);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string kind = argc > 2 ? argv[2] : "";
    if (argc < 3 || (kind != "software" && kind != "gles2")) {
        std::fprintf(stderr, "usage: plumwick_frame_cost ASSETS software|gles2\n");
        return 2;
    }
    std::vector<double> costs;
    measure(kind.c_str(), kind == "gles2", argv[1], costs);
    return costs.empty() ? 1 : 0;
}
