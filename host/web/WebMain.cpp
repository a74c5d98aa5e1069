// plumwick in a browser. The page starts it without arguments to play: the canvas is the view
// (WebGL through the GLES2 renderer), the page's touches, mouse and keys are the input, the
// browser's animation frames the loop, Web Audio the sound and IndexedDB the stored folder.
// With --headless and the runner's options (see engine/runner.h) it plays a script exactly as
// the desktop's headless runner does, drawing its shots through WebGL.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AndroidJNI.h"
#include "AppDelegate.h"
#include "HeadlessGame.h"
#include "HostServices.h"
#include "ViewInput.h"
#include "demoClass.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/runner.h"
#include "engine/runtime.h"
#include "engine/web.h"

// The page's side (host/web/page.js).
extern "C" {
void pw_page_event(const char* kind, const char* detail);
void pw_page_frame(double milliseconds);
void pw_page_notice(const char* text);
// The picture to share: the page asks a grown-up first, then shares or downloads it.
void pw_page_share(const char* name, const std::uint8_t* bytes, int size);
int pw_page_flag(const char* name);
double pw_page_number(const char* name);
// The canvas's left and top on the page, and the page's width and height, in CSS pixels.
void pw_page_layout(double* out);
}

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr double kLongestFrame = 0.1;

// --- the scripted run ----------------------------------------------------------------------

int runScript(const std::vector<std::string_view>& args) {
    std::string error;
    const auto options = engine::parseRunnerOptions(args, error);
    if (!options) {
        std::cerr << "plumwick: " << error << "\n" << engine::runnerUsage();
        return 2;
    }
    // Played as by the desktop's headless runner, so the two traces are the same.
    return desktop::playHeadless(*options);
}

// --- playing in the page -------------------------------------------------------------------

std::string shareName() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "Plumwick %Y-%m-%d %H-%M-%S.png", &local);
    return buf;
}

