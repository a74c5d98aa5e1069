// Every screen fills the window at every window shape of the launch table: no full-width row
// of the clear colour at the top or the bottom, where the host's strip under a layer squeezed
// about its top, or the bands around one squeezed about its centre, would show the empty
// plum. The demo's screenshots check the squeezes 0.85 and 0.82; this opens each screen
// directly, so it also covers 0.80, where the demo's touches (placed for 0.85) miss.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "HelloWorld.h"
#include "LevelScreen.h"
#include "LevelTestSupport.h"
#include "Phase1.h"
#include "Phase3_InjuryView.h"
#include "Phase_2.h"
#include "injection_simulator_phase_4.h"
#include "next_pross_phase_4.h"

namespace {

struct Window {
    int width;
    int height;
    float squeeze;  // what the launch table gives it
};

// The rows of clear colour at the top and at the bottom of a shot.
struct Bands {
    int top = 0;
    int bottom = 0;
};

Bands emptyBands(const engine::Image& shot, engine::Color4B clear) {
    const auto rowIsClear = [&](int y) {
        for (int x = 0; x < shot.width; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * shot.width + x) * 4;
            if (shot.rgba[i] != clear.r || shot.rgba[i + 1] != clear.g ||
                shot.rgba[i + 2] != clear.b) {
                return false;
            }
        }
        return true;
    };
    Bands b;
    while (b.top < shot.height && rowIsClear(b.top)) {
        ++b.top;
    }
    while (b.bottom < shot.height - b.top && rowIsClear(shot.height - 1 - b.bottom)) {
        ++b.bottom;
    }
    return b;
}

class ScreensFill : public ::testing::TestWithParam<Window> {
  protected:
    GameHarness game{
        GameHarness::Options{.windowWidth = GetParam().width, .windowHeight = GetParam().height}};

    void expectFilled(const std::string& what) {
        game.frames(2);
        const engine::Image shot = game.shot();
        ASSERT_EQ(shot.width, GetParam().width);
        const Bands b = emptyBands(shot, game.director().clearColor());
        EXPECT_EQ(b.top, 0) << what << ": empty rows at the top";
        EXPECT_EQ(b.bottom, 0) << what << ": empty rows at the bottom";
    }
};

TEST_P(ScreensFill, EveryMenuAndLevelScreen) {
    game.wait(0.6f);
    ASSERT_NEAR(ScaleingRatio, GetParam().squeeze, 1e-6);
    expectFilled("the main menu");
    openScreen<LevelScreen>(game);
    expectFilled("the level selection");
    openScreen<Phase1>(game);
    expectFilled("Level 1");
    openScreen<Phase_2>(game);
    expectFilled("Level 2");
    Phase3_InjuryView* level3 = openScreen<Phase3_InjuryView>(game);
    ASSERT_NE(level3, nullptr);
    expectFilled("Level 3");
    level3->blood_Backtaria_Call();
    expectFilled("the microscope");
    openScreen<injection_simulator_phase_4>(game);
    expectFilled("the Level 4 examination");
    openScreen<next_pross_phase_4>(game);
    expectFilled("the throat");
}

INSTANTIATE_TEST_SUITE_P(LaunchTable, ScreensFill,
                         ::testing::Values(Window{768, 1024, 0.85f}, Window{1024, 600, 0.82f},
                                           Window{960, 540, 0.80f}, Window{1280, 720, 0.80f},
                                           Window{1776, 1080, 0.82f}),
                         [](const ::testing::TestParamInfo<Window>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
