package com.torvane.plumwick;

/**
 * The host activity as the game sees it: its promotion button and home-screen popup, the
 * language code, and the back key on the main menu. The getters answer the activity, which
 * the game ignores.
 */
public class plumwick {
    private static final plumwick activity = new plumwick();

    public static plumwick showMore() {
        HostLog.record("showMore");
        return activity;
    }

    public static plumwick hideMore() {
        HostLog.record("hideMore");
        return activity;
    }

    public static plumwick mainScreenTrue() {
        HostLog.record("mainScreenTrue");
        return activity;
    }

    public static plumwick mainScreenFalse() {
        HostLog.record("mainScreenFalse");
        return activity;
    }

    public static void call_multilang(String code) {
        HostLog.record("call_multilang(" + code + ")");
    }

    /** The back key on the main menu: a phone's host would leave the game here. */
    public static plumwick getInstance() {
        HostLog.record("getInstance");
        return activity;
    }
}