class Page {
  public:
    void start() {
        // IndexedDB answers first: the runtime reads the stored settings as it starts.
        engine::web::mountStorage(engine::userDataFolder().string(), [this](bool) {
            // What the page found stored, for the page (and its tests) to see.
            std::ifstream in(engine::userDataFolder() / AppDelegate::kSettingsFile);
            const std::string stored{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
            pw_page_event("stored", stored.c_str());
            launch();
        });
    }

  private:
    void launch() {
        updateView();
        tracing_ = pw_page_flag("trace") != 0;
        const double seed = pw_page_number("seed");
        engine::RuntimeDefinition def;
        def.writableFolder = engine::userDataFolder();
        def.assetFolders = {engine::assetsBesideExecutable()};
        def.settingsFile = AppDelegate::kSettingsFile;
        // The squeeze the game chooses at launch follows the page's size, in device pixels;
        // the view is then the canvas.
        def.view = {static_cast<float>(pageW_), static_cast<float>(pageH_)};
        def.display = engine::Display::custom("canvas", [this](engine::Size) {
            auto renderer = engine::web::makeCanvasRenderer(kCanvas, bufferW_, bufferH_);
            renderer_ = renderer.get();
            return std::unique_ptr<engine::Renderer>(std::move(renderer));
        });
        def.sound = engine::Sound::device();
        def.seed = seed > 0 ? static_cast<std::uint64_t>(seed)
                            : static_cast<std::uint64_t>(emscripten_get_now() * 1000);
        // Every event the trace knows goes to the console when the page asks for it; a
        // stored file written goes on into IndexedDB.
        def.trace = [this](std::string_view line) {
            if (line.find(" flush") != std::string_view::npos ||
                line.find(" saved ") != std::string_view::npos) {
                storeLater_ = true;  // the file is written just after its trace line
            }
            if (tracing_) {
                pw_page_event("trace", std::string{line}.c_str());
            }
        };
        def.sceneName = [](const engine::Scene& scene) {
            const std::string name = engine::runningScreenName(scene);
            pw_page_event("scene", name.c_str());
            return name;
        };
        runtime_.emplace(std::move(def));
        if (!renderer_) {
            pw_page_notice("This browser cannot show the game (it has no WebGL).");
            return;
        }
        auto& d = runtime_->director();
        desktop::HostUi ui;
        ui.notice = [](const std::string& text) { pw_page_notice(text.c_str()); };
        ui.quit = [] { engine::log("the host would close the game now"); };
        ui.multiTouch = [this](bool on) { multiTouch_ = on; };
        AndroidJNI::setAlertHandler(
            [](const std::string&, const std::string& text) { pw_page_notice(text.c_str()); });
        desktop::registerHostServices(d.bridge(), ui, "/tmp/Pictures");
        // A shared picture goes to the page's share sheet, behind the grown-ups' gate.
        d.bridge().registerHandler(demoClass::kBridgeClass, "SaveImageAndroidJNI",
                                   [](const std::optional<std::string>& arg) { share(arg); });
        listen();
        app_.didFinishLaunching();
        store();
        d.setFrameSize({static_cast<float>(bufferW_), static_cast<float>(bufferH_)});
        last_ = emscripten_get_now();
        emscripten_set_main_loop_arg(&Page::frameThunk, this, 0, false);
    }

    static void share(const std::optional<std::string>& arg) {
        const std::string name = arg.value_or("");
        const bool plain =
            !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
        std::ifstream in(engine::Director::instance().files().writableFolder() / name,
                         std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        if (!plain || bytes.empty()) {
            engine::logf("share: \"%s\" is not a picture of the game's folder; nothing shared",
                         name.c_str());
        } else {
            const std::string shared = shareName();
            pw_page_share(shared.c_str(), bytes.data(), static_cast<int>(bytes.size()));
            engine::logf("share: picture offered as %s, behind the grown-ups' gate",
                         shared.c_str());
        }
        AndroidJNI::saveShareCallback();
    }

    // Files the game wrote go on into IndexedDB, once the frame that wrote them is over.
    void store() {
        if (storeLater_) {
            storeLater_ = false;
            engine::web::syncStorage();
        }
    }

    static void frameThunk(void* self) { static_cast<Page*>(self)->frame(); }

    void frame() {
        auto& d = engine::Director::instance();
        const double now = emscripten_get_now();
        const double dt = std::min((now - last_) / 1000.0, kLongestFrame);
        last_ = now;
        if (resized_) {
            resized_ = false;
            updateView();
            emscripten_set_canvas_element_size(kCanvas, bufferW_, bufferH_);
            renderer_->setTargetSize(bufferW_, bufferH_);
            d.setFrameSize({static_cast<float>(bufferW_), static_cast<float>(bufferH_)});
        }
        d.mainLoop(static_cast<float>(dt));
        store();
        const double cost = emscripten_get_now() - now;
        if (!firstFrame_) {
            firstFrame_ = true;
            pw_page_event("first-frame", "");
        }
        pw_page_frame(cost);
    }

    // The canvas's size on the page (its style keeps 3:4, letterboxed) in device pixels.
    void updateView() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        const double ratio = emscripten_get_device_pixel_ratio();
        bufferW_ = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
        bufferH_ = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
        cssW_ = std::max(cssW, 1.0);
        cssH_ = std::max(cssH, 1.0);
        double layout[4] = {};
        pw_page_layout(layout);
        left_ = layout[0];
        top_ = layout[1];
        pageW_ = static_cast<int>(std::lround(layout[2] * ratio));
        pageH_ = static_cast<int>(std::lround(layout[3] * ratio));
    }

    // A point of the page (CSS pixels from its top left) in the view's pixels; `inside` says
    // whether it lies on the canvas.
    engine::Vec2 toView(double clientX, double clientY, bool& inside) const {
        const double x = (clientX - left_) / cssW_, y = (clientY - top_) / cssH_;
        inside = x >= 0 && x <= 1 && y >= 0 && y <= 1;
        return {static_cast<float>(std::clamp(x, 0.0, 1.0) * bufferW_),
                static_cast<float>(std::clamp(y, 0.0, 1.0) * bufferH_)};
    }

    void listen() {
        emscripten_set_touchstart_callback(kCanvas, this, true, &Page::onTouch);
        emscripten_set_touchmove_callback(kCanvas, this, true, &Page::onTouch);
        emscripten_set_touchend_callback(kCanvas, this, true, &Page::onTouch);
        emscripten_set_touchcancel_callback(kCanvas, this, true, &Page::onTouch);
        emscripten_set_mousedown_callback(kCanvas, this, true, &Page::onMouse);
        // A press that began on the canvas follows the mouse wherever it goes.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true,
                                          &Page::onMouse);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::onMouse);
        emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::onKey);
        emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::onResize);
        emscripten_set_visibilitychange_callback(this, true, &Page::onVisibility);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, &Page::onBlur);
    }

    static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* self) {
        auto* page = static_cast<Page*>(self);
        auto& d = engine::Director::instance();
        for (int i = 0; i < e->numTouches; ++i) {
            const EmscriptenTouchPoint& t = e->touches[i];
            if (!t.isChanged) {
                continue;
            }
            bool inside = false;
            const engine::Vec2 p = page->toView(static_cast<double>(t.clientX),
                                                static_cast<double>(t.clientY), inside);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                const auto n =
                    inside ? page->fingers_.down(t.identifier, page->multiTouch_, page->mouseDown_)
                           : std::nullopt;
                if (n) {
                    d.queueTouch(engine::TouchPhase::Began, *n, p);
                }
            } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                if (const auto n = page->fingers_.find(t.identifier)) {
                    d.queueTouch(engine::TouchPhase::Moved, *n, p);
                }
            } else if (const auto n = page->fingers_.up(t.identifier)) {
                d.queueTouch(type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? engine::TouchPhase::Cancelled
                                                                  : engine::TouchPhase::Ended,
                             *n, p);
            }
        }
        // Handled here: the browser makes no mouse events of these touches, and no scrolling.
        return true;
    }

    // The mouse is finger 0 while its main button is down.
    static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* self) {
        auto* page = static_cast<Page*>(self);
        auto& d = engine::Director::instance();
        bool inside = false;
        const engine::Vec2 p =
            page->toView(static_cast<double>(e->clientX), static_cast<double>(e->clientY), inside);
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            if (e->button != 0 || !inside || page->mouseDown_ || page->fingers_.anyDown()) {
                return false;
            }
            page->mouseDown_ = true;
            d.queueTouch(engine::TouchPhase::Began, 0, p);
            return true;
        }
        if (!page->mouseDown_) {
            return false;
        }
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            d.queueTouch(engine::TouchPhase::Moved, 0, p);
        } else if (e->button == 0) {
            page->mouseDown_ = false;
            d.queueTouch(engine::TouchPhase::Ended, 0, p);
        }
        page->lastMouse_ = p;
        return true;
    }

    static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
        const std::string_view key = e->key;
        if ((key == "Escape" || key == "Backspace") && !e->repeat) {
            engine::Director::instance().queueBackKey();
            return true;  // Backspace must not leave the page
        }
        return false;
    }

    static EM_BOOL onResize(int, const EmscriptenUiEvent*, void* self) {
        static_cast<Page*>(self)->resized_ = true;
        return false;
    }

    static EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        auto* page = static_cast<Page*>(self);
        if (e->hidden && !page->background_) {
            page->background_ = true;
            page->app_.didEnterBackground();
        } else if (!e->hidden && page->background_) {
            page->background_ = false;
            page->app_.willEnterForeground();
            page->last_ = emscripten_get_now();  // the time away is not a frame
        }
        return false;
    }

    // A button released outside the page would never arrive.
    static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self) {
        auto* page = static_cast<Page*>(self);
        if (page->mouseDown_) {
            page->mouseDown_ = false;
            engine::Director::instance().queueTouch(engine::TouchPhase::Cancelled, 0,
                                                    page->lastMouse_);
        }
        return false;
    }

    AppDelegate app_;
    std::optional<engine::Runtime> runtime_;
    engine::Gles2Renderer* renderer_ = nullptr;
    bool tracing_ = false;
    bool storeLater_ = false;
    bool multiTouch_ = true;
    bool background_ = false;
    bool resized_ = false;
    bool firstFrame_ = false;
    bool mouseDown_ = false;
    engine::Vec2 lastMouse_;
    desktop::FingerMap fingers_;
    int bufferW_ = 768, bufferH_ = 1024, pageW_ = 768, pageH_ = 1024;
    double cssW_ = 768, cssH_ = 1024, left_ = 0, top_ = 0;
    double last_ = 0;
};

}  // namespace

// The page is the host: what a phone's host reports to the game (ScaleMyView,
// saveShareCallback, isAdColonyAdAvailable, AdColonyVideoShown) it reports through this, and
// the game hears it at the start of its next frame. `arg` may be null.
extern "C" EMSCRIPTEN_KEEPALIVE int pw_host_callback(const char* name, const char* arg) {
    std::string method = name ? name : "";
    std::optional<std::string> value;
    if (arg) {
        value = arg;
    }
    const bool known =
        std::any_of(engine::hostCallbacks().begin(), engine::hostCallbacks().end(),
                    [&method](const engine::HostCallbackInfo& c) { return c.name == method; });
    if (known) {
        engine::Director::instance().post(
            [method, value] { desktop::sendHostCallback(method, value); });
    }
    return known ? 1 : 0;
}

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (std::find(args.begin(), args.end(), "--headless") != args.end()) {
        const int status = runScript(args);
        pw_page_event("done", std::to_string(status).c_str());
        return status;
    }
    // The page lives as long as its tab: the loop is the browser's, the page outlives main.
    static Page page;
    page.start();
    return 0;
}
