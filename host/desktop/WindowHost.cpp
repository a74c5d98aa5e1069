/*
 * Runs the game in an SDL window, from opening it to tearing it down. One object owns the window,
 * the engine's runtime and the game's delegate: it opens the window, builds the runtime on it,
 * launches the game and then loops until something sets the quit flag. Each turn of the loop turns
 * SDL events into queued touches, back keys and background changes, runs one engine frame and
 * sleeps for the rest of the interval. The runtime, the bridge and the alert handler call back
 * into this object, so it stays in one place and they are dropped before the window goes.
 */
#include "WindowHost.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "AndroidJNI.h"
#include "AppDelegate.h"
#include "HostServices.h"
#include "ViewInput.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/runner.h"
#include "engine/runtime.h"

namespace desktop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTitle = "Plumwick";
// The most time one frame may report: after a stall of two seconds the game moves on by 0.1 s
// instead of jumping ahead.
constexpr double kLongestFrame = 0.1;
constexpr double kNoticeSeconds = 5;

// An unset variable and an empty one give the same result. The test is needed because a
// std::string cannot be built from a null pointer.
std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Copying is forbidden because lambdas handed to the runtime hold `this`, and because two copies
// would both destroy the same SDL window.
class Window {
  public:
    explicit Window(const WindowOptions& options) : options_(options) {}
    ~Window() { close(); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    int run() {
        // The order matters: the runtime needs the window, and the game is launched only when the
        // runtime, its renderer and the host's services are in place. After a failure at either
        // step the destructor clears up what was opened.
        if (!open() || !start()) {
            return 1;
        }
        app_.didFinishLaunching();
        loop();
        return 0;
    }

  private:
    bool open() {
        // Touches stay touches and the mouse stays the mouse: neither pretends to be the other.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::cerr << "plumwick: cannot open a window: " << SDL_GetError() << "\n"
                      << "(run with --headless to play without one)\n";
            return false;
        }
        sdlUp_ = true;

        // As large as the screen allows at 3:4, leaving room for the desktop's panels.
        SDL_Rect usable{0, 0, 768, 1024};
        // Without usable bounds the sums below go on with 768 by 1024, giving a height of 921 and
        // a width of 690.
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) {
            usable = {0, 0, 768, 1024};
        }
        // Nine tenths of the height comes first, and the width follows from it. On 1920 by 1040
        // that gives 702 by 936, which fits. On 600 by 1000 it gives 675 by 900, wider than the
        // 540 allowed, so the width becomes 540 and the height 720.
        int height = usable.h * 9 / 10;
        int width = height * 3 / 4;
        if (width > usable.w * 9 / 10) {
            width = usable.w * 9 / 10;
            height = width * 4 / 3;
        }
        window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(width, 240), std::max(height, 320),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::cerr << "plumwick: cannot open a window: " << SDL_GetError() << "\n";
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 240, 320);
        return true;
    }

    // The engine's runtime for this window, and the host's services that reach the window.
    bool start() {
        engine::RuntimeDefinition def;
        def.writableFolder = options_.data.empty() ? engine::userDataFolder() : options_.data;
        def.assetFolders = {options_.assets.empty() ? engine::assetsBesideExecutable()
                                                    : options_.assets};
        def.settingsFile = AppDelegate::kSettingsFile;
        // The view is measured on its own here because updateView() goes through director(), which
        // needs the runtime that this definition is still preparing.
        measureView();
        def.view = {static_cast<float>(view_.width), static_cast<float>(view_.height)};
        def.display = engine::Display::window(window_);
        // Silent until the first frame is on screen: the sound device opens then (loop()).
        def.sound = engine::Sound::silent();
        // Seed 0 stands for "none given" and is replaced by the clock's count, so runs differ. Any
        // other seed is passed on unchanged.
        def.seed = options_.seed != 0
                       ? options_.seed
                       : static_cast<std::uint64_t>(
                             std::chrono::steady_clock::now().time_since_epoch().count());
        if (!options_.trace.empty()) {
            def.trace = traceSink();
            def.sceneName = &engine::runningScreenName;
        }
        runtime_.emplace(std::move(def));
        // A runtime can exist without a renderer, so this is tested apart from its construction.
        // The game has not been launched yet at this point.
        if (!director().renderer()) {
            std::cerr << "plumwick: cannot draw into the window\n";
            return false;
        }

        // What the player should hear of (settings that cannot be stored) shows as a notice.
        director().trace().setNoticeSink(
            [this](std::string_view text) { showNotice(std::string(text)); });
        // The folder is asked for again from the engine, not taken from the options, since the
        // engine may have ended up with none. Play goes on either way.
        if (director().files().writableFolder().empty()) {
            showNotice("nothing is stored: the game has no folder for its files");
        }
        HostUi ui;
        ui.notice = [this](const std::string& text) { showNotice(text); };
        ui.quit = [this] { quit_ = true; };
        ui.multiTouch = [this](bool on) { multiTouch_ = on; };
        // An alert the game asks for is a notice too: nothing on a desktop should stop play.
        AndroidJNI::setAlertHandler(
            [this](const std::string&, const std::string& text) { showNotice(text); });
        registerHostServices(director().bridge(), ui,
                             userPicturesFolder(envOr("HOME"), envOr("XDG_CONFIG_HOME")));
        // The renderer exists only now, so the viewport and frame size from the measured view are
        // set before the first frame.
        updateView();
        return true;
    }

    // Called while the runtime's definition is being filled in, so the sink is there from the
    // start. If the file cannot be opened an empty sink is returned and the game starts without a
    // trace.
    engine::Trace::Sink traceSink() {
        if (options_.trace == "-") {
            return [](std::string_view line) {
                std::fwrite(line.data(), 1, line.size(), stdout);
                std::fputc('\n', stdout);
            };
        }
        traceFile_.open(options_.trace);
        if (!traceFile_) {
            std::cerr << "plumwick: cannot write the trace " << options_.trace << "\n";
            return {};
        }
        return [this](std::string_view line) {
            traceFile_ << line << '\n';
            // Flushing after each line keeps the trace complete up to the last line even if the
            // program crashes.
            traceFile_.flush();
        };
    }

    // Valid only after start() has built the runtime and before close() resets it, as the optional
    // is read without a check.
    engine::Director& director() { return runtime_->director(); }

    void loop() {
        auto& d = director();
        auto last = std::chrono::steady_clock::now();
        while (!quit_) {
            SDL_Event e;
            // The wait ends after 100 ms even with no event, and the turn then goes on to
            // mainLoop() as usual. In the background this wait sets the pace, because the sleep at
            // the end of the loop is skipped.
            if (background_) {
                // Nothing moves: sleep until something happens, but keep host callbacks going.
                if (SDL_WaitEventTimeout(&e, 100)) {
                    handle(e);
                }
            }
            // The queue is emptied before the frame, so this frame sees all the input that has
            // arrived, including what followed the event that ended the wait.
            while (SDL_PollEvent(&e)) {
                handle(e);
            }
            const auto now = std::chrono::steady_clock::now();
            const double dt =
                std::min(std::chrono::duration<double>(now - last).count(), kLongestFrame);
            last = now;
            // Called also on the turn in which quit was asked for, since the flag is tested only
            // at the top of the loop.
            d.mainLoop(static_cast<float>(dt));
            if (!audioOpen_) {
                // The splash is showing: now the sound device, which can take a while.
                audioOpen_ = true;
                d.setAudio(engine::makeDeviceAudio(d.files(), d.trace()));
            }
            expireNotice(now);
            if (background_) {
                last = std::chrono::steady_clock::now();  // the time away is not a frame
                continue;
            }
            // No vertical sync is promised, so the loop keeps the animation interval itself.
            const auto next = now + std::chrono::duration<double>(d.animationInterval());
            const auto left = next - std::chrono::steady_clock::now();
            // The rest of the interval is cut to whole milliseconds: with 1/60 s between frames
            // and 5 ms spent, about 11.67 ms are left and the sleep is 11.
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
            // A frame that overran leaves a negative number, which as an unsigned delay would
            // become a wait of weeks.
            if (ms > 0) {
                SDL_Delay(static_cast<Uint32>(ms));
            }
        }
    }

    // The runtime draws into the window, so it must end while the window still exists; the window
    // in turn goes before SDL_Quit(). The pointer and flag are reset so that a second call does
    // nothing more.
    void close() {
        // The runtime's end drops the bridge's handlers, which reach this window.
        runtime_.reset();
        // The alert handler is not part of the runtime and would outlive this object with a
        // dangling `this`.
        AndroidJNI::setAlertHandler(nullptr);
        if (window_) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
        if (sdlUp_) {
            SDL_Quit();
            sdlUp_ = false;
        }
    }

    // --- the view -------------------------------------------------------------------------

    // The letterboxed view inside the window's drawable, in pixels.
    void measureView() {
        int dw = 0, dh = 0;
        SDL_GetWindowSize(window_, &windowW_, &windowH_);
        // SDL_GetRendererOutputSize returns nonzero on failure. With no renderer yet, as on the
        // first call from start(), or with that failure, the GL drawable size is used instead.
        if (SDL_Renderer* r = SDL_GetRenderer(window_);
            !r || SDL_GetRendererOutputSize(r, &dw, &dh)) {
            SDL_GL_GetDrawableSize(window_, &dw, &dh);
        }
        // Neither side drops below 1, so fitView() and the later scaling never get an empty
        // drawable.
        drawableW_ = std::max(dw, 1);
        drawableH_ = std::max(dh, 1);
        view_ = fitView(drawableW_, drawableH_);
    }

    void updateView() {
        measureView();
        auto& d = director();
        if (d.renderer()) {
            d.renderer()->setViewport(view_.x, view_.y, view_.width, view_.height);
        }
        // The game's frame is the view without the black bars. toView() gives points in the same
        // pixels, so frame and touches must come from the same measurement.
        d.setFrameSize({static_cast<float>(view_.width), static_cast<float>(view_.height)});
    }

    // Both sizes are passed because SDL reports the mouse in window units while the view is in
    // drawable pixels; on a HiDPI screen a window 400 wide may be 800 pixels wide.
    engine::Vec2 toView(float windowX, float windowY, bool& inside) const {
        return windowToView(
            {windowX, windowY}, {static_cast<float>(windowW_), static_cast<float>(windowH_)},
            {static_cast<float>(drawableW_), static_cast<float>(drawableH_)}, view_, inside);
    }

    // --- events ---------------------------------------------------------------------------

    void handle(const SDL_Event& e) {
        auto& d = director();
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                handleWindow(e.window);
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_WILLENTERFOREGROUND:
                enterForeground();
                break;
            case SDL_KEYDOWN:
                // A held key sends repeats, which would queue one back step after another or flip
                // full screen to and fro.
                if (e.key.repeat) {
                    break;
                }
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                    e.key.keysym.sym == SDLK_AC_BACK) {
                    d.queueBackKey();
                } else if (e.key.keysym.sym == SDLK_F11) {
                    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEMOTION:
            case SDL_MOUSEBUTTONUP:
                handleMouse(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                handleFinger(e.tfinger);
                break;
            default:
                break;
        }
    }

    void handleWindow(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // A new window may be shown and hidden again before it is first drawn on screen.
                if (shown_) {
                    enterBackground();
                }
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // Set by the first expose and never cleared. Until then, hiding or minimizing the
                // window does not send the game to the background.
                shown_ = true;
                enterForeground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                enterForeground();
                break;
            // SDL sends this for changes made by the program as well as by the user, so the switch
            // to full screen is covered too.
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                updateView();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // A button released outside the window would never arrive.
                if (mouseDown_) {
                    mouseDown_ = false;
                    // The focus event carries no position, so the touch is cancelled where it was
                    // last seen. The flag is already down, so a release that arrives later is
                    // ignored.
                    director().queueTouch(engine::TouchPhase::Cancelled, 0, lastMouse_);
                }
                break;
            default:
                break;
        }
    }

    void enterBackground() {
        // Hiding a window can bring several of these events. The flag lets through only the first,
        // so the game gets background and foreground calls strictly in turn.
        if (!background_) {
            background_ = true;
            app_.didEnterBackground();
        }
    }

    void enterForeground() {
        if (background_) {
            background_ = false;
            app_.willEnterForeground();
        }
    }

    // The mouse is finger 0.
    void handleMouse(const SDL_Event& e) {
        // Motion is let through first because a motion event has no `button` member to read:
        // SDL_Event is a union, and which part is valid depends on the type.
        if (e.type != SDL_MOUSEMOTION && e.button.button != SDL_BUTTON_LEFT) {
            return;
        }
        if (e.type == SDL_MOUSEMOTION && !mouseDown_) {
            return;
        }
        const int wx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        const int wy = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        bool inside = false;
        const engine::Vec2 p = toView(static_cast<float>(wx), static_cast<float>(wy), inside);
        auto& d = director();
        if (e.type == SDL_MOUSEBUTTONDOWN) {
            if (!inside || mouseDown_) {
                return;  // a press on the black bars is not a touch
            }
            mouseDown_ = true;
            d.queueTouch(engine::TouchPhase::Began, 0, p);
        } else if (e.type == SDL_MOUSEMOTION) {
            // A drag goes on over the black bars, with its point clamped to the view's edge. Only
            // the press has to start inside.
            d.queueTouch(engine::TouchPhase::Moved, 0, p);
        } else {
            // No touch is open here when the press fell on the bars or the loss of focus already
            // cancelled it, so an end would have no beginning.
            if (!mouseDown_) {
                return;
            }
            mouseDown_ = false;
            d.queueTouch(engine::TouchPhase::Ended, 0, p);
        }
        // Kept for the cancel on focus loss, which needs a point of the view.
        lastMouse_ = p;
    }

    void handleFinger(const SDL_TouchFingerEvent& f) {
        // These are touches SDL makes up from the mouse, which handleMouse() already reports;
        // taking them would count one press twice.
        if (f.touchId == SDL_MOUSE_TOUCHID) {
            return;
        }
        bool inside = false;
        // SDL gives finger positions as fractions of the window, so they are scaled to window
        // units first: 0.5 across a window 800 wide is 400.
        const engine::Vec2 p =
            toView(f.x * static_cast<float>(windowW_), f.y * static_cast<float>(windowH_), inside);
        auto& d = director();
        if (f.type == SDL_FINGERDOWN) {
            // A finger that lands on the black bars is not a touch.
            if (const auto n =
                    inside ? fingers_.down(f.fingerId, multiTouch_, mouseDown_) : std::nullopt) {
                d.queueTouch(engine::TouchPhase::Began, *n, p);
            }
        } else if (f.type == SDL_FINGERMOTION) {
            // A finger that was refused when it came down has no number here, so its moves are
            // dropped, and so is its lift below.
            if (const auto n = fingers_.find(f.fingerId)) {
                d.queueTouch(engine::TouchPhase::Moved, *n, p);
            }
        } else if (const auto n = fingers_.up(f.fingerId)) {
            d.queueTouch(engine::TouchPhase::Ended, *n, p);
        }
    }

    // --- the notice -----------------------------------------------------------------------

    // Shown in the window's title for a few seconds: the game goes on meanwhile. The joint is
    // a plain hyphen: with a dash there, the X window title (the one window managers show)
    // kept the bare name and the notice never showed.
    void showNotice(const std::string& text) {
        const std::string title = std::string(kTitle) + " - " + text;
        SDL_SetWindowTitle(window_, title.c_str());
        // A new notice replaces the one showing and starts the five seconds afresh. The steady
        // clock keeps a change of the system time from cutting it short.
        noticeUntil_ = std::chrono::steady_clock::now() +
                       std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(kNoticeSeconds));
        noticeShown_ = true;
    }

    // Called once per turn of the loop with that turn's time, so in the background the old title
    // may come back up to about 100 ms late.
    void expireNotice(std::chrono::steady_clock::time_point now) {
        if (noticeShown_ && now >= noticeUntil_) {
            SDL_SetWindowTitle(window_, kTitle);
            noticeShown_ = false;
        }
    }

    WindowOptions options_;
    AppDelegate app_;
    SDL_Window* window_ = nullptr;
    bool sdlUp_ = false;
    bool quit_ = false;
    bool audioOpen_ = false;
    bool background_ = false;
    bool shown_ = false;
    bool multiTouch_ = true;
    // Sizes in window units and in drawable pixels, written by measureView(). They start at 1 so
    // that no conversion can meet a zero.
    int windowW_ = 1, windowH_ = 1, drawableW_ = 1, drawableH_ = 1;
    ViewRect view_;
    bool mouseDown_ = false;
    engine::Vec2 lastMouse_;
    FingerMap fingers_;
    bool noticeShown_ = false;
    std::chrono::steady_clock::time_point noticeUntil_;
    std::ofstream traceFile_;
    std::optional<engine::Runtime> runtime_;  // after the trace's file: it ends first
};

}  // namespace

int runInWindow(const WindowOptions& options) {
    // A local object, so its destructor has closed the window and shut SDL down by the time the
    // caller gets the result.
    Window window(options);
    return window.run();
}

}  // namespace desktop
