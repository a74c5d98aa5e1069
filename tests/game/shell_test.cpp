// The application shell: launch, background and foreground, the screen scaffold and its
// squeeze, sound cues and the music switch, the splash, the host bridge and the particle
// bursts, each driven through the real input path and seen in the trace and scene graph.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "AndroidJNI.h"
#include "AppDelegate.h"
#include "GameHarness.h"
#include "GameState.h"
#include "HelloWorld.h"
#include "ParticleSetup.h"
#include "Phase1.h"
#include "Screen.h"
#include "SoundCueAction.h"
#include "SplashScreen.h"
#include "demoClass.h"
#include "injection_simulator_phase_4.h"

namespace {

// A screen that squeezes itself at build and runs the per-frame check, as most screens do.
class SqueezedScreen : public Screen<SqueezedScreen> {
  public:
    // Tells Screen how to squeeze at build. The tests below see this rule give the launch ratio
    // less the host's strip, 0.85 at 768 x 1024 with no strip.
    static constexpr Squeeze kSqueeze = Squeeze::host();
    bool init() override {
        // The base build comes first, and its failure is passed on, so the factory can answer null
        // instead of handing out a half-built screen.
        if (!Screen<SqueezedScreen>::init()) {
            return false;
        }
        // Without this the layer would not be sent the touches that the touch mapping test reads
        // back.
        setTouchEnabled(true);
        return true;
    }
    // Keeps the touch in touchPoint, already converted to the layer's own space, where the test
    // can read it.
    void onTouchesBegan(const engine::TouchSet& touches) override { storeTouch(touches); }
};

// Level 1's way: its own squeeze at build, and the variant of the check.
class LevelOneScreen : public Screen<LevelOneScreen> {
  public:
    // Built at 0.8 whatever the launch ratio. Once a report is applied, the strip alone sets the
    // height: 0.9 for a ScalePixels of 90, not 0.8 less a tenth.
    static constexpr Squeeze kSqueeze = Squeeze::aboutCentre(0.8f, Squeeze::Follow::Strip);
};

// A screen with no check at all (as Level 4's throat scene).
class UncheckedScreen : public Screen<UncheckedScreen> {
  public:
    // With no Follow given, a host report leaves this screen at 0.8 and the flag
    // IsScaleWithAnimation stays raised for a later screen.
    static constexpr Squeeze kSqueeze = Squeeze::aboutCentre(0.8f);
};

// Its build fails without calling the base, which gives the factory test a sure failure.
class FailingScreen : public Screen<FailingScreen> {
  public:
    bool init() override { return false; }
};

// A quiet screen to run actions on, without the splash's hand-over.
class StageScreen : public Screen<StageScreen> {};

// A screen whose back key leaves as a level's does.
class LevelLikeScreen : public Screen<LevelLikeScreen> {
  public:
    bool init() override {
        // The base goes first here too; the keypad is turned on only for a screen that was built.
        if (!Screen<LevelLikeScreen>::init()) {
            return false;
        }
        // onBackKey is reached only while the keypad is enabled; the splash leaves it off and so
        // ignores the key.
        setKeypadEnabled(true);
        return true;
    }
    void onBackKey() override { backToLevels(); }
};

// Opens S the way the game itself changes screens, then runs one frame so that the change has
// taken place before the running screen is fetched. S must derive from Screen<S>, since goTo is
// called through that base.
template <class S>
S* show(GameHarness& game) {
    Screen<S>::template goTo<S>();
    game.frames(1);
    return game.screenAs<S>();
}

}  // namespace

// --- launch ----------------------------------------------------------------------------------

TEST(Launch, StoresSettingsTellsTheLanguageAndShowsTheSplashForHalfASecond) {
    // With default options the harness launches the app while it is constructed, so the trace
    // already holds the whole launch when the first check runs.
    GameHarness game;
    // Each of the three settings is followed by its own flush, so a host reading the file finds
    // every value already written. The host calls come next and the splash last.
    EXPECT_TRUE(
        game.sawInOrder({"setting AdScaleRatio 1", "flush", "setting Scale_Ratio 1", "flush",
                         "setting Ad_Gravity_Bottom true", "flush", "host call_multilang 13",
                         "host hideMore", "host mainScreenFalse", "scene SplashScreen"}))
        << testing::PrintToString(game.since());
    EXPECT_EQ(game.count("flush"), 3);
    EXPECT_EQ(game.timeOf("scene SplashScreen"), 0.0);
    EXPECT_FALSE(game.director().displayStats());
    EXPECT_DOUBLE_EQ(game.director().animationInterval(), 1.0 / 60);
    EXPECT_EQ(POSX(), 1.0f);
    EXPECT_EQ(POSY(), 1.0f);

    // The two waits straddle the half second: at 0.45 s the splash must still be up, at 0.55 s the
    // menu must have replaced it.
    game.wait(0.45f);
    EXPECT_EQ(game.screenName(), "SplashScreen");
    game.wait(0.1f);
    EXPECT_EQ(game.screenName(), "HelloWorld");
    // Scene changes happen on whole frames, so the time may be off by one and a half frames, 0.025
    // s.
    EXPECT_NEAR(game.timeOf("scene HelloWorld"), 0.5, 1.5 / 60);
}

