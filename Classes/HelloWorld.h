// The main menu: an animated title, the patient idling on a chair, the Play button that
// leads to the level selection and the music switch.
#pragma once

#include "LevelAssets.h"
#include "Screen.h"

class HelloWorld : public Screen<HelloWorld> {
  public:
    // Squeezed about its top by the ratio chosen at launch; follows the host's reports.
    static constexpr Squeeze kSqueeze = Squeeze::launchRatio();
    bool init() override;
    void onExit() override;

    void onTouchesBegan(const engine::TouchSet& touches) override;
    void onTouchesMoved(const engine::TouchSet& touches) override;
    void onTouchesEnded(const engine::TouchSet& touches) override;
    void onBackKey() override;

    // Plays the title voice.
    void play_title();
    // Every 6 s: one of four idle expressions on the face, or nothing.
    void expression_manage();
    // The music switch: flips sound_flag, follows it with the music and the notes.
    void Sound_Action();
    // Replaces the scene by the level selection.
    void Open_Level();
    // Lets touches in again (scheduled every 3.5 s).
    void touch_false();

    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* soundButton = nullptr;
    engine::ParticleSystem* musicNotesParticle = nullptr;

  private:
    LevelAssets assets;
    void addLayout();
    // The notes rise and the switch is lit while the music plays; off, the notes stop and the
    // switch dims.
    void showMusicSwitch();
};
