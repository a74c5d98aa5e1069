/*
 * Builds the level selection and turns a tap on a card into a scene change. init makes one menu
 * item for each registry row, hands them to the paged strip and keeps plain pointers to them;
 * ActionOnLevel stores the choice in RunningPhase, and Navigation reads it back half a second
 * later. Two shared flags tie this screen to the strip: isScrollLayerFirstTime chooses between the
 * slide-in and the page of the last level, and isOpenMultiLanguage blocks dragging once a level is
 * chosen. The previous button leaves after a short delay, the back key at once.
 */
#include "LevelScreen.h"

#include <array>
#include <string>
#include <vector>

#include "HelloWorld.h"
#include "LevelRegistry.h"
#include "PagedScrollLayer.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
struct Background {
    engine::Vec2 position;
    float scaleY;
};
// The same picture twice: a tall one behind, and the one that fills the screen in front.
constexpr const char* kBackgroundPicture = "level_screen_backgrounds_ipad.png";
// Positions are in units of a 768 by 1024 screen, with its centre at 384, 512, and are multiplied
// by POSX and POSY when used.
constexpr Background kBackBackground{{384, 650}, 1.8f};
constexpr Background kFrontBackground{{384, 512}, 1.25f};

// Drags may start anywhere on the screen.
constexpr engine::Rect kStripTouchRect{{0, 0}, {768, 1024}};

constexpr const char* kPreviousPicture = "Setting_Previous.png";
constexpr engine::Vec2 kPreviousPosition{570, 1010};
constexpr engine::Vec2 kPreviousMenuPosition{0, -50};
constexpr int kPreviousMenuZ = 1000;
constexpr float kPreviousScaleX = 1.15f;
constexpr float kPreviousScaleY = 1.1f;

constexpr const char* kFirework = "fw_blue.plist";
constexpr engine::Vec2 kFireworkWaiting{15000, 9000};
constexpr engine::Vec2 kFireworkShown{384, 512};
constexpr int kFireworkZ = 10000;
constexpr float kOpenLevelAfter = 0.5f;
// As long as the press animation in ActionOnButton, 0.2 s down and 0.1 s up, so the scene changes
// as it ends.
constexpr float kHomeAfter = 0.3f;

constexpr const char* kClickSound = "Other button.mp3";
constexpr const char* kBurstSound = "particle.mp3";

// A finished level's card wears a star at its top right corner, over the picture's edge.
constexpr const char* kStarPicture = "level_star.png";
constexpr engine::Vec2 kStarInCorner{-46, -46};

// The star is a child of the card, so it moves and scales with it. Its place is measured from the
// card's size: on a card of 400 by 500 it lands at 354, 454.
void addFinishedStar(engine::MenuItem& card) {
    auto star = engine::Sprite::create(kStarPicture);
    const engine::Size size = card.contentSize();
    star->setPosition(size.width + kStarInCorner.x, size.height + kStarInCorner.y);
    star->setTag(LevelScreen::kFinishedStarTag);
    star->setRotation(12);
    card.addChild(std::move(star), 1);
}

engine::Sprite* addBackground(engine::Node& screen, const Background& b) {
    auto sprite = engine::Sprite::create(kBackgroundPicture);
    sprite->setPosition(b.position.x * POSX(), b.position.y * POSY());
    sprite->setScale(POSX(), b.scaleY * POSY());
    return screen.addChild(std::move(sprite), 0);
}
}  // namespace

