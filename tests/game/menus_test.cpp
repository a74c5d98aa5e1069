// The main menu, the level selection with its paged strip, and the settings panel, driven
// through real touches, the back key and time, and read back from the trace and the scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "../common/TestFiles.h"
#include "GameHarness.h"
#include "GameState.h"
#include "HelloWorld.h"
#include "LevelRegistry.h"
#include "LevelScreen.h"
#include "PagedScrollLayer.h"
#include "Screen.h"
#include "SettingPanel.h"

namespace {

using engine::Vec2;

// The time of the first trace line since `from` whose details start with `prefix`; -1 when
// there is none.
double firstTime(const GameHarness& game, std::string_view prefix, std::size_t from = 0) {
    // A trace line reads "<seconds> <details>", so the first space splits the time from the text.
    // `prefix` is compared from just after that space, which lets a caller leave off the end of a
    // line, such as an effect's id.
    const auto& lines = game.traceLines();
    for (std::size_t i = from; i < lines.size(); ++i) {
        const std::size_t space = lines[i].find(' ');
        if (space != std::string::npos && lines[i].compare(space + 1, prefix.size(), prefix) == 0) {
            return std::stod(lines[i].substr(0, space));
        }
    }
    // No trace time is negative, so a missing line cannot pass for an event at time 0.
    return -1;
}

// Whether these lines, each taken as the start of a line, appear in this order since `from`
// ("effect play X.mp3" matches "effect play X.mp3 id=7").
bool sawStartsInOrder(const GameHarness& game, std::initializer_list<std::string_view> starts,
                      std::size_t from = 0) {
    // One pass with one cursor: each trace line can satisfy at most the start that is awaited now,
    // and other lines may lie in between. A start that comes too early is passed over and must
    // appear again later to count.
    auto next = starts.begin();
    for (const std::string& line : game.since(from)) {
        if (next != starts.end() && line.starts_with(*next)) {
            ++next;
        }
    }
    return next == starts.end();
}

// How many times `file` started playing as an effect since `from`.
int plays(const GameHarness& game, std::string_view file, std::size_t from = 0) {
    // The " id=" closes the file name, so only a play of exactly this file is counted and not one
    // whose name merely begins the same way.
    return static_cast<int>(game.since(from, "effect play " + std::string(file) + " id=").size());
}

// Returns the first particle system in the scene that was loaded from `file`, or null when none is
// there. The pointer belongs to the scene, so it must not be used after the scene is replaced.
engine::ParticleSystem* particleFrom(GameHarness& game, std::string_view file) {
    for (auto* p : game.findAll<engine::ParticleSystem>()) {
        if (p->fileName() == file) {
            return p;
        }
    }
    return nullptr;
}

// From launch to a main menu that takes taps (the entrance gate is 3.5 s).
HelloWorld* openMainMenu(GameHarness& game) {
    // The menu appears about 0.5 s after launch, so the first wait ends just after it is built.
    // The second brings its age to about 3.7 s, past the gate.
    game.wait(0.6f);
    game.wait(3.6f);
    return game.screenAs<HelloWorld>();
}

// A level selection built anew, as when the player comes back to it.
LevelScreen* openLevelSelection(GameHarness& game, int runningPhase) {
    // Both globals must be set before `LevelScreen::scene()` builds the screen. `RunningPhase`
    // decides the page the strip opens on, and a cleared `isScrollLayerFirstTime` leaves out the
    // long slide and wait of the first entry.
    RunningPhase = runningPhase;
    isScrollLayerFirstTime = 0;
    game.director().replaceScene(LevelScreen::scene());
    game.frames(1);
    game.wait(0.2f);  // past the strip's 0.1 s touch delay
    return game.screenAs<LevelScreen>();
}

constexpr float kStripY = 600;  // on the centred picture, in the middle of the screen

// A stand-in level: a full-screen plain colour with the settings panel on top, placed as
// Levels 2 to 4 place it (moved down so the buttons sit at y 970).
constexpr engine::Color4B kLevelColour{111, 214, 176, 255};

}  // namespace

// Gives the panel tests a level of one known colour, so a pixel that differs from `kLevelColour`
// must come from the panel. It also keeps them independent of the content of the real levels.
class PanelTestLevel : public Screen<PanelTestLevel> {
  public:
    bool init() override {
        if (!Screen<PanelTestLevel>::init()) {
            return false;
        }
        addChild(std::make_unique<engine::LayerColor>(kLevelColour), 0);
        // The higher order puts the panel over the colour. `addChild` hands ownership to the
        // screen and returns the plain pointer that the tests use.
        panel = addChild(SettingPanel::create(), 100);
        panel->setPosition(0, static_cast<float>(-I5_Height));
        return true;
    }
    // Set in `init` and owned by the screen, so it is valid only while this screen is the running
    // one.
    SettingPanel* panel = nullptr;
};

namespace {

// The launch is first allowed to reach the main menu, so that the later change to HelloWorld
// cannot replace the test level. It may be called again in the same game to get a fresh panel,
// while globals such as `sound_flag` keep their values.
SettingPanel* openPanelTestLevel(GameHarness& game) {
    game.wait(0.6f);
    game.director().replaceScene(PanelTestLevel::scene());
    game.frames(2);
    return game.screenAs<PanelTestLevel>()->panel;
}

}  // namespace

