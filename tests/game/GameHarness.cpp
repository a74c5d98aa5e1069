/*
 * Runs the whole game inside a test process with an offscreen display and headless sound, and lets
 * a test play it and look at the result. Input helpers put touches and keys into the director's
 * queue, and the frame helpers then step the main loop by a fixed time so that they are handled.
 * Everything the engine traces is gathered in one growing list of lines, which the trace queries
 * search from a given index onwards. Scene queries walk the live node tree and hand out borrowed
 * pointers. The runtime must exist before the app is launched, and launching may be left to the
 * test.
 */
#include "GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "AndroidJNI.h"
#include "GameState.h"
#include "engine/runner.h"

namespace fs = std::filesystem;

namespace {

// The step of one frame. wait() and drag() turn seconds into frames with the same 60, so the two
// must change together.
constexpr float kFrame = 1.0f / 60;

fs::path makeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "plumwick-game-XXXXXX").string();
    // mkdtemp creates the folder and writes its final name over the X's in place, which is why the
    // pattern is a mutable string and is returned afterwards.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot make a temporary folder for the game's files");
    }
    return pattern;
}

// "12.345 effect play X id=3" without its time column.
std::string_view withoutTime(std::string_view line) {
    // The result is a view into the caller's line and lives no longer than that line. A line with
    // no space comes back whole.
    const std::size_t space = line.find(' ');
    return space == std::string_view::npos ? line : line.substr(space + 1);
}

// Appends depth first, each parent ahead of its own children and siblings in child order. The
// starting node itself is not added, and the pointers stay owned by the tree.
void collectNodes(const engine::Node& node, std::vector<engine::Node*>& out) {
    for (const auto& child : node.children()) {
        out.push_back(child.get());
        collectNodes(*child, out);
    }
}

}  // namespace

GameHarness::GameHarness() : GameHarness(Options{}) {}

fs::path GameHarness::builtAssets() {
    return PLUMWICK_ASSET_DIR;
}

engine::RuntimeDefinition GameHarness::definition(const Options& options, const fs::path& data,
                                                  std::vector<std::string>& lines) {
    engine::RuntimeDefinition def;
    def.writableFolder = data;
    def.assetFolders = options.assetFolders;
    // Naming any folder replaces the built assets rather than adding to them.
    if (def.assetFolders.empty()) {
        def.assetFolders = {PLUMWICK_ASSET_DIR};
    }
    def.settingsFile = AppDelegate::kSettingsFile;
    def.view = {static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)};
    def.display = engine::Display::offscreen();
    def.sound = engine::Sound::headless();
    def.seed = options.seed;
    // The sink keeps a reference to the caller's list, so the list has to outlive the runtime made
    // from this definition.
    def.trace = [&lines](std::string_view line) { lines.emplace_back(line); };
    // As the runner does: every scene that starts running is a trace line.
    def.sceneName = &engine::runningScreenName;
    return def;
}

// Shared state is reset before the runtime starts, so nothing left by an earlier game in the same
// process carries over. The alert handler is in place before launch, so alerts raised during
// launch are recorded too.
GameHarness::GameHarness(Options options) : options_(options), data_(makeTempFolder()) {
    resetSharedState();
    runtime_.emplace(definition(options_, data_, lines_));
    AndroidJNI::setAlertHandler([this](const std::string& title, const std::string& text) {
        alerts_.emplace_back(title, text);
    });
    if (options_.launch) {
        launch();
    }
}

GameHarness::~GameHarness() {
    // The runtime goes first, while the line list it traces into and the data folder still exist.
    // The alert handler captures this object and so must be cleared before the object is gone.
    runtime_.reset();
    AndroidJNI::setAlertHandler(nullptr);
    resetSharedState();
    std::error_code ec;
    // The error_code form reports failure without throwing, which a destructor must not do; a
    // folder that can't be removed is left behind.
    fs::remove_all(data_, ec);
}

void GameHarness::launch() {
    app_.didFinishLaunching();
}

// --- time -----------------------------------------------------------------------------------