// --- the build ----------------------------------------------------------------------------
bool LevelScreen::init() {
    if (!Screen<LevelScreen>::init()) {
        return false;
    }
    // The buttons' and pages' sounds and the choice's fireworks, decoded before the first tap.
    assets.hold(std::array{kClickSound, kBurstSound, kFirework, "play button.mp3", kStarPicture});
    isclosebutton = 0;
    Phase3_AllDone = false;
    audio().stopAllEffects();
    setting_soundstop = false;
    setKeypadEnabled(true);
    setTouchEnabled(true);

    demoClass::ZEMPromotion_ShowMoreButton();
    demoClass::ShowFullScreenAd();
    demoClass::ZEMPromotion_ShowHomeScreenPopup(false);

    // Both backgrounds and the strip use z 0, so they are added from back to front.
    backBackground = addBackground(*this, kBackBackground);
    frontBackground = addBackground(*this, kFrontBackground);

    std::vector<std::unique_ptr<engine::MenuItem>> items;
    for (const levels::Level& level : levels::all()) {
        auto item = engine::MenuItemImage::create(
            level.card, level.card, [this](engine::MenuItem& sender) { ActionOnLevel(sender); });
        // ActionOnLevel undoes this sum: level 3 gets tag 2002, and 2002 - 2000 + 1 gives 3 again.
        item->setTag(kFirstLevelTag + level.number - 1);
        if (levels::isFinished(level.number)) {
            addFinishedStar(*item);
        }
        // The pointer is taken before the move: afterwards the strip's menu owns the item, and
        // levelItems just refers to it.
        levelItems.push_back(item.get());
        items.push_back(std::move(item));
    }
    if (auto strip = PagedScrollLayer::create(std::move(items), kStripTouchRect)) {
        strip->setPosition(0, 0);
        levelScroller = addChild(std::move(strip), 0);
        // Coming back, the strip shows the level played last.
        if (isScrollLayerFirstTime == 0) {
            // With RunningPhase 3 and pages 768 wide the strip rests at x -768, because the cards
            // stand half a page apart.
            levelScroller->moveToPage(RunningPhase);
        }
    }
    // Cleared after the strip is created, because its init reads the flag to decide on the
    // slide-in; cleared earlier, the first build would skip it.
    isScrollLayerFirstTime = 0;

    auto previous =
        engine::MenuItemImage::create(kPreviousPicture, kPreviousPicture,
                                      [this](engine::MenuItem& sender) { ActionOnButton(sender); });
    previous->setTag(kPreviousTag);
    previous->setPosition(kPreviousPosition.x * POSX(), kPreviousPosition.y * POSY());
    previous->setScale(kPreviousScaleX, kPreviousScaleY);
    previous->runAction(engine::repeatForever(engine::sequence(
        engine::scaleTo(0.2f, 0.9f), engine::scaleTo(0.1f, kPreviousScaleX, kPreviousScaleY),
        engine::delay(1))));
    auto menu = engine::Menu::with(std::move(previous));
    menu->setPosition(kPreviousMenuPosition.x * POSX(), kPreviousMenuPosition.y * POSY());
    // The menu owns the item by now, so the pointer is fetched back by tag for ActionOnButton.
    previousButton = static_cast<engine::MenuItemImage*>(menu->childByTag(kPreviousTag));
    addChild(std::move(menu), kPreviousMenuZ);

    // The strip ignores drags unless this is 0, and ActionOnLevel leaves it at 1 when a level is
    // chosen.
    isOpenMultiLanguage = 0;

    return true;
}

// --- the touch handlers -------------------------------------------------------------------
// The strip and its menu answer the pictures; the screen itself only records touches.
void LevelScreen::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void LevelScreen::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void LevelScreen::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void LevelScreen::onBackKey() {
    auto& sound = audio();
    sound.stopAllEffects();
    sound.playEffect(kClickSound);
    goTo<HelloWorld>();
}

void LevelScreen::ActionOnLevel(engine::MenuItem& item) {
    auto& sound = audio();
    auto firework = engine::ParticleSystem::create(kFirework);
    firework->setPosition(kFireworkWaiting);
    engine::ParticleSystem* burst = addChild(std::move(firework), kFireworkZ);
    sound.playEffect(kClickSound);

    const int level = item.tag() - kFirstLevelTag + 1;
    // The click has sounded already; a tag outside the registry ends here, with no choice stored
    // and the cards still enabled.
    if (levels::find(level) == nullptr) {
        return;
    }
    sound.playEffect(kBurstSound);
    // The burst celebrates at the centre of the screen, whichever picture was tapped.
    burst->resetSystem();
    burst->setPosition(kFireworkShown.x * POSX(), kFireworkShown.y * POSY());
    // Without this, a second tap in the half second before Navigation could replace the choice in
    // RunningPhase.
    disabledLevel();
    RunningPhase = level;
    isOpenMultiLanguage = 1;
    if (level == 1 || level == 2) {
        demoClass::ZEMPromotion_HideMoreButton();
    }
    levels::prepare(level);
    scheduleOnce(&LevelScreen::Navigation, kOpenLevelAfter);
}

void LevelScreen::ActionOnButton(engine::MenuItem& item) {
    if (item.tag() != kPreviousTag) {
        return;
    }
    previousButton->runAction(
        engine::sequence(engine::scaleTo(0.2f, 0.9f), engine::scaleTo(0.1f, 1.0f)));
    auto& sound = audio();
    sound.stopAllEffects();
    sound.playEffect(kClickSound);
    scheduleOnce(&LevelScreen::NavigationToHome, kHomeAfter);
}

void LevelScreen::disabledLevel() {
    for (auto* item : levelItems) {
        item->setEnabled(false);
    }
}

// --- the timed callbacks ------------------------------------------------------------------
void LevelScreen::Navigation() {
    demoClass::ZEMPromotion_HideMoreButton();
    demoClass::setMultiTouchOn(false);
    stopFollowingSqueeze();
    levels::open(RunningPhase);
}

void LevelScreen::NavigationToHome() {
    goTo<HelloWorld>();
}