// --- the main menu ---------------------------------------------------------------------------

TEST(MainMenu, ArrivesWithMusicTitleVoiceAndRisingNotes) {
    GameHarness game;
    game.wait(0.6f);
    ASSERT_EQ(game.screenName(), "HelloWorld");
    const double shown = firstTime(game, "scene HelloWorld");
    // The other times in this test are measured from this moment rather than from launch.
    EXPECT_NEAR(shown, 0.5, 0.02);
    EXPECT_TRUE(game.saw("music play MUSIC.mp3 loop"));
    EXPECT_TRUE(game.sawInOrder({"host showMore", "host mainScreenTrue", "music volume 1"}));

    game.wait(1.0f);
    // The entrance speaks the title by itself, with no tap, half a second after the menu appears.
    EXPECT_NEAR(firstTime(game, "effect play PLUMWICK.mp3") - shown, 0.5, 0.02);
    const auto* notes = particleFrom(game, "Music_Notes_Particle.plist");
    ASSERT_NE(notes, nullptr);
    EXPECT_TRUE(notes->isActive());
    EXPECT_GT(notes->particleCount(), 0);

    // Two seconds in, the buttons have flown in and the title has grown to its size.
    game.wait(1.0f);
    const auto* menu = game.screenAs<HelloWorld>();
    EXPECT_EQ(menu->playButton->position(), (Vec2{654, 461}));
    EXPECT_EQ(menu->soundButton->position().y, 133);
    EXPECT_FLOAT_EQ(menu->titleSprite->scale(), 1.0f);
}

// Tries the Play button on both sides of the 3.5 s gate, with a new game for each case so that no
// earlier tap or timer carries over.
TEST(MainMenu, TapsCountOnlyAfterTheEntrance) {
    struct Case {
        float afterBuild;  // seconds after the menu was built
        bool opens;
    };
    for (const Case c : {Case{1.0f, false}, Case{3.0f, false}, Case{3.6f, true}}) {
        SCOPED_TRACE(c.afterBuild);
        GameHarness game;
        // The menu is built about 0.5 s after launch, so this wait leaves it `afterBuild` seconds
        // old: 0.5 + 3.0 is still behind the gate, 0.5 + 3.6 is past it.
        game.wait(0.5f + c.afterBuild);
        auto* menu = game.screenAs<HelloWorld>();
        ASSERT_NE(menu, nullptr);
        const std::size_t mark = game.mark();
        game.tapNode(*menu->playButton);
        EXPECT_EQ(plays(game, "play button.mp3", mark), c.opens ? 1 : 0);
        // Longer than the one second Play takes to open the level selection. In the 3.0 s case the
        // wait also runs past the gate, to about 4.2 s, which shows that an early tap is dropped
        // and not kept for later.
        game.wait(1.2f);
        EXPECT_EQ(game.screenName(), c.opens ? "LevelScreen" : "HelloWorld");
    }
}

TEST(MainMenu, PlayOpensTheLevelSelectionOneSecondLaterAndOnlyOnce) {
    GameHarness game;
    auto* menu = openMainMenu(game);
    ASSERT_NE(menu, nullptr);
    const std::size_t mark = game.mark();
    game.tapNode(*menu->playButton);
    const double tapped = firstTime(game, "effect play play button.mp3", mark);
    EXPECT_TRUE(game.saw("particle fw_blue.plist", mark));
    EXPECT_EQ(plays(game, "particle.mp3", mark), 1);
    EXPECT_EQ(Touch_Off, 3);

    // The second tap falls inside the one second before the change of screen. The 0.4 s here and
    // the 0.7 s below make 1.1 s, just enough for the first tap to take effect.
    game.wait(0.4f);
    game.tapNode(*menu->playButton);  // a second tap while waiting is ignored
    EXPECT_EQ(plays(game, "play button.mp3", mark), 1);

    game.wait(0.7f);
    ASSERT_EQ(game.screenName(), "LevelScreen");
    EXPECT_NEAR(firstTime(game, "scene LevelScreen", mark) - tapped, 1.0, 0.05);
    EXPECT_EQ(character_fist, nullptr);  // the face went with the menu
}

