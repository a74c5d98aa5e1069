package com.torvane.plumwick;

/** The bridge between the host and the game, in both directions. */
public class AndroidJNI {
    /** The host leaves the game this height, in percent of the screen, as decimal text. */
    public static native void ScaleMyView(String percent);

    public static native void saveShareCallback();

    public static native void isAdColonyAdAvailable();

    public static native void AdColonyVideoShown();

    /** The game saved its screenshot under this name in its writable folder: share it. */
    public static void SaveImageAndroidJNI(String file) {
        HostLog.record("SaveImageAndroidJNI(" + file + ")");
        saveShareCallback();
    }
}
