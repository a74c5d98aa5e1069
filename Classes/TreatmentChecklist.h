// The treatment checklist every level shares: a small chart button that spins and sparkles
// whenever an item is finished, a large checklist (the dashboard) that springs open over the
// level with a tick beside every finished item until the close button is pressed, and the
// level's end: a completion burst and the way back to the level selection.
//
// A level inherits it next to its screen base, builds it as the last step of its layout with
// its own ChecklistConfig, and keeps `chartButton` in its own layout table.
#pragma once

#include <array>
#include <cstddef>

#include "LevelAssets.h"
#include "engine/engine.h"

class SettingPanel;

// What one level's checklist looks like and how it behaves; every level supplies one.
struct ChecklistConfig {
    static constexpr int kMaxTicks = 8;

    const char* chartPicture = "";
    int ticks = 0;  // tick sprites created
    int items = 0;  // checklist items, stepDone[1] to stepDone[items]
    // Where ticks 1 to placedTicks go; the rest stay at the dashboard's origin.
    std::array<engine::Vec2, kMaxTicks> tickAt{};
    int placedTicks = 0;
    int closeMenuZ = 102;
    // The close button grows to the icon scale avg, or to 1.
    bool closeMenuToAvg = true;
    // Ticks 1 to this many are scaled back when the checklist closes (all when 0).
    int ticksClearedOnClose = 0;
    const char* openSound = "tap button.mp3";
    float openSoundSeconds = 1;  // > 0: a sound cue of that length; 0: a plain effect
    const char* closeSound = "tap button.mp3";
    float celebrationSoundSeconds = 2;  // "particle.mp3" as a cue of that length, or plain
};

class TreatmentChecklist {
  public:
    static constexpr int kCloseTag = 100;
    static constexpr int kBackdropTag = 101;

    // Builds the dashboard and its contents on `level` (the last steps of its layout).
    // `panel` is the level's settings panel, locked while the checklist is open.
    void buildChecklist(engine::Layer& level, SettingPanel* panel, const ChecklistConfig& config);

    // A finished item: sparkles and a spin at the chart button, and the ticks of every
    // finished item made visible (they show when the dashboard is open).
    void callForDashboardparticle();
    // Opens the dashboard.
    void callDashBoard();
    // What a level does when the chart button is touched and it allows the checklist: locks
    // the settings panel, plays the button sound, opens the dashboard, sets isclosebutton.
    void openChecklist();
    // The close button's action; other buttons are ignored.
    void menuAction(engine::MenuItem& button);
    // The end of the level: the completion burst, then Replace after 1.75 s.
    void LevelCompleteParticle();
    // Back to the level selection.
    void Replace();

    // How a finished item is shown.
    enum class Finish {
        Celebrate,  // sparkles and a spin at the chart button, every finished item's tick
        TickOnly,   // only the item's own tick
        Quietly,    // nothing yet: a celebration follows later
    };
    // The one door for "item k is finished": it is marked and shown as `how` says.
    void finishItem(int item, Finish how = Finish::Celebrate);

    // Marks item k (1 to the item count) finished; other values are ignored.
    void setStepDone(int item);
    bool isStepDone(int item) const;

    engine::Sprite* chartButton = nullptr;
    engine::Layer* dashboard = nullptr;
    engine::Sprite* checklistChart = nullptr;
    engine::Menu* dashboardBackMenu = nullptr;
    engine::Menu* closeMenu = nullptr;
    // checklistTick[1] to checklistTick[ticks]; [0] is unused.
    std::array<engine::Sprite*, ChecklistConfig::kMaxTicks + 1> checklistTick{};
    // stepDone[1] to stepDone[items]; [0] is unused.
    std::array<bool, ChecklistConfig::kMaxTicks + 1> stepDone{};

  private:
    void playSound(const char* file, float seconds);

    LevelAssets assets_;  // the celebrations' bursts and sounds, decoded with the level
    engine::Layer* level_ = nullptr;
    SettingPanel* panel_ = nullptr;
    ChecklistConfig config_;
};
