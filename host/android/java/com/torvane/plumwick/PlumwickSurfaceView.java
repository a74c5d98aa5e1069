package com.torvane.plumwick;

/** The engine's drawing surface: touches and keys go in; the game switches multi-touch. */
public class PlumwickSurfaceView {
    private static volatile boolean multiTouch = true;

    public static void multitouchon() {
        multiTouch = true;
        HostLog.record("multitouchon");
    }

    public static void multitouchoff() {
        multiTouch = false;
        HostLog.record("multitouchoff");
    }

    static boolean isMultiTouch() { return multiTouch; }

    // Locations are the surface's pixels, origin top left.
    static native void nativeTouchesBegin(int id, float x, float y);

    static native void nativeTouchesEnd(int id, float x, float y);

    static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** Answers whether the game took the key. */
    static native boolean nativeKeyDown(int keyCode);
}
