/*
 * Builds the main menu from a layout table, then runs it through timers and touches. init prepares
 * the shared variables and the patient's face, adds the table's items, and only then matches the
 * music switch to its stored state, since that needs the button and the notes to exist. Two
 * separate gates hold back taps: the layer's touch flag, which a repeating timer turns on again,
 * and Touch_Off, which a tap on Play locks and init reopens. The face is shared through
 * character_fist, read by the expression timer and cleared in onExit.
 */
#include "HelloWorld.h"

#include <array>

#include "Character_Expression.h"
#include "LevelScreen.h"
#include "SoundCueAction.h"

// --- the layout ---------------------------------------------------------------------------
namespace {
enum class Role { Prop, Title, Play, Sound, Notes };

// Positions are in design units and are multiplied by POSX and POSY when the item is added. Scales
// left out of a row stay 1; the notes ignore theirs.
struct Item {
    Role role;
    const char* file;  // picture, or particle description for the notes
    engine::Vec2 position;
    int z;
    float scaleX = 1;
    float scaleY = 1;
};

// In the order they are added (the chair shares z 0 with the background and comes after it).
// The Play and sound buttons start off screen and fly in.
// The music switch's two pictures: the notes, and the notes crossed out while it is off.
constexpr const char* kMusicOnPicture = "Main_sound.png";
constexpr const char* kMusicOffPicture = "Main_sound_off.png";

constexpr std::array kLayout{
    Item{Role::Prop, "MainScrn_bg.png", {384, 512}, 0, 1, 1.39f},
    Item{Role::Prop, "MainScrn_panel.png", {384, 532}, 7, 1, 1.42f},
    Item{Role::Play, "Main_play.png", {1244, 461}, 22},
    Item{Role::Sound, kMusicOnPicture, {653, -500}, 15},
    Item{Role::Prop, "Main_pillow.png", {259, 107}, 11},
    Item{Role::Prop, "Main_bottle.png", {129, 352}, 25},
    Item{Role::Prop, "Main_stand.png", {32, 279}, 3},
    Item{Role::Title, "tittle_10.png", {382, 861}, 12},
    Item{Role::Notes, "Music_Notes_Particle.plist", {627, 217}, 21},
    Item{Role::Prop, "main_screen_Chair.png", {386, 418}, 0},
    Item{Role::Prop, "main_Screen_hand.png", {375, 295}, 20},
};

constexpr engine::Vec2 kFacePosition{-10, -250};
constexpr int kFaceZ = 5;
// Where the entrances end; kLayout holds where they start. Play travels sideways from x 1244 to
// 654, the sound button upward from y -500 to 133.
constexpr engine::Vec2 kPlayHome{654, 461};
constexpr engine::Vec2 kSoundHome{653, 133};

constexpr float kExpressionEvery = 6;
constexpr float kTitleVoiceAfter = 0.5f;
constexpr float kTouchBackEvery = 3.5f;
// Equals the length of the Play button's press, two halves of 0.5 s, so the screen changes as the
// button is back at full size.
constexpr float kOpenLevelsAfter = 1;
constexpr int kFireworkZ = 10000;

constexpr const char* kMusic = "MUSIC.mp3";
constexpr const char* kTitleVoice = "PLUMWICK.mp3";
constexpr const char* kClickSound = "Other button.mp3";
constexpr const char* kSwitchSound = "tap button.mp3";
constexpr const char* kPlaySound = "play button.mp3";
constexpr const char* kBurstSound = "particle.mp3";
constexpr const char* kFirework = "fw_blue.plist";

// Entrance and idle animations.
engine::ActionPtr titleEntrance() {
    return engine::sequence(engine::delay(1),
                            engine::easeBounceOut(engine::scaleTo(0.5f, 1.1f * avg())),
                            engine::easeBounceIn(engine::scaleTo(0.5f, avg())));
}

engine::ActionPtr titleSway() {
    // The two moves cancel out, so the title never drifts however long this repeats. It changes
    // position alone and can run beside the scaling entrance and the wobble.
    return engine::repeatForever(
        engine::sequence(engine::moveBy(0.5f, {5, 0}), engine::moveBy(0.5f, {-5, 0})));
}

engine::ActionPtr titleWobble() {
    // Angles are absolute and the last one is 0, so the title ends upright after one second.
    return engine::sequence(engine::rotateTo(0.2f, -10), engine::rotateTo(0.2f, 10),
                            engine::rotateTo(0.2f, -5), engine::rotateTo(0.2f, 5),
                            engine::rotateTo(0.2f, 0));
}

// A button that grows a little now and then so a child notices it.
engine::ActionPtr beckon(float wait) {
    // Scales to fixed sizes rather than by a factor, so repeated rounds cannot make the button
    // grow. One round lasts the wait plus 0.4 s: 2.4 s for Play, 1.4 s for the sound button.
    return engine::repeatForever(engine::sequence(
        engine::delay(wait), engine::scaleTo(0.2f, 1.1f * avg()), engine::scaleTo(0.2f, avg())));
}

// Takes twice the given time: down to 70 percent, then back to the normal scale.
engine::ActionPtr press(float seconds) {
    return engine::sequence(engine::scaleTo(seconds, 0.7f * avg()),
                            engine::scaleTo(seconds, avg()));
}
}  // namespace

