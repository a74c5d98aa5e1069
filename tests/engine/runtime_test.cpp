// The engine's runtime: what its definition sets up, a director as fresh as a new process's
// once it ends (so a second runtime plays exactly like the first), one runtime at a time, and
// the bridge dropping its handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../common/TestFiles.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/runtime.h"

namespace {

using engine::Director;
using engine::Runtime;
using engine::RuntimeDefinition;
using testfiles::TempFolder;

// The director is one object for the whole process and outlives each Runtime, which is why the
// tests can still inspect it after a runtime has ended.
Director& director() {
    return Director::instance();
}

// A screen that shows what the runtime feeds it: each touch plays a sound that is not there
// (logged once per file, its id still given) and draws from the random source; a timer
// draws too.
class Probe : public engine::Layer {
  public:
    Probe() {
        setTouchEnabled(true);
        addChild(std::make_unique<engine::Sprite>("dot.png"));
        // Fires about four times in the one second that play() runs. Since the draws are traced,
        // an extra, missing or reordered draw changes the lines.
        schedule(
            "draw", [](float) { director().trace().write("drew", draw()); }, 0.25f);
    }
    void onTouchesBegan(const engine::TouchSet&) override {
        director().audio().playEffect("missing.mp3");
        director().trace().write("touched", draw());
    }

  private:
    // Advances the director's shared generator, so the number returned depends on how many draws
    // came before it.
    static std::string draw() { return std::to_string(director().random().next()); }
};

// The trace callback keeps a reference to lines, so the vector must outlive the Runtime built from
// this definition; the tests declare it first.
RuntimeDefinition definitionIn(const TempFolder& folder, std::vector<std::string>& lines) {
    RuntimeDefinition def;
    def.writableFolder = folder.path() / "data";
    def.assetFolders = {folder.path() / "assets"};
    def.settingsFile = "settings.txt";
    def.view = {384, 512};
    def.display = engine::Display::offscreen();
    def.sound = engine::Sound::headless();
    // A fixed seed makes the traced draws repeatable from run to run.
    def.seed = 7;
    def.trace = [&lines](std::string_view line) { lines.emplace_back(line); };
    def.sceneName = [](const engine::Scene&) { return std::string("Probe"); };
    return def;
}

// A failed ASSERT returns from this helper alone, not from the test that called it. It also needs
// the function to return void.
void writeAssets(const TempFolder& folder) {
    std::filesystem::create_directories(folder.path() / "assets");
    ASSERT_TRUE(testfiles::writePicture(folder.path() / "assets" / "dot.png", 4, 4));
}

// One short play: the probe's scene, a touch, a second of frames, a stored setting.
void play() {
    auto scene = std::make_unique<engine::Scene>();
    scene->addChild(std::make_unique<Probe>());
    director().runWithScene(std::move(scene));
    // Both touches are queued before the first frame and delivered in it, so the effect is traced
    // at 0.017, which is 1/60 s rounded.
    director().queueTouch(engine::TouchPhase::Began, 0, {10, 10});
    director().queueTouch(engine::TouchPhase::Ended, 0, {10, 10});
    for (int i = 0; i < 60; ++i) {
        // The time step is passed in rather than read from a clock, which keeps the traced times
        // the same on any machine. The second argument is true for i = 0 and i = 30.
        director().mainLoop(1.0f / 60, i % 30 == 0);
    }
    director().settings().setInt("plays", 1);
    // Writes the setting out while the runtime is still alive; the first test then looks for the
    // file.
    director().settings().flush();
}

TEST(Runtime, SetsTheDirectorUpFromItsDefinition) {
    TempFolder folder;
    writeAssets(folder);
    std::vector<std::string> lines;
    {
        Runtime runtime(definitionIn(folder, lines));
        Director& d = runtime.director();
        // The runtime works on the shared director instead of making its own.
        EXPECT_EQ(&d, &director());
        EXPECT_EQ(d.files().writableFolder(), folder.path() / "data");
        // The definition only names this folder and writeAssets creates just the assets folder, so
        // the runtime itself must have made it.
        EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "data"));
        EXPECT_EQ(d.files().searchPaths(), std::vector{folder.path() / "assets"});
        EXPECT_EQ(d.settings().file(), folder.path() / "data" / "settings.txt");
        EXPECT_EQ(d.frameSize(), (engine::Size{384, 512}));
        ASSERT_NE(d.renderer(), nullptr);
        EXPECT_EQ(d.renderer()->readPixels().width, 384);
        // Takes the first number from the seeded generator, so the draws in play() below start
        // from the second.
        EXPECT_EQ(d.random().next(), engine::Random(7).next());
        play();
    }
    // Scenes are named as the definition says; the sound backend traces; settings are stored.
    ASSERT_FALSE(lines.empty());
    // The scene starts before any frame has run, hence time 0.
    EXPECT_EQ(lines.front(), "0.000 scene Probe");
    // A missing file still uses up an effect id, and ids start at 1 in a new runtime.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0.017 effect play missing.mp3 id=1"),
              lines.end());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "data" / "settings.txt"));
}

