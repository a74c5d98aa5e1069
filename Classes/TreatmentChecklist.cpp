/*
 * Builds a checklist overlay on a level, records which items are finished, and runs the animations
 * that open, close and celebrate it. buildChecklist has to come first, because it stores the
 * level, the configuration and the nodes used later; chartButton is not set here and must exist
 * before a celebration. Finished items live in stepDone, while a tick's visibility is a separate
 * state that finishItem or a celebration turns on. Opening and closing work by scale alone: the
 * nodes stay in the tree and rest at scale 0.
 */
#include "TreatmentChecklist.h"

#include <algorithm>

#include "GameState.h"
#include "LevelRegistry.h"
#include "LevelSounds.h"
#include "Screen.h"
#include "SettingPanel.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
constexpr int kDashboardZ = 10000;
constexpr engine::Vec2 kDashboardAnchor{0.5f, 0.75f};
constexpr engine::Vec2 kChartAt{368, 512};
constexpr int kChartZ = 101;
constexpr const char* kBackdropPicture = "Treatement_bg.png";
constexpr engine::Vec2 kBackdropAt{512, 384};
constexpr int kBackdropZ = -1;
constexpr float kBackdropButtonScale = 5;
constexpr float kBackdropOpenScale = 10;  // times avg: the backdrop covers the whole screen
constexpr const char* kClosePicture = "Treatment_close.png";
// Screen points: the close button does not follow POSX / POSY.
constexpr engine::Vec2 kCloseAt{700, 900};
constexpr const char* kTickPicture = "Treatement_td_checklist_tick.png";
constexpr int kTickZ = 102;
constexpr float kTickDelay = 0.5f;
constexpr float kSpringSeconds = 0.25f;

constexpr const char* kCelebrationSound = "particle.mp3";
constexpr const char* kToolBurst = "ToolCompleteParticle.plist";
constexpr const char* kLevelBurst = "PhaseCompleteParticle.plist";
constexpr int kBurstZ = 100;
constexpr engine::Vec2 kChartBurstAt{699, 972};
constexpr float kSpinSeconds = 1;
constexpr float kSpinTo = 720;  // two full turns, every time
constexpr float kReplaceAfter = 1.75f;
}  // namespace

// --- the build ----------------------------------------------------------------------------
void TreatmentChecklist::buildChecklist(engine::Layer& level, SettingPanel* panel,
                                        const ChecklistConfig& config) {
    level_ = &level;
    panel_ = panel;
    config_ = config;
    // The order matters: ticks are capped at 8 first, then items at the capped ticks, so each item
    // has a tick and index 8 is the highest used in the arrays of 9. With 10 ticks and 9 items
    // both become 8; capping items first would leave 9, one past the end.
    config_.ticks = std::min(config_.ticks, ChecklistConfig::kMaxTicks);
    config_.items = std::min(config_.items, config_.ticks);
    assets_.hold(std::array{kCelebrationSound, kToolBurst, kLevelBurst, config_.openSound,
                            config_.closeSound});

    dashboard = level.addChild(std::make_unique<engine::Layer>(), kDashboardZ);

    auto chart = engine::Sprite::create(config_.chartPicture);
    chart->setPosition(kChartAt);
    chart->setScale(1);
    checklistChart = dashboard->addChild(std::move(chart), kChartZ);
    checklistChart->setScale(0);

    // The backdrop has no action of its own: it only swallows every touch while open.
    auto backdrop = engine::MenuItemImage::create(kBackdropPicture, kBackdropPicture, nullptr);
    backdrop->setTag(kBackdropTag);
    // This scale multiplies with the menu's own. With POSX, POSY and avg all 1, 5 here times 10 on
    // opening draws the picture at 50 times its size.
    backdrop->setScale(kBackdropButtonScale * POSX(), kBackdropButtonScale * POSY());
    auto backMenu = engine::Menu::with(std::move(backdrop));
    backMenu->setPosition(kBackdropAt.x * POSX(), kBackdropAt.y * POSY());
    dashboardBackMenu = dashboard->addChild(std::move(backMenu), kBackdropZ);
    dashboardBackMenu->setScale(0);

    auto close = engine::MenuItemImage::create(kClosePicture, kClosePicture,
                                               [this](engine::MenuItem& b) { menuAction(b); });
    close->setTag(kCloseTag);
    auto closeButtons = engine::Menu::with(std::move(close));
    closeButtons->setPosition(kCloseAt);
    closeMenu = dashboard->addChild(std::move(closeButtons), config_.closeMenuZ);
    closeMenu->setScale(0);

    for (int k = 1; k <= config_.ticks; ++k) {
        auto tick = engine::Sprite::create(kTickPicture);
        checklistTick[k] = dashboard->addChild(std::move(tick), kTickZ);
        checklistTick[k]->setScale(POSX(), POSY());
        checklistTick[k]->setScale(0);
        checklistTick[k]->setVisible(false);
    }
    dashboard->setScale(0);
    dashboard->setAnchorPoint(kDashboardAnchor);
    // Tick k reads entry k - 1, so tick 1 takes tickAt[0]. The bound keeps to sprites that exist:
    // 6 places with 5 ticks position only 5.
    for (int k = 1; k <= std::min(config_.placedTicks, config_.ticks); ++k) {
        const engine::Vec2 at = config_.tickAt[static_cast<std::size_t>(k - 1)];
        checklistTick[k]->setPosition(at.x * POSX(), at.y * POSY());
    }
}

// --- the checklist ------------------------------------------------------------------------
void TreatmentChecklist::setStepDone(int item) {
    if (item >= 1 && item <= config_.items) {
        stepDone[static_cast<std::size_t>(item)] = true;
    }
}