// --- the build ----------------------------------------------------------------------------
bool HelloWorld::init() {
    if (!Screen<HelloWorld>::init()) {
        return false;
    }
    // The menu's voice, buttons and fireworks, decoded before the first tap.
    assets.hold(std::array{kTitleVoice, kClickSound, kSwitchSound, kPlaySound, kBurstSound,
                           kFirework, kMusicOffPicture});
    isclosebutton = 0;
    setKeypadEnabled(true);
    // Must come before the face is created, because the rig picks its patient from this variable
    // while it is being built.
    Current_View = 1;

    if (auto face = Character_Expression::create()) {
        face->setPosition(kFacePosition.x * POSX(), kFacePosition.y * POSY());
        // The layer owns the face; the shared pointer merely refers to it. Its z of 5 puts it in
        // front of the chair (0) and the stand (3) but behind the panel (7), the pillow (11) and
        // the hand (20).
        character_fist = addChild(std::move(face), kFaceZ);
    }
    schedule(&HelloWorld::expression_manage, kExpressionEvery);

    auto& sound = audio();
    sound.playMusic(kMusic, true);
    demoClass::ZEMPromotion_ShowMoreButton();
    demoClass::ZEMPromotion_ShowHomeScreenPopup(true);
    sound.setMusicVolume(1);
    // A tap on Play leaves this at 3, so a menu built afterwards would ignore every tap without
    // this line.
    Touch_Off = 1;

    addLayout();
    scheduleOnce(&HelloWorld::play_title, kTitleVoiceAfter);

    // The switch as it stands, without flipping it.
    showMusicSwitch();
    // Comes after playMusic, which is called whatever sound_flag says.
    applyMusicSwitch();

    // Taps wait until the entrance is over.
    setTouchEnabled(false);
    schedule(&HelloWorld::touch_false, kTouchBackEvery);

    return true;
}

// Walks the table once and keeps pointers to the title, the two buttons and the notes. The touch
// handler uses the first three without a null check, so their rows must stay in kLayout.
void HelloWorld::addLayout() {
    for (const Item& item : kLayout) {
        const engine::Vec2 at{item.position.x * POSX(), item.position.y * POSY()};
        if (item.role == Role::Notes) {
            auto notes = engine::ParticleSystem::create(item.file);
            notes->setPosition(at);
            musicNotesParticle = addChild(std::move(notes), item.z);
            continue;
        }
        auto sprite = engine::Sprite::create(item.file);
        sprite->setPosition(at);
        sprite->setScale(item.scaleX * POSX(), item.scaleY * POSY());
        engine::Sprite* added = addChild(std::move(sprite), item.z);
        switch (item.role) {
            case Role::Title:
                titleSprite = added;
                // Replaces the scale set just above, so the title grows from nothing.
                added->setScale(0);
                added->runAction(titleEntrance());
                added->runAction(titleSway());
                break;
            case Role::Play:
                playButton = added;
                // Two full turns in the two seconds of the flight, so the button lands upright.
                // The first beckon starts after the same two seconds, once it has arrived.
                added->runAction(
                    engine::spawn(engine::rotateBy(2, 720),
                                  engine::easeBackInOut(engine::moveTo(
                                      2, {kPlayHome.x * POSX(), kPlayHome.y * POSY()}))));
                added->runAction(beckon(2));
                break;
            case Role::Sound:
                soundButton = added;
                added->runAction(engine::easeBackInOut(
                    engine::moveTo(1, {kSoundHome.x * POSX(), kSoundHome.y * POSY()})));
                added->runAction(beckon(1));
                break;
            default:
                break;
        }
    }
}

