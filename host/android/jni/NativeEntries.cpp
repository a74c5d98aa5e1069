// The native side of the Android host: the library's load entry, the surface, frames,
// touches, the back key, pause and resume, and the native methods of the game's bridge
// class. The Java classes live under com/torvane/plumwick.
#include <jni.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AndroidJNI.h"
#include "AppDelegate.h"
#include "JavaCalls.h"
#include "demoClass.h"
#include "engine/backend.h"
#ifdef __ANDROID__
#include "engine/gles2.h"
#endif
#include "engine/engine.h"
#include "engine/runner.h"
#include "engine/runtime.h"

namespace {

constexpr jint kKeycodeBack = 4;  // Android's KeyEvent.KEYCODE_BACK
constexpr double kLongestFrame = 0.1;

// The folders the host gave, the engine's runtime, the application object and the clock of
// the frames, owned by the library for the life of the process. The engine runs on one
// thread at a time: every entry that drives it holds `engine`, so a host that calls from a
// second thread (two render threads for a moment, a stray call) is served after the call in
// progress instead of racing it.
struct HostState {
    std::mutex engine;
    std::filesystem::path assets;
    std::filesystem::path data;
    std::optional<engine::Runtime> runtime;
    std::unique_ptr<AppDelegate> app;
    std::chrono::steady_clock::time_point lastFrame;
    bool firstFrame = true;

