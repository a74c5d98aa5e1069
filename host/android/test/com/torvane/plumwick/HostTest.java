package com.torvane.plumwick;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.List;
import java.util.function.BooleanSupplier;
import java.util.stream.Stream;

/**
 * A test host on a desktop virtual machine: loads the game's library, creates the surface,
 * runs frames, reports a new height from another thread, and checks what the game asked.
 *
 * <p>Argument: the asset folder. The game writes into a fresh folder that is removed after.
 */
public final class HostTest {
    private static int failures = 0;

    private HostTest() {}

    private static void check(boolean ok, String what) {
        System.out.println((ok ? "ok      " : "FAILED  ") + what);
        if (!ok) {
            failures++;
        }
    }

    /** Runs frames about 60 a second until the condition holds or ten seconds have passed. */
    private static boolean framesUntil(BooleanSupplier condition) throws InterruptedException {
        final long deadline = System.nanoTime() + 10_000_000_000L;
        while (System.nanoTime() < deadline) {
            PlumwickRenderer.nativeRender();
            if (condition.getAsBoolean()) {
                return true;
            }
            Thread.sleep(16);
        }
        return false;
    }

    private static void frames(int n) throws InterruptedException {
        for (int i = 0; i < n; i++) {
            PlumwickRenderer.nativeRender();
            Thread.sleep(16);
        }
    }

    private static boolean inOrder(List<String> calls, String... wanted) {
        int next = 0;
        for (String call : calls) {
            if (next < wanted.length && call.equals(wanted[next])) {
                next++;
            }
        }
        return next == wanted.length;
    }

    private static long count(List<String> calls, String call) {
        return calls.stream().filter(call::equals).count();
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: HostTest ASSET_DIR");
            System.exit(2);
        }
        Path data = Files.createTempDirectory("plumwick-host");
        int status = run(args[0], data);
        try (Stream<Path> files = Files.walk(data)) {
            files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
        System.exit(status);
    }

    private static int run(String assets, Path data) throws Exception {
        System.loadLibrary("plumwick_jni");
        PlumwickRenderer.nativeSetPaths(assets, data.toString());
        PlumwickRenderer.nativeInit(768, 1024);

        check(framesUntil(() -> "HelloWorld".equals(HostProbe.screenName())),
            "the main menu follows the splash");
        List<String> calls = HostLog.calls();
        check(inOrder(calls, "call_multilang(13)", "hideMore", "mainScreenFalse"),
            "launch and splash asked call_multilang(13), hideMore, mainScreenFalse: " + calls);

        // A 768 x 1024 view squeezes by 0.85; the host then leaves the game 90 percent.
        Thread reporter = new Thread(() -> AndroidJNI.ScaleMyView(" 89"));
        reporter.start();
        reporter.join();
        check(framesUntil(() -> Math.abs(HostProbe.screenScaleY() - 0.75f) < 1e-4f),
            "the report from another thread squeezed the screen to 0.75: "
                + HostProbe.screenScaleY());

        // Pause, resume and a surface created again keep the game where it was.
        PlumwickRenderer.nativeOnPause();
        PlumwickRenderer.nativeOnResume();
        PlumwickRenderer.nativeInit(768, 1024);
        frames(10);
        check(count(HostLog.calls(), "call_multilang(13)") == 1, "the game launched only once");
        check("HelloWorld".equals(HostProbe.screenName()), "the main menu is still running");
        check(!PlumwickSurfaceView.nativeKeyDown(24), "keys other than back are left to the host");

        // A finger down, moved and lifted on the menu's empty floor, then the back key, which
        // on the main menu asks the host to leave.
        PlumwickSurfaceView.nativeTouchesBegin(0, 60, 1000);
        PlumwickSurfaceView.nativeTouchesMove(new int[] {0}, new float[] {80}, new float[] {990});
        PlumwickSurfaceView.nativeTouchesEnd(0, 80, 990);
        frames(2);
        check(PlumwickSurfaceView.nativeKeyDown(4), "the back key is the game's");
        check(framesUntil(() -> HostLog.calls().contains("getInstance")),
            "the back key on the main menu asked the host to leave");

        return failures == 0 ? 0 : 1;
    }
}
