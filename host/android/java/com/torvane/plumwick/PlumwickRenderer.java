package com.torvane.plumwick;

/** The engine's rendering thread: the surface, one call per frame, pause and resume. */
public class PlumwickRenderer {
    static native void nativeSetPaths(String assets, String data);

    static native void nativeInit(int width, int height);

    static native void nativeRender();

    static native void nativeOnPause();

    static native void nativeOnResume();
}
