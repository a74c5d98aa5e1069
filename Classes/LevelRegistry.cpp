#include "LevelRegistry.h"

#include <array>

#include "LevelScreen.h"
#include "Phase1.h"
#include "Phase3_InjuryView.h"
#include "Phase_2.h"
#include "Screen.h"
#include "injection_simulator_phase_4.h"

namespace levels {
namespace {

constexpr std::array kLevels{
    Level{1, "levels1.png", &Phase1::scene},
    Level{2, "levels2.png", &Phase_2::scene},
    Level{3, "levels3.png", &Phase3_InjuryView::scene},
    Level{4, "levels4.png", &injection_simulator_phase_4::scene},
};

}  // namespace

std::span<const Level> all() {
    return kLevels;
}

const Level* find(int number) {
    for (const Level& level : kLevels) {
        if (level.number == number) {
            return &level;
        }
    }
    return nullptr;
}

void open(int number) {
    if (const Level* level = find(number)) {
        Services::director().replaceScene(level->scene());
    }
}

void backToSelection() {
    Services::director().replaceScene(LevelScreen::scene());
}

}  // namespace levels
