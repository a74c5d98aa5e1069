#include "HelloWorld.h"

// --- the build ----------------------------------------------------------------------------
bool HelloWorld::init() {
    return Screen<HelloWorld>::init();
}

// --- the touch handlers -------------------------------------------------------------------
void HelloWorld::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void HelloWorld::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void HelloWorld::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void HelloWorld::onBackKey() {}

// --- the timed callbacks ------------------------------------------------------------------
void HelloWorld::play_title() {}
void HelloWorld::expression_manage() {}
void HelloWorld::Sound_Action() {}
void HelloWorld::Open_Level() {}
void HelloWorld::touch_false() {}