void GameHarness::frames(int n) {
    for (int i = 0; i < n; ++i) {
        director().mainLoop(kFrame, false);
        // Called after the frame has run, so the hook sees the state that frame produced. It also
        // runs for frames spent inside tap(), drag() and play().
        if (eachFrame) {
            eachFrame();
        }
    }
}

void GameHarness::wait(float seconds) {
    // Rounded to the nearest whole frame: 0.5 s gives 30 frames, while 0.008 s gives 0.48 and so
    // none.
    frames(static_cast<int>(std::lround(seconds * 60)));
}

double GameHarness::time() const {
    return director().time();
}

// --- input ----------------------------------------------------------------------------------

engine::Vec2 GameHarness::toView(float x, float y) const {
    const engine::Size frame = director().frameSize();
    // Design points count up from the bottom left of a 768 x 1024 area, view pixels down from the
    // top left. In a 1080 x 1920 view, (384, 256) becomes (540, 1440).
    return {x * frame.width / 768, (1024 - y) * frame.height / 1024};
}

void GameHarness::down(float x, float y, int finger) {
    // This just queues the touch; a frame has to run before the game sees it. The same holds for
    // move(), up(), cancel() and back().
    director().queueTouch(engine::TouchPhase::Began, finger, toView(x, y));
}

void GameHarness::move(float x, float y, int finger) {
    director().queueTouch(engine::TouchPhase::Moved, finger, toView(x, y));
}

void GameHarness::up(float x, float y, int finger) {
    director().queueTouch(engine::TouchPhase::Ended, finger, toView(x, y));
}

void GameHarness::cancel(int finger) {
    director().queueTouch(engine::TouchPhase::Cancelled, finger, {});
}

void GameHarness::back() {
    director().queueBackKey();
}

void GameHarness::tap(float x, float y) {
    down(x, y);
    // A frame between press and release lets the game update while the finger is down.
    frames(1);
    up(x, y);
    frames(1);
}

void GameHarness::drag(float x1, float y1, float x2, float y2, float seconds) {
    down(x1, y1);
    // At least one step, so even a drag of zero seconds sends a move. A drag of 0.5 s makes 30
    // moves and takes 32 frames, counting the one after the last move and the one after the
    // release.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds * 60)));
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        // The last step takes the end point itself, so rounding in the interpolation can't leave
        // the finger slightly off it.
        const float x = i == steps ? x2 : x1 + (x2 - x1) * t;
        const float y = i == steps ? y2 : y1 + (y2 - y1) * t;
        frames(1);
        move(x, y);
    }
    frames(1);
    up(x2, y2);
    frames(1);
}

void GameHarness::play(std::string_view text) {
    std::string error;
    // A script that doesn't parse fails the test and none of it is played.
    const std::optional<engine::Script> script = engine::parseScript(text, error);
    if (!script) {
        ADD_FAILURE() << error;
        return;
    }
    // The runner's own way from a script line to touches and frames.
    class Player : public engine::ScriptPlayer {
      public:
        explicit Player(GameHarness& game) : game_(game) {}
        void touch(engine::TouchPhase phase, int finger, engine::Vec2 at) override {
            game_.director().queueTouch(phase, finger, game_.toView(at.x, at.y));
        }
        void frame() override { game_.frames(1); }
        void other(const engine::ScriptCommand& c) override {
            using K = engine::ScriptCommand::Kind;
            switch (c.kind) {
                case K::Back:
                    game_.back();
                    break;
                case K::Background:
                    game_.background();
                    break;
                case K::Foreground:
                    game_.foreground();
                    break;
                case K::ExpectScene:
                    // A wrong scene is a non-fatal failure, so the rest of the script still plays.
                    EXPECT_EQ(game_.screenName(), c.text) << "walkthrough line " << c.line;
                    break;
                case K::Host:
                    ADD_FAILURE() << "line " << c.line << ": host lines are not played here";
                    break;
                default:  // shots and dumps are left out
                    break;
            }
        }

      private:
        GameHarness& game_;
    };
    Player player(*this);
    for (const engine::ScriptCommand& c : script->commands) {
        engine::playCommand(c, player);
    }
}