TEST(MainMenu, PlayKeepsItsPlaceAndLeadsOnWhenItsPictureIsLostOrBroken) {
    // Where the intact button stands, and how large, at the moment the child taps it.
    engine::Size size;
    engine::Rect box;
    {
        // The inner block ends this game before the next one starts, so only the copied size and
        // box outlive it.
        GameHarness game;
        auto* menu = openMainMenu(game);
        ASSERT_NE(menu, nullptr);
        size = menu->playButton->contentSize();
        box = menu->playButton->boundingBox();
    }
    // Without this, an intact button of no size would match a broken one of no size, and the
    // comparisons below would prove nothing.
    ASSERT_GT(size.width, 0);

    struct Case {
        const char* what;
        bool cutInHalf;  // else missing
        const char* logged;
    };
    for (const Case c : {Case{"missing", false, "log missing asset Main_play.png"},
                         Case{"cut in half", true, "log unreadable picture Main_play.png"}}) {
        SCOPED_TRACE(c.what);
        // The built assets, linked one by one, but for the Play button's picture.
        const testfiles::TempFolder assets("plumwick-assets");
        // Links keep this cheap, as nothing is copied. Play's picture is skipped in both cases: it
        // stays absent in one and is written as a shortened file in the other.
        for (const auto& entry : std::filesystem::directory_iterator(GameHarness::builtAssets())) {
            const auto name = entry.path().filename();
            if (name != "Main_play.png") {
                std::filesystem::create_symlink(entry.path(), assets.path() / name);
            }
        }
        // The front half still holds the PNG header but not all of the picture data, so the file
        // is found and yet cannot be read as a whole picture. Binary mode keeps the bytes
        // unchanged on every platform.
        if (c.cutInHalf) {
            std::ifstream in(GameHarness::builtAssets() / "Main_play.png", std::ios::binary);
            std::string bytes{std::istreambuf_iterator<char>(in), {}};
            bytes.resize(bytes.size() / 2);
            // The unnamed stream is closed at the end of this statement, so the whole half is on
            // disk before the game looks for it.
            std::ofstream(assets.path() / "Main_play.png", std::ios::binary) << bytes;
        }

        GameHarness::Options options;
        // The temporary folder is the only one given, so the picture cannot be picked up from the
        // built assets instead.
        options.assetFolders = {assets.path()};
        GameHarness game(options);
        auto* menu = openMainMenu(game);
        ASSERT_NE(menu, nullptr);
        // Size and box must equal those of the intact button although its picture gives no usable
        // size, so a child tapping the usual place still hits it.
        EXPECT_EQ(menu->playButton->contentSize(), size);
        EXPECT_EQ(menu->playButton->boundingBox(), box);
        // What the child sees there: a plain light grey stand-in, not a hole.
        const engine::Vec2 centre = GameHarness::centreOf(*menu->playButton);
        const engine::Image shot = game.shot();
        // The image starts with its top row while the scene's y grows upwards, so y is turned
        // round: a centre at y 461 reads row 1024 - 461 = 563. The row times the width plus x
        // gives the pixel, and each pixel takes 4 bytes.
        const std::size_t at = (static_cast<std::size_t>(1024 - centre.y) * shot.width +
                                static_cast<std::size_t>(centre.x)) *
                               4;
        // Equal red, green and blue mean grey, and a value above 200 means a light one.
        EXPECT_EQ(shot.rgba[at], shot.rgba[at + 1]);
        EXPECT_EQ(shot.rgba[at + 1], shot.rgba[at + 2]);
        EXPECT_GT(shot.rgba[at], 200);

        const std::size_t mark = game.mark();
        game.tapNode(*menu->playButton);
        EXPECT_EQ(plays(game, "play button.mp3", mark), 1);
        game.wait(1.2f);
        EXPECT_EQ(game.screenName(), "LevelScreen");
        // Searches the log of the whole run, launch included. Together with the count below, it
        // shows that the loss is reported a single time, with the expected message, even though
        // the button was laid out, drawn and tapped.
        int aboutIt = 0;
        for (const std::string& line : game.since(0, "log ")) {
            aboutIt += line.find("Main_play.png") != std::string::npos;
        }
        EXPECT_EQ(aboutIt, 1);
        EXPECT_EQ(game.count(c.logged), 1);
    }
}

TEST(MainMenu, TitleSpeaksWobblesAndPausesTheMenuUntilTheNextTick) {
    GameHarness game;
    // The gate timer ticks every 3.5 s after the build. At 3.6 s the first tick has just passed,
    // which leaves almost a whole period before the next one at 7 s.
    game.wait(0.5f + 3.6f);  // just past the first tick that lets touches in
    auto* menu = game.screenAs<HelloWorld>();
    ASSERT_NE(menu, nullptr);
    std::size_t mark = game.mark();
    game.tapNode(*menu->titleSprite);
    EXPECT_EQ(plays(game, "PLUMWICK.mp3", mark), 1);
    // Caught in the middle of the wobble. The 0.8 s below brings the time since the tap to 1.1 s,
    // when the title must stand straight again.
    game.wait(0.3f);
    EXPECT_NE(menu->titleSprite->rotation(), 0);  // wobbling
    game.wait(0.8f);
    EXPECT_EQ(menu->titleSprite->rotation(), 0);

    // Until the timer's next tick (7 s after the build) the menu takes no tap.
    mark = game.mark();
    // About 4.7 s after the build, so this tap is swallowed and the music stays on. The 2.4 s that
    // follow lead to about 7.1 s, past the tick, and the same tap then works.
    game.tapNode(*menu->soundButton);
    EXPECT_EQ(sound_flag, 1);
    game.wait(2.4f);
    game.tapNode(*menu->soundButton);
    EXPECT_EQ(sound_flag, 0);
    // Counted over both taps, so the ignored one made no sound either.
    EXPECT_EQ(plays(game, "tap button.mp3", mark), 1);
}

