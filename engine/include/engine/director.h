// The director: the one running scene, the main loop, the view and every engine service.
//
// One frame, always in this order:
//   1. input: queued touches, back-key presses and posted host callbacks, in arrival order;
//   2. tick: timers first (particle systems run on a timer of their own), then actions,
//      then headless sound;
//   3. scene change: a pending replacement takes effect (the old scene leaves now and is
//      destroyed after the frame; the new one enters and first ticks in the next frame);
//   4. draw.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/action.h"
#include "engine/audio.h"
#include "engine/bridge.h"
#include "engine/math.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scheduler.h"
#include "engine/storage.h"
#include "engine/touch.h"
#include "engine/trace.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

// The game's application object: the host's lifecycle calls arrive here.
class Application {
  public:
    virtual ~Application() = default;
    // Runs the launch steps; returns true.
    virtual bool didFinishLaunching() = 0;
    virtual void didEnterBackground() = 0;
    virtual void willEnterForeground() = 0;
};

class Director {
  public:
    // The process's director. An engine runtime sets it up and, at its end, restores it.
    static Director& instance();
    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // --- services ----------------------------------------------------------------------
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    TouchDispatcher& touchDispatcher() { return touches_; }
    Files& files() { return files_; }
    Settings& settings() { return settings_; }
    TextureCache& textureCache() { return textures_; }
    Bridge& bridge() { return bridge_; }
    Random& random() { return random_; }
    Trace& trace() { return trace_; }
    // Silent until the host sets a backend.
    Audio& audio() { return *audio_; }
    void setAudio(std::unique_ptr<Audio> audio);
    Renderer* renderer() { return renderer_.get(); }
    void setRenderer(std::unique_ptr<Renderer> renderer);

    // --- the view ----------------------------------------------------------------------
    // The view's size in pixels, as the host reports it.
    void setFrameSize(Size pixels);
    Size frameSize() const { return controls_.frame; }
    void attachView() { controls_.viewAttached = true; }
    bool hasView() const { return controls_.viewAttached; }
    void setDesignResolution(Size design, ResolutionPolicy policy);
    // The window as the game sees it: the design size once it is set, the frame before.
    Size windowSize() const;
    // View pixels (origin top left, y down) to design coordinates (origin bottom left, y up),
    // with the exact-fit mapping.
    Vec2 convertToGL(Vec2 viewPoint) const;

    // --- scenes ------------------------------------------------------------------------
    void runWithScene(std::unique_ptr<Scene> scene);
    // Takes effect at the end of the current frame's tick.
    void replaceScene(std::unique_ptr<Scene> scene);
    Scene* runningScene() const { return running_.get(); }
    // Keeps a removed node alive until the end of the frame.
    void releaseLater(std::unique_ptr<Node> node);
    // Called whenever a scene starts running (the runner traces "scene CLASS").
    void setSceneObserver(std::function<void(Scene&)> fn) { sceneObserver_ = std::move(fn); }

    // --- the loop ----------------------------------------------------------------------
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void setAnimationInterval(double seconds) { controls_.interval = seconds; }
    double animationInterval() const { return controls_.interval; }
    // Shows the frame rate in the lower-left corner of the view.
    // What shows where the scene draws nothing (and in a window's letterbox bars).
    void setClearColor(Color4B c) { controls_.clear = c; }
    Color4B clearColor() const { return controls_.clear; }
    void setDisplayStats(bool on) { controls_.stats = on; }
    bool displayStats() const { return controls_.stats; }
    // Seconds of game time since launch.
    double time() const { return time_; }

    // Runs one frame of dt seconds. `draw` false skips drawing (headless between shots).
    void mainLoop(float dt, bool draw = true);
    // Builds the frame's draw list and renders it onto the renderer's target.
    void drawScene();
    const DrawList& lastDrawList() const { return drawList_; }

    // --- input, queued for the next frame's input step ---------------------------------
    // A touch is a point of the view: one off it is taken at its nearest edge; one that is
    // not a number (NaN, infinite) is dropped, except that a lift or cancel then ends the
    // finger where it last was.
    void queueTouch(TouchPhase phase, int finger, Vec2 viewPoint);
    void queueBackKey();
    // Thread-safe: the host's callbacks from any thread run on the main loop, in order.
    void post(std::function<void()> fn);

    // --- notifications -----------------------------------------------------------------
    void addObserver(std::string name, std::function<void()> fn);
    void postNotification(std::string_view name);

    // Ends the play: drops the running scene and everything pending (scenes, timers, actions,
    // touch handlers, queued input, observers) and sets the clock back to 0. The services and
    // the view stay as the host set them; an engine runtime's end restores those too.
    void reset();

  private:
    void dispatchInput();
    void dispatchTouch(TouchPhase phase, int finger, Vec2 view);
    void dispatchBackKey();
    void changeScene();
    void leave(std::unique_ptr<Scene> scene);
    void emptyGraveyard();

    // Everything a fresh process finds, restored by a runtime's end.
    void restoreFresh();
    friend class Runtime;

    Files files_;
    Settings settings_;
    TextureCache textures_{files_};
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    Bridge bridge_;
    Random random_;
    Trace trace_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<Renderer> renderer_;

    // The view and the loop as the host and the game set them; a fresh director has these.
    struct Controls {
        Size frame{768, 1024};
        Size design{};
        bool designSet = false;
        bool viewAttached = false;
        double interval = 1.0 / 60;
        bool stats = false;
        Color4B clear{0, 0, 0, 255};
        double smoothedDt = 1.0 / 60;  // for the frame-rate display
    };
    Controls controls_;

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> next_;
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<std::unique_ptr<Node>> dying_;  // the graveyard being emptied
    std::vector<Layer*> backKeyLayers_;
    std::function<void(Scene&)> sceneObserver_;

    bool paused_ = false;
    double time_ = 0;
    DrawList drawList_;

    struct InputEvent {
        enum class Kind { Touch, Back, Posted } kind = Kind::Touch;
        TouchPhase phase = TouchPhase::Began;
        int finger = 0;
        Vec2 view;
        std::function<void()> fn;
    };
    std::mutex inputMutex_;
    std::vector<InputEvent> input_;
    std::vector<InputEvent> inputNow_;
    std::vector<Touch> fingers_;
    std::vector<Touch> eventTouches_;
    std::vector<std::pair<std::string, std::function<void()>>> observers_;
};

}  // namespace engine