std::string GameHarness::walkthrough(std::string_view part, std::string_view step) {
    const std::filesystem::path file =
        std::filesystem::path(PLUMWICK_DEMO_DIR) / (std::string(part) + ".script");
    std::ifstream in(file);
    if (!in) {
        ADD_FAILURE() << "no walkthrough " << file;
        return {};
    }
    const std::string marker = "# step: " + std::string(step);
    std::string out;
    bool inStep = false;
    bool found = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("# step: ")) {
            // The whole line must match, so asking for step "shop" does not pick up "# step: shop
            // again". Any other step heading ends the part being copied, and a heading that occurs
            // twice contributes both its parts.
            inStep = line == marker;
            found = found || inStep;
        }
        // Kept line for line, so that a bad line's number is easy to find.
        out += inStep ? line : std::string{};
        out += '\n';
    }
    if (!found) {
        ADD_FAILURE() << file << " has no step " << step;
    }
    return out;
}

void GameHarness::walk(std::string_view part, std::string_view step) {
    play(walkthrough(part, step));
}

void GameHarness::tapNode(const engine::Node& node) {
    // The centre is taken once, before the press, so both touches land on the same point even if
    // the node moves or is removed in between. The tap goes through ordinary touch dispatch, with
    // no check that the node is visible.
    const engine::Vec2 at = centreOf(node);
    tap(at.x, at.y);
}

// --- the host -------------------------------------------------------------------------------

void GameHarness::background() {
    app_.didEnterBackground();
}

void GameHarness::foreground() {
    app_.willEnterForeground();
}

void GameHarness::hostScaleMyView(std::string_view text) {
    AndroidJNI::ScaleMyView(text);
}

void GameHarness::hostSaveShareCallback() {
    AndroidJNI::saveShareCallback();
}

void GameHarness::hostIsAdColonyAdAvailable() {
    AndroidJNI::isAdColonyAdAvailable();
}

void GameHarness::hostAdColonyVideoShown() {
    AndroidJNI::AdColonyVideoShown();
}

// --- the trace ------------------------------------------------------------------------------

std::vector<std::string> GameHarness::since(std::size_t from) const {
    std::vector<std::string> out;
    // Passing the line count noted before an action yields what was traced after it; an index at
    // or past the end yields an empty list.
    for (std::size_t i = from; i < lines_.size(); ++i) {
        out.emplace_back(withoutTime(lines_[i]));
    }
    return out;
}

std::vector<std::string> GameHarness::since(std::size_t from, std::string_view prefix) const {
    std::vector<std::string> out;
    for (std::size_t i = from; i < lines_.size(); ++i) {
        const std::string_view line = withoutTime(lines_[i]);
        if (line.starts_with(prefix)) {
            out.emplace_back(line);
        }
    }
    return out;
}

bool GameHarness::saw(std::string_view line, std::size_t from) const {
    return count(line, from) > 0;
}

int GameHarness::count(std::string_view line, std::size_t from) const {
    int n = 0;
    for (std::size_t i = from; i < lines_.size(); ++i) {
        // Compares the whole line after its time, unlike the prefix form of since().
        n += withoutTime(lines_[i]) == line ? 1 : 0;
    }
    return n;
}

bool GameHarness::sawInOrder(std::initializer_list<std::string_view> lines,
                             std::size_t from) const {
    // Other lines may come between the expected ones, and one trace line satisfies at most one of
    // them. With A, C, B traced, {A, B} is found but {B, C} and {A, A} are not. An empty list is
    // always found.
    auto next = lines.begin();
    for (std::size_t i = from; i < lines_.size() && next != lines.end(); ++i) {
        if (withoutTime(lines_[i]) == *next) {
            ++next;
        }
    }
    return next == lines.end();
}

double GameHarness::timeOf(std::string_view line, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
        if (withoutTime(lines_[i]) == line) {
            // strtod stops at the space after the time column, so "12.345 effect play X id=3"
            // gives 12.345. The first match counts, and -1 means there was none.
            return std::strtod(lines_[i].c_str(), nullptr);
        }
    }
    return -1;
}

