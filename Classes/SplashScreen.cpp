#include "SplashScreen.h"

#include "HelloWorld.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
constexpr const char* kSplashPicture = "Splash_ipad_Potrait@Normal.png";
constexpr float kShowSeconds = 0.5f;
}  // namespace

// --- the build ----------------------------------------------------------------------------
bool SplashScreen::init() {
    if (!Screen<SplashScreen>::init()) {
        return false;
    }
    demoClass::ZEMPromotion_HideMoreButton();
    demoClass::ZEMPromotion_ShowHomeScreenPopup(false);

    // Touches are taken and ignored; the back key is not listened to at all.
    setTouchEnabled(true);

    const engine::Size window = windowSize();
    auto picture = engine::Sprite::create(kSplashPicture);
    picture->setPosition(window.width / 2, window.height / 2);
    picture->setScale(POSX(), POSY());
    splashImage = addChild(std::move(picture));

    scheduleOnce(&SplashScreen::RunMyScene, kShowSeconds);
    scheduleOnce(&SplashScreen::prepareMenu, 0);
    return true;
}

// --- the timed callbacks ------------------------------------------------------------------
// From the first frame the splash shows (not in its build, which would end the learning at once).
void SplashScreen::prepareMenu() {
    textures().prepare("main menu");
}

void SplashScreen::RunMyScene() {
    goTo<HelloWorld>();
}
