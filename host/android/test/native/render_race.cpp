// The Android host's native entries called from several threads at once, as a host might
// (a second render thread for a moment, the probe and the host's callbacks from others),
// built with ThreadSanitizer: a race between the calls is reported and fails the run.
// There is no Java virtual machine here: strings come through a JNI environment of our own
// that knows only what the entries use.
#include <jni.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern "C" {
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeSetPaths(JNIEnv*, jclass,
                                                                                 jstring, jstring);
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeInit(JNIEnv*, jclass, jint,
                                                                             jint);
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeRender(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeOnPause(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickRenderer_nativeOnResume(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickSurfaceView_nativeTouchesBegin(
    JNIEnv*, jclass, jint, jfloat, jfloat);
JNIEXPORT void JNICALL Java_com_torvane_plumwick_PlumwickSurfaceView_nativeTouchesEnd(JNIEnv*,
                                                                                      jclass, jint,
                                                                                      jfloat,
                                                                                      jfloat);
JNIEXPORT void JNICALL Java_com_torvane_plumwick_AndroidJNI_ScaleMyView(JNIEnv*, jclass, jstring);
JNIEXPORT jfloat JNICALL Java_com_torvane_plumwick_HostProbe_screenScaleY(JNIEnv*, jclass);
}

namespace {

// A jstring here is the address of a C string.
jstring javaString(const char* text) {
    return reinterpret_cast<jstring>(const_cast<char*>(text));
}

JNINativeInterface_ makeFunctions() {
    JNINativeInterface_ f;
    std::memset(&f, 0, sizeof f);
    f.GetStringUTFChars = [](JNIEnv*, jstring s, jboolean*) -> const char* {
        return reinterpret_cast<const char*>(s);
    };
    f.ReleaseStringUTFChars = [](JNIEnv*, jstring, const char*) {};
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: render_race ASSET_DIR DATA_DIR\n");
        return 2;
    }
    static const JNINativeInterface_ functions = makeFunctions();
    JNIEnv env;
    env.functions = &functions;

    Java_com_torvane_plumwick_PlumwickRenderer_nativeSetPaths(&env, nullptr, javaString(argv[1]),
                                                              javaString(argv[2]));
    Java_com_torvane_plumwick_PlumwickRenderer_nativeInit(&env, nullptr, 768, 1024);

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Two render threads at once.
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&go] {
            while (!go) {
            }
            for (int n = 0; n < 150; ++n) {
                Java_com_torvane_plumwick_PlumwickRenderer_nativeRender(nullptr, nullptr);
            }
        });
    }
    // The host's other calls meanwhile: pause and resume, touches, a new height, the probe.
    threads.emplace_back([&go, &env] {
        while (!go) {
        }
        for (int n = 0; n < 50; ++n) {
            Java_com_torvane_plumwick_PlumwickRenderer_nativeOnPause(nullptr, nullptr);
            Java_com_torvane_plumwick_PlumwickRenderer_nativeOnResume(nullptr, nullptr);
            Java_com_torvane_plumwick_PlumwickSurfaceView_nativeTouchesBegin(nullptr, nullptr, 0,
                                                                             384, 500);
            Java_com_torvane_plumwick_PlumwickSurfaceView_nativeTouchesEnd(nullptr, nullptr, 0, 384,
                                                                           500);
            Java_com_torvane_plumwick_AndroidJNI_ScaleMyView(&env, nullptr, javaString(" 89"));
            (void)Java_com_torvane_plumwick_HostProbe_screenScaleY(nullptr, nullptr);
        }
    });
    go = true;
    for (auto& t : threads) {
        t.join();
    }
    const float scale = Java_com_torvane_plumwick_HostProbe_screenScaleY(nullptr, nullptr);
    std::printf("the game ran %d frames from two threads; its screen's y scale is %g\n", 300,
                static_cast<double>(scale));
    return scale > 0 ? 0 : 1;
}