std::uint32_t GameHarness::effectId(std::string_view file, std::size_t from) const {
    // Including " id=" in the prefix keeps a file name from matching a longer one that begins the
    // same way.
    const std::string prefix = "effect play " + std::string(file) + " id=";
    std::uint32_t id = 0;
    for (std::size_t i = from; i < lines_.size(); ++i) {
        const std::string_view line = withoutTime(lines_[i]);
        if (line.starts_with(prefix)) {
            // Later matches overwrite earlier ones, so the result is the id of the latest play, or
            // 0 if the file was not played. The copy gives strtoul the terminated string it needs.
            id = static_cast<std::uint32_t>(
                std::strtoul(std::string(line.substr(prefix.size())).c_str(), nullptr, 10));
        }
    }
    return id;
}

// --- what is on screen ----------------------------------------------------------------------

engine::Scene* GameHarness::scene() const {
    return director().runningScene();
}

engine::Node* GameHarness::screen() const {
    const engine::Scene* s = scene();
    if (!s || s->children().empty()) {
        return nullptr;
    }
    // The screen is taken to be the scene's first child; later children are ignored.
    return s->children().front().get();
}

std::string GameHarness::screenName() const {
    const engine::Scene* s = scene();
    return s ? engine::runningScreenName(*s) : std::string();
}

std::vector<engine::Node*> GameHarness::nodes(const engine::Node* root) const {
    std::vector<engine::Node*> out;
    if (!root) {
        // A null root means the running scene. The root itself is never in the result, so the find
        // functions can't return it, and with no scene running the list is empty.
        root = scene();
    }
    if (root) {
        collectNodes(*root, out);
    }
    return out;
}

std::vector<engine::Node*> GameHarness::findAllByImage(std::string_view image,
                                                       const engine::Node* root) const {
    std::vector<engine::Node*> out;
    for (engine::Node* n : nodes(root)) {
        if (n->imageName() == image) {
            out.push_back(n);
        }
    }
    return out;
}

engine::Node* GameHarness::findByImage(std::string_view image, const engine::Node* root) const {
    const auto all = findAllByImage(image, root);
    // The first match in tree order, where a parent comes before its descendants; null if nothing
    // matches.
    return all.empty() ? nullptr : all.front();
}

std::vector<engine::Node*> GameHarness::findAllByTag(int tag, const engine::Node* root) const {
    std::vector<engine::Node*> out;
    for (engine::Node* n : nodes(root)) {
        if (n->tag() == tag) {
            out.push_back(n);
        }
    }
    return out;
}

engine::Node* GameHarness::findByTag(int tag, const engine::Node* root) const {
    const auto all = findAllByTag(tag, root);
    return all.empty() ? nullptr : all.front();
}

std::vector<engine::Node*> GameHarness::findAllByType(std::string_view type,
                                                      const engine::Node* root) const {
    std::vector<engine::Node*> out;
    for (engine::Node* n : nodes(root)) {
        if (n->typeName() == type) {
            out.push_back(n);
        }
    }
    return out;
}

engine::Vec2 GameHarness::centreOf(const engine::Node& node) {
    const engine::Rect box = node.worldBoundingBox();
    return {box.midX(), box.midY()};
}

bool GameHarness::isShown(const engine::Node& node) {
    // A hidden ancestor hides the node, so the check climbs to the top of the tree. It looks at
    // visibility flags alone, not at opacity or position.
    for (const engine::Node* n = &node; n; n = n->parent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

std::string GameHarness::dump() const {
    const engine::Scene* s = scene();
    return s ? engine::dumpSceneJson(*s, screenName()) : std::string();
}

engine::Image GameHarness::shot() {
    // Draws the current state first, so the pixels read back match the scene as it stands without
    // running another frame. With no renderer the image is empty.
    director().drawScene();
    engine::Renderer* r = director().renderer();
    return r ? r->readPixels() : engine::Image{};
}