TEST(Runtime, ASecondRuntimeInTheProcessPlaysExactlyLikeTheFirst) {
    TempFolder folder;
    writeAssets(folder);
    // Sized before the loop, so the vectors do not move while a runtime's trace refers to one of
    // them.
    std::vector<std::vector<std::string>> runs(2);
    for (auto& lines : runs) {
        // A fresh writable folder each time, as a fresh process run would have.
        std::filesystem::remove_all(folder.path() / "data");
        // Destroyed at the end of the loop body, before the next pass constructs another; two
        // alive together would throw.
        Runtime runtime(definitionIn(folder, lines));
        play();
    }
    EXPECT_FALSE(runs[0].empty());
    // Effect ids, random draws, the missing sound's one log line, the times: all the same.
    EXPECT_EQ(runs[1], runs[0]);
}

TEST(Runtime, ItsEndLeavesTheDirectorAsAFreshProcessFindsIt) {
    TempFolder folder;
    writeAssets(folder);
    std::vector<std::string> lines;
    bool posted = false;
    int noticed = 0;
    int hostCalls = 0;
    {
        Runtime runtime(definitionIn(folder, lines));
        Director& d = runtime.director();
        play();
        // From here to the pause, state is changed that the checks after the block expect to find
        // back at its defaults.
        d.setDesignResolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
        d.attachView();
        d.setClearColor({1, 2, 3, 255});
        d.setDisplayStats(true);
        d.setAnimationInterval(1.0 / 30);
        d.addObserver("ping", [&noticed] { ++noticed; });
        d.bridge().registerHandler(
            "Host", "call", [&hostCalls](const std::optional<std::string>&) { ++hostCalls; });
        // Returns true, so if it outlived the runtime the callStatic below would succeed and raise
        // hostCalls.
        d.bridge().setTransport([&hostCalls](auto, auto, auto, const auto&) {
            ++hostCalls;
            return true;
        });
        // Posted after the last frame of play(), so it is still waiting when the runtime ends and
        // must be dropped, not run.
        d.post([&posted] { posted = true; });
        d.pause();
        // Proves that the picture was decoded, so the count of 0 after the runtime ends means a
        // real reset.
        ASSERT_EQ(d.textureCache().decodeCount(), 1);
    }
    // Taken after the runtime has ended, so lines written while it shut down are allowed and later
    // ones are not.
    const std::size_t traced = lines.size();

    // A separately constructed Director supplies the defaults, so the test need not repeat their
    // values.
    const Director fresh;
    Director& d = director();
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_EQ(d.renderer(), nullptr);
    EXPECT_EQ(d.time(), 0);
    EXPECT_FALSE(d.isPaused());
    EXPECT_EQ(d.frameSize(), fresh.frameSize());
    EXPECT_EQ(d.windowSize(), fresh.windowSize());
    EXPECT_EQ(d.hasView(), fresh.hasView());
    EXPECT_EQ(d.clearColor(), fresh.clearColor());
    EXPECT_EQ(d.animationInterval(), fresh.animationInterval());
    EXPECT_EQ(d.displayStats(), fresh.displayStats());
    EXPECT_TRUE(d.files().writableFolder().empty());
    EXPECT_TRUE(d.files().searchPaths().empty());
    EXPECT_TRUE(d.settings().file().empty());
    // play() stored this value; it must leave memory along with the settings file's path.
    EXPECT_FALSE(d.settings().has("plays"));
    EXPECT_EQ(d.textureCache().size(), 0u);
    EXPECT_EQ(d.textureCache().decodeCount(), 0);
    EXPECT_EQ(d.bridge().handlerCount(), 0u);
    EXPECT_FALSE(d.bridge().hasTransport());
    EXPECT_FALSE(d.trace().enabled());
    // Back to the default generator, not one continuing from seed 7.
    EXPECT_EQ(d.random().next(), engine::Random{}.next());

    // Nothing the old play left is called again: not the posted callback, not the observer,
    // not the host's handler or transport, and nothing reaches the old trace.
    d.mainLoop(1.0f / 60);
    d.postNotification("ping");
    // False means that neither a handler nor a transport took the call.
    EXPECT_FALSE(d.bridge().callStatic("Host", "call", "()V"));
    EXPECT_FALSE(posted);
    EXPECT_EQ(noticed, 0);
    EXPECT_EQ(hostCalls, 0);
    EXPECT_EQ(lines.size(), traced);
    // Silent until a runtime gives it a backend.
    EXPECT_FALSE(d.audio().isPlaying(d.audio().playEffect("missing.mp3")));
}

