#include "Child.h"

#include <sys/resource.h>

#include <csignal>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "engine/backend.h"
#include "engine/director.h"
#include "engine/node.h"
#include "engine/render.h"
#include "engine/runner.h"

namespace soak {
namespace {

[[noreturn]] void fault(const std::string& what) {
    std::fprintf(stderr, "soak: fault: %s\n", what.c_str());
    std::fflush(stderr);
    std::_Exit(kInvariantStatus);
}

bool finite(engine::Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// The cheap rules every drawn frame keeps: numbers that place a node are numbers, and a
// screen is there to be seen.
void checkNode(const engine::Node& n, const std::string& path) {
    const std::string here = path + "/" + n.typeName();
    if (!finite(n.position())) {
        fault("invariant: a position that is not a number at " + here);
    }
    if (!std::isfinite(n.scaleX()) || !std::isfinite(n.scaleY())) {
        fault("invariant: a scale that is not a number at " + here);
    }
    if (!std::isfinite(n.rotation())) {
        fault("invariant: a rotation that is not a number at " + here);
    }
    if (!finite(n.anchorPoint()) || !std::isfinite(n.contentSize().width) ||
        !std::isfinite(n.contentSize().height)) {
        fault("invariant: an anchor or size that is not a number at " + here);
    }
    for (const auto& child : n.children()) {
        checkNode(*child, here);
    }
}

bool showing(const engine::Node& n, std::string_view screen) {
    if (n.typeName() == screen) {
        return true;
    }
    for (const auto& child : n.children()) {
        if (showing(*child, screen)) {
            return true;
        }
    }
    return false;
}

// The software renderer the runner would use, checking the scene after each frame it draws.
// A shot of the view is what the soak asks for to have a frame drawn; the picture itself is
// not wanted, so it comes back as one pixel and costs nothing to write.
class CheckingRenderer : public engine::Renderer {
  public:
    CheckingRenderer(std::unique_ptr<engine::Renderer> inner, std::string screen, std::FILE* status,
                     double maxFrame)
        : inner_(std::move(inner)),
          screen_(std::move(screen)),
          status_(status),
          maxFrame_(maxFrame) {}

    std::shared_ptr<engine::Texture> loadTexture(const std::filesystem::path& file,
                                                 std::string_view name) override {
        return inner_->loadTexture(file, name);
    }
    void render(const engine::DrawList& list, engine::Color4B clear) override {
        const auto start = std::chrono::steady_clock::now();
        inner_->setDesignSize(designSize());
        inner_->render(list, clear);
        drawCalls_ = inner_->drawCalls();
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (took > maxFrame_) {
            fault("hang: one frame took " + std::to_string(took) + " s to draw");
        }
        check();
    }
    void present() override { inner_->present(); }
    engine::Image readPixels() override { return {1, 1, {0, 0, 0, 0}}; }
    engine::Image renderOffscreen(const engine::DrawList& list, int width, int height) override {
        return inner_->renderOffscreen(list, width, height);
    }
    void setViewport(int x, int y, int width, int height) override {
        inner_->setViewport(x, y, width, height);
    }

  private:
    std::unique_ptr<engine::Renderer> inner_;
    std::string screen_;
    std::FILE* status_;
    double maxFrame_;

    void check() {
        const engine::Scene* scene = engine::Director::instance().runningScene();
        if (scene == nullptr) {
            fault("invariant: a frame was drawn with no scene running");
        }
        if (scene->children().empty()) {
            fault("invariant: the running scene is empty");
        }
        checkNode(*scene, "");
        if (status_ != nullptr) {
            std::fputc(showing(*scene, screen_) ? '1' : '0', status_);
            std::fflush(status_);
        }
    }
};

// A run that hangs while it logs would fill the disk: files stop growing at a size no
// healthy run comes near, and the write fails instead of killing the run.
void limitFiles() {
    constexpr rlim_t kLimit = rlim_t{256} << 20;
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
}

// Without a sanitizer nothing else bounds what a run may take; a runaway allocation should
// fail the run, not the machine.
void limitMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    constexpr rlim_t kLimit = rlim_t{8} << 30;
    const rlimit limit{kLimit, kLimit};
    setrlimit(RLIMIT_AS, &limit);
#endif
}

}  // namespace

int playChild(std::span<const std::string_view> args) {
    std::string screen;
    std::string statusFile;
    double maxFrame = 10;
    std::vector<std::string_view> runner;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--screen" && hasValue) {
            screen = args[++i];
        } else if (args[i] == "--status" && hasValue) {
            statusFile = args[++i];
        } else if (args[i] == "--max-frame" && hasValue) {
            maxFrame = std::atof(std::string{args[++i]}.c_str());
        } else {
            runner.push_back(args[i]);
        }
    }
    std::string error;
    const auto options = engine::parseRunnerOptions(runner, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    limitMemory();
    limitFiles();
    std::FILE* status = statusFile.empty() ? nullptr : std::fopen(statusFile.c_str(), "w");
    engine::RunnerHooks hooks;
    hooks.makeRenderer = [&](engine::Size pixels) -> std::unique_ptr<engine::Renderer> {
        auto inner = engine::makeOffscreenRenderer(static_cast<int>(pixels.width),
                                                   static_cast<int>(pixels.height));
        if (!inner) {
            return nullptr;
        }
        return std::make_unique<CheckingRenderer>(std::move(inner), screen, status, maxFrame);
    };
    const int result = desktop::playHeadless(*options, std::move(hooks));
    if (status != nullptr) {
        std::fclose(status);
    }
    return result;
}

}  // namespace soak
