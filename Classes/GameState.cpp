#include "GameState.h"

#include "engine/director.h"

int RunningPhase = 1;
int isScrollLayerFirstTime = 1;
int Current_View = 1;
int sound_flag = 1;
int Touch_Off = 1;
bool isSoundOn = true;
float ScaleingRatio = 1.0f;
float ScalePixels = 100.0f;
bool IsScaleWithAnimation = false;
int I5_Height = 120;
bool setting_soundstop = false;
int isOpenMultiLanguage = 0;
bool Phase3_AllDone = false;
int jump_l2_phase1 = 0;
int isclosebutton = 0;
Character_Expression* character_fist = nullptr;
SettingPanel* setting_obj = nullptr;

// A portrait window divides its width by 768 and its height by 1024; a landscape one the
// other way round.
float POSX() {
    const engine::Size w = engine::Director::instance().windowSize();
    return w.width / (w.width < w.height ? 768.0f : 1024.0f);
}

float POSY() {
    const engine::Size w = engine::Director::instance().windowSize();
    return w.height / (w.width > w.height ? 768.0f : 1024.0f);
}

float avg() {
    return (POSX() + POSY()) / 2;
}

float squeezeFactor() {
    return ScaleingRatio - (1 - ScalePixels / 100);
}

void resetSharedState() {
    RunningPhase = 1;
    isScrollLayerFirstTime = 1;
    Current_View = 1;
    sound_flag = 1;
    Touch_Off = 1;
    isSoundOn = true;
    ScaleingRatio = 1.0f;
    ScalePixels = 100.0f;
    IsScaleWithAnimation = false;
    I5_Height = 120;
    setting_soundstop = false;
    isOpenMultiLanguage = 0;
    Phase3_AllDone = false;
    jump_l2_phase1 = 0;
    isclosebutton = 0;
    character_fist = nullptr;
    setting_obj = nullptr;
}
