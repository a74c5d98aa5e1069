// The desktop window, opened on SDL's dummy video and sound drivers: it launches the game,
// closes on the quit event, and leaves nothing behind that reaches the closed window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "../common/TestFiles.h"
#include "WindowHost.h"
#include "demoClass.h"
#include "engine/engine.h"

namespace {

// Asks the window to close, as a window manager would, until it has gone.
class Closer {
  public:
    Closer()
        : thread_([this] {
              using namespace std::chrono_literals;
              while (!done_) {
                  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
                      SDL_Event e{};
                      e.type = SDL_QUIT;
                      SDL_PushEvent(&e);
                  }
                  std::this_thread::sleep_for(20ms);
              }
          }) {}
    ~Closer() {
        done_ = true;
        thread_.join();
    }
    Closer(const Closer&) = delete;
    Closer& operator=(const Closer&) = delete;

  private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

TEST(WindowHost, AClosedWindowLeavesNothingBehindThatReachesIt) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    testfiles::TempFolder tmp;
    desktop::WindowOptions options;
    options.data = tmp.path() / "data";
    options.assets = PLUMWICK_ASSET_DIR;
    options.trace = (tmp.path() / "trace.txt").string();
    options.seed = 1;
    int status = -1;
    {
        Closer closer;
        status = desktop::runInWindow(options);
    }
    ASSERT_EQ(status, 0);
    // It ran the game: the splash started.
    std::ifstream trace(tmp.path() / "trace.txt");
    bool splash = false;
    for (std::string line; std::getline(trace, line);) {
        splash = splash || line == "0.000 scene SplashScreen";
    }
    EXPECT_TRUE(splash);

    auto& d = engine::Director::instance();
    EXPECT_EQ(d.bridge().handlerCount(), 0u);
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_EQ(d.renderer(), nullptr);
    EXPECT_FALSE(d.trace().enabled());
    // The host calls the game makes reach nothing now: the quit and the notices were the
    // window's own.
    demoClass::MainMenu_BackKey();
    demoClass::setMultiTouchOn(false);
    EXPECT_FALSE(
        d.bridge().callStatic(demoClass::kHostClass, "getInstance", demoClass::kHostGetter));
}

}  // namespace
