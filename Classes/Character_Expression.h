// The patient's animated face: a layer that assembles the child from separate part pictures
// (body, face, hair, ears, nose, lips, eye whites, pupils, eye-lids, eyebrows) so that each
// expression can move, turn, scale and re-image every part on its own. The screen that shows
// it sets Current_View (1, 2 or 3) first, then creates, adds and places the layer.
//
// From construction the face breathes every 2 s and blinks now and then; the pupils lean
// toward any finger on the screen (the layer watches every touch without taking it away
// from the screen underneath).
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Screen.h"

class Character_Expression : public Screen<Character_Expression> {
  public:
    // The face of `patient` (1, 2 or 3); the choice is also left in Current_View, where the
    // rest of the game reads which patient is on screen.
    static std::unique_ptr<Character_Expression> createFor(int patient) {
        Current_View = patient;
        return create();
    }
    bool init() override;

    // Builds every part at its place for the patient in characterNumber; once, from init.
    void character_create_character();

    // --- the expressions (each safe at any time; a new one layers over what runs) ----------
    void Breath_Expression();       // one breath; now and then a blink
    void Normal_Expression();       // back to neutral, with a blink and a breath
    void yad_exp_right();           // recalling something, right brow up
    void yad_exp_left();            // the same, left brow up
    void yad_exp_texture_change();  // the eyebrows back to their resting look
    void cry_exp();                 // eyes up, brows knit, "oh" mouth
    void right_eye_expression();    // a glance aside, the head tilting
    void left_eye_expression();     // the same, the other way
    void Ease_Happy();              // a smile
    void after_hpy();               // end of the smile: neutral mouth, breathing again
    void HurtExpression();          // a wince, eyes squeezed shut
    void Sad_Expression();          // a sad face
    void set_normal_exp();          // hard reset of every part, no animation
    // A look still showing (a wince, a frown, tears) gives way to the resting face now; a
    // face at rest is left as it is.
    void relax();
    // The treatment is over: a smile that stays. Glances, blinks and breaths go on; no
    // expression that would take the smile away runs any more.
    void keepSmiling();

    // --- scheduling and the finger ---------------------------------------------------------
    void idle_exp_call();         // breathe every 2 s from now on
    void my_rendom_expression();  // stop breathing, play one random glance or recall
    void DoEyeRotation();         // pupils lean 1 % toward touchPoint
    void StopEyeRotation();       // pupils back home

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onTouchesCancelled(const engine::TouchSet& touches) override;

    // --- the rig (the scene graph owns every part; these point into it) --------------------
    int characterNumber = 0;
    engine::LayerColor* faceLayer = nullptr;
    engine::Sprite* bodySprite = nullptr;
    engine::Sprite* faceSprite = nullptr;
    engine::Sprite* hairSprite = nullptr;
    engine::Sprite* noseSprite = nullptr;
    engine::Sprite* lipsSprite = nullptr;
    engine::Sprite* leftEarSprite = nullptr;
    engine::Sprite* rightEarSprite = nullptr;
    engine::Sprite* leftEyeWhiteSprite = nullptr;
    engine::Sprite* rightEyeWhiteSprite = nullptr;
    engine::Sprite* leftEyeballSprite = nullptr;
    engine::Sprite* rightEyeballSprite = nullptr;
    engine::Sprite* leftEyelidSprite = nullptr;
    engine::Sprite* rightEyelidSprite = nullptr;
    engine::Sprite* leftEyebrowSprite = nullptr;
    engine::Sprite* rightEyebrowSprite = nullptr;
    engine::Sprite* leftTearSprite = nullptr;  // shown only while crying
    engine::Sprite* rightTearSprite = nullptr;
    // Patient 3 only: side hair and two flowers.
    engine::Sprite* leftHairSprite = nullptr;
    engine::Sprite* rightHairSprite = nullptr;
    engine::Sprite* leftFlowerSprite = nullptr;
    engine::Sprite* rightFlowerSprite = nullptr;

    int breathCount = 0;          // breaths since the last blink
    bool smilingForGood = false;  // keepSmiling has run

    // Where the parts were at the end of construction; the expressions bring them back here.
    engine::Vec2 faceLayerHome;
    engine::Vec2 noseHome;
    engine::Vec2 lipsHome;
    engine::Vec2 leftTearHome;
    engine::Vec2 rightTearHome;
    engine::Vec2 leftEarHome;
    engine::Vec2 rightEarHome;
    engine::Vec2 leftEyeballHome;
    engine::Vec2 rightEyeballHome;

  private:
    // Building blocks shared by several expressions.
    void blink(float drop);
    void breathSwell();
    void recall(engine::Sprite* liftedBrow, const std::string& liftedPicture,
                engine::Sprite* tippedBrow, float tip);
    void recallMouth(float hold);
    void asideMouth();

    // Picture names of this patient, made once so an expression only copies them.
    std::string picture(const char* pattern) const;
    const std::string& lips(int shape) const;
    // Frame lists are built once per face and shared by every animation made from them, so
    // a blink or an expression names no files anew.
    engine::FrameList lipsFrames(std::initializer_list<int> shapes);
    engine::FrameList lidFrames(bool left, std::initializer_list<int> frames);
    engine::FrameList lidFrames(bool left, int from, int to);
    engine::FrameList blinkFrames(bool left);
    // The list kept under `key`, made by `make` the first time.
    template <class Make>
    engine::FrameList remembered(std::uint64_t key, Make make);

    std::array<std::string, 10> leftLidNames_;
    std::array<std::string, 10> rightLidNames_;
    std::array<std::string, 18> lipsNames_;  // by mouth shape number
    std::map<std::uint64_t, engine::FrameList> frameLists_;
    // Every picture the face can show, decoded when it is built and held while it lives.
    std::vector<std::shared_ptr<engine::Texture>> pictures_;
    std::string leftBrowRest_, rightBrowRest_, leftBrowLifted_, rightBrowLifted_;

    // Every part's place at the end of construction, for the hard reset.
    struct Placed {
        engine::Node* node = nullptr;
        engine::Vec2 position;
    };
    std::vector<Placed> built_;
};
