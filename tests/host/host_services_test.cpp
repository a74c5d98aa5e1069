// The desktop host's services: where shared pictures go, how they get there without ever
// overwriting anything, and the bridge handlers the game calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../common/TestFiles.h"
#include "HostServices.h"
#include "demoClass.h"
#include "engine/engine.h"
#include "engine/runtime.h"

namespace fs = std::filesystem;

namespace {

using testfiles::TempFolder;
const auto writeFile = testfiles::writeText;
using testfiles::namesIn;
const auto readFile = testfiles::readText;

// A fixed moment in local time, so names are known.
std::chrono::system_clock::time_point at(int year, int month, int day, int h, int m, int s) {
    // Zeroed first, so the fields not set below hold no stray values when mktime reads them.
    std::tm t{};
    // tm counts years from 1900 and months from 0, so December 2026 goes in as 126 and 11.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    // A negative value has mktime work out whether summer time applies; a fixed 0 would put a
    // summer moment an hour off in zones that have it.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

}  // namespace

TEST(PicturesFolder, ComesFromTheUserDirsFileElseHomePictures) {
    struct Case {
        const char* dirsLine;  // null: no user-dirs file
        const char* expected;  // relative to the home folder unless absolute
    };
    // The last four rows are the refusals: the bare home folder, a longer variable name that
    // merely begins with $HOME, a commented-out line and a relative path each fall back to
    // Pictures.
    for (const Case c :
         {Case{nullptr, "Pictures"}, Case{"XDG_PICTURES_DIR=\"$HOME/Bilder\"", "Bilder"},
          Case{"  XDG_PICTURES_DIR=\"$HOME/My Pictures/\"", "My Pictures/"},
          Case{"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
          Case{"XDG_PICTURES_DIR=\"$HOME/\"", "Pictures"},
          Case{"XDG_PICTURES_DIR=\"$HOMEWORK\"", "Pictures"},
          Case{"# XDG_PICTURES_DIR=\"$HOME/Old\"", "Pictures"},
          Case{"XDG_PICTURES_DIR=\"relative/pics\"", "Pictures"}}) {
        // A new home for each row, so no row can find the file an earlier one wrote.
        TempFolder home;
        if (c.dirsLine) {
            // Another folder's line comes first, so the reader has to look past it to find the
            // pictures line.
            writeFile(home.path() / ".config" / "user-dirs.dirs",
                      std::string("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n") + c.dirsLine + "\n");
        }
        // Paths compare element by element and a trailing slash counts as an element, which is why
        // the "My Pictures/" row keeps its slash in the expected value.
        const fs::path expected = fs::path(c.expected).is_absolute()
                                      ? fs::path(c.expected)
                                      : (home.path() / c.expected).lexically_normal();
        EXPECT_EQ(desktop::userPicturesFolder(home.path().string(), ""), expected)
            << (c.dirsLine ? c.dirsLine : "(no file)");
    }

    // With a config folder given, the file is read straight from it and not from .config, while
    // $HOME still expands to the home folder.
    TempFolder home, config;
    writeFile(config.path() / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n");
    EXPECT_EQ(desktop::userPicturesFolder(home.path().string(), config.path().string()),
              home.path() / "Fotos");
}

TEST(CopyIntoPictures, NeverOverwritesAndLeavesNoHalfFiles) {
    TempFolder tmp;
    const fs::path source = tmp.path() / "data" / "Image_Save.png";
    writeFile(source, "first picture");
    const fs::path pictures = tmp.path() / "home" / "Pictures";  // made when missing
    // Both copies below use this one moment, so they want the same name and the second has to find
    // another.
    const auto when = at(2026, 12, 22, 19, 30, 5);

    std::string error;
    const auto first = desktop::copyIntoPictures(source, pictures, when, error);
    // Asserted rather than expected, because the lines after it dereference the result.
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->filename(), "Plumwick 2026-12-22 19-30-05.png");
    EXPECT_EQ(readFile(*first), "first picture");

    writeFile(source, "second picture");
    // With the plain name used by the first copy and "(2)" taken here, the second copy must go on
    // to "(3)".
    writeFile(pictures / "Plumwick 2026-12-22 19-30-05 (2).png", "someone else's");
    const auto second = desktop::copyIntoPictures(source, pictures, when, error);
    ASSERT_TRUE(second) << error;
    EXPECT_EQ(second->filename(), "Plumwick 2026-12-22 19-30-05 (3).png");
    EXPECT_EQ(readFile(*second), "second picture");
    // The source was rewritten since, so the old text shows that the first picture is a copy of
    // its own and not a link to the source.
    EXPECT_EQ(readFile(*first), "first picture");
    EXPECT_EQ(readFile(pictures / "Plumwick 2026-12-22 19-30-05 (2).png"), "someone else's");
    // The whole listing is compared, so a leftover temporary file would fail too. A space sorts
    // before a dot, which puts the numbered names ahead of the plain one.
    EXPECT_EQ(namesIn(pictures), (std::vector<std::string>{"Plumwick 2026-12-22 19-30-05 (2).png",
                                                           "Plumwick 2026-12-22 19-30-05 (3).png",
                                                           "Plumwick 2026-12-22 19-30-05.png"}));
}

TEST(CopyIntoPictures, AMissingScreenshotOrAnUnwritableFolderIsAnErrorThatCreatesNothing) {
    TempFolder tmp;
    std::string error;
    EXPECT_FALSE(desktop::copyIntoPictures(tmp.path() / "none.png", tmp.path() / "Pictures",
                                           std::chrono::system_clock::now(), error));
    EXPECT_NE(error.find("none.png"), std::string::npos) << error;
    // The source has to be found missing before the folder is made, or an empty Pictures would
    // stay behind.
    EXPECT_FALSE(fs::exists(tmp.path() / "Pictures"));

    writeFile(tmp.path() / "shot.png", "x");
    // A plain file stands where a parent folder would have to be, so making "a-file/in" fails
    // whatever rights the test runs with.
    writeFile(tmp.path() / "a-file", "not a folder");
    // The first failure's text is still in here and would satisfy the check below by itself.
    error.clear();
    EXPECT_FALSE(desktop::copyIntoPictures(tmp.path() / "shot.png", tmp.path() / "a-file" / "in",
                                           std::chrono::system_clock::now(), error));
    EXPECT_FALSE(error.empty());
}

// What sits at the screenshot's name may be no picture at all, or one that cannot be read:
// the share says why and goes on, neither throwing nor waiting on a FIFO.
TEST(CopyIntoPictures, AScreenshotThatCannotBeReadIsAnErrorThatCreatesNothing) {
    TempFolder tmp;
    fs::create_directories(tmp.path() / "a folder");
    // Nobody holds the writing end, so a plain blocking open for reading would wait here for good.
    ASSERT_EQ(::mkfifo((tmp.path() / "a fifo").c_str(), 0600), 0);
    struct Case {
        fs::path source;
        std::string why;
    };
    const Case cases[] = {
        {tmp.path() / "a folder", std::strerror(EISDIR)},
        {tmp.path() / "a fifo", "not a plain file"},
        // A plain file whose first read fails (its first page is never mapped).
        {"/proc/self/mem", std::strerror(EIO)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.string());
        std::string error;
        // Runs on its own thread so that a stuck copy can be timed. The references it captures
        // stay valid because get() below waits for it before the loop's body ends.
        auto copy = std::async(std::launch::async, [&c, &tmp, &error] {
            try {
                return desktop::copyIntoPictures(c.source, tmp.path() / "Pictures",
                                                 std::chrono::system_clock::now(), error);
            } catch (const std::exception& e) {
                // A throw becomes an error text that cannot match the expected one, so the case
                // fails with its reason instead of throwing again out of get().
                error = std::string("threw: ") + e.what();
                return std::optional<fs::path>{};
            }
        });
        if (copy.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            // Let a reader stuck on the FIFO go.
            const int fd = ::open(c.source.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            // Opening the writing end without blocking works only while a reader is there; closing
            // it again gives that reader end of file, so get() can return.
            if (fd >= 0) {
                ::close(fd);
            }
            ADD_FAILURE() << "the copy waited on its source";
        }
        // This has to come before error is read, as the other thread writes to it until then.
        EXPECT_FALSE(copy.get());
        EXPECT_NE(error.find("cannot read " + c.source.string() + ": " + c.why), std::string::npos)
            << error;
        EXPECT_FALSE(fs::exists(tmp.path() / "Pictures"));
    }
}

TEST(HostServices, SharingCopiesTheScreenshotTellsThePlayerAndCallsBack) {
    TempFolder tmp;
    std::vector<std::string> trace;
    engine::RuntimeDefinition def;
    def.writableFolder = tmp.path() / "data";
    def.display = engine::Display::none();
    def.sound = engine::Sound::silent();
    // The line is only a view, so its text is copied into the trace.
    def.trace = [&trace](std::string_view line) { trace.emplace_back(line); };
    // Its end drops the handlers below, which reach this test's locals.
    engine::Runtime runtime(std::move(def));
    auto& d = runtime.director();
    writeFile(tmp.path() / "data" / "Image_Save.png", "the screen");

    std::vector<std::string> notices;
    int quits = 0;
    std::vector<bool> multiTouch;
    desktop::HostUi ui;
    ui.notice = [&notices](const std::string& text) { notices.push_back(text); };
    ui.quit = [&quits] { ++quits; };
    ui.multiTouch = [&multiTouch](bool on) { multiTouch.push_back(on); };
    const fs::path pictures = tmp.path() / "Pictures";
    desktop::registerHostServices(d.bridge(), ui, pictures);

    demoClass::Open_Share_Sheet();
    // Asserted, since front() on an empty list is undefined.
    ASSERT_EQ(namesIn(pictures).size(), 1u);
    EXPECT_EQ(readFile(pictures / namesIn(pictures).front()), "the screen");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(pictures.string()), std::string::npos) << notices[0];

    // Names that leave the game's folder are refused.
    d.bridge().callStatic(demoClass::kBridgeClass, "SaveImageAndroidJNI", demoClass::kStringArg,
                          "../data/Image_Save.png");
    // The refused name does lead to the real screenshot, so unchanged counts show that the name
    // was turned down and not that a file was missing.
    EXPECT_EQ(namesIn(pictures).size(), 1u);
    EXPECT_EQ(notices.size(), 1u);

    demoClass::setMultiTouchOn(false);
    demoClass::MainMenu_BackKey();
    // Comparing the whole list checks both the value and that the call came through exactly once.
    EXPECT_EQ(multiTouch, std::vector<bool>{false});
    EXPECT_EQ(quits, 1);
    // The rest is accepted and only traced.
    for (const auto& call : {demoClass::ZEMPromotion_ShowMoreButton, demoClass::ShowFullScreenAd,
                             demoClass::ZEMPromotion_HideMoreButton}) {
        call();
    }
    EXPECT_EQ(quits, 1);
}

TEST(HostServices, CallbacksAreKnownByTheirNames) {
    for (const char* name :
         {"ScaleMyView", "saveShareCallback", "isAdColonyAdAvailable", "AdColonyVideoShown"}) {
        EXPECT_TRUE(desktop::sendHostCallback(name, std::string("0"))) << name;
    }
    // Only the first letter's case differs from the known ScaleMyView, so the match is
    // case-sensitive.
    EXPECT_FALSE(desktop::sendHostCallback("scaleMyView", std::string("0")));
    // What they queued on the main loop goes with the play.
    engine::Director::instance().reset();
}