TEST(Launch, RewritesItsSettingsEveryTime) {
    // The launch is held back so that wrong values can be put in the settings first.
    GameHarness game({.launch = false});
    auto& settings = game.director().settings();
    settings.setFloat("AdScaleRatio", 3);
    settings.setBool("Ad_Gravity_Bottom", false);
    // Puts the wrong values into the file as well, so the launch has to overwrite them there and
    // not just in memory.
    settings.flush();

    game.launch();
    // Reopening drops what is held in memory, so the checks below see only what the launch
    // flushed.
    settings.open(settings.file());  // what a host reads from the file
    EXPECT_EQ(settings.getFloat("AdScaleRatio"), 1.0f);
    EXPECT_EQ(settings.getFloat("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(settings.getBool("Ad_Gravity_Bottom"));
}

TEST(Launch, ASecondLaunchInTheProcessPlaysExactlyLikeTheFirst) {
    // The menu, Play, then Level 1 until its tools come on: music, voices, bursts, random
    // expressions and the host's calls, all in the trace.
    const auto play = [] {
        // The harness lives inside the lambda, so the first run is torn down completely before the
        // second begins. Any global left over from the first would show up as a difference between
        // the traces.
        GameHarness game;
        game.wait(5);
        // Play sits at y 461 in the menu's own space. The menu is squeezed to 0.85 about its top
        // edge, so the touch lands at 461 * 0.85 + 1024 * 0.15 = 545.45.
        game.tap(654, 461 * 0.85f + 1024 * 0.15f);
        game.wait(3);
        game.tap(384, 572);
        game.wait(4);
        EXPECT_EQ(game.screenName(), "Phase1");
        return game.traceLines();
    };
    // Kept in a variable so that the two runs happen in a fixed order and a failure prints the
    // second against the first.
    const auto first = play();
    EXPECT_EQ(play(), first);
}

TEST(Launch, ABrokenSettingsFileIsReplacedCleanly) {
    GameHarness game({.launch = false});
    auto& settings = game.director().settings();
    const std::filesystem::path file = settings.file();
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before open reads them.
    std::ofstream(file, std::ios::binary) << "\x89PNG half a picture where settings were";
    settings.open(file);

    // The launch must cope with the unreadable content and still write its three settings.
    game.launch();
    game.wait(0.6f);
    EXPECT_EQ(game.screenName(), "HelloWorld");
    // Read again from disk, to show that the file itself was replaced and now parses.
    settings.open(file);
    EXPECT_EQ(settings.getFloat("AdScaleRatio"), 1.0f);
    EXPECT_EQ(settings.getFloat("Scale_Ratio"), 1.0f);
    EXPECT_TRUE(settings.getBool("Ad_Gravity_Bottom"));
}

TEST(Launch, ChoosesTheSqueezeByTheExactWindowSize) {
    struct Case {
        int width, height;
        float ratio;
    };
    // Only exact sizes get a ratio of their own: 1280 x 720 gives 0.80 but 1280 x 800 falls back
    // to 0.85, and 960 x 540 gives 0.80 while the same window turned upright gives 0.85.
    for (const Case c : {Case{1024, 600, 0.82f}, Case{960, 540, 0.80f}, Case{1776, 1080, 0.82f},
                         Case{1920, 1080, 0.80f}, Case{1280, 720, 0.80f}, Case{540, 960, 0.85f},
                         Case{600, 1024, 0.85f}, Case{1280, 800, 0.85f}, Case{768, 1024, 0.85f}}) {
        // The ratio is chosen at launch, so each size needs a launch of its own.
        GameHarness game({.windowWidth = c.width, .windowHeight = c.height});
        EXPECT_EQ(ScaleingRatio, c.ratio) << c.width << " x " << c.height;
        // The design resolution is in force from launch on, whatever the window.
        EXPECT_EQ(POSX(), 1.0f) << c.width << " x " << c.height;
        EXPECT_EQ(POSY(), 1.0f) << c.width << " x " << c.height;
    }
}

// --- background and foreground ---------------------------------------------------------------

TEST(Lifecycle, BackgroundSilencesAndPausesForegroundRestoresBothVolumesWithMusicOn) {
    GameHarness game;
    // Stops 0.2 s into the splash's half second, so the time left over can be measured after the
    // return.
    game.wait(0.2f);
    const auto mark = game.mark();
    game.background();
    EXPECT_TRUE(game.sawInOrder({"music volume 0", "effect volume 0"}, mark));
    // A full second would carry the splash well past its half second if the clock still ran.
    game.wait(1);
    EXPECT_EQ(game.screenName(), "SplashScreen") << "no time passes in the background";

    game.foreground();
    EXPECT_EQ(game.director().audio().effectsVolume(), 1.0f);
    EXPECT_EQ(game.director().audio().musicVolume(), 1.0f);
    // 0.2 s before the background and 0.35 s after it make 0.55 s, just enough for the menu to
    // appear. The second spent in the background does not count.
    game.wait(0.35f);
    EXPECT_EQ(game.screenName(), "HelloWorld");
}

TEST(Lifecycle, ForegroundWithMusicOffBringsBackOnlyTheEffects) {
    GameHarness game;
    // The music switch is a global, 0 for off. It is set directly, so only the foreground code
    // decides which volumes come back.
    sound_flag = 0;
    game.background();
    // Marked after going to the background, so the volume lines found below can only come from the
    // return.
    const auto mark = game.mark();
    game.foreground();
    EXPECT_TRUE(game.saw("effect volume 1", mark));
    EXPECT_FALSE(game.saw("music volume 1", mark));
    EXPECT_EQ(game.director().audio().musicVolume(), 0.0f);
    EXPECT_EQ(game.director().audio().effectsVolume(), 1.0f);
}

// --- sound cues and the music switch ---------------------------------------------------------

TEST(SoundCue, PlaysAtStartAndIsCutAfterItsDuration) {
    GameHarness game;
    auto* stage = show<StageScreen>(game);
    const auto mark = game.mark();
    stage->runAction(SoundCueAction::create("INJECTION IS READY.mp3", 1));
    game.frames(2);
    // The id is taken from the trace line of the play. Zero means that no such sound was started,
    // hence the assertion before it is used.
    const std::uint32_t id = game.effectId("INJECTION IS READY.mp3", mark);
    ASSERT_NE(id, 0u);
    // The stop line carries the id, so finding it proves that this very sound was cut and not some
    // other.
    const std::string stop = "effect stop id=" + std::to_string(id);
    EXPECT_FALSE(game.saw(stop, mark));
    const double started =
        game.timeOf("effect play INJECTION IS READY.mp3 id=" + std::to_string(id), mark);
    // With the two frames above this passes the cue's one second, so the stop must have been
    // traced by now.
    game.wait(1);
    EXPECT_TRUE(game.saw(stop, mark));
    EXPECT_NEAR(game.timeOf(stop, mark) - started, 1.0, 1.5 / 60);
}

TEST(SoundCue, WaitingBehindADelayItPlaysNothingWhenTheBackKeyLeavesTheScene) {
    GameHarness game;
    auto* level = show<LevelLikeScreen>(game);
    const auto mark = game.mark();
    // The cue would start at 2 s, but the screen is left after about 1 s, while the delay is still
    // running.
    level->runAction(engine::sequence(engine::delay(2), SoundCueAction::create("cue.mp3", 1)));
    game.wait(1);
    game.back();
    game.frames(1);
    EXPECT_EQ(game.screenName(), "LevelScreen");
    // Leaving stops all effects first and then tells the host that the home screen is gone.
    EXPECT_TRUE(game.sawInOrder({"effect stopall", "host mainScreenFalse"}, mark));
    // Runs to about 3 s, beyond the moment the cue would have started, so a sequence that outlived
    // its screen would be heard here.
    game.wait(2);
    EXPECT_TRUE(game.since(mark, "effect play").empty())
        << testing::PrintToString(game.since(mark));
}

TEST(SoundCue, CopyAndReverseKeepFileAndDurationAndTheIdIsTheSoundsOwn) {
    const auto cue = SoundCueAction::create("tap button.mp3", 0.2f);
    // A cue that has not run has no sound yet, and its id is 0.
    EXPECT_EQ(cue->getID(), 0u);
    // A sound cannot be played backwards, so reverse is held to the same result as clone: a cue
    // with the same file and duration.
    for (const engine::ActionPtr& other : {cue->clone(), cue->reverse()}) {
        const auto* copy = dynamic_cast<const SoundCueAction*>(other.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getFileName(), "tap button.mp3");
        EXPECT_EQ(copy->duration(), 0.2f);
    }

    GameHarness game;
    auto* stage = show<StageScreen>(game);
    // runAction hands back the running action, and with a duration of one second it is still alive
    // after the single frame below.
    auto* running =
        static_cast<SoundCueAction*>(stage->runAction(SoundCueAction::create("a.mp3", 1)));
    game.frames(1);
    EXPECT_EQ(running->getID(), game.effectId("a.mp3"));
}

TEST(MusicSwitch, MenuMusicAndTheSwitchFollowSoundFlag) {
    GameHarness game;
    auto mark = game.mark();
    // The music volume line is expected twice: each entry of the list must match a trace line of
    // its own, in order.
    startBackgroundMusic();
    EXPECT_TRUE(game.sawInOrder(
        {"music play MUSIC.mp3 loop", "music volume 1", "music volume 1", "effect volume 1"},
        mark));
    // Switching off turns the music down to 0 and leaves the effects at full volume.
    toggleMusicSwitch();
    EXPECT_EQ(sound_flag, 0);
    EXPECT_EQ(game.director().audio().musicVolume(), 0.0f);
    EXPECT_EQ(game.director().audio().effectsVolume(), 1.0f) << "buttons and voices still heard";

    // Coming back to the menu asks for the music again; switched off it stays silent.
    mark = game.mark();
    // The play request is traced even with the switch off; it is the volume that keeps the music
    // silent.
    startBackgroundMusic();
    EXPECT_TRUE(game.saw("music play MUSIC.mp3 loop", mark));
    EXPECT_EQ(game.director().audio().musicVolume(), 0.0f);

    toggleMusicSwitch();
    EXPECT_EQ(sound_flag, 1);
    EXPECT_EQ(game.director().audio().musicVolume(), 1.0f);
}

// --- the scaffold ----------------------------------------------------------------------------

TEST(Scaffold, FactoryGivesNullWhenTheBuildFailsAndTheSceneStaysEmpty) {
    GameHarness game;
    EXPECT_EQ(FailingScreen::create(), nullptr);
    // A failed build still yields a scene, only without a child, so a caller can use it without a
    // null check.
    EXPECT_TRUE(FailingScreen::scene()->children().empty());
    // Holds the scene for the checks below, which look at its child through a raw pointer.
    const auto scene = SqueezedScreen::scene();
    ASSERT_EQ(scene->children().size(), 1u);
    EXPECT_NE(dynamic_cast<SqueezedScreen*>(scene->children().front().get()), nullptr);
}

TEST(Squeeze, IsTheRatioLessTheHostsStripAboutTheTopCentre) {
    GameHarness game;  // 768 x 1024: 0.85
    auto* screen = show<SqueezedScreen>(game);
    // ScalePixels is 100 when no strip is asked for, so nothing is taken from the ratio of 0.85.
    EXPECT_FLOAT_EQ(screen->scaleY(), 0.85f);
    EXPECT_EQ(screen->scaleX(), 1.0f);
    EXPECT_EQ(screen->anchorPoint(), (engine::Vec2{0.5f, 1}));
    // The top edge stays where it is; the bottom 15 percent are left to the host.
    const engine::Rect box = screen->worldBoundingBox();
    EXPECT_FLOAT_EQ(box.maxY(), 1024);
    EXPECT_NEAR(box.minY(), 1024 * 0.15f, 1e-3);

    // Changes the global alone and asks squeezeFactor directly: 90 leaves a strip of a tenth, and
    // 0.85 - 0.10 = 0.75.
    ScalePixels = 90;
    EXPECT_FLOAT_EQ(squeezeFactor(), 0.75f);
}

TEST(Squeeze, AHostReportIsAppliedWithinAFrameAndAnimatesForHalfASecond) {
    GameHarness game;
    auto* screen = show<SqueezedScreen>(game);
    // The report is one less than the ScalePixels it leads to: 89 gives 90.
    game.hostScaleMyView("89");
    // Enough for the queued report to land and for the screen's check to see the flag, lower it
    // and start the animation.
    game.frames(2);
    EXPECT_FALSE(IsScaleWithAnimation);
    EXPECT_EQ(ScalePixels, 90.0f);
    EXPECT_GT(screen->scaleY(), 0.75f) << "animated, not at once";
    game.wait(0.5f);
    EXPECT_FLOAT_EQ(screen->scaleY(), 0.75f);
    EXPECT_EQ(screen->anchorPoint(), (engine::Vec2{0.5f, 1}));
}

TEST(Squeeze, AScreenBuiltWhileAReportWaitsSqueezesAtOnceAndDoesNotAnimate) {
    GameHarness game;
    // 79 gives a ScalePixels of 80, a strip of 0.20, and so 0.85 - 0.20 = 0.65.
    game.hostScaleMyView("79");
    game.frames(1);  // the report has landed; no running screen checks for it
    ASSERT_TRUE(IsScaleWithAnimation);

    auto* screen = show<SqueezedScreen>(game);
    EXPECT_FLOAT_EQ(screen->scaleY(), 0.65f);
    // Building with the current factor uses up the report. If the flag stayed raised, the
    // per-frame check would animate to a size the screen already has.
    EXPECT_FALSE(IsScaleWithAnimation);
    game.wait(0.6f);
    EXPECT_EQ(screen->numberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(screen->scaleY(), 0.65f);
}

TEST(Squeeze, AReportToAScreenWithoutTheCheckWaitsForTheNextThatHasIt) {
    GameHarness game;
    auto* unchecked = show<UncheckedScreen>(game);
    game.hostScaleMyView("89");
    // Longer than the half-second animation, so a screen that did follow the report would have
    // reached its new size.
    game.wait(0.6f);
    EXPECT_FLOAT_EQ(unchecked->scaleY(), 0.8f);
    EXPECT_TRUE(IsScaleWithAnimation);

    // Built at 0.8, then moved by the waiting report: a ScalePixels of 90 gives 90 / 100 = 0.9.
    auto* level = show<LevelOneScreen>(game);
    game.wait(0.6f);
    // Level 1's variant: the host's height alone, without the launch ratio.
    EXPECT_FLOAT_EQ(level->scaleY(), 0.9f);
    // The build squeezes about the centre, but following a report moves the anchor to the top, so
    // that the strip opens at the bottom.
    EXPECT_EQ(level->anchorPoint(), (engine::Vec2{0.5f, 1}));
    EXPECT_FALSE(IsScaleWithAnimation);
}

TEST(Squeeze, AHostReportSqueezesOnlyWithinWhatTheViewAllows) {
    // The host's number is clamped to int's range, and the squeeze it gives to the view: at
    // least a tenth of the height, and never past the bottom. A runaway report once scaled
    // the screen twenty million times over and took gigabytes to draw.
    struct Case {
        const char* report;
        float squeeze;  // ratio 0.85 less the host's strip
        float strip;    // the strip alone (Level 1)
    };
    // Worked through: 114 gives 115, so 0.85 + 0.15 = 1. -12 gives -11, so 0.85 - 1.11 is raised
    // to 0.1, while the strip alone drops the sign and gives 0.11. 0 gives 1, and 0.01 is raised
    // to 0.1. The largest negative number is beyond the limits both ways: 0.1 with the ratio, 1
    // for the strip.
    const Case cases[] = {
        {"99999999999999999999999", 1, 1},
        {"2147483647", 1, 1},
        {"114", 1, 1},
        {"89", 0.75f, 0.9f},
        {"-12", 0.1f, 0.11f},
        {"0", 0.1f, 0.1f},
        {"-99999999999999999999", 0.1f, 1},
    };
    GameHarness game;
    game.wait(0.6f);
    ASSERT_EQ(game.screenName(), "HelloWorld");
    // Sends one report and checks every frame of the way, not just the end, because an animation
    // could overshoot between two allowed sizes. The assertions leave only this lambda, so the
    // remaining cases still run.
    const auto watch = [&game](const Case& c, bool strip) {
        SCOPED_TRACE(c.report);
        game.hostScaleMyView(c.report);
        // 36 frames are 0.6 s, a little more than the half-second animation.
        for (int frame = 0; frame < 36; ++frame) {
            game.frames(1);
            const engine::Node* screen = game.screen();
            ASSERT_GE(screen->scaleY(), kLeastSqueeze) << "frame " << frame;
            ASSERT_LE(screen->scaleY(), kMostSqueeze) << "frame " << frame;
            const engine::Rect box = screen->worldBoundingBox();
            // The edges are compared with a small tolerance, since they come out of float
            // multiplication.
            ASSERT_GE(box.minY(), -1e-3f) << "frame " << frame;
            ASSERT_LE(box.maxY(), 1024 + 1e-3f) << "frame " << frame;
        }
        EXPECT_NEAR(game.screen()->scaleY(), strip ? c.strip : c.squeeze, 1e-5f);
        // Really draws the screen at the size reached; an unbounded scale would show here as a
        // huge amount of work.
        const engine::Image shot = game.shot();
        EXPECT_EQ(shot.width, 768);
    };
    // Nothing is reset between cases, so each animation starts from the size the previous one
    // left, for example from 1 down to 0.75 and then to 0.1.
    for (const Case& c : cases) {
        watch(c, false);
    }
    // The Level 4 examination follows the same rule as the menu, so it is held to the same column.
    show<injection_simulator_phase_4>(game);
    for (const Case& c : cases) {
        watch(c, false);
    }
    // Level 1 follows the strip alone, so the other column applies.
    show<Phase1>(game);
    for (const Case& c : cases) {
        watch(c, true);
    }
}

TEST(Squeeze, TouchesArriveInTheSqueezedLayersOwnSpace) {
    GameHarness game({.windowWidth = 960, .windowHeight = 540});  // any view maps the same
    auto* screen = show<SqueezedScreen>(game);
    ASSERT_FLOAT_EQ(screen->scaleY(), 0.80f);
    // The top edge is the fixed line of the squeeze, so y 1024 is the same on the window and in
    // the layer.
    game.tap(100, 1024);
    EXPECT_NEAR(screen->touchPoint.x, 100, 0.01);
    EXPECT_NEAR(screen->touchPoint.y, 1024, 0.01);
    // 1024 - 819.2 = 204.8 on the window is where the layer ends, and must come back as 0 in its
    // own space.
    game.tap(600, 1024 - 0.8f * 1024);  // the layer's bottom edge
    EXPECT_NEAR(screen->touchPoint.x, 600, 0.01);
    EXPECT_NEAR(screen->touchPoint.y, 0, 0.01);
}

// --- the splash ------------------------------------------------------------------------------

TEST(Splash, ShowsItsPictureCentredAndIgnoresTouchesAndTheBackKey) {
    GameHarness game;
    auto* splash = game.screenAs<SplashScreen>();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->splashImage, nullptr);
    EXPECT_EQ(splash->splashImage->fileName(), "Splash_ipad_Potrait@Normal.png");
    EXPECT_EQ(splash->splashImage->position(), (engine::Vec2{384, 512}));
    EXPECT_EQ(splash->scaleY(), 1.0f) << "the splash is not squeezed";
    EXPECT_FALSE(splash->isKeypadEnabled());

    const auto mark = game.mark();
    game.tap(384, 512);
    game.back();
    // The drag lasts 0.2 s, short enough to stay within the splash's half second.
    game.drag(100, 100, 600, 900, 0.2f);
    EXPECT_EQ(game.screenName(), "SplashScreen");
    EXPECT_TRUE(game.since(mark, "effect").empty()) << "the splash plays no sound";
    // Together with the time the drag took this passes the half second, so the hand-over still
    // happens after the ignored input.
    game.wait(0.5f);
    EXPECT_EQ(game.screenName(), "HelloWorld");
}

// --- the bridge ------------------------------------------------------------------------------

TEST(Bridge, EveryCallReachesTheHostByItsMethodName) {
    GameHarness game;
    struct Case {
        // A plain function pointer: lambdas without captures convert to it, which lets calls with
        // arguments share the table with those that have none.
        void (*call)();
        const char* traced;
    };
    const Case cases[] = {
        {demoClass::ZEMPromotion_ShowMoreButton, "host showMore"},
        {demoClass::ZEMPromotion_HideMoreButton, "host hideMore"},
        {[] { demoClass::ZEMPromotion_ShowHomeScreenPopup(true); }, "host mainScreenTrue"},
        {[] { demoClass::ZEMPromotion_ShowHomeScreenPopup(false); }, "host mainScreenFalse"},
        {[] { demoClass::setMultiTouchOn(false); }, "host multitouchoff"},
        {[] { demoClass::setMultiTouchOn(true); }, "host multitouchon"},
        {[] { demoClass::My_LanguageCodeIs(-7); }, "host call_multilang -7"},
        {demoClass::Open_Share_Sheet, "host SaveImageAndroidJNI Image_Save.png"},
        {demoClass::ShowFullScreenAd, "host showInterstitialAd"},
        {demoClass::MainMenu_BackKey, "host getInstance"},
    };
    for (const Case& c : cases) {
        const auto mark = game.mark();
        c.call();
        // Compares the whole trace since the mark, so a second or stray host call fails as well as
        // a wrong name.
        EXPECT_EQ(game.since(mark), std::vector<std::string>{c.traced});
    }
}

TEST(Bridge, TheHostsCallsUseItsClassesAndSignatures) {
    GameHarness game;
    std::vector<std::string> seen;
    // Replaces the way calls leave for the host, so the class and signature, which the trace line
    // does not show, can be recorded.
    game.director().bridge().setTransport([&seen](std::string_view cls, std::string_view method,
                                                  std::string_view sig,
                                                  const std::optional<std::string>& arg) {
        // The views are copied into strings at once, as what they point to need not outlive the
        // call.
        seen.push_back(std::string(cls) + " " + std::string(method) + " " + std::string(sig) +
                       (arg ? " " + *arg : ""));
        return true;
    });
    demoClass::ZEMPromotion_HideMoreButton();
    demoClass::My_LanguageCodeIs(13);
    demoClass::setMultiTouchOn(false);
    demoClass::Open_Share_Sheet();
    // The transport refers to seen, which is declared after game and so destroyed before it. It
    // must be taken out here, or a call during the harness's teardown could write to a dead
    // vector.
    game.director().bridge().setTransport(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "com/torvane/plumwick/plumwick hideMore ()Lcom/torvane/plumwick/plumwick;",
                        "com/torvane/plumwick/plumwick call_multilang (Ljava/lang/String;)V 13",
                        std::string(demoClass::kSurfaceViewClass) + " multitouchoff ()V",
                        std::string(demoClass::kBridgeClass) +
                            " SaveImageAndroidJNI (Ljava/lang/String;)V Image_Save.png"}));
}

