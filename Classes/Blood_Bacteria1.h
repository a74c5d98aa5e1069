// The blood examination: an overlay that Level 3 lays over its room. Blood cells drift across
// a dark backdrop, a round microscope view is steered with an on-screen joystick, and a done
// tab at the top lights up four seconds after the joystick is first touched; tapping it ends
// the examination and Level 3 is built again in its finished state.
#pragma once

#include <array>

#include "Hints.h"
#include "LevelAssets.h"
#include "LevelSounds.h"
#include "Screen.h"

class Blood_Bacteria1 : public Screen<Blood_Bacteria1>, public hints::Source {
  public:
    static constexpr int kCellCount = 16;

    // Builds the microscope, still closed: nothing runs, sounds or tells the host anything.
    bool init() override;
    // Opens the examination on a microscope built with its level (or on a new one when none
    // is given): the cells drift, the voice plays, the joystick takes touches. The level then
    // adds it. Building it ahead keeps the frame that opens it from building sixteen cells.
    static std::unique_ptr<Blood_Bacteria1> open(std::unique_ptr<Blood_Bacteria1> built);

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;

    // Every frame: moves the microscope view while the joystick points somewhere.
    void flying(float dt);
    // The done tab lights up and takes taps.
    void play_vocal();

    // The next move the hints show: the knob and a way to push it, until it is first
    // touched; then, once the done tab lights up, the tab.
    std::optional<hints::NextMove> nextMove() const override;

    // The area of a triangle from its corners.
    static float HeronsFormula(float x1, float y1, float x2, float y2, float x3, float y3);
    // Whether (px, py) lies inside the triangle or on its edge.
    static bool TriangleFormula(float x1, float y1, float x2, float y2, float x3, float y3,
                                float px, float py);
    // The joystick's direction for a knob at p around the centre m with sector size l, or
    // `previous` when p lies in none of the eight directions.
    static engine::Vec2 steerDirection(engine::Vec2 m, float l, engine::Vec2 p,
                                       engine::Vec2 previous);

    engine::Sprite* backdrop = nullptr;
    engine::Sprite* doneButton = nullptr;
    std::array<engine::Sprite*, kCellCount> bloodCells{};
    engine::Sprite* lensPicture = nullptr;
    engine::Sprite* lensRing = nullptr;
    engine::Sprite* joystickBase = nullptr;
    engine::Sprite* joystickPad = nullptr;
    engine::Sprite* joystickKnob = nullptr;

    engine::Vec2 stickCenter;
    float stickRadius = 0;
    engine::Vec2 steerVelocity;  // design units a frame
    bool isSteering = false;
    bool knobTouched = false;  // the knob has been touched since the examination opened

    // Plays only while the voice-cue switch is on.
    LevelSounds sounds{LevelSounds::Switch::VoiceCues};

    // Decoded with the level and held for its life.
    LevelAssets assets;

  private:
    void endSteering();
};