    // The host's callbacks that arrive before the launch (a new height reported while the
    // surface is still being made), kept in order and delivered right after it.
    std::mutex early;
    bool launched = false;
    std::vector<std::function<void()>> beforeLaunch;
};

HostState& host() {
    // The director first, so that it outlives the runtime kept here when the process ends.
    static engine::Director& lasting = engine::Director::instance();
    static HostState state;
    (void)lasting;
    return state;
}

engine::Director& director() {
    return engine::Director::instance();
}

// A host callback: delivered now once the game has launched, else kept for the launch.
void deliver(std::function<void()> callback) {
    HostState& h = host();
    std::lock_guard lock(h.early);
    if (!h.launched) {
        h.beforeLaunch.push_back(std::move(callback));
        return;
    }
    callback();
}

// The game has launched: what came before is delivered, in order, before anything later.
void deliverEarlyCallbacks() {
    HostState& h = host();
    std::lock_guard lock(h.early);
    h.launched = true;
    for (auto& callback : h.beforeLaunch) {
        callback();
    }
    h.beforeLaunch.clear();
}

void queueTouches(JNIEnv* env, engine::TouchPhase phase, jintArray ids, jfloatArray xs,
                  jfloatArray ys) {
    if (!ids || !xs || !ys) {
        return;
    }
    const jsize n =
        std::min({env->GetArrayLength(ids), env->GetArrayLength(xs), env->GetArrayLength(ys)});
    jint* id = env->GetIntArrayElements(ids, nullptr);
    jfloat* x = env->GetFloatArrayElements(xs, nullptr);
    jfloat* y = env->GetFloatArrayElements(ys, nullptr);
    if (id && x && y) {
        for (jsize i = 0; i < n; ++i) {
            director().queueTouch(phase, id[i], {x[i], y[i]});
        }
    }
    if (id) {
        env->ReleaseIntArrayElements(ids, id, JNI_ABORT);
    }
    if (x) {
        env->ReleaseFloatArrayElements(xs, x, JNI_ABORT);
    }
    if (y) {
        env->ReleaseFloatArrayElements(ys, y, JNI_ABORT);
    }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    javahost::setJavaVM(vm);
    AndroidJNI::setAlertHandler([](const std::string& title, const std::string& text) {
        javahost::callStatic2(demoClass::kActivityClass, "showAlert", title, text);
    });
    return JNI_VERSION_1_4;
}

// Where the game's files come from and where it may write; called before the surface.
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeSetPaths(JNIEnv* env,
                                                                                 jclass,
                                                                                 jstring assets,
                                                                                 jstring data) {
    HostState& h = host();
    std::lock_guard lock(h.engine);
    h.assets = javahost::toStdString(env, assets);
    h.data = javahost::toStdString(env, data);
}

// The drawing surface exists: the first time, the view takes its size and the game
// launches; after a lost graphics context only the engine's state is restored.
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeInit(JNIEnv*, jclass,
                                                                             jint width,
                                                                             jint height) {
    HostState& h = host();
    std::lock_guard lock(h.engine);
    if (!h.runtime) {
        engine::RuntimeDefinition def;
        def.writableFolder = h.data;
        def.assetFolders = {h.assets};
        def.settingsFile = AppDelegate::kSettingsFile;
        def.view = {static_cast<float>(width), static_cast<float>(height)};
#ifdef __ANDROID__
        // The surface's GL context is current here: the GLES2 renderer draws into it.
        def.display = engine::Display::custom("surface", [](engine::Size pixels) {
            return std::unique_ptr<engine::Renderer>(engine::Gles2Renderer::make(
                static_cast<int>(pixels.width), static_cast<int>(pixels.height), 0));
        });
#else
        // The desktop JVM has no GL surface: the engine draws offscreen at the surface's size.
        def.display = engine::Display::offscreen();
#endif
        def.sound = engine::Sound::headless();
        h.runtime.emplace(std::move(def));
        h.runtime->director().bridge().setTransport(&javahost::callStatic);
        h.app = std::make_unique<AppDelegate>();
        h.app->didFinishLaunching();
        deliverEarlyCallbacks();
        return;
    }
    // A new renderer is how the graphics state comes back after a lost context (the texture
    // cache uploads its pictures again on first use).
#ifdef __ANDROID__
    director().setRenderer(engine::Gles2Renderer::make(width, height, 0));
#else
    director().setRenderer(engine::makeOffscreenRenderer(width, height));
#endif
    director().postNotification("event_come_to_foreground");
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeRender(JNIEnv*, jclass) {
    HostState& h = host();
    std::lock_guard lock(h.engine);
    const auto now = std::chrono::steady_clock::now();
    double dt = director().animationInterval();
    if (!h.firstFrame) {
        dt = std::chrono::duration<double>(now - h.lastFrame).count();
    }
    h.firstFrame = false;
    h.lastFrame = now;
    director().mainLoop(static_cast<float>(std::clamp(dt, 0.0, kLongestFrame)));
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeOnPause(JNIEnv*, jclass) {
    HostState& h = host();
    std::lock_guard lock(h.engine);
    if (h.app) {
        h.app->didEnterBackground();
    }
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeOnResume(JNIEnv*, jclass) {
    HostState& h = host();
    std::lock_guard lock(h.engine);
    if (h.app) {
        h.app->willEnterForeground();
        // The time spent paused is not a frame.
        h.firstFrame = true;
    }
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickSurfaceView_nativeTouchesBegin(
    JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    director().queueTouch(engine::TouchPhase::Began, id, {x, y});
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickSurfaceView_nativeTouchesEnd(
    JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    director().queueTouch(engine::TouchPhase::Ended, id, {x, y});
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickSurfaceView_nativeTouchesMove(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    queueTouches(env, engine::TouchPhase::Moved, ids, xs, ys);
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickSurfaceView_nativeTouchesCancel(
    JNIEnv* env, jclass, jintArray ids, jfloatArray xs, jfloatArray ys) {
    queueTouches(env, engine::TouchPhase::Cancelled, ids, xs, ys);
}

// Answers whether the game took the key.
JNIEXPORT jboolean JNICALL
Java_com_torvane_plumwick_PlumwickSurfaceView_nativeKeyDown(JNIEnv*, jclass, jint keyCode) {
    if (keyCode != kKeycodeBack) {
        return JNI_FALSE;
    }
    director().queueBackKey();
    return JNI_TRUE;
}

// The host's callbacks; they may come from any thread and only queue work on the game's loop
// (those that come before the launch wait for it).
JNIEXPORT void JNICALL Java_com_torvane_plumwick_AndroidJNI_ScaleMyView(JNIEnv* env, jclass,
                                                                        jstring text) {
    deliver([text = javahost::toStdString(env, text)] { AndroidJNI::ScaleMyView(text); });
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_AndroidJNI_saveShareCallback(JNIEnv*, jclass) {
    deliver(&AndroidJNI::saveShareCallback);
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_AndroidJNI_isAdColonyAdAvailable(JNIEnv*, jclass) {
    deliver(&AndroidJNI::isAdColonyAdAvailable);
}

JNIEXPORT void JNICALL Java_com_torvane_plumwick_AndroidJNI_AdColonyVideoShown(JNIEnv*, jclass) {
    deliver(&AndroidJNI::AdColonyVideoShown);
}

// What is on screen, for the test host: the running screen's class, its y scale and the whole
// scene graph.
JNIEXPORT jstring JNICALL Java_com_torvane_plumwick_HostProbe_screenName(JNIEnv* env, jclass) {
    std::lock_guard lock(host().engine);
    const engine::Scene* scene = director().runningScene();
    const std::string name = scene ? engine::runningScreenName(*scene) : std::string();
    return env->NewStringUTF(name.c_str());
}

JNIEXPORT jstring JNICALL Java_com_torvane_plumwick_HostProbe_sceneDump(JNIEnv* env, jclass) {
    std::lock_guard lock(host().engine);
    const engine::Scene* scene = director().runningScene();
    const std::string json =
        scene ? engine::dumpSceneJson(*scene, engine::runningScreenName(*scene)) : std::string();
    return env->NewStringUTF(json.c_str());
}

JNIEXPORT jfloat JNICALL Java_com_torvane_plumwick_HostProbe_screenScaleY(JNIEnv*, jclass) {
    std::lock_guard lock(host().engine);
    const engine::Scene* scene = director().runningScene();
    if (!scene || scene->children().empty()) {
        return 0;
    }
    return scene->children().front()->scaleY();
}

}  // extern "C"
