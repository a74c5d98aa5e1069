package com.torvane.plumwick;

import java.util.ArrayList;
import java.util.List;

/** What the game asked of this host, in order, so a test host can check it. */
final class HostLog {
    private static final List<String> calls = new ArrayList<>();

    private HostLog() {}

    static synchronized void record(String call) { calls.add(call); }

    static synchronized List<String> calls() { return new ArrayList<>(calls); }
}
