// The headless runner: reading command lines and scripts, scene dumps read back as JSON, and
// whole runs through the real input path with shots, dumps, traces and exit codes.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/runner.h"
#include "json.h"
#include "support.h"

// A screen for the runs below: records what reaches it, as a game layer would see it.
class RunnerProbe : public engine::Layer {
  public:
    // `phase` is a single letter: 'b' for began, 'm' for moved, 'e' for ended. `at` is the place
    // of the first touch in the set, so a script that holds several fingers down is recorded by
    // one finger at a time.
    struct Seen {
        char phase;
        engine::Vec2 at;
    };
    // Static because the probe is built inside the launch callback and belongs to the scene, while
    // the tests read the record after the run has returned. HeadlessRun::run() empties it before
    // each run.
    static inline std::vector<Seen> seen;

    RunnerProbe() {
        // The touch handlers below are what fill `seen`, so touch has to be on before the first
        // scripted tap arrives.
        setTouchEnabled(true);
        // The whole-run test finds this sprite in its dump as the probe's first child, with the
        // image name "probe.png"; run() writes that picture into the asset folder.
        addChild(std::make_unique<engine::Sprite>("probe.png"), -1, 7)->setPosition(100, 200);
    }
    void onTouchesBegan(const engine::TouchSet& t) override {
        seen.push_back({'b', t.front()->location});
        // The sound leaves an "effect play short.mp3 id=" line in the trace, which shows when the
        // touch arrived and which sound id it got. The trace tests below search for that line.
        engine::Director::instance().audio().playEffect("short.mp3");
    }
    void onTouchesMoved(const engine::TouchSet& t) override {
        seen.push_back({'m', t.front()->location});
    }
    void onTouchesEnded(const engine::TouchSet& t) override {
        seen.push_back({'e', t.front()->location});
    }
};

namespace {

using avtest::DirectorTest;
using avtest::Json;
using avtest::JsonReader;
using engine::ScriptCommand;
using K = engine::ScriptCommand::Kind;

// Binary mode keeps the bytes as they are, which the PNG header check relies on. A file that
// cannot be opened gives an empty string, so callers check the size before they index into it.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Script, ReadsEveryCommand) {
    // One script line and the command it must become. Fields that a command does not use are
    // expected at their defaults: 0 frames, finger 0, points at the origin, empty text. A null
    // `arg` means that the optional must hold nothing.
    struct Case {
        const char* line;
        K kind;
        int frames;
        int finger;
        engine::Vec2 from, to;
        const char* text;
        const char* arg;
    };
    // Each case runs after "down 10 20 3", so that finger 3 is down with a known place.
    const Case cases[] = {
        {"wait 1.5", K::Frames, 90, 0, {}, {}, "", nullptr},
        {"wait 0.01", K::Frames, 1, 0, {}, {}, "", nullptr},  // round(0.6)
        {"wait 0", K::Frames, 0, 0, {}, {}, "", nullptr},
        {"frames 7", K::Frames, 7, 0, {}, {}, "", nullptr},
        {"down 1 2", K::Down, 0, 0, {}, {1, 2}, "", nullptr},
        {"down 768 1024 2", K::Down, 0, 2, {}, {768, 1024}, "", nullptr},
        {"move 5 6 3", K::Move, 0, 3, {}, {5, 6}, "", nullptr},
        {"up 5.5 6 3", K::Up, 0, 3, {}, {5.5f, 6}, "", nullptr},
        {"cancel 3", K::Cancel, 0, 3, {}, {10, 20}, "", nullptr},
        {"glide 110 220 0.5 3", K::Glide, 30, 3, {10, 20}, {110, 220}, "", nullptr},
        {"tap 300 400", K::Tap, 0, 0, {}, {300, 400}, "", nullptr},
        {"drag 1 2 3 4 0.25", K::Drag, 15, 0, {1, 2}, {3, 4}, "", nullptr},
        {"back", K::Back, 0, 0, {}, {}, "", nullptr},
        {"background", K::Background, 0, 0, {}, {}, "", nullptr},
        {"foreground", K::Foreground, 0, 0, {}, {}, "", nullptr},
        {"host ScaleMyView  -12 ", K::Host, 0, 0, {}, {}, "ScaleMyView", "-12"},
        {"host saveShareCallback", K::Host, 0, 0, {}, {}, "saveShareCallback", nullptr},
        {"host isAdColonyAdAvailable", K::Host, 0, 0, {}, {}, "isAdColonyAdAvailable", nullptr},
        {"host AdColonyVideoShown", K::Host, 0, 0, {}, {}, "AdColonyVideoShown", nullptr},
        {"shot level one/a b.png", K::Shot, 0, 0, {}, {}, "level one/a b.png", nullptr},
        {"dump  x.json   # where", K::Dump, 0, 0, {}, {}, "x.json", nullptr},
        {"expect-scene Phase_2", K::ExpectScene, 0, 0, {}, {}, "Phase_2", nullptr},
    };
    // Durations become frames at 60 a second: "wait 1.5" gives 90, "glide ... 0.5" gives 30 and
    // "drag ... 0.25" gives 15. "glide" takes its `from`, and "cancel" its `to`, from the place
    // (10, 20) where finger 3 went down.
    for (const Case& c : cases) {
        std::string error;
        // The leading "down" uses finger 3 so that finger 0, the one taken when a line names none,
        // stays free for the "down", "tap" and "drag" cases.
        const auto s = engine::parseScript("down 10 20 3\n" + std::string{c.line}, error);
        ASSERT_TRUE(s) << c.line << ": " << error;
        // The command under test is the second one, so index 1 may only be read once the count is
        // known; an assertion here ends the test instead of reading past the end.
        ASSERT_EQ(s->commands.size(), 2u);
        const ScriptCommand& got = s->commands[1];
        EXPECT_EQ(got.kind, c.kind) << c.line;
        EXPECT_EQ(got.line, 2) << c.line;
        EXPECT_EQ(got.frames, c.frames) << c.line;
        EXPECT_EQ(got.finger, c.finger) << c.line;
        EXPECT_EQ(got.from, c.from) << c.line;
        EXPECT_EQ(got.to, c.to) << c.line;
        EXPECT_EQ(got.text, c.text) << c.line;
        // Presence is compared apart from the value, so a command that should have no argument
        // fails if it comes back with an empty one.
        EXPECT_EQ(got.arg.has_value(), c.arg != nullptr) << c.line;
        if (c.arg) {
            EXPECT_EQ(*got.arg, c.arg);
        }
    }
}