TEST(MainMenu, MusicSwitchTurnsTheMusicAndTheNotesOffAndOn) {
    GameHarness game;
    auto* menu = openMainMenu(game);
    ASSERT_NE(menu, nullptr);
    const auto* notes = particleFrom(game, "Music_Notes_Particle.plist");
    ASSERT_NE(notes, nullptr);

    struct Step {
        int flag;
        const char* volume;
        bool notesOn;
    };
    // The steps share one game and their order matters: the music is on at launch, so the first
    // tap turns it off and the second turns it on again.
    for (const Step s : {Step{0, "music volume 0", false}, Step{1, "music volume 1", true}}) {
        const std::size_t mark = game.mark();
        game.tapNode(*menu->soundButton);
        EXPECT_EQ(sound_flag, s.flag);
        EXPECT_TRUE(game.saw(s.volume, mark));
        // The effect volume is 1 in both steps, because the switch silences the music but not the
        // sounds.
        EXPECT_TRUE(game.saw("effect volume 1", mark));
        EXPECT_EQ(plays(game, "Other button.mp3", mark), 1);
        EXPECT_EQ(plays(game, "tap button.mp3", mark), 1);
        EXPECT_EQ(notes->isActive(), s.notesOn);
        // The switch shows which way it stands: its notes crossed out while the music is off.
        EXPECT_EQ(menu->soundButton->fileName(),
                  s.notesOn ? "Main_sound.png" : "Main_sound_off.png");
        // The off state is told by the picture alone; the button is not dimmed.
        EXPECT_EQ(menu->soundButton->opacity(), 255);
        game.wait(0.5f);
    }
}

TEST(MainMenu, ComingBackWithTheMusicOffKeepsItSilent) {
    GameHarness game;
    game.wait(0.6f);
    // Set before the new menu is built, since the menu reads the flag while it sets itself up.
    // This stands for a player who turned the music off earlier.
    sound_flag = 0;
    const std::size_t mark = game.mark();
    game.director().replaceScene(HelloWorld::scene());
    game.frames(2);
    // The track is started even with the music off and then held at volume 0, rather than not
    // being started.
    EXPECT_TRUE(game.sawInOrder({"music play MUSIC.mp3 loop", "music volume 0"}, mark));
    const auto* notes = particleFrom(game, "Music_Notes_Particle.plist");
    ASSERT_NE(notes, nullptr);
    EXPECT_FALSE(notes->isActive());
    EXPECT_EQ(game.screenAs<HelloWorld>()->soundButton->fileName(), "Main_sound_off.png");
}

TEST(MainMenu, BackKeyAsksTheHostToLeave) {
    GameHarness game;
    game.wait(0.6f);
    // The mark leaves out everything from the launch, so the order checked below belongs to the
    // key press.
    const std::size_t mark = game.mark();
    game.back();
    game.frames(1);
    EXPECT_TRUE(game.sawInOrder({"effect stopall", "host getInstance"}, mark));
    EXPECT_EQ(plays(game, "Other button.mp3", mark), 1);
}

// --- the level selection ---------------------------------------------------------------------

TEST(LevelSelection, FirstEntrySlidesInAndWaitsBeforeTakingTouches) {
    GameHarness game;
    auto* menu = openMainMenu(game);
    ASSERT_NE(menu, nullptr);
    // Enters through the Play button and not through `openLevelSelection`, which clears the
    // first-time flag and would skip the slide tested here.
    game.tapNode(*menu->playButton);
    game.wait(1.0f);
    ASSERT_EQ(game.screenName(), "LevelScreen");
    auto* strip = game.screenAs<LevelScreen>()->levelScroller;
    game.frames(1);
    EXPECT_LT(strip->position().x, -4000);  // far left, sliding in
    // The first entry has already cleared the flag, so the next entry opens at rest on its page.
    EXPECT_EQ(isScrollLayerFirstTime, 0);

    game.wait(1.1f);
    EXPECT_EQ(strip->position().x, 0);
    // Still inside the first 1.5 s: neither a swipe nor a tap does anything.
    const std::size_t mark = game.mark();
    // This same 200 unit swipe is repeated below, so only the time differs. Here about 1.3 s have
    // passed and it is ignored; after another 0.3 s it is past the 1.5 s limit and turns the page.
    game.drag(384, kStripY, 184, kStripY, 0.2f);
    game.tap(384, kStripY);
    EXPECT_EQ(strip->currentPage, 1);
    EXPECT_FALSE(game.saw("particle fw_blue.plist", mark));

    game.wait(0.3f);
    game.drag(384, kStripY, 184, kStripY, 0.2f);
    EXPECT_EQ(strip->currentPage, 2);
}

