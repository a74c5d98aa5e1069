package com.torvane.plumwick;

/** The engine's activity: the full-screen advertisement and alerts that do not stop the game. */
public class PlumwickActivity {
    public static void showInterstitialAd() { HostLog.record("showInterstitialAd"); }

    public static void showAlert(String title, String message) {
        HostLog.record("showAlert(" + title + ", " + message + ")");
    }
}