TEST(Script, SkipsBlankLinesAndCommentsAndCountsThem) {
    std::string error;
    const auto s =
        engine::parseScript("# a demo\n\n   \nwait 1 # one second\r\n\ttap 1 2\n", error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->commands.size(), 2u);
    EXPECT_EQ(s->commands[0].line, 4);
    EXPECT_EQ(s->commands[1].line, 5);
}

// Every expected message starts with "script:" and the line number counted from 1. Some lines are
// well formed and fail only because of earlier ones: the parser follows which fingers are down, so
// a second "down 3 4" or an "up" for a finger that never went down is refused while reading.
TEST(Script, NamesTheLineThatCannotBeRead) {
    struct Case {
        const char* script;
        const char* error;
    };
    // In the case "tap 1O 20" the second character is the letter O. In "down 1 2 1" followed by
    // "up 1 2", finger 1 is down but "up" names no finger and so means finger 0, which is not.
    const Case cases[] = {
        {"wait 1\njump 3", "script:2: unknown command 'jump'"},
        {"# x\n\nwait", "script:3: expected 'wait S'"},
        {"wait soon", "script:1: S 'soon' is not a number"},
        {"wait -1", "script:1: S '-1' must be from 0 to 100000 seconds"},
        {"wait nan", "script:1: S 'nan' is not a number"},
        {"frames 2.5", "script:1: N '2.5' is not a whole number from 0 to 10000000"},
        {"tap 10", "script:1: expected 'tap X Y'"},
        {"tap 10 20 30", "script:1: expected 'tap X Y'"},
        {"tap 800 20", "script:1: point (800, 20) is outside the view (0..768, 0..1024)"},
        {"tap 1O 20", "script:1: X '1O' is not a number"},
        {"down 1 2 10", "script:1: F '10' is not a whole number from 0 to 9"},
        {"down 1 2\ndown 3 4", "script:2: finger 0 is already down"},
        {"move 1 2", "script:1: finger 0 is not down"},
        {"down 1 2 1\nup 1 2\n", "script:2: finger 0 is not down"},
        {"glide 1 2 0.5", "script:1: finger 0 is not down"},
        {"cancel 4", "script:1: finger 4 is not down"},
        {"down 1 2\ntap 5 5", "script:2: finger 0 is already down"},
        {"drag 1 2 3 4", "script:1: expected 'drag X1 Y1 X2 Y2 S'"},
        {"back now", "script:1: expected 'back'"},
        {"host", "script:1: expected 'host NAME [ARG]'"},
        {"host ScaleMyView", "script:1: expected 'host ScaleMyView ARG'"},
        {"host saveShareCallback 3", "script:1: host saveShareCallback takes no argument"},
        {"host showMore",
         "script:1: unknown host callback 'showMore' (known: ScaleMyView, saveShareCallback, "
         "isAdColonyAdAvailable, AdColonyVideoShown)"},
        {"shot", "script:1: expected 'shot FILE'"},
        {"dump # nothing", "script:1: expected 'dump FILE'"},
        {"expect-scene A B", "script:1: expected 'expect-scene NAME'"},
    };
    for (const Case& c : cases) {
        std::string error;
        // EXPECT keeps the loop going after a failure, so one run reports all the cases that
        // differ; the script text is printed to tell them apart.
        EXPECT_FALSE(engine::parseScript(c.script, error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(RunnerOptions, ReadsTheCommandLine) {
    // This form takes argc and argv as main gets them, with the program name first. The count
    // passed below has to match the array: 16 entries here, 2 in the second one. "a b.txt" is one
    // argument, so its space must survive.
    const char* argv[] = {"plumwick", "--headless", "--script", "a b.txt",  "--trace", "-",
                          "--seed",   "42",         "--window", "1280x720", "--data",  "d",
                          "--assets", "as",         "--shots",  "s"};
    std::string error;
    const auto o = engine::parseRunnerOptions(16, argv, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->script, "a b.txt");
    EXPECT_EQ(o->trace, "-");
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->windowWidth, 1280);
    EXPECT_EQ(o->windowHeight, 720);
    EXPECT_EQ(o->data, "d");
    EXPECT_EQ(o->assets, "as");
    EXPECT_EQ(o->shots, "s");

    // With no other options the defaults apply: seed 1 and a window of 768 x 1024, the same size
    // as the design resolution these tests use.
    const char* none[] = {"plumwick", "--headless"};
    const auto d = engine::parseRunnerOptions(2, none, error);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->seed, 1u);
    EXPECT_EQ(d->windowWidth, 768);
    EXPECT_EQ(d->windowHeight, 1024);
    EXPECT_TRUE(d->script.empty());
}

TEST(RunnerOptions, RefusesWhatItCannotRead) {
    // These arguments go through the overload that takes a span, which has no program name in
    // front, so the first entry is already an option.
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // "-3" is taken as the value of --seed, not as another option, and is then refused for its
    // sign. "0x10" reads as width 0 and height 10, and 0 lies below the smallest size of 1.
    const Case cases[] = {
        {{"--fast"}, "unknown option --fast"},
        {{"--script"}, "--script needs a value"},
        {{"--seed", "-3"}, "--seed needs a whole number from 0 up, not -3"},
        {{"--window", "800"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), not 800"},
        {{"--window", "0x10"}, "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), not 0x10"},
        {{"--window", "99999x10"},
         "--window needs WIDTHxHEIGHT in pixels (1 to 16384 each), not 99999x10"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(engine::parseRunnerOptions(std::span<const std::string_view>{c.args}, error));
        EXPECT_EQ(error, c.error);
    }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SceneDump : public DirectorTest {};

TEST_F(SceneDump, DescribesEveryNodeInDrawingOrder) {
    // The fixture starts with no drawing, so the test sets a renderer of the view's size itself.
    director().setRenderer(engine::makeOffscreenRenderer(768, 1024));
    // The quotes in the file name would end a JSON string early if the dump did not escape them;
    // reading the name back below proves that it does. The picture is found by its bare name
    // because the fixture's folder is one of the asset folders.
    avtest::writePicture(dir_.path() / "box \"q\".png", 40, 20);
    auto scene = std::make_unique<engine::Scene>();
    auto* layer = scene->addChild(std::make_unique<engine::LayerColor>(engine::Color4B{}));
    // A layer away from the origin makes the sprite's box in its parent differ from its box in the
    // world, so mixing up the two would show.
    layer->setPosition(10, 20);
    // Added first but with the higher z, so the order of adding is the reverse of the drawing
    // order. A dump that listed children as they were added would put this node at index 0.
    auto* late = layer->addChild(std::make_unique<engine::Node>(), 1);
    auto* sprite = layer->addChild(std::make_unique<engine::Sprite>("box \"q\".png"), -1, 5);
    sprite->setPosition(100, 50);
    sprite->setScale(2, 1);
    sprite->setRotation(90);
    sprite->setOpacity(128);
    // Gives the sprite one action to count. No frame is run before the dump, so the move has not
    // shifted the position of 100 checked below.
    sprite->runAction(engine::moveBy(1, {1, 1}));
    late->setVisible(false);
    director().runWithScene(std::move(scene));

    // "X" is the scene name handed in by the caller; it must come back unchanged under "scene",
    // apart from the node's own type under "root".
    const Json dump = JsonReader::parse(engine::dumpSceneJson(*director().runningScene(), "X"));
    EXPECT_EQ(dump["scene"].str(), "X");
    const Json& root = dump["root"];
    EXPECT_EQ(root["type"].str(), "Scene");
    // A node without a picture has a null image rather than an empty name.
    EXPECT_TRUE(root["image"].isNull());
    const Json& l = root["children"][0];
    EXPECT_EQ(l["type"].str(), "LayerColor");
    EXPECT_EQ(l["size"][0].num(), 768);
    ASSERT_EQ(l["children"].arr().size(), 2u);

    const Json& s = l["children"][0];  // z -1 draws first
    EXPECT_EQ(s["type"].str(), "Sprite");
    EXPECT_EQ(s["image"].str(), "box \"q\".png");
    EXPECT_EQ(s["tag"].num(), 5);
    EXPECT_EQ(s["z"].num(), -1);
    EXPECT_EQ(s["position"][0].num(), 100);
    EXPECT_EQ(s["anchor"][1].num(), 0.5);
    // The size is the picture's own 40, before scaling; the scale of 2 is reported separately and
    // shows up in the box.
    EXPECT_EQ(s["size"][0].num(), 40);
    EXPECT_EQ(s["scale"][0].num(), 2);
    EXPECT_EQ(s["rotation"].num(), 90);
    EXPECT_EQ(s["opacity"].num(), 128);
    EXPECT_TRUE(s["visible"].boolean());
    EXPECT_EQ(s["running_actions"].num(), 1);
    // 80 x 20 turned a quarter: 20 wide, 80 high, about its centre.
    const auto& box = s["box"].arr();
    // The box is x, y, width, height. With its centre at (100, 50), a width of 20 starts at 100 -
    // 10 = 90 and a height of 80 starts at 50 - 40 = 10.
    EXPECT_NEAR(box[0].num(), 90, 1e-3);
    EXPECT_NEAR(box[1].num(), 10, 1e-3);
    EXPECT_NEAR(box[2].num(), 20, 1e-3);
    EXPECT_NEAR(box[3].num(), 80, 1e-3);
    // The layer stands at (10, 20), so the corner (90, 10) becomes (100, 30) in the world.
    EXPECT_NEAR(s["world_box"][0].num(), 100, 1e-3);
    EXPECT_NEAR(s["world_box"][1].num(), 30, 1e-3);

    // A hidden node is still listed, marked as not visible, and a node without children has an
    // empty list rather than none.
    const Json& n = l["children"][1];
    EXPECT_EQ(n["type"].str(), "Node");
    EXPECT_FALSE(n["visible"].boolean());
    EXPECT_TRUE(n["children"].arr().empty());
}

// Each run starts an engine runtime of its own, so the fixture holds only a folder.
class HeadlessRun : public ::testing::Test {
  protected:
    static engine::Director& director() { return engine::Director::instance(); }

    // Runs `script` with a launch that shows the probe; returns the exit status.
    int run(std::string_view script, std::vector<std::string> extra = {}) {
        // The record is static and would otherwise carry over from an earlier run or test.
        RunnerProbe::seen.clear();
        avtest::writeText(dir_.path() / "script.txt", script);
        // The run's one asset folder: the probe's picture and its sound.
        const auto assets = dir_.path() / "assets";
        std::filesystem::create_directories(assets);
        avtest::writePicture(assets / "probe.png", 16, 16);
        // A test may call run() twice on the same folder; without overwriting, the second copy
        // would throw because the file is already there.
        std::filesystem::copy_file(avtest::kFixtures / "short.mp3", assets / "short.mp3",
                                   std::filesystem::copy_options::overwrite_existing);
        std::vector<std::string> args = {"--script", (dir_.path() / "script.txt").string(),
                                         "--trace",  (dir_.path() / "trace.txt").string(),
                                         "--data",   (dir_.path() / "data").string(),
                                         "--assets", assets.string(),
                                         "--shots",  (dir_.path() / "shots").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // The views point into the strings of `args`, so they are made only after the last insert,
        // which could move those strings, and `args` must outlive the parsing.
        std::vector<std::string_view> views(args.begin(), args.end());
        std::string error;
        const auto options =
            engine::parseRunnerOptions(std::span<const std::string_view>{views}, error);
        EXPECT_TRUE(options) << error;
        engine::RunnerHooks hooks;
        hooks.background = [this] { calls_.push_back("background"); };
        hooks.foreground = [this] { calls_.push_back("foreground"); };
        // Name and argument are joined by a space, so "host ScaleMyView 20" is recorded as
        // "ScaleMyView 20" and a call without an argument as the bare name. All three hooks write
        // to one list, which therefore also shows their order.
        hooks.host = [this](std::string_view name, const std::optional<std::string>& arg) {
            calls_.push_back(std::string{name} + (arg ? " " + *arg : ""));
            return true;
        };
        // Capturing starts just before the run and ends just after it, so `stderr_` holds what the
        // runner itself wrote and tests can compare it whole.
        testing::internal::CaptureStderr();
        const int status = engine::runHeadless(*options, hooks, "", [this] {
            // Tells whether the run got as far as launching; run() does not reset it, so it stays
            // true for the rest of the test.
            launched_ = true;
            // The design size is fixed whatever window was asked for. With a 384 x 512 window, the
            // design point (384, 512) is the pixel (192, 256) and must come back as (384, 512).
            director().setDesignResolution({768, 1024}, engine::ResolutionPolicy::ExactFit);
            // The scene is a plain Scene; the name RunnerProbe in expect-scene, the trace and the
            // dump matches the layer put into it.
            auto scene = std::make_unique<engine::Scene>();
            scene->addChild(std::make_unique<RunnerProbe>());
            director().runWithScene(std::move(scene));
        });
        stderr_ = testing::internal::GetCapturedStderr();
        return status;
    }
    // Lines keep their time column, unlike DirectorTest::lines(), so comparing two traces compares
    // the times as well. A missing file gives an empty list.
    std::vector<std::string> traceLines() const {
        std::vector<std::string> out;
        std::ifstream in(dir_.path() / "trace.txt");
        for (std::string l; std::getline(in, l);) {
            out.push_back(l);
        }
        return out;
    }

    avtest::TempDir dir_;
    bool launched_ = false;
    std::vector<std::string> calls_;
    std::string stderr_;
};

TEST_F(HeadlessRun, PlaysAScriptThroughTheRealInputPath) {
    const int status =
        run("# the probe, on a view of half the design size\n"
            "wait 0.5\n"
            "tap 384 512\n"
            "frames 1\n"
            "drag 100 100 200 300 0.1\n"
            "frames 1\n"
            "host ScaleMyView 20\n"
            "background\n"
            "foreground\n"
            "frames 1\n"
            "expect-scene RunnerProbe\n"
            "shot out/a.png\n"
            "dump out/a.json\n",
            {"--window", "384x512"});
    ASSERT_EQ(status, 0) << stderr_;

    // Design units went out as view pixels and came back through the director's mapping.
    const auto& seen = RunnerProbe::seen;
    ASSERT_EQ(seen.size(), 10u);  // tap: began, ended; drag: began, 6 moves, ended
    // Points pass through float scaling on the way to the view and back, so they are compared
    // within a thousandth of a unit.
    auto near = [](engine::Vec2 a, engine::Vec2 b) {
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
    };
    EXPECT_EQ(seen[0].phase, 'b');
    EXPECT_TRUE(near(seen[0].at, {384, 512}));
    EXPECT_EQ(seen[1].phase, 'e');
    EXPECT_EQ(seen[2].phase, 'b');
    EXPECT_TRUE(near(seen[2].at, {100, 100}));
    // 0.1 seconds are 6 frames, one move in each: entries 3 to 8, after the tap's two and the
    // drag's began.
    for (int i = 3; i < 9; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)].phase, 'm');
    }
    EXPECT_TRUE(near(seen[8].at, {200, 300}));  // the last move exactly at the end
    EXPECT_EQ(seen[9].phase, 'e');
    EXPECT_EQ(calls_, (std::vector<std::string>{"ScaleMyView 20", "background", "foreground"}));

    const auto lines = traceLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "0.000 scene RunnerProbe");
    // The tap's finger came down in the 31st frame.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& l) {
                               // After 30 frames of waiting, the 31st ends at 31 / 60 = 0.5167
                               // seconds, written as 0.517. The id is left open here.
                               return l.starts_with("0.517 effect play short.mp3 id=");
                           }),
              lines.end());

    // The script's "out/a.png" is taken relative to the --shots folder, and the test does not
    // create "out" itself.
    const std::string png = readFile(dir_.path() / "shots/out/a.png");
    // A PNG has an 8-byte signature, then the header chunk's length and type, then width at byte
    // 16 and height at byte 20, so 24 bytes are needed for the reads below.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // Reads four bytes, highest first. The casts matter where char is signed: 384 is stored as 0,
    // 0, 1, 128, and the 128 would otherwise count as -128.
    auto be32 = [&png](std::size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) |
               (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) |
               static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 384u);  // the view's pixels, not the design size
    EXPECT_EQ(be32(20), 512u);

    const Json dump = JsonReader::parse(readFile(dir_.path() / "shots/out/a.json"));
    EXPECT_EQ(dump["scene"].str(), "RunnerProbe");
    EXPECT_EQ(dump["root"]["children"][0]["children"][0]["image"].str(), "probe.png");
}

