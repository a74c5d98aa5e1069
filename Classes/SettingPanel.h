// The in-game settings panel: a gear in the top left corner that fans out three buttons to
// its right (back to the level selection, music on or off, share a screenshot of the level).
// Levels hide it while a tool is held and lock it while a popup of their own is open.
#pragma once

#include "LevelAssets.h"
#include "Screen.h"

class SettingPanel : public Screen<SettingPanel> {
  public:
    // Button tags.
    static constexpr int kGearTag = 1000;
    static constexpr int kLevelsTag = 1001;
    static constexpr int kMusicTag = 1002;
    static constexpr int kShareTag = 1003;

    bool init() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

    // The callback of all four buttons, told apart by their tags.
    void ActionOnSettingPanel(engine::MenuItem& button);
    // Makes the buttons invisible / visible (while a tool is held).
    void SettingHide();
    void SettingShow();
    // Open: all four buttons take taps; closed: only the gear.
    void EnabledAll();
    void DisabledAll();
    // The three buttons other than the gear.
    void EnabledPanel();
    void DisabledPanel();
    // Replaces the scene by the level selection.
    void nevigate_Level();
    // The panel takes presses again after a screenshot.
    void enabletrue();

    engine::MenuItemImage* settingsButton = nullptr;
    engine::MenuItemImage* levelsButton = nullptr;
    engine::MenuItemImage* musicButton = nullptr;
    engine::MenuItemImage* shareButton = nullptr;
    engine::Menu* panelMenu = nullptr;
    bool isOpen = false;
    bool isBusy = false;
    unsigned int clickSoundId = 0;

  private:
    LevelAssets assets;
    void clickSound();
    void openFan();
    void closeFan();
    void showMusicState();
    void shareScreenshot();
};
