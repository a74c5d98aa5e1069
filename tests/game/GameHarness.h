// The game in-process, for tests: a fresh director with headless sound, an offscreen
// renderer, a trace captured line by line and a temporary writable folder; the real launch;
// and the real input path (touches in design units queued through the director, the back
// key, host callbacks, background and foreground), one frame of exactly 1/60 s at a time.
//
//   GameHarness game;                       // launched: the splash is running
//   game.wait(0.6f);                        // the main menu
//   game.tap(384, 300);
//   EXPECT_TRUE(game.saw("effect play Other button.mp3", mark));
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "AppDelegate.h"
#include "engine/engine.h"
#include "engine/runtime.h"

class GameHarness {
  public:
    struct Options {
        int windowWidth = 768;  // the view's size in pixels at launch
        int windowHeight = 1024;
        std::uint64_t seed = 1;
        bool launch = true;  // false: everything is set up but the game is not launched
        // Where the game finds its pictures and sounds, first to last; empty: the built ones.
        std::vector<std::filesystem::path> assetFolders{};
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Runs the launch steps (done by the constructor unless Options::launch is false).
    void launch();

    // --- time ---------------------------------------------------------------------------
    void frames(int n = 1);
    // round(seconds * 60) frames.
    void wait(float seconds);
    // Called after every frame the harness runs, when set: a test that listens to the sound
    // as it plays (what sounds at once) looks here.
    std::function<void()> eachFrame;
    // Seconds of game time since launch.
    double time() const;

    // --- input, in design units of the whole view (origin bottom left) -----------------
    // These queue an event for the next frame and run no frame themselves...
    void down(float x, float y, int finger = 0);
    void move(float x, float y, int finger = 0);
    void up(float x, float y, int finger = 0);
    void cancel(int finger = 0);
    void back();
    // ...these run frames: down, one frame, up, one frame.
    void tap(float x, float y);
    // Down, one move a frame for `seconds` (the last exactly at the end), up, one frame.
    void drag(float x1, float y1, float x2, float y2, float seconds = 0.5f);
    // A tap at the centre of a node's box, wherever it shows.
    void tapNode(const engine::Node& node);

    // --- the walkthroughs ---------------------------------------------------------------
    // Plays script lines as the headless runner does (shots and dumps are left out; a wrong
    // screen in `expect-scene` fails the test). A line that cannot be read fails the test.
    void play(std::string_view script);
    // One step of a level's walkthrough, the demo's part for that level (its file in
    // host/desktop/demo, e.g. "30-level1"): the lines from "# step: STEP" to the next step.
    void walk(std::string_view part, std::string_view step);
    // The same lines, as text.
    static std::string walkthrough(std::string_view part, std::string_view step);

    // --- the host -----------------------------------------------------------------------
    void background();
    void foreground();
    void hostScaleMyView(std::string_view text);
    void hostSaveShareCallback();
    void hostIsAdColonyAdAvailable();
    void hostAdColonyVideoShown();
    // The alerts the game asked the host to show (title, text).
    const std::vector<std::pair<std::string, std::string>>& alerts() const { return alerts_; }

    // --- the trace ----------------------------------------------------------------------
    // A position in the trace; lines written after it are "since" the mark.
    std::size_t mark() const { return lines_.size(); }
    // Every line as written ("TIME KIND DETAILS").
    const std::vector<std::string>& traceLines() const { return lines_; }
    // The lines since `from`, without their time column ("effect play X.mp3 id=3").
    std::vector<std::string> since(std::size_t from = 0) const;
    // Those of them that start with `prefix`.
    std::vector<std::string> since(std::size_t from, std::string_view prefix) const;
    // Whether a line without its time column equals `line`, since `from`.
    bool saw(std::string_view line, std::size_t from = 0) const;
    int count(std::string_view line, std::size_t from = 0) const;
    // Whether these lines appear in this order (others may come between), since `from`.
    bool sawInOrder(std::initializer_list<std::string_view> lines, std::size_t from = 0) const;
    // The time of the first line since `from` that equals `line`; -1 when there is none.
    double timeOf(std::string_view line, std::size_t from = 0) const;
    // The id of the latest "effect play FILE id=N" since `from`; 0 when there is none.
    std::uint32_t effectId(std::string_view file, std::size_t from = 0) const;

    // --- what is on screen --------------------------------------------------------------
    engine::Scene* scene() const;
    // The running screen: the scene's only child.
    engine::Node* screen() const;
    template <class T>
    T* screenAs() const {
        return dynamic_cast<T*>(screen());
    }
    // The running screen's class, as scene lines of the trace name it.
    std::string screenName() const;
    // Every node under `root` (the running scene when null), depth first in drawing order.
    std::vector<engine::Node*> nodes(const engine::Node* root = nullptr) const;
    template <class T>
    std::vector<T*> findAll(const engine::Node* root = nullptr) const {
        std::vector<T*> out;
        for (engine::Node* n : nodes(root)) {
            if (auto* t = dynamic_cast<T*>(n)) {
                out.push_back(t);
            }
        }
        return out;
    }
    template <class T>
    T* find(const engine::Node* root = nullptr) const {
        const auto all = findAll<T>(root);
        return all.empty() ? nullptr : all.front();
    }
    // Nodes that show this picture (sprites, menu items, particle textures).
    std::vector<engine::Node*> findAllByImage(std::string_view image,
                                              const engine::Node* root = nullptr) const;
    engine::Node* findByImage(std::string_view image, const engine::Node* root = nullptr) const;
    std::vector<engine::Node*> findAllByTag(int tag, const engine::Node* root = nullptr) const;
    engine::Node* findByTag(int tag, const engine::Node* root = nullptr) const;
    // Nodes whose dump type is `type` ("Sprite", "ParticleSystem", "Phase1"...).
    std::vector<engine::Node*> findAllByType(std::string_view type,
                                             const engine::Node* root = nullptr) const;
    // The centre of a node's box in design units of the whole view: where to touch it.
    static engine::Vec2 centreOf(const engine::Node& node);
    // Whether the node and all its ancestors are visible.
    static bool isShown(const engine::Node& node);
    // The scene graph as JSON, as the runner's dump writes it.
    std::string dump() const;
    // Draws the current frame and reads it back (w x h of the view).
    engine::Image shot();

    // --- the rest -----------------------------------------------------------------------
    // The folder the build puts the game's pictures and sounds in.
    static std::filesystem::path builtAssets();
    const std::filesystem::path& dataDir() const { return data_; }
    AppDelegate& app() { return app_; }
    engine::Director& director() const { return engine::Director::instance(); }

  private:
    static engine::RuntimeDefinition definition(const Options& options,
                                                const std::filesystem::path& data,
                                                std::vector<std::string>& lines);
    engine::Vec2 toView(float x, float y) const;

    Options options_;
    std::filesystem::path data_;
    std::vector<std::string> lines_;
    std::vector<std::pair<std::string, std::string>> alerts_;
    // Ends (leaving the director fresh) before the lines it traces into go.
    std::optional<engine::Runtime> runtime_;
    AppDelegate app_;
};
