package com.torvane.plumwick;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Comparator;
import java.util.List;
import java.util.function.BooleanSupplier;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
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

    /** Runs frames for about this many milliseconds. */
    private static void framesFor(long millis) throws InterruptedException {
        final long end = System.nanoTime() + millis * 1_000_000L;
        while (System.nanoTime() < end) {
            PlumwickRenderer.nativeRender();
            Thread.sleep(16);
        }
    }

    private static final Pattern STRIP_X =
        Pattern.compile("\"type\": \"PagedScrollLayer\",[^\\[]*\"position\": \\[([^,\\]]+),");

    /** The level selection strip's x, or NaN when there is none. */
    private static float stripX() {
        Matcher m = STRIP_X.matcher(HostProbe.sceneDump());
        return m.find() ? Float.parseFloat(m.group(1).trim()) : Float.NaN;
    }

    /** A finger on the strip, moved a little and lifted at (x, 424) in the surface's pixels. */
    private static void dragOnStripLiftingAt(float x) throws InterruptedException {
        PlumwickSurfaceView.nativeTouchesBegin(0, 384, 424);
        frames(1);
        PlumwickSurfaceView.nativeTouchesMove(new int[] {0}, new float[] {360}, new float[] {424});
        frames(1);
        PlumwickSurfaceView.nativeTouchesEnd(0, x, 424);
        frames(1);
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
        if (args.length == 2 && args[0].equals("--no-data")) {
            System.exit(runWithoutData(args[1]));
        }
        if (args.length != 1) {
            System.err.println("usage: HostTest [--no-data] ASSET_DIR");
            System.exit(2);
        }
        Path data = Files.createTempDirectory("plumwick-host");
        int status = run(args[0], data);
        try (Stream<Path> files = Files.walk(data)) {
            files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
        }
        System.exit(status);
    }

    /**
     * A host that gives no data folder (a null path): the game plays, and stores nothing in
     * the current folder instead.
     */
    private static int runWithoutData(String assets) throws Exception {
        System.loadLibrary("plumwick_jni");
        PlumwickRenderer.nativeSetPaths(assets, null);
        PlumwickRenderer.nativeInit(768, 1024);
        check(framesUntil(() -> "HelloWorld".equals(HostProbe.screenName())),
            "without a data folder the game still plays to the main menu");
        AndroidJNI.isAdColonyAdAvailable();
        frames(5);
        Path here = Path.of("").toAbsolutePath();
        try (Stream<Path> files = Files.list(here)) {
            List<String> names = files.map(p -> p.getFileName().toString()).toList();
            check(
                names.isEmpty(), "and stores nothing in the current folder " + here + ": " + names);
        }
        return failures == 0 ? 0 : 1;
    }

    private static int run(String assets, Path data) throws Exception {
        System.loadLibrary("plumwick_jni");
        // What the host reports while the surface is still being made waits for the launch: a
        // 768 x 1024 view squeezes by 0.85, and the host leaves the game 90 percent of it.
        AndroidJNI.ScaleMyView(" 89");
        AndroidJNI.isAdColonyAdAvailable();
        PlumwickRenderer.nativeSetPaths(assets, data.toString());
        PlumwickRenderer.nativeInit(768, 1024);

        check(framesUntil(() -> "HelloWorld".equals(HostProbe.screenName())),
            "the main menu follows the splash");
        List<String> calls = HostLog.calls();
        check(inOrder(calls, "call_multilang(13)", "hideMore", "mainScreenFalse"),
            "launch and splash asked call_multilang(13), hideMore, mainScreenFalse: " + calls);
        check(inOrder(calls, "call_multilang(13)",
                  "showAlert(AdColony ad Available, AdColony ad Available)"),
            "the advertisement's early answer was shown after the launch: " + calls);
        check(Files.readString(data.resolve("settings.txt")).contains("isAdColonyAdAvailable=true"),
            "and its answer was stored");
        check(framesUntil(() -> Math.abs(HostProbe.screenScaleY() - 0.75f) < 1e-4f),
            "the report from before the launch squeezed the screen to 0.75: "
                + HostProbe.screenScaleY());

        // Reports from other threads: 80 percent, then 90 again.
        for (String[] report : new String[][] {{" 79", "0.65"}, {" 89", "0.75"}}) {
            Thread reporter = new Thread(() -> AndroidJNI.ScaleMyView(report[0]));
            reporter.start();
            reporter.join();
            final float wanted = Float.parseFloat(report[1]);
            check(framesUntil(() -> Math.abs(HostProbe.screenScaleY() - wanted) < 1e-4f),
                "the report from another thread squeezed the screen to " + wanted + ": "
                    + HostProbe.screenScaleY());
        }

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

        // Play, and the level selection once its strip has slid in and takes drags. Squeezed to
        // 0.75 about its top, the menu shows its Play button (654, 461) 422 pixels down once it
        // has come in.
        framesFor(4000);
        PlumwickSurfaceView.nativeTouchesBegin(0, 654, 422);
        frames(1);
        PlumwickSurfaceView.nativeTouchesEnd(0, 654, 422);
        check(framesUntil(() -> "LevelScreen".equals(HostProbe.screenName())),
            "Play opened the level selection");
        framesFor(2000);
        check(stripX() == 0, "the strip rests on the first page: " + stripX());

        // Lifts that no screen can report reach the strip as lifts at the nearest edge, or
        // where the finger last was; the strip pages or settles and the game goes on.
        dragOnStripLiftingAt(-3e9f);
        check(framesUntil(() -> stripX() == -384),
            "a lift three billion pixels to the left paged on: " + stripX());
        dragOnStripLiftingAt(3e9f);
        check(framesUntil(() -> stripX() == 0),
            "a lift three billion pixels to the right paged back: " + stripX());
        for (float x : new float[] {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY}) {
            dragOnStripLiftingAt(x);
            framesFor(600);
            check(stripX() == 0, "a lift at " + x + " settled the strip where it was: " + stripX());
        }
        PlumwickSurfaceView.nativeTouchesBegin(1, Float.NaN, 424);
        PlumwickSurfaceView.nativeTouchesMove(
            new int[] {1}, new float[] {Float.NaN}, new float[] {Float.NaN});
        PlumwickSurfaceView.nativeTouchesCancel(
            new int[] {1}, new float[] {-3e9f}, new float[] {Float.NaN});
        frames(5);
        check("LevelScreen".equals(HostProbe.screenName()), "the level selection still runs");

        return failures == 0 ? 0 : 1;
    }
}