void TreatmentChecklist::finishItem(int item, Finish how) {
    // Marked before it is shown, because the celebration reads stepDone to choose the ticks; the
    // other way round, this item's own tick would be missed.
    setStepDone(item);
    switch (how) {
        case Finish::Celebrate:
            callForDashboardparticle();
            break;
        case Finish::TickOnly:
            // The limit here is the tick count, not the item count. With 5 items and 6 ticks, item
            // 6 shows its tick although setStepDone ignored it and isStepDone(6) stays false.
            if (item >= 1 && item <= config_.ticks) {
                checklistTick[static_cast<std::size_t>(item)]->setVisible(true);
            }
            break;
        case Finish::Quietly:
            break;
    }
}

bool TreatmentChecklist::isStepDone(int item) const {
    // The range test comes first, so a number outside the list answers false without touching the
    // array.
    return item >= 1 && item <= config_.items && stepDone[static_cast<std::size_t>(item)];
}

void TreatmentChecklist::playSound(const char* file, float seconds) {
    if (seconds > 0) {
        LevelSounds::cue(*level_, file, seconds);
    } else {
        LevelSounds{}.effect(file);
    }
}

void TreatmentChecklist::callForDashboardparticle() {
    playSound(kCelebrationSound, config_.celebrationSoundSeconds);
    auto burst = engine::ParticleSystem::create(kToolBurst);
    burst->setPosition(kChartBurstAt.x * POSX(), kChartBurstAt.y * POSY());
    level_->addChild(std::move(burst), kBurstZ);
    // Ends a spin still running from an earlier item, so two rotations never drive the button
    // together. Any other action on the button ends too.
    chartButton->stopAllActions();
    chartButton->runAction(engine::rotateTo(kSpinSeconds, kSpinTo));
    // Goes through all items, not just the latest, to catch up on those finished quietly: if item
    // 2 was quiet and item 3 celebrates, both ticks appear now.
    for (int k = 1; k <= config_.items; ++k) {
        if (stepDone[static_cast<std::size_t>(k)]) {
            checklistTick[k]->setVisible(true);
        }
    }
}

void TreatmentChecklist::callDashBoard() {
    // Closing shrinks the dashboard around these two but leaves their own scales alone, so they
    // are put back to 0 here for the spring to start from nothing on each opening.
    closeMenu->setScale(0);
    checklistChart->setScale(0);
    // The dashboard takes zero seconds to reach full scale; the spring the player sees comes from
    // the chart and the close button inside it.
    dashboard->runAction(engine::easeBackInOut(engine::scaleTo(0, 1)));
    dashboardBackMenu->runAction(engine::scaleTo(0, avg() * kBackdropOpenScale));
    closeMenu->runAction(
        engine::easeBounceIn(engine::scaleTo(kSpringSeconds, config_.closeMenuToAvg ? avg() : 1)));
    checklistChart->runAction(engine::easeBounceIn(engine::scaleTo(kSpringSeconds, avg())));
    // Every tick scales in; only the finished items' ticks are visible.
    for (int k = 1; k <= config_.ticks; ++k) {
        // Drops a scaling left from an earlier opening or closing. The 0.5 s delay that follows
        // outlasts the chart's 0.25 s spring, so ticks land on a chart that has finished growing.
        checklistTick[k]->stopAllActions();
        checklistTick[k]->runAction(
            engine::sequence(engine::delay(kTickDelay), engine::scaleTo(0, avg())));
    }
}

void TreatmentChecklist::openChecklist() {
    if (panel_ != nullptr) {
        panel_->DisabledAll();
    }
    playSound(config_.openSound, config_.openSoundSeconds);
    callDashBoard();
    // Stays 1 until menuAction handles the close button and sets it back to 0.
    isclosebutton = 1;
}

void TreatmentChecklist::menuAction(engine::MenuItem& button) {
    engine::logf("tag= %d", button.tag());
    if (button.tag() != kCloseTag) {
        return;
    }
    LevelSounds{}.effect(config_.closeSound);
    // The backdrop goes at once, while the dashboard takes 0.25 s to shrink.
    dashboardBackMenu->runAction(engine::scaleTo(0, 0));
    dashboard->runAction(engine::scaleTo(kSpringSeconds, 0));
    if (panel_ != nullptr) {
        panel_->EnabledAll();
    }
    // Stopping the ticks also cancels a scale-in that is still waiting.
    const int cleared = config_.ticksClearedOnClose > 0
                            ? std::min(config_.ticksClearedOnClose, config_.ticks)
                            : config_.ticks;
    for (int k = 1; k <= cleared; ++k) {
        checklistTick[k]->stopAllActions();
        checklistTick[k]->runAction(engine::sequence(engine::delay(0), engine::scaleTo(0, 0)));
    }
    isclosebutton = 0;
}

// --- the end of the level ------------------------------------------------------------------
void TreatmentChecklist::LevelCompleteParticle() {
    // Recorded before the burst and the 1.75 s wait, so the result does not depend on the timer
    // firing.
    levels::markFinished(RunningPhase);
    if (panel_ != nullptr) {
        panel_->SettingHide();
    }
    playSound(kCelebrationSound, config_.celebrationSoundSeconds);
    level_->addChild(engine::ParticleSystem::create(kLevelBurst), kBurstZ);
    // The timer belongs to the level but its callback holds this checklist's pointer, so the
    // checklist must live as long as the level does; a level that inherits the checklist meets
    // this by being one object.
    level_->scheduleOnce(
        "Replace", [this](float) { Replace(); }, kReplaceAfter);
}

void TreatmentChecklist::Replace() {
    levels::backToSelection();
}