void HelloWorld::onExit() {
    // The face goes with this screen; nothing may reach it through the shared pointer later.
    for (const auto& child : children()) {
        // Compares against this screen's own children, so a pointer that already refers to another
        // menu's face is left alone.
        if (child.get() == character_fist) {
            character_fist = nullptr;
        }
    }
    Screen<HelloWorld>::onExit();
}

// --- the touch handlers -------------------------------------------------------------------
void HelloWorld::onTouchesBegan(const engine::TouchSet& touches) {
    storeTouch(touches);
    // Tested once on entry: after Play locks the gate, the rest of the same touch is still
    // handled.
    if (Touch_Off != 1) {
        return;
    }
    auto& sound = audio();
    // Each test stands on its own: one touch may reach more than one item.
    if (titleSprite->boundingBox().contains(touchPoint)) {
        sound.playEffect(kTitleVoice);
        titleSprite->runAction(titleWobble());
        setTouchEnabled(false);
        schedule(&HelloWorld::touch_false, kTouchBackEvery);
    }
    if (playButton->boundingBox().contains(touchPoint)) {
        // Any value but 1 blocks further taps, so a second one cannot schedule Open_Level again.
        // The timer that turns touch back on does not lift this lock.
        Touch_Off = 3;
        auto burst = engine::ParticleSystem::create(kFirework);
        burst->setPosition(playButton->position());
        addChild(std::move(burst), kFireworkZ);
        sound.playEffect(kBurstSound);
        sound.playEffect(kPlaySound);
        playButton->runAction(press(0.5f));
        playButton->runAction(engine::rotateBy(1, 360));
        levels::prepareSelection();
        scheduleOnce(&HelloWorld::Open_Level, kOpenLevelsAfter);
    }
    if (soundButton->boundingBox().contains(touchPoint)) {
        sound.playEffect(kClickSound);
        soundButton->runAction(press(0.2f));
        Sound_Action();
    }
}

void HelloWorld::onTouchesMoved(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void HelloWorld::onTouchesEnded(const engine::TouchSet& touches) {
    storeTouch(touches);
}

void HelloWorld::onBackKey() {
    auto& sound = audio();
    // Silencing comes first; the other way round it would cut off the click.
    sound.stopAllEffects();
    sound.playEffect(kClickSound);
    demoClass::MainMenu_BackKey();
}

// --- the timed callbacks ------------------------------------------------------------------
void HelloWorld::play_title() {
    audio().playEffect(kTitleVoice);
}

void HelloWorld::expression_manage() {
    // Unsigned, so the remainder is always 0 to 4: a draw of 7 gives 2, the left glance, and 10
    // gives 0, no expression.
    const std::uint32_t r = random().next();
    if (!character_fist) {
        return;
    }
    switch (r % 5) {
        case 1:
            character_fist->right_eye_expression();
            break;
        case 2:
            character_fist->left_eye_expression();
            break;
        case 3:
            character_fist->Ease_Happy();
            break;
        case 4:
            character_fist->Breath_Expression();
            break;
        default:
            break;  // a quiet turn
    }
}

void HelloWorld::Sound_Action() {
    // The toggle goes first because the picture and the notes are then chosen from the new
    // sound_flag.
    toggleMusicSwitch();
    showMusicSwitch();
    audio().playEffect(kSwitchSound);
}

// Changes the look alone and may be called again at any time. Any sound_flag other than 1 counts
// as off.
void HelloWorld::showMusicSwitch() {
    if (soundButton != nullptr) {
        soundButton->setTexture(sound_flag == 1 ? kMusicOnPicture : kMusicOffPicture);
    }
    if (!musicNotesParticle) {
        return;
    }
    if (sound_flag == 1) {
        musicNotesParticle->resetSystem();
    } else {
        musicNotesParticle->stopSystem();
    }
}

void HelloWorld::Open_Level() {
    goTo<LevelScreen>();
}

// Despite its name it turns touch on. It keeps repeating while the menu runs, so a handler that
// turns touch off need not turn it on again itself.
void HelloWorld::touch_false() {
    setTouchEnabled(true);
}
