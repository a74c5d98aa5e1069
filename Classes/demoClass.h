// The game's calls into the host application. Each goes through the engine's bridge as a
// static method looked up by class, name and signature; when the host has no such method
// the call does nothing.
#pragma once

class demoClass {
  public:
    // The host's classes and the getter signature of its activity, whose result is ignored.
    static constexpr const char* kHostClass = "com/torvane/plumwick/plumwick";
    static constexpr const char* kHostGetter = "()Lcom/torvane/plumwick/plumwick;";
    static constexpr const char* kSurfaceViewClass = "com/torvane/plumwick/PlumwickSurfaceView";
    static constexpr const char* kActivityClass = "com/torvane/plumwick/PlumwickActivity";
    static constexpr const char* kBridgeClass = "com/torvane/plumwick/AndroidJNI";
    static constexpr const char* kStringArg = "(Ljava/lang/String;)V";
    static constexpr const char* kNoArg = "()V";
    // The screenshot the settings panel saves into the writable folder and shares.
    static constexpr const char* kShareImage = "Image_Save.png";

    static void ZEMPromotion_ShowMoreButton();              // "showMore"
    static void ZEMPromotion_HideMoreButton();              // "hideMore"
    static void ZEMPromotion_ShowHomeScreenPopup(bool on);  // "mainScreenTrue" / "...False"
    static void setMultiTouchOn(bool on);                   // "multitouchon" / "multitouchoff"
    static void My_LanguageCodeIs(int code);                // "call_multilang" with "%d"
    static void Open_Share_Sheet();                         // "SaveImageAndroidJNI"
    static void ShowFullScreenAd();                         // "showInterstitialAd"
    // The back key on the main menu: the host leaves the game ("getInstance").
    static void MainMenu_BackKey();
};
