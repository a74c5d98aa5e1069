package com.torvane.plumwick;

/** What is on the game's screen, for a test host. */
final class HostProbe {
    private HostProbe() {}

    static native String screenName();

    static native float screenScaleY();

    /** The running scene graph as JSON, as the headless runner's dump writes it. */
    static native String sceneDump();
}