TEST(LevelSelection, LaterEntriesShowThePageOfTheLevelPlayedLast) {
    for (int page = 1; page <= static_cast<int>(levels::all().size()); ++page) {
        SCOPED_TRACE(page);
        GameHarness game;
        game.wait(0.6f);
        // The steps of `openLevelSelection` are written out because its 0.2 s wait would hide what
        // is checked here: the strip must be in place after a single frame, without sliding.
        RunningPhase = page;
        isScrollLayerFirstTime = 0;
        game.director().replaceScene(LevelScreen::scene());
        game.frames(1);
        auto* strip = game.screenAs<LevelScreen>()->levelScroller;
        EXPECT_EQ(strip->currentPage, page);
        // Pages count from 1 and are 384 units apart, with page 1 at x 0. Page 3 therefore rests
        // at -(3 - 1) * 384 = -768.
        EXPECT_EQ(strip->position().x, -(page - 1) * 384.0f);
        game.frames(1);
        // The resting picture is big, the others small.
        for (int i = 0; i < static_cast<int>(game.screenAs<LevelScreen>()->levelItems.size());
             ++i) {
            const auto* item = game.screenAs<LevelScreen>()->levelItems[i];
            // Items count from 0 and pages from 1, so page 2 enlarges item 1.
            EXPECT_FLOAT_EQ(item->scaleY(), i + 1 == page ? 0.9f : 0.6f);
        }
        // Drags are taken from 0.1 s on.
        game.wait(0.15f);
        EXPECT_EQ(strip->touchState, PagedScrollLayer::kReady);
    }
}

TEST(LevelSelection, SwipesPageOrSnapBack) {
    struct Case {
        int startPage;
        float dx;
        int endPage;
    };
    // A drag to the left has a negative dx and leads to the next page. It must go further than 128
    // units, a third of the 384 unit page: -128 snaps back, -130 turns. Page 1 has nothing before
    // it and page 4 nothing after it, so even 200 units outwards snap back there.
    const Case cases[] = {
        {1, -200, 2}, {1, -100, 1}, {1, -128, 1}, {1, -130, 2}, {4, -200, 4},
        {1, 200, 1},  {2, 200, 1},  {3, 150, 2},  {2, -300, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.startPage << " dx " << c.dx);
        GameHarness game;
        game.wait(0.6f);
        auto* screen = openLevelSelection(game, c.startPage);
        auto* strip = screen->levelScroller;
        const std::size_t mark = game.mark();
        game.drag(384, kStripY, 384 + c.dx, kStripY, 0.3f);
        // The page sound is checked before the strip has had time to settle: it comes with the
        // release of a swipe that turns the page and is absent when the strip snaps back.
        EXPECT_EQ(plays(game, "play button.mp3", mark), c.endPage != c.startPage ? 1 : 0);
        game.wait(0.5f);
        EXPECT_EQ(strip->currentPage, c.endPage);
        EXPECT_EQ(strip->position().x, -(c.endPage - 1) * 384.0f);
        EXPECT_FALSE(game.saw("particle fw_blue.plist", mark));  // a swipe chooses nothing
        // Swiping only browses; the chosen level changes with a tap on a picture.
        EXPECT_EQ(RunningPhase, c.startPage);
    }
}

