// The game's headless runner drawing through the GLES2 renderer in Mesa's offscreen EGL
// (llvmpipe) instead of SDL's software renderer: same options, same script, same trace.
// Its shots are compared with the software renderer's.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "HeadlessGame.h"
#include "engine/engine.h"
#include "engine/gles2.h"
#include "engine/runner.h"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    std::string error;
    const auto options = engine::parseRunnerOptions(args, error);
    if (!options) {
        std::cerr << "plumwick_gles2: " << error << "\n" << engine::runnerUsage();
        return 2;
    }
    engine::RunnerHooks hooks;
    bool drawn = true;
    hooks.makeRenderer = [&drawn](engine::Size pixels) {
        auto r = engine::makeEglOffscreenRenderer(static_cast<int>(pixels.width),
                                                  static_cast<int>(pixels.height));
        drawn = r != nullptr;
        return r;
    };
    const int status = desktop::playHeadless(*options, std::move(hooks));
    if (!drawn) {
        std::cerr << "plumwick_gles2: no offscreen GLES2 context on this machine\n";
        return 3;
    }
    return status;
}
