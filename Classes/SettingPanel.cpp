#include "SettingPanel.h"

#include <array>

#include "LevelRegistry.h"
#include "SoundCueAction.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
constexpr const char* kGearPicture = "setting_button.png";
constexpr const char* kLevelsPicture = "menu_Setting.png";
constexpr const char* kMusicOnPicture = "sound_on_Setting.png";
constexpr const char* kMusicOffPicture = "sound_off_Setting.png";
constexpr const char* kSharePicture = "share_Setting.png";
constexpr const char* kClickSound = "Other button.mp3";

// Closed, all four buttons sit on the gear's spot; the gear is added last so it is drawn on
// top of the three it hides.
constexpr engine::Vec2 kClosed{60, 1090};
constexpr float kScaleX = 1.15f;
constexpr float kScaleY = 1.1f;
// The fan spaces the buttons by their own shown width plus a tenth.
constexpr float kFanSpacing = 1.1f;
constexpr float kFanSeconds = 1.0f;
constexpr float kEnableAfterOpen = 1.0f;
constexpr float kLevelsDelay = 0.6f;
constexpr float kBusySeconds = 2.0f;
constexpr int kShotWidth = 768;
constexpr int kShotHeight = 1024;

const char* musicPicture() {
    return sound_flag == 1 ? kMusicOnPicture : kMusicOffPicture;
}
}  // namespace

// --- the build ----------------------------------------------------------------------------
bool SettingPanel::init() {
    if (!Screen<SettingPanel>::init()) {
        return false;
    }
    assets.hold(std::array{kMusicOnPicture, kMusicOffPicture, kClickSound});
    isBusy = false;
    setTouchEnabled(true);

    const auto onPress = [this](engine::MenuItem& button) { ActionOnSettingPanel(button); };
    const auto button = [&](const char* picture, int tag) {
        auto item = engine::MenuItemImage::create(picture, picture, onPress);
        item->setTag(tag);
        item->setPosition(kClosed);
        return item;
    };
    auto menu = std::make_unique<engine::Menu>();
    menu->setPosition(0, 0);
    levelsButton = menu->addChild(button(kLevelsPicture, kLevelsTag));
    musicButton = menu->addChild(button(musicPicture(), kMusicTag));
    shareButton = menu->addChild(button(kSharePicture, kShareTag));
    settingsButton = menu->addChild(button(kGearPicture, kGearTag));
    panelMenu = addChild(std::move(menu));

    DisabledPanel();
    for (auto* item : {levelsButton, musicButton, shareButton, settingsButton}) {
        item->setScale(kScaleX, kScaleY);
    }
    isOpen = false;
    return true;
}

// --- the touch handlers -------------------------------------------------------------------
// The panel's own layer only records touches; its buttons answer through their menu.
void SettingPanel::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void SettingPanel::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void SettingPanel::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void SettingPanel::ActionOnSettingPanel(engine::MenuItem& button) {
    // A checklist open over the level, or a screenshot in progress, locks every button.
    if (isclosebutton == 1 || isBusy) {
        return;
    }
    switch (button.tag()) {
        case kGearTag:
            clickSound();
            if (isOpen) {
                closeFan();
            } else {
                openFan();
            }
            break;
        case kLevelsTag: {
            auto& sound = audio();
            sound.stopAllEffects();
            clickSoundId = sound.playEffect(kClickSound);
            scheduleOnce(&SettingPanel::nevigate_Level, kLevelsDelay);
            break;
        }
        case kMusicTag:
            clickSound();
            toggleMusicSwitch();
            showMusicState();
            break;
        case kShareTag:
            isBusy = true;
            clickSound();
            shareScreenshot();
            break;
        default:
            break;
    }
}

void SettingPanel::SettingHide() {
    panelMenu->setVisible(false);
}

void SettingPanel::SettingShow() {
    panelMenu->setVisible(true);
}

void SettingPanel::EnabledAll() {
    settingsButton->setEnabled(true);
    if (isOpen) {
        EnabledPanel();
    }
}

void SettingPanel::DisabledAll() {
    settingsButton->setEnabled(false);
    DisabledPanel();
}

void SettingPanel::EnabledPanel() {
    for (auto* item : {levelsButton, musicButton, shareButton}) {
        item->setEnabled(true);
    }
}

void SettingPanel::DisabledPanel() {
    for (auto* item : {levelsButton, musicButton, shareButton}) {
        item->setEnabled(false);
    }
}

void SettingPanel::clickSound() {
    auto& sound = audio();
    sound.stopEffect(clickSoundId);
    clickSoundId = sound.playEffect(kClickSound);
}

// The three buttons slide out from under the gear and take taps once they have arrived;
// a press during the slide restarts the moves from wherever the buttons are.
void SettingPanel::openFan() {
    isOpen = true;
    DisabledPanel();
    unschedule(&SettingPanel::EnabledPanel);
    scheduleOnce(&SettingPanel::EnabledPanel, kEnableAfterOpen);
    const float gearX = settingsButton->position().x;
    const std::array fan{levelsButton, musicButton, shareButton};
    for (std::size_t k = 0; k < fan.size(); ++k) {
        auto* item = fan[k];
        const float width = item->boundingBox().size.width;
        const float x = gearX + static_cast<float>(k + 1) * width * kFanSpacing;
        item->stopAllActions();
        item->runAction(engine::moveTo(kFanSeconds, {x, kClosed.y}));
    }
}

void SettingPanel::closeFan() {
    isOpen = false;
    unschedule(&SettingPanel::EnabledPanel);
    const float gearX = settingsButton->position().x;
    for (auto* item : {levelsButton, musicButton, shareButton}) {
        item->stopAllActions();
        item->setEnabled(false);
        item->runAction(engine::moveTo(kFanSeconds, {gearX, kClosed.y}));
    }
}

void SettingPanel::showMusicState() {
    musicButton->setNormalImage(musicPicture());
    musicButton->setSelectedImage(musicPicture());
}

// A picture of the level as the child sees it, without the panel, saved with its alpha and
// handed to the host's share sheet.
void SettingPanel::shareScreenshot() {
    // Pictures no sprite shows any more go, so the capture has room; those on screen stay.
    textures().removeUnused();

    engine::RenderTexture target(kShotWidth, kShotHeight);
    target.setPosition(kShotWidth / 2.0f, kShotHeight / 2.0f);
    setVisible(false);
    target.begin();
    if (parent()) {
        target.drawNode(*parent());
    }
    target.end();
    setVisible(true);
    // A failed save is logged where it failed; the host hears of it when asked to share.
    target.saveToFile(demoClass::kShareImage);
    scheduleOnce(&SettingPanel::enabletrue, kBusySeconds);
    // The host shows what it can, also when there is no new file.
    demoClass::Open_Share_Sheet();
}

// --- the timed callbacks ------------------------------------------------------------------
void SettingPanel::nevigate_Level() {
    levels::backToSelection();
}

void SettingPanel::enabletrue() {
    isBusy = false;
}
