#include "LevelScreen.h"

bool LevelScreen::init() {
    return Screen<LevelScreen>::init();
}
void LevelScreen::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
}
void LevelScreen::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
}
void LevelScreen::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
}
void LevelScreen::onBackKey() {}
void LevelScreen::ActionOnLevel(engine::MenuItem&) {}
void LevelScreen::ActionOnButton(engine::MenuItem&) {}
void LevelScreen::disabledLevel() {}
void LevelScreen::Navigation() {}
void LevelScreen::NavigationToHome() {}
