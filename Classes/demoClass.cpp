/*
 * Turns each static call into one bridge request to the Android host, naming class, method and JNI
 * signature as text. No state is kept between calls and nothing is returned to the caller.
 */
#include "demoClass.h"

#include <string>

#include "Screen.h"

namespace {

void callHost(const char* cls, const char* method, const char* signature) {
    Services::bridge().callStatic(cls, method, signature);
}

// For signatures that take one string, which is moved into the request.
void callHost(const char* cls, const char* method, const char* signature, std::string arg) {
    Services::bridge().callStatic(cls, method, signature, std::move(arg));
}

}  // namespace

void demoClass::ZEMPromotion_ShowMoreButton() {
    callHost(kHostClass, "showMore", kHostGetter);
}

void demoClass::ZEMPromotion_HideMoreButton() {
    callHost(kHostClass, "hideMore", kHostGetter);
}

void demoClass::ZEMPromotion_ShowHomeScreenPopup(bool on) {
    callHost(kHostClass, on ? "mainScreenTrue" : "mainScreenFalse", kHostGetter);
}

void demoClass::setMultiTouchOn(bool on) {
    callHost(kSurfaceViewClass, on ? "multitouchon" : "multitouchoff", kNoArg);
}

void demoClass::My_LanguageCodeIs(int code) {
    // The host method takes a string, so code 3 is sent as the text "3".
    callHost(kHostClass, "call_multilang", kStringArg, std::to_string(code));
}

void demoClass::Open_Share_Sheet() {
    // Sends just the file name, without a folder.
    callHost(kBridgeClass, "SaveImageAndroidJNI", kStringArg, kShareImage);
}

void demoClass::ShowFullScreenAd() {
    callHost(kActivityClass, "showInterstitialAd", kNoArg);
}

void demoClass::MainMenu_BackKey() {
    callHost(kHostClass, "getInstance", kHostGetter);
}
