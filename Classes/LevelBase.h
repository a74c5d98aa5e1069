// What every treatment level has in common, so that a level's own file holds only its room
// and its steps: the screen scaffold and the checklist, the step counter and the held tool,
// the one way into a step, the settings panel (its place, and shown exactly while no tool
// is held), the host calls every level makes when it opens, the patient's face built for a
// named patient, and the back key.
//
//   class Phase1 : public LevelBase<Phase1, Phase1Step> { ... };
//   bool Phase1::init() {
//       if (!LevelBase::init()) return false;
//       openLevel(1);
//       ...
//   }
//   void Phase1::onTouchesBegan(const engine::TouchSet& t) { storeTouch(t); pickTool(kSteps); }
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "Character_Expression.h"
#include "Hints.h"
#include "LevelSteps.h"
#include "Screen.h"
#include "SettingPanel.h"
#include "TreatmentChecklist.h"
#include "demoClass.h"

template <class T, class StepT>
class LevelBase : public Screen<T>, public TreatmentChecklist, public hints::Source {
  public:
    using Step = StepT;
    // The settings panel's z; a level with another says so.
    static constexpr int kPanelZ = 100;

    // The step the level is in; its value is the step's number.
    Step currentStep{};
    // The tool held or the gesture under way, by the step's tool number; 0 when nothing is.
    int activeTool = 0;
    SettingPanel* settingPanel = nullptr;

    // The one way into a step.
    void enterStep(Step step) { currentStep = step; }

    // The level's last step is done: the level selection will star its card, and the
    // patient grins from now until the level is left.
    void treatmentDone() {
        levels::markFinished(RunningPhase);
        if (patientFace_ != nullptr) {
            patientFace_->keepSmiling();
        }
    }

    // Back to the level selection, at once.
    void onBackKey() override { this->backToLevels(); }

    // The next move the hints show: the current step's lit tool and target, while the
    // level waits for the child (touches on, the checklist closed, the tool on its shelf
    // and lit) or while the step's tool is held.
    std::optional<hints::NextMove> nextMove() const override {
        if (steps_.empty() || isclosebutton != 0 || !this->isTouchEnabled()) {
            return std::nullopt;
        }
        const T& level = static_cast<const T&>(*this);
        const steps::Row<T>* row = steps::current(level, steps_);
        if (row == nullptr || (row->target == nullptr && row->targetNow == nullptr) ||
            (row->targetNow != nullptr && (level.*row->targetNow)() == nullptr)) {
            return std::nullopt;
        }
        // A swipe starts on its target: it waits until the target is in its place.
        if (row->move == steps::Move::Swipe && row->at &&
            !(level.*row->target)
                 ->boundingBox()
                 .contains({row->at->x * POSX(), row->at->y * POSY()})) {
            return std::nullopt;
        }
        hints::NextMove move{.targetNode = targetOf(*row),
                             .target = whereIs(*row),
                             .move = row->move,
                             .swipe = row->swipe};
        if (activeTool != 0) {
            if (!row->holds(level)) {
                return std::nullopt;
            }
            move.held = true;
            return move;
        }
        if (row->lit != nullptr) {
            const engine::Sprite* tool = level.*row->lit;
            if (!looksLit(*tool)) {
                return std::nullopt;
            }
            move.tool = tool;
        }
        return move;
    }

  protected:
    // What every level does as it opens: the level selection will show this level's page,
    // the back key is taken, touches wait for the start of play, and the host hides its
    // promotion button and the home-screen popup.
    void openLevel(int number) {
        isclosebutton = 0;
        RunningPhase = number;
        this->setKeypadEnabled(true);
        this->setTouchEnabled(false);
        demoClass::ZEMPromotion_ShowHomeScreenPopup(false);
        demoClass::ZEMPromotion_HideMoreButton();
    }

