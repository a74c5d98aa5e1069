// The desktop host at the edges: a share on a full or read-only disk, a folder where the
// screenshot should be, a script that is not a plain file, and no data folder at all. Each
// runs the real headless game (the runner, the game, the host's services) on real files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "../common/SmallDisk.h"
#include "../common/TestFiles.h"
#include "HeadlessGame.h"
#include "HostServices.h"
#include "demoClass.h"
#include "engine/engine.h"
#include "engine/runtime.h"

namespace fs = std::filesystem;

namespace {

using testfiles::namesIn;
using testfiles::SmallDisk;
using testfiles::TempFolder;
const auto readFile = testfiles::readText;

// Gives an empty list when the file cannot be opened, so a run that left no trace looks like one
// that logged nothing. Checks for an absent line therefore need a check beside them that something
// else was seen.
std::vector<std::string> linesOf(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Level 1, its settings panel opened, and the share button pressed `presses` times, 2.5 s
// apart (the panel is busy for 2 s after each).
std::string shareScript(int presses) {
    // The waits before the first press add up to 4.6 + 2.8 + 0.6 + 4 + 1.2 = 13.2 s. The
    // expect-scene line makes a tap that missed its button show up as a failed run, not as a share
    // that never happened.
    std::string s =
        "wait 4.6\n"
        "tap 654 545\n"  // Play
        "wait 2.8\n"
        "tap 384 572\n"  // Level 1
        "wait 0.6\n"
        "expect-scene Phase1\n"
        "wait 4\n"
        "tap 60 974.4\n"  // the gear
        "wait 1.2\n";
    // The wait comes after the last press too, so that share also has its 2.5 s before the script
    // runs out.
    for (int n = 0; n < presses; ++n) {
        s += "tap 394 974.4\nwait 2.5\n";  // share
    }
    return s;
}

// The headless game with this script, writing into `data`; its trace lines.
struct GameRun {
    int status = -1;
    std::vector<std::string> trace;
};
// The script and the trace go into `work`, apart from `data`, so a full or read-only data disk
// cannot lose the evidence. A second call with the same `work` reuses both names, and the checks
// for absent lines rely on the trace starting afresh. An empty `data` leaves the choice of folder
// to the platform.
GameRun play(const fs::path& work, const std::string& script, const fs::path& data) {
    testfiles::writeText(work / "run.script", script);
    engine::RunnerOptions options;
    options.script = work / "run.script";
    options.trace = (work / "trace.txt").string();
    options.data = data;
    options.assets = PLUMWICK_ASSET_DIR;
    GameRun result;
    result.status = desktop::playHeadless(options);
    result.trace = linesOf(work / "trace.txt");
    return result;
}

// The logged lines that speak of the screenshot or its sharing.
std::vector<std::string> shareLogs(const std::vector<std::string>& trace) {
    // Matching is by case-sensitive pieces: "icture" takes in both "Picture" and "picture". A line
    // that matches several pieces is still kept once, which the callers' counts depend on.
    std::vector<std::string> out;
    for (const auto& line : trace) {
        if (line.find(" log ") != std::string::npos &&
            (line.find("Image_Save") != std::string::npos ||
             line.find("share") != std::string::npos ||
             line.find("screenshot") != std::string::npos ||
             line.find("icture") != std::string::npos)) {
            out.push_back(line);
        }
    }
    return out;
}

bool contains(const std::vector<std::string>& lines, std::string_view part) {
    return std::any_of(lines.begin(), lines.end(),
                       [part](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace

TEST(HeadlessShare, AShareThatCannotBeWrittenKeepsTheLastPictureAndCopiesNothing) {
    struct Case {
        const char* what;
        bool readOnly;
    };
    // The full disk comes first because the read-only case may skip, and a skip leaves the whole
    // test.
    for (const Case c : {Case{"a full disk", false}, Case{"a read-only disk", true}}) {
        SCOPED_TRACE(c.what);
        TempFolder work;
        // Must hold everything the good run writes, the picture and its copy in Pictures included;
        // only then is the disk filled or locked.
        SmallDisk disk(4 * 1024 * 1024);
        const fs::path data = disk.path() / "data";
        // This run on a working disk supplies the picture that the failing run must leave alone.
        // Its checks are ASSERTs because the later comparisons mean nothing without it.
        const GameRun good = play(work.path(), shareScript(1), data);
        ASSERT_EQ(good.status, 0);
        ASSERT_TRUE(contains(good.trace, "saved Image_Save.png"));
        const std::string picture = readFile(data / "Image_Save.png");
        // Rules out an empty or stub file, which would make the later equality check pass for
        // nothing.
        ASSERT_GT(picture.size(), 1000u);
        ASSERT_EQ(namesIn(data / "Pictures").size(), 1u);

        if (c.readOnly) {
            if (!disk.makeReadOnly()) {
                GTEST_SKIP() << "no read-only mount here";
            }
        } else {
            disk.fill();
        }
        // Two presses, so that one log line a press (2) can be told from one line a run (1).
        const GameRun bad = play(work.path(), shareScript(2), data);
        EXPECT_EQ(bad.status, 0);
        EXPECT_FALSE(contains(bad.trace, "saved Image_Save.png"));
        // Compared inside EXPECT_TRUE so that a mismatch prints the message and not two pictures'
        // worth of binary data.
        EXPECT_TRUE(readFile(data / "Image_Save.png") == picture) << "the last picture changed";
        EXPECT_EQ(namesIn(data / "Pictures").size(), 1u);
        // The settings, the picture, the host's folder and the pictures each screen asked for.
        EXPECT_EQ(namesIn(data), (std::vector<std::string>{"Image_Save.png", "Pictures",
                                                           "screen-pictures.txt", "settings.txt"}));
        // One line a press, and it says why.
        const auto lines = shareLogs(bad.trace);
        EXPECT_EQ(lines.size(), 2u) << ::testing::PrintToString(lines);
        // The expected reason depends on how the disk fails: EROFS when read-only, ENOSPC when
        // really full, and EFBIG, the error for a write past a file size limit, when the full disk
        // is simulated.
        const char* why = std::strerror(c.readOnly ? EROFS : disk.simulated() ? EFBIG : ENOSPC);
        EXPECT_TRUE(contains(lines, why)) << why << ": " << ::testing::PrintToString(lines);
    }
}

TEST(HostServices, AShareWhoseScreenshotFailedSaysSoAndCopiesNothing) {
    TempFolder tmp;
    SmallDisk disk;
    engine::RuntimeDefinition def;
    def.writableFolder = disk.path() / "data";
    def.display = engine::Display::offscreen();
    def.sound = engine::Sound::silent();
    engine::Runtime runtime(std::move(def));
    auto& d = runtime.director();
    // Has to be written before the disk is filled. It is the stale picture that a share ignoring
    // the failed capture would pass on.
    testfiles::writeText(disk.path() / "data" / "Image_Save.png", "the last picture");
    disk.fill();

    std::vector<std::string> notices;
    desktop::HostUi ui;
    ui.notice = [&notices](const std::string& text) { notices.push_back(text); };
    // Lies outside the full disk, so an empty folder at the end means that nothing was copied, not
    // that a copy ran out of room.
    const fs::path pictures = tmp.path() / "Pictures";
    desktop::registerHostServices(d.bridge(), ui, pictures);

    // What the settings panel does: a capture saved, then the share sheet asked for.
    engine::RenderTexture target(768, 1024);
    // Half of 768 x 1024, which puts the target's middle at (384, 512). Nothing is drawn between
    // begin and end, since only the saving matters here.
    target.setPosition(384, 512);
    target.begin();
    target.end();
    EXPECT_FALSE(target.saveToFile(demoClass::kShareImage));
    demoClass::Open_Share_Sheet();
    EXPECT_TRUE(namesIn(pictures).empty());
    ASSERT_EQ(notices.size(), 1u);
    // Leaves out the first letter so that both "Could not" and "could not" match.
    EXPECT_NE(notices[0].find("ould not"), std::string::npos) << notices[0];
    EXPECT_EQ(readFile(disk.path() / "data" / "Image_Save.png"), "the last picture");
}

TEST(HeadlessShare, AFolderNamedLikeTheScreenshotIsReportedAndPlayGoesOn) {
    TempFolder work;
    const fs::path data = work.path() / "data";
    // A directory under the picture's own name makes saving fail although the disk has room and
    // can be written.
    fs::create_directories(data / "Image_Save.png");
    // The added expect-scene runs after the failed share, so status 0 also shows that the game is
    // still in the level.
    const GameRun run = play(work.path(), shareScript(1) + "expect-scene Phase1\n", data);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(fs::is_directory(data / "Image_Save.png"));
    EXPECT_TRUE(namesIn(data / "Pictures").empty());
    EXPECT_EQ(shareLogs(run.trace).size(), 1u) << ::testing::PrintToString(shareLogs(run.trace));
}

TEST(HeadlessRun, AScriptThatIsNotAPlainFileIsRefusedAtOnce) {
    TempFolder work;
    fs::create_directories(work.path() / "a folder");
    ASSERT_EQ(::mkfifo((work.path() / "a fifo").c_str(), 0600), 0);
    for (const char* name : {"a folder", "a fifo"}) {
        SCOPED_TRACE(name);
        engine::RunnerOptions options;
        options.script = work.path() / name;
        options.data = work.path() / "data";
        options.assets = PLUMWICK_ASSET_DIR;
        // Opening a FIFO for reading blocks until a writer comes, so the run gets its own thread
        // and the test can time it. launch::async is needed: a deferred task would never report
        // ready.
        auto run = std::async(std::launch::async, [&options] {
            try {
                return desktop::playHeadless(options);
            } catch (const std::exception&) {
                // Differs from the expected 2, so an exception that escapes the runner fails the
                // check below and is not taken for a refusal.
                return -1;
            }
        });
        if (run.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let a reader stuck on the FIFO go.
            const int fd = ::open(options.script.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            // Opening the write end wakes a blocked reader and closing it gives end of file.
            // Without this, get() would wait forever. With O_NONBLOCK the open fails instead of
            // hanging when nobody is reading; for the folder it fails as well.
            if (fd >= 0) {
                ::close(fd);
            }
            ADD_FAILURE() << "the run waited on the script";
        }
        EXPECT_EQ(run.get(), 2);
    }
}

TEST(HeadlessRun, ASettingsFileThatIsNoPlainFileNeitherHoldsTheLaunchNorFillsMemory) {
    struct Case {
        const char* what;
        void (*make)(const fs::path& file);
    };
    // The two cases fail differently: a FIFO without a writer blocks the open, while /dev/zero
    // opens at once but never reaches its end, so reading it whole would use up memory.
    const Case cases[] = {
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a link to an endless device",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder work;
        const fs::path data = work.path() / "data";
        fs::create_directories(data);
        const fs::path settings = data / "settings.txt";
        c.make(settings);
        auto run = std::async(std::launch::async, [&work, &data] {
            // Reaching the first screen is enough, as the settings file is there before the
            // launch.
            return play(work.path(), "wait 0.6\nexpect-scene HelloWorld\n", data);
        });
        if (run.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            // Let a reader stuck on the FIFO go.
            const int fd = ::open(settings.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            }
            ADD_FAILURE() << "the launch waited on the settings file";
        }
        const GameRun done = run.get();
        EXPECT_EQ(done.status, 0);
        // Said once, naming the file.
        std::vector<std::string> lines;
        std::copy_if(done.trace.begin(), done.trace.end(), std::back_inserter(lines),
                     [](const std::string& l) {
                         return l.find(" log ") != std::string::npos &&
                                l.find("settings.txt") != std::string::npos;
                     });
        EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    }
}

TEST(HeadlessRun, WithoutADataFolderNothingIsWrittenIntoTheCurrentFolder) {
    TempFolder work, here;
    // The platform's data folder cannot be made: its parent is a file.
    testfiles::writeText(work.path() / "not a folder", "x");
    // Copied into `keep` because setenv may invalidate the pointer from getenv. Afterwards
    // `oldData` is only tested for null, to tell a variable that was unset from one that was
    // empty.
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::string keep = oldData ? oldData : "";
    ::setenv("XDG_DATA_HOME", (work.path() / "not a folder").c_str(), 1);
    // The current folder and the environment belong to the whole process, so both are put back
    // before the checks and later tests see them unchanged.
    const fs::path oldHere = fs::current_path();
    fs::current_path(here.path());

    // The empty data path sends the runner to the platform's folder, which XDG_DATA_HOME now
    // places beneath a plain file.
    const GameRun run = play(work.path(), shareScript(1), {});

    fs::current_path(oldHere);
    if (oldData) {
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(namesIn(here.path()).empty()) << ::testing::PrintToString(namesIn(here.path()));
    // Said once, at the launch; nothing else complains about each write.
    std::vector<std::string> logs;
    std::copy_if(run.trace.begin(), run.trace.end(), std::back_inserter(logs),
                 [](const std::string& l) { return l.find(" log ") != std::string::npos; });
    EXPECT_TRUE(contains(logs, "without storing")) << ::testing::PrintToString(logs);
    // The one share press may add its own line, but the missing folder must not add more.
    EXPECT_EQ(shareLogs(logs).size(), 1u) << ::testing::PrintToString(logs);
}
