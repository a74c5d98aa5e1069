/*
 * Keeps a constant table of levels and answers by number: find walks the rows, and open and
 * prepare act on what it returns, so a number without a row falls through quietly. Finished flags
 * sit beside the table in memory, indexed by the level number itself, and last until
 * forgetFinished or the end of the process.
 */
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

// Numbers must run from 1 without gaps: four rows give five flags, with slot 0 unused, and a fifth
// row numbered 6 could be opened but markFinished would drop its finish.
constexpr std::array kLevels{
    Level{1, "levels1.png", &Phase1::scene},
    Level{2, "levels2.png", &Phase_2::scene},
    Level{3, "levels3.png", &Phase3_InjuryView::scene},
    Level{4, "levels4.png", &injection_simulator_phase_4::scene},
};

// One flag a level, by number; numbers outside the table are never finished.
std::array<bool, kLevels.size() + 1> finished{};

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

// A level's screen is known to the picture cache by its card's picture.
void prepare(int number) {
    if (const Level* level = find(number)) {
        Services::textures().prepare(level->card);
    }
}

void prepareSelection() {
    Services::textures().prepare("level selection");
}

void backToSelection() {
    Services::director().replaceScene(LevelScreen::scene());
}

void markFinished(int number) {
    if (number >= 1 && number < static_cast<int>(finished.size())) {
        finished[static_cast<std::size_t>(number)] = true;
    }
}

bool isFinished(int number) {
    return number >= 1 && number < static_cast<int>(finished.size()) &&
           finished[static_cast<std::size_t>(number)];
}

void forgetFinished() {
    finished.fill(false);
}

}  // namespace levels