TEST_F(HeadlessRun, AFailedExpectationStopsWithOne) {
    // Status 1 stands for an expectation that failed while playing, as opposed to 2 for a run that
    // could not start. The shot after it must not be taken.
    EXPECT_EQ(run("wait 0.1\nexpect-scene HelloWorld\nshot never.png\n"), 1);
    EXPECT_EQ(stderr_, "script:2: expected scene HelloWorld, running RunnerProbe\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "shots/never.png"));
}

TEST_F(HeadlessRun, ABadLineStopsWithTwoBeforeAnythingRuns) {
    // Only the third line is bad, yet neither the wait nor the shot before it happens: the whole
    // script is read before the launch.
    EXPECT_EQ(run("wait 1\nshot a.png\ntap 1 2 3\n"), 2);
    EXPECT_EQ(stderr_, "script:3: expected 'tap X Y'\n");
    EXPECT_FALSE(launched_);
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "shots/a.png"));
}

TEST_F(HeadlessRun, AScriptOrTraceThatCannotBeOpenedStopsWithTwo) {
    struct Case {
        engine::RunnerOptions options;
        const char* error;
    };
    engine::RunnerOptions noScript;
    noScript.script = dir_.path() / "none.txt";
    engine::RunnerOptions noTrace;
    // The parent folders do not exist, and the runner is expected to report that it cannot write
    // there.
    noTrace.trace = (dir_.path() / "no/such/folder/trace.txt").string();
    for (const Case& c :
         {Case{noScript, "cannot read the script "}, Case{noTrace, "cannot write the trace "}}) {
        testing::internal::CaptureStderr();
        const int status =
            engine::runHeadless(c.options, {}, "wait 1\n", [this] { launched_ = true; });
        EXPECT_EQ(status, 2);
        // Only the fixed beginning of the message is compared.
        EXPECT_TRUE(testing::internal::GetCapturedStderr().starts_with(c.error));
        EXPECT_FALSE(launched_);
    }
}

TEST_F(HeadlessRun, TheSameSeedGivesTheSameTrace) {
    // The probe's sound ids and times, and anything random, must repeat exactly: the second
    // run in this process starts from the director the first one's end left, as fresh as a
    // new process's.
    const std::string script = "wait 0.2\ntap 10 10\nwait 0.2\n";
    ASSERT_EQ(run(script, {"--seed", "9"}), 0);
    // Both runs write to the same trace file, so the first trace is copied out before the second
    // run replaces it.
    const auto first = traceLines();
    ASSERT_EQ(run(script, {"--seed", "9"}), 0);
    EXPECT_EQ(traceLines(), first);
    // Two traces without a sound would also be equal, so this makes sure that the tap really
    // played one. As the traces match, the numbering must have begun at 1 in both runs.
    EXPECT_TRUE(std::ranges::any_of(first, [](const std::string& l) {
        return l.find("effect play short.mp3 id=1") != l.npos;
    }));
}

}  // namespace