    // The settings panel at the level's kPanelZ. A room squeezed about its top edge would
    // carry the panel's buttons above the screen, so there the panel moves down by
    // I5_Height; elsewhere it stays where it was made.
    SettingPanel* addSettingPanel() { return addSettingPanel(SettingPanel::create()); }
    // The same with a panel made beforehand (Level 1 builds its checklist with the panel
    // before adding it last); null when there is none.
    SettingPanel* addSettingPanel(std::unique_ptr<SettingPanel> panel) {
        if (!panel) {
            return nullptr;
        }
        if constexpr (T::kSqueeze.kind == Squeeze::Kind::Host) {
            panel->setPosition(panel->position().x,
                               panel->position().y - static_cast<float>(I5_Height));
        }
        settingPanel = this->addChild(std::move(panel), T::kPanelZ);
        return settingPanel;
    }

    // The patient's face for `patient` (1, 2 or 3), added at z.
    Character_Expression* addFace(int patient, int z = 0) {
        auto made = Character_Expression::createFor(patient);
        if (!made) {
            return nullptr;
        }
        patientFace_ = this->addChild(std::move(made), z);
        return patientFace_;
    }

    // The touch handlers' step loops, each keeping the settings panel out of the way while
    // a tool is held: hidden from the moment one is taken, shown again when the step is done
    // or the tool is let go.
    template <class Rows>
    bool pickTool(const Rows& rows) {
        const int before = activeTool;
        const bool picked = steps::pickUp(self(), rows);
        panelFollowsTool(before);
        return picked;
    }
    template <class Rows>
    void holdTool(const Rows& rows) {
        const int before = activeTool;
        const steps::Row<T>* row = steps::held(self(), rows);
        steps::whileHeld(self(), rows);
        if (row == nullptr || row->panelBack || activeTool != 0) {
            panelFollowsTool(before);
        }
    }
    template <class Rows>
    void dropTool(const Rows& rows) {
        const int before = activeTool;
        steps::letGo(self(), rows);
        panelFollowsTool(before);
    }

    // The hints over the level, fed by its step rows; the level adds them last.
    static constexpr int kHintsZ = 90;
    template <class Rows>
    Hints* addHints(const Rows& rows) {
        steps_ = rows;
        auto overlay = Hints::create();
        if (!overlay) {
            return nullptr;
        }
        overlay->follow(*this);
        return this->addChild(std::move(overlay), kHintsZ);
    }

  private:
    T& self() { return static_cast<T&>(*this); }

    // A shelf tool the child may take: shown, full size and at full strength, as the level
    // makes it when its step comes (the tools not yet to be taken are faded or away), and
    // all of it on screen (a tool still sliding in from off screen is not there to take yet).
    bool looksLit(const engine::Node& tool) const {
        for (const engine::Node* n = &tool; n != nullptr; n = n->parent()) {
            if (!n->isVisible()) {
                return false;
            }
        }
        const engine::Rect box = tool.worldBoundingBox();
        const engine::Size view = this->windowSize();
        const bool onScreen = box.origin.x >= 0 && box.origin.y >= 0 &&
                              box.origin.x + box.size.width <= view.width &&
                              box.origin.y + box.size.height <= view.height;
        return tool.scaleX() != 0 && tool.scaleY() != 0 && tool.opacity() >= kLitOpacity &&
               onScreen;
    }
    static constexpr int kLitOpacity = 200;

    // The sprite a step's move is tested on now.
    const engine::Sprite* targetOf(const steps::Row<T>& row) const {
        const T& level = static_cast<const T&>(*this);
        return row.targetNow != nullptr ? (level.*row.targetNow)() : level.*row.target;
    }

    // Where a step's target is, in the view: its own place for the step, or the middle of
    // the target sprite.
    engine::Vec2 whereIs(const steps::Row<T>& row) const {
        if (row.at) {
            return this->convertToWorldSpace({row.at->x * POSX(), row.at->y * POSY()});
        }
        const engine::Rect box = targetOf(row)->worldBoundingBox();
        return {box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2};
    }

    std::span<const steps::Row<T>> steps_;
    Character_Expression* patientFace_ = nullptr;

    void panelFollowsTool(int before) {
        if (settingPanel == nullptr || (before != 0) == (activeTool != 0)) {
            return;
        }
        if (activeTool != 0) {
            settingPanel->SettingHide();
        } else {
            settingPanel->SettingShow();
        }
    }
};