TEST(LevelSelection, OnlyATapOrATinyDragInTheCentreChoosesAPicture) {
    struct Case {
        const char* what;
        Vec2 from, to;
        bool chooses;
    };
    // The limits for a tap that slips differ by direction: to the right 10 units still choose and
    // 20 do not, to the left 14 still choose and 16 do not. The neighbours of the centred picture
    // lie one page, 384 units, to either side, so x 100 and x 680 fall on them.
    const Case cases[] = {
        {"tap on the centred picture", {384, kStripY}, {384, kStripY}, true},
        {"10 units right", {384, kStripY}, {394, kStripY}, true},
        {"14 units left", {384, kStripY}, {370, kStripY}, true},
        {"20 units right", {384, kStripY}, {404, kStripY}, false},
        {"16 units left", {384, kStripY}, {368, kStripY}, false},
        {"tap on the left neighbour", {100, kStripY}, {100, kStripY}, false},
        {"tap on the right neighbour", {680, kStripY}, {680, kStripY}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        game.wait(0.6f);
        auto* strip = openLevelSelection(game, 2)->levelScroller;
        const std::size_t mark = game.mark();
        // Equal ends mean a plain tap, a touch without movement; the other cases move within 0.1
        // s.
        if (c.from == c.to) {
            game.tap(c.from.x, c.from.y);
        } else {
            game.drag(c.from.x, c.from.y, c.to.x, c.to.y, 0.1f);
        }
        EXPECT_EQ(game.saw("particle fw_blue.plist", mark), c.chooses);
        EXPECT_EQ(isOpenMultiLanguage, c.chooses ? 1 : 0);
        EXPECT_EQ(strip->currentPage, 2);  // small moves snap back
    }
}

TEST(LevelSelection, ATapCelebratesInTheCentreAndLocksThePictures) {
    GameHarness game;
    game.wait(0.6f);
    auto* screen = openLevelSelection(game, 2);
    const std::size_t mark = game.mark();
    game.tap(384, kStripY);
    EXPECT_EQ(RunningPhase, 2);
    EXPECT_TRUE(game.sawInOrder({"particle fw_blue.plist", "host hideMore"}, mark));
    EXPECT_EQ(plays(game, "Other button.mp3", mark), 1);
    EXPECT_EQ(plays(game, "particle.mp3", mark), 1);
    const auto* burst = particleFrom(game, "fw_blue.plist");
    ASSERT_NE(burst, nullptr);
    // The burst sits at the middle of the screen and not under the finger, which touched at y 600.
    EXPECT_EQ(burst->position(), (Vec2{384, 512}));
    for (const auto* item : screen->levelItems) {
        EXPECT_FALSE(item->isEnabled());
    }

    // Within the half second, neither another tap nor a swipe does anything.
    game.wait(0.1f);
    game.tap(384, kStripY);
    // 234 units to the left would turn the page at any other time, so the unchanged page shows
    // that the strip is locked along with the pictures.
    game.drag(384, kStripY, 150, kStripY, 0.1f);
    EXPECT_EQ(game.count("particle fw_blue.plist", mark), 1);
    EXPECT_EQ(screen->levelScroller->currentPage, 2);
    EXPECT_EQ(RunningPhase, 2);

    game.wait(0.4f);
    EXPECT_TRUE(game.sawInOrder({"host hideMore", "host hideMore", "host multitouchoff"}, mark));
}

TEST(LevelSelection, ALevelOpenedAgainHasItsPicturesDecodedInTheHalfSecondBeforeIt) {
    GameHarness game;
    game.wait(0.6f);
    auto& cache = game.director().textureCache();
    cache.setBudget(0);  // a screen that went leaves none of its own pictures behind
    // Taps Level 1's card; returns the pictures decoded on the main loop until the level shows.
    const auto openLevel1 = [&] {
        openLevelSelection(game, 1);
        game.tap(384, kStripY);
        // The workers have the half second of a real clock, which headless frames do not take.
        cache.waitForPrepared();
        // Read after the workers are done and before the level is built, so the difference holds
        // only what the main loop had to decode itself while the level opened.
        const int before = cache.decodeCount();
        game.wait(0.6f);
        EXPECT_EQ(game.screenName(), "Phase1");
        return cache.decodeCount() - before;
    };
    EXPECT_GT(openLevel1(), 10);  // the first time shows the game which pictures they are
    const int prepared = cache.preparedCount();
    EXPECT_EQ(openLevel1(), 0);
    // Shows that the zero above comes from pictures prepared ahead, and not from pictures still
    // lying in the cache since the first visit.
    EXPECT_GT(cache.preparedCount() - prepared, 10);
}

TEST(LevelSelection, OpensTheLevelHalfASecondAfterTheTap) {
    GameHarness game;
    game.wait(0.6f);
    openLevelSelection(game, 1);
    const std::size_t mark = game.mark();
    game.tap(384, kStripY);
    // The burst appears at the moment the tap is accepted, so its trace time stands for the tap.
    const double tapped = firstTime(game, "particle fw_blue.plist", mark);
    game.wait(0.6f);
    ASSERT_EQ(game.screenName(), "Phase1");
    EXPECT_NEAR(firstTime(game, "scene Phase1", mark) - tapped, 0.5, 0.05);
}

TEST(LevelSelection, BackKeyAndPreviousButtonLeadHome) {
    struct Case {
        bool backKey;
        float delay;  // until the main menu runs
    };
    // The back key changes the screen at once, while the button takes 0.3 s. Both are shorter than
    // the half second a chosen level needs to open, so leaving can overtake it.
    for (const Case c : {Case{true, 0}, Case{false, 0.3f}}) {
        SCOPED_TRACE(c.backKey ? "back key" : "previous button");
        GameHarness game;
        game.wait(0.6f);
        auto* screen = openLevelSelection(game, 1);
        // Leaving also cancels a level that was about to open.
        game.tap(384, kStripY);
        // Marked after the tap on the picture, because that tap plays "Other button.mp3" too and
        // would otherwise be taken for the sound of leaving.
        const std::size_t mark = game.mark();
        if (c.backKey) {
            game.back();
            game.frames(1);
        } else {
            game.tapNode(*screen->previousButton);
        }
        const double pressed = firstTime(game, "effect stopall", mark);
        // The order matters: stopping all effects after starting the button's sound would cut that
        // sound off.
        EXPECT_TRUE(
            sawStartsInOrder(game, {"effect stopall", "effect play Other button.mp3"}, mark));
        game.wait(c.delay + 0.05f);
        ASSERT_EQ(game.screenName(), "HelloWorld");
        EXPECT_NEAR(firstTime(game, "scene HelloWorld", mark) - pressed, c.delay, 0.05);
        // Runs well past the half second after which the tapped level would have opened. The main
        // menu must still be there.
        game.wait(1.0f);
        EXPECT_EQ(game.screenName(), "HelloWorld");
    }
}

// --- the settings panel ----------------------------------------------------------------------

TEST(SettingsPanel, GearFansTheButtonsOutAndEnablesThemWhenTheyArrive) {
    GameHarness game;
    auto* panel = openPanelTestLevel(game);
    // Listed from the gear outwards; the check of the resting places below relies on this order.
    const std::array fan{panel->levelsButton, panel->musicButton, panel->shareButton};
    for (const auto* b : fan) {
        EXPECT_FALSE(b->isEnabled());
        // These are positions within the panel, which is itself moved down, so 1090 is not the
        // height on the screen. Folded up, the buttons share one place under the gear.
        EXPECT_EQ(b->position(), (Vec2{60, 1090}));
    }
    const std::size_t mark = game.mark();
    game.tapNode(*panel->settingsButton);
    EXPECT_TRUE(panel->isOpen);
    EXPECT_EQ(plays(game, "Other button.mp3", mark), 1);

    // Halfway through the one second flight: the buttons are visible but must not answer yet.
    game.wait(0.5f);
    for (const auto* b : fan) {
        EXPECT_FALSE(b->isEnabled());
    }
    game.wait(0.55f);
    for (std::size_t k = 0; k < fan.size(); ++k) {
        EXPECT_TRUE(fan[k]->isEnabled());
        // The step is 88 * 1.15 * 1.1 = 111.32 units, which puts the buttons at about x 171.32,
        // 282.64 and 393.96. The small tolerance absorbs float rounding.
        EXPECT_NEAR(fan[k]->position().x, 60 + (k + 1) * 88 * 1.15f * 1.1f, 0.01);
    }

    game.tapNode(*panel->settingsButton);  // and back under the gear
    EXPECT_FALSE(panel->isOpen);
    // Closing disables the buttons at once, before they travel back, whereas opening enables them
    // only on arrival.
    for (const auto* b : fan) {
        EXPECT_FALSE(b->isEnabled());
    }
    game.wait(1.05f);
    for (const auto* b : fan) {
        EXPECT_EQ(b->position(), (Vec2{60, 1090}));
    }
}

TEST(SettingsPanel, GearPressedTwiceWithinASecondTurnsBackDisabled) {
    GameHarness game;
    auto* panel = openPanelTestLevel(game);
    game.tapNode(*panel->settingsButton);
    game.wait(0.5f);
    // Proves that the fan was really on its way when the second press came; otherwise the test
    // would only repeat the folded state.
    const float midway = panel->shareButton->position().x;
    EXPECT_GT(midway, 60);
    game.tapNode(*panel->settingsButton);
    // Long enough for the first press's enabling, due one second after it, to have come. The
    // buttons must stay disabled all the same.
    game.wait(2.0f);
    for (const auto* b : {panel->levelsButton, panel->musicButton, panel->shareButton}) {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(b->position(), (Vec2{60, 1090}));
    }
}

TEST(SettingsPanel, EnablingFollowsWhetherThePanelIsOpen) {
    struct Case {
        bool open;
        bool othersEnabled;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.open);
        GameHarness game;
        auto* panel = openPanelTestLevel(game);
        if (c.open) {
            game.tapNode(*panel->settingsButton);
            game.wait(1.1f);
        }
        // With the fan closed, `EnabledAll` may wake only the gear; the other buttons lie under it
        // and must not take its taps. With the fan open, everything that `DisabledAll` switched
        // off comes back.
        panel->DisabledAll();
        EXPECT_FALSE(panel->settingsButton->isEnabled());
        panel->EnabledAll();
        EXPECT_TRUE(panel->settingsButton->isEnabled());
        for (const auto* b : {panel->levelsButton, panel->musicButton, panel->shareButton}) {
            EXPECT_EQ(b->isEnabled(), c.othersEnabled);
        }
    }
}