TEST(HostCallbacks, ScaleTextIsReadAsADecimalIntClampedToIntsRange) {
    struct Case {
        const char* text;
        int value;
    };
    // Leading white space is skipped, then one sign, then digits up to the first other character.
    // Text without a digit in that place is 0, so "- 5" and "+-5" are 0 while "42px" is 42. Values
    // past either end of int stop at that end.
    for (const Case c :
         {Case{"89", 89}, Case{"  \t\n89", 89}, Case{"+12", 12}, Case{"-7", -7}, Case{"42px", 42},
          Case{"", 0}, Case{"px42", 0}, Case{"- 5", 0}, Case{"+-5", 0}, Case{" ", 0},
          Case{"007", 7}, Case{"2147483647", INT_MAX}, Case{"2147483648", INT_MAX},
          Case{"99999999999999999999999", INT_MAX}, Case{"-2147483648", INT_MIN},
          Case{"-2147483649", INT_MIN}, Case{"-99999999999999999999", INT_MIN}}) {
        EXPECT_EQ(AndroidJNI::parseScaleText(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(HostCallbacks, ScaleMyViewFromAnotherThreadIsQueuedForTheMainLoop) {
    GameHarness game;
    std::vector<std::thread> hosts;
    for (const char* text : {"89", "2147483647", "89"}) {
        hosts.emplace_back([text] { AndroidJNI::ScaleMyView(text); });
        // Joining each thread before the next starts fixes the order of the queue, on which the
        // final value depends.
        hosts.back().join();  // in this order
    }
    // Nothing was written from the host's threads...
    EXPECT_EQ(ScalePixels, 100.0f);
    // The flag too must wait for the main loop, or a screen could start to animate towards a value
    // not yet stored.
    EXPECT_FALSE(IsScaleWithAnimation);
    // ...the next frame runs them in order, and the largest report does not overflow.
    game.director().mainLoop(1.0f / 60, false);
    // The last report, 89, decides: had the largest one run last, the value would be 2147483648.
    EXPECT_EQ(ScalePixels, 90.0f);
    EXPECT_TRUE(IsScaleWithAnimation);

    AndroidJNI::ScaleMyView("2147483647");
    game.frames(1);
    // One more than INT_MAX, so the addition has to be done in float; 2 to the power of 31 is
    // exact there.
    EXPECT_EQ(ScalePixels, 2147483648.0f);
}

TEST(HostCallbacks, ManyThreadsReportingAtOnceLoseNothing) {
    GameHarness game;
    std::vector<std::thread> hosts;
    for (int i = 0; i < 4; ++i) {
        // Four threads queue 200 reports each, 800 in all, while the main thread is running
        // frames.
        hosts.emplace_back([] {
            for (int n = 0; n < 200; ++n) {
                AndroidJNI::ScaleMyView("59");
            }
        });
    }
    // Drains the queue while the threads are still adding to it, which is the contention this test
    // is after.
    for (int f = 0; f < 10; ++f) {
        game.frames(1);
    }
    // Joined before the last frame, so nothing can be queued after it; a thread still joinable
    // when destroyed would also end the program.
    for (auto& t : hosts) {
        t.join();
    }
    game.frames(1);
    // Every report carries the same number, so the order among the threads does not matter: 59
    // gives 60.
    EXPECT_EQ(ScalePixels, 60.0f);
}

TEST(HostCallbacks, AdColonyAnswersShowAnAlertAndAreStored) {
    GameHarness game;
    auto mark = game.mark();
    game.hostIsAdColonyAdAvailable();
    // The host's call only queues its work; the alert appears with the next frame.
    EXPECT_TRUE(game.alerts().empty()) << "only on the main loop";
    game.frames(1);
    ASSERT_EQ(game.alerts().size(), 1u);
    EXPECT_EQ(game.alerts()[0], std::make_pair(std::string("AdColony ad Available"),
                                               std::string("AdColony ad Available")));
    EXPECT_TRUE(game.sawInOrder({"setting isAdColonyAdAvailable true", "flush"}, mark));

    mark = game.mark();
    game.hostAdColonyVideoShown();
    game.frames(1);
    ASSERT_EQ(game.alerts().size(), 2u);
    EXPECT_EQ(game.alerts()[1].second, "AdColony Video Compelte");
    // Once the video has been shown the stored answer goes back to false and is flushed, so the
    // file agrees.
    EXPECT_TRUE(game.sawInOrder({"setting isAdColonyAdAvailable false", "flush"}, mark));

    // Sharing finished: nothing happens.
    mark = game.mark();
    game.hostSaveShareCallback();
    game.frames(1);
    EXPECT_TRUE(game.since(mark).empty()) << testing::PrintToString(game.since(mark));
}

// --- particle bursts -------------------------------------------------------------------------

TEST(ParticleBurst, AToolBurstComesAfterItsDelayWithItsSoundAtThePoint) {
    GameHarness game;
    auto* stage = show<StageScreen>(game);
    auto* bursts = stage->addChild(ParticleSetup::create());
    // A sound already playing, so the checks below can show that a tool burst leaves it alone.
    const std::uint32_t voice = game.director().audio().playEffect("voice.mp3");
    const auto mark = game.mark();
    const double asked = game.time();
    // False asks for the tool burst, which uses the point given here.
    bursts->ResetParticle(false, {300, 400}, 0.5f);
    game.wait(0.45f);
    // Until the delay is over there must be no trace at all, neither sound nor particles.
    EXPECT_TRUE(game.since(mark).empty());
    game.wait(0.1f);
    const std::string play =
        "effect play particle.mp3 id=" + std::to_string(game.effectId("particle.mp3", mark));
    EXPECT_TRUE(game.sawInOrder({play, "particle ToolCompleteParticle.plist"}, mark))
        << testing::PrintToString(game.since(mark));
    EXPECT_NEAR(game.timeOf(play, mark) - asked, 0.5, 1.5 / 60);
    EXPECT_FALSE(game.saw("effect stopall", mark)) << "other sounds keep playing";
    EXPECT_FALSE(game.saw("effect stop id=" + std::to_string(voice), mark));

    const auto systems = game.findAll<engine::ParticleSystem>(bursts);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->fileName(), "ToolCompleteParticle.plist");
    EXPECT_EQ(systems[0]->position(), (engine::Vec2{300, 400}));
    EXPECT_EQ(systems[0]->zOrder(), 1215752192);
    EXPECT_TRUE(systems[0]->isActive());
}

TEST(ParticleBurst, TheLevelBurstSilencesEverythingAndFiresAtTheTopCentre) {
    GameHarness game;
    auto* stage = show<StageScreen>(game);
    auto* bursts = stage->addChild(ParticleSetup::create());
    const auto mark = game.mark();
    const double asked = game.time();
    // True asks for the level burst. The point is deliberately far from the top centre, to show
    // that it is not used.
    bursts->ResetParticle(true, {10, 10}, 1);
    game.wait(0.95f);
    EXPECT_FALSE(game.saw("effect stopall", mark));
    game.wait(0.1f);
    const std::string play =
        "effect play particle.mp3 id=" + std::to_string(game.effectId("particle.mp3", mark));
    // The order matters: silencing after the play would cut off the burst's own sound.
    EXPECT_TRUE(game.sawInOrder({"effect stopall", play}, mark));
    EXPECT_NEAR(game.timeOf("effect stopall", mark) - asked, 1.0, 1.5 / 60);

    const auto* system = game.find<engine::ParticleSystem>(bursts);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->fileName(), "PhaseCompleteParticle.plist");
    // The middle of the top edge of the 768 x 1024 design area, not the 10, 10 that was passed.
    EXPECT_EQ(system->position(), (engine::Vec2{384, 1024}));
    EXPECT_EQ(system->zOrder(), 9990);
}

TEST(ParticleBurst, ASecondRequestWhilePendingKeepsTheFirstTimeWithTheNewestValues) {
    GameHarness game;
    auto* stage = show<StageScreen>(game);
    auto* bursts = stage->addChild(ParticleSetup::create());
    const auto mark = game.mark();
    bursts->ResetParticle(false, {100, 100}, 0.5f);
    game.wait(0.25f);
    // The first request is still pending, so its time of 0.5 s stands and the new delay of 2 s is
    // dropped, but the new point replaces the old one.
    bursts->ResetParticle(false, {500, 600}, 2);
    // 0.25 + 0.3 = 0.55 s after the first request, just past its time and long before the 2.25 s
    // the second would have meant.
    game.wait(0.3f);
    const auto systems = game.findAll<engine::ParticleSystem>(bursts);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->position(), (engine::Vec2{500, 600}));
    // Goes on to 2.55 s, beyond that 2.25 s, so a burst scheduled separately for the second
    // request would be counted here.
    game.wait(2);
    EXPECT_EQ(game.findAll<engine::ParticleSystem>(bursts).size(), 1u);
    EXPECT_EQ(game.count("effect play particle.mp3 id=" +
                             std::to_string(game.effectId("particle.mp3", mark)),
                         mark),
              1);
}