TEST(Runtime, OnlyOneLivesAtATime) {
    TempFolder folder;
    std::vector<std::string> lines;
    // An optional lets the test end the first runtime in mid-function with reset().
    std::optional<Runtime> first;
    first.emplace(definitionIn(folder, lines));
    auto scene = std::make_unique<engine::Scene>();
    // Kept before the move hands the scene to the director, to check later that the same scene is
    // still running.
    engine::Scene* running = scene.get();
    director().runWithScene(std::move(scene));
    // The constructor must throw before it touches the shared director, or the first runtime would
    // lose its scene or frame size.
    EXPECT_THROW(Runtime second(definitionIn(folder, lines)), std::logic_error);
    // The refused one changed nothing.
    EXPECT_EQ(director().runningScene(), running);
    EXPECT_EQ(director().frameSize(), (engine::Size{384, 512}));
    first.reset();
    // Once the first has ended a new one is accepted, so the refusal depends on a living runtime
    // and not on one having existed.
    EXPECT_NO_THROW(Runtime again(definitionIn(folder, lines)));
}

TEST(Runtime, DisplaysAndSoundsAreValuesAHostCanAddTo) {
    TempFolder folder;
    std::vector<std::string> lines;
    RuntimeDefinition def = definitionIn(folder, lines);
    engine::Size asked;
    // The factory receives the view size from the definition, 384 x 512, and its renderer becomes
    // the director's.
    def.display = engine::Display::custom("canvas", [&asked](engine::Size pixels) {
        asked = pixels;
        return engine::makeOffscreenRenderer(static_cast<int>(pixels.width),
                                             static_cast<int>(pixels.height));
    });
    int madeSound = 0;
    // The factory is given the runtime's files and trace, which the headless backend needs; it
    // runs once for the runtime.
    def.sound =
        engine::Sound::custom("page audio", [&madeSound](engine::Files& f, engine::Trace& t) {
            ++madeSound;
            return engine::makeHeadlessAudio(f, t);
        });
    EXPECT_EQ(def.display.name(), "canvas");
    EXPECT_EQ(def.sound.name(), "page audio");
    {
        Runtime runtime(def);
        EXPECT_EQ(asked, (engine::Size{384, 512}));
        EXPECT_NE(runtime.director().renderer(), nullptr);
        EXPECT_EQ(madeSound, 1);
    }
    // The same definition is reused with other values, which is possible because the block above
    // has already ended its runtime.
    def.display = engine::Display::none();
    def.sound = engine::Sound::silent();
    Runtime runtime(def);
    EXPECT_EQ(runtime.director().renderer(), nullptr);
    // Clears what came before, so the check below sees just what playing the effect writes.
    lines.clear();
    // Silent sound still hands out a non-zero id but traces nothing, unlike the headless backend.
    EXPECT_NE(runtime.director().audio().playEffect("missing.mp3"), 0u);
    EXPECT_TRUE(lines.empty());
}

TEST(Bridge, DropsOneHandlerOrAll) {
    TempFolder folder;
    std::vector<std::string> lines;
    Runtime runtime(definitionIn(folder, lines));
    engine::Bridge& bridge = runtime.director().bridge();
    std::vector<std::string> calls;
    // Makes a handler that holds its own copy of the name, because the handler runs after this
    // parameter is gone.
    const auto record = [&calls](std::string name) {
        return [&calls, name](const std::optional<std::string>&) { calls.push_back(name); };
    };
    bridge.registerHandler("Host", "a", record("a"));
    bridge.registerHandler("Host", "b", record("b"));
    // Shares its method name with a Host handler; it must survive when that one is dropped, since
    // handlers are found by class and method together.
    bridge.registerHandler("Other", "a", record("other a"));
    // One that drops itself while it runs finishes its call and is gone.
    bridge.registerHandler("Host", "once", [&bridge, &calls](const std::optional<std::string>&) {
        // The handler still uses its captures after this line, so the bridge has to keep the
        // function alive until the call returns.
        bridge.unregisterHandler("Host", "once");
        calls.push_back("once");
    });
    EXPECT_EQ(bridge.handlerCount(), 4u);

    bridge.unregisterHandler("Host", "a");
    // Dropping an unknown name does nothing, as the final count confirms.
    bridge.unregisterHandler("Host", "never registered");
    EXPECT_FALSE(bridge.callStatic("Host", "a", "()V"));
    EXPECT_TRUE(bridge.callStatic("Other", "a", "()V"));
    EXPECT_TRUE(bridge.callStatic("Host", "b", "()V"));
    EXPECT_TRUE(bridge.callStatic("Host", "once", "()V"));
    EXPECT_FALSE(bridge.callStatic("Host", "once", "()V"));
    EXPECT_EQ(calls, (std::vector<std::string>{"other a", "b", "once"}));
    // Four were registered; Host a was dropped from outside and once dropped itself.
    EXPECT_EQ(bridge.handlerCount(), 2u);

    // This transport accepts whatever it is offered, so the false result after clear() shows that
    // it went too, not just the handlers.
    bridge.setTransport([](auto, auto, auto, const auto&) { return true; });
    bridge.clear();
    EXPECT_EQ(bridge.handlerCount(), 0u);
    EXPECT_FALSE(bridge.hasTransport());
    EXPECT_FALSE(bridge.callStatic("Host", "b", "()V"));
    // Still the three calls from before, so the cleared handler b did not run again.
    EXPECT_EQ(calls.size(), 3u);
}

}  // namespace
