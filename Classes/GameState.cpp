#include "GameState.h"

#include <cmath>

#include "LevelRegistry.h"
#include "Screen.h"

// Every shared variable with its initial value, written once: the definitions start from
// it and resetSharedState returns to it. The declarations in the header must agree.
#define PLUMWICK_SHARED_STATE(X)                      \
    X(int, RunningPhase, 1)                           \
    X(int, isScrollLayerFirstTime, 1)                 \
    X(int, Current_View, 1)                           \
    X(int, sound_flag, 1)                             \
    X(int, Touch_Off, 1)                              \
    X(bool, isSoundOn, true)                          \
    X(float, ScaleingRatio, 1.0f)                     \
    X(float, ScalePixels, 100.0f)                     \
    X(bool, IsScaleWithAnimation, false)              \
    X(int, I5_Height, 120)                            \
    X(bool, setting_soundstop, false)                 \
    X(int, isOpenMultiLanguage, 0)                    \
    X(bool, Phase3_AllDone, false)                    \
    X(int, jump_l2_phase1, 0)                         \
    X(int, isclosebutton, 0)                          \
    X(Character_Expression*, character_fist, nullptr) \
    X(SettingPanel*, setting_obj, nullptr)

#define PLUMWICK_DEFINE(type, name, initial) type name = initial;
PLUMWICK_SHARED_STATE(PLUMWICK_DEFINE)
#undef PLUMWICK_DEFINE

// A portrait window divides its width by 768 and its height by 1024; a landscape one the
// other way round.
float POSX() {
    const engine::Size w = Services::windowSize();
    return w.width / (w.width < w.height ? 768.0f : 1024.0f);
}

float POSY() {
    const engine::Size w = Services::windowSize();
    return w.height / (w.width > w.height ? 768.0f : 1024.0f);
}

float avg() {
    return (POSX() + POSY()) / 2;
}

namespace {
// A factor outside the bounds, or not a number at all, becomes the nearest bound.
float withinView(float factor) {
    if (!(factor >= kLeastSqueeze)) {
        return kLeastSqueeze;
    }
    return factor > kMostSqueeze ? kMostSqueeze : factor;
}
}  // namespace

float squeezeFactor() {
    return withinView(ScaleingRatio - (1 - ScalePixels / 100));
}

float stripSqueezeFactor() {
    return withinView(std::fabs(std::trunc(ScalePixels)) / 100);
}

void resetSharedState() {
#define PLUMWICK_RESET(type, name, initial) name = initial;
    PLUMWICK_SHARED_STATE(PLUMWICK_RESET)
#undef PLUMWICK_RESET
    levels::forgetFinished();
}