TEST(SettingsPanel, NoButtonAnswersWhileAChecklistIsOpen) {
    GameHarness game;
    auto* panel = openPanelTestLevel(game);
    game.tapNode(*panel->settingsButton);
    game.wait(1.1f);
    // The flag is set by hand, so no checklist has to be on the screen for the panel to hold back.
    isclosebutton = 1;
    const std::size_t mark = game.mark();
    for (const auto* b : {panel->musicButton, panel->levelsButton, panel->settingsButton}) {
        game.tapNode(*b);
    }
    // Longer than the 0.6 s the levels button takes to change the screen, so a press that wrongly
    // got through would show in the screen's name.
    game.wait(1.0f);
    EXPECT_TRUE(game.since(mark, "effect play").empty());
    EXPECT_EQ(sound_flag, 1);
    EXPECT_TRUE(panel->isOpen);
    EXPECT_EQ(game.screenName(), "PanelTestLevel");
}

TEST(SettingsPanel, MusicSwitchMatchesTheMainMenu) {
    GameHarness game;
    auto* panel = openPanelTestLevel(game);
    game.tapNode(*panel->settingsButton);
    game.wait(1.1f);
    const std::size_t mark = game.mark();
    game.tapNode(*panel->musicButton);
    EXPECT_EQ(sound_flag, 0);
    // Both pictures change, so the button does not flash back to the "on" picture while it is
    // pressed.
    EXPECT_EQ(panel->musicButton->normalImage(), "sound_off_Setting.png");
    EXPECT_EQ(panel->musicButton->selectedImage(), "sound_off_Setting.png");
    EXPECT_TRUE(game.sawInOrder({"music volume 0", "effect volume 1"}, mark));

    // The main menu shows the same state: silent music, no notes.
    game.director().replaceScene(HelloWorld::scene());
    // The earlier `panel` went with its screen and must not be used from here on. What carries the
    // switch over is the global `sound_flag`.
    game.frames(2);
    const auto* notes = particleFrom(game, "Music_Notes_Particle.plist");
    ASSERT_NE(notes, nullptr);
    EXPECT_FALSE(notes->isActive());

    // And a new panel starts with the switch as it stands.
    auto* again = openPanelTestLevel(game);
    EXPECT_EQ(again->musicButton->normalImage(), "sound_off_Setting.png");
}

TEST(SettingsPanel, LevelButtonReturnsToTheLevelSelection) {
    GameHarness game;
    auto* panel = openPanelTestLevel(game);
    game.tapNode(*panel->settingsButton);
    game.wait(1.1f);
    const std::size_t mark = game.mark();
    game.tapNode(*panel->levelsButton);
    const double pressed = firstTime(game, "effect stopall", mark);
    EXPECT_TRUE(sawStartsInOrder(game, {"effect stopall", "effect play Other button.mp3"}, mark));
    // Just past the 0.6 s between the press and the change of screen.
    game.wait(0.65f);
    ASSERT_EQ(game.screenName(), "LevelScreen");
    EXPECT_NEAR(firstTime(game, "scene LevelScreen", mark) - pressed, 0.6, 0.05);
}

TEST(SettingsPanel, ShareSavesTheLevelWithoutThePanelAndLocksForTwoSeconds) {
    GameHarness game;
    auto* panel = openPanelTestLevel(game);
    game.tapNode(*panel->settingsButton);
    game.wait(1.1f);

    // On screen the gear covers the corner.
    const Vec2 gear = GameHarness::centreOf(*panel->settingsButton);
    // Reads one pixel at a scene position. Rows run from the top while y grows upwards, so y 0 is
    // the last row, 1023 in an image 1024 high. The position must lie inside the image.
    const auto pixel = [](const engine::Image& image, Vec2 at) {
        const int x = static_cast<int>(at.x);
        const int y = image.height - 1 - static_cast<int>(at.y);
        const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
        return engine::Color4B{image.rgba[i], image.rgba[i + 1], image.rgba[i + 2],
                               image.rgba[i + 3]};
    };
    // Taken before sharing, this shows that the gear really covers the probed point, so a plain
    // level colour in the saved picture means that the panel was left out.
    EXPECT_NE(pixel(game.shot(), gear), kLevelColour);

    const std::size_t mark = game.mark();
    game.tapNode(*panel->shareButton);
    EXPECT_TRUE(panel->isBusy);
    EXPECT_TRUE(
        game.sawInOrder({"saved Image_Save.png", "host SaveImageAndroidJNI Image_Save.png"}, mark));
    EXPECT_TRUE(panel->isVisible());

    // A 768 x 1024 PNG with an alpha channel.
    const auto file = game.dataDir() / "Image_Save.png";
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in);
    // Enough to reach the colour type: 8 bytes of signature, 4 of length and 4 of chunk name, then
    // the width at 16, the height at 20, the bit depth at 24 and the colour type at 25.
    std::vector<unsigned char> head(26);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const auto be32 = [&](int at) {
        // PNG stores its numbers with the highest byte first: 0, 0, 3, 0 gives 3 * 256 = 768.
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    EXPECT_EQ(be32(16), 768);
    EXPECT_EQ(be32(20), 1024);
    EXPECT_EQ(head[25], 6);  // colour type: RGB with alpha

    // Drawn back (at half size, which is enough to tell the two apart), the corner shows the
    // level, not the gear.
    engine::Sprite saved(file.string());
    saved.setPosition(384, 512);
    // Scaling about the centre halves each point's distance from (384, 512), so the gear's place
    // has to be halved the same way when it is looked up: (60, 970) would be read at (222, 741).
    saved.setScale(0.5f);
    engine::RenderTexture check(768, 1024);
    check.setPosition(384, 512);
    check.begin();
    check.drawNode(saved);
    check.end();
    const engine::Color4B corner =
        pixel(check.image(), {384 + (gear.x - 384) / 2, 512 + (gear.y - 512) / 2});
    // A difference of 2 per channel leaves room for rounding when the picture is saved, scaled and
    // drawn again.
    EXPECT_NEAR(corner.r, kLevelColour.r, 2);
    EXPECT_NEAR(corner.g, kLevelColour.g, 2);
    EXPECT_NEAR(corner.b, kLevelColour.b, 2);

    // Presses during the next 2 s do nothing; afterwards the panel answers again.
    game.wait(1.0f);
    // One second into the lock, so the music stays on. Another 1.1 s passes the 2 s mark, and the
    // same press then works.
    game.tapNode(*panel->musicButton);
    EXPECT_EQ(sound_flag, 1);
    game.wait(1.1f);
    EXPECT_FALSE(panel->isBusy);
    game.tapNode(*panel->musicButton);
    EXPECT_EQ(sound_flag, 0);
}

TEST(SettingsPanel, HiddenWhileAToolIsHeld) {
    GameHarness game;
    auto* panel = openPanelTestLevel(game);
    panel->SettingHide();
    const std::size_t mark = game.mark();
    // `tapNode` still touches the place where the gear would be, so this checks that a hidden
    // panel takes no touches and not merely that it is not drawn.
    game.tapNode(*panel->settingsButton);
    EXPECT_FALSE(panel->isOpen);
    EXPECT_TRUE(game.since(mark, "effect play").empty());
    panel->SettingShow();
    game.tapNode(*panel->settingsButton);
    EXPECT_TRUE(panel->isOpen);
}
