// The game's own files at the edges: a full disk, a planted link at a temporary name, and
// settings or particle descriptions that are not plain files of a sane size (a FIFO, a
// device, a huge file, a folder).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

#include "../common/SmallDisk.h"
#include "support.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using testfiles::namesIn;
using testfiles::SmallDisk;
const auto slurp = testfiles::readText;

// A picture that does not compress: its PNG is about as large as its pixels.
engine::Image noise(int w, int h, unsigned seed) {
    engine::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (auto& byte : img.rgba) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    return img;
}

// The ways the engine writes a whole file into the writable folder.
struct Writer {
    const char* what;
    bool (*write)(const fs::path& file, int version, std::string* why);
};
const Writer kWriters[] = {
    {"an atomic write",
     [](const fs::path& file, int version, std::string* why) {
         return engine::writeFileAtomically(
             file, std::string(40000, static_cast<char>('a' + version)), why);
     }},
    {"a PNG picture",
     [](const fs::path& file, int version, std::string* why) {
         return noise(100, 100, static_cast<unsigned>(version)).savePng(file, why);
     }},
};

class FileFaults : public EngineTest {
  protected:
    fs::path data() const { return assets_.path() / "data"; }
    std::vector<std::string> logs() const { return traced("log"); }
};

TEST_F(FileFaults, AWriteOnAFullDiskFailsAndKeepsThePreviousFile) {
    SmallDisk disk;
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.what);
        const fs::path file = disk.path() / "Image_Save.png";
        ASSERT_TRUE(w.write(file, 1, nullptr));
        const std::string before = slurp(file);
        disk.fill();
        std::string why;
        EXPECT_FALSE(w.write(file, 2, &why));
        EXPECT_EQ(why, std::strerror(disk.simulated() ? EFBIG : ENOSPC));
        EXPECT_TRUE(slurp(file) == before) << "the previous file changed";
        // Nothing half-written is left beside it.
        std::vector<std::string> left = namesIn(disk.path());
        std::erase(left, ".filler");
        EXPECT_EQ(left, std::vector<std::string>{"Image_Save.png"});
        disk.empty();
        fs::remove(file);
    }
}

TEST_F(FileFaults, ALinkPlantedAtTheTemporaryNameIsNeverFollowed) {
    const fs::path victim = assets_.path() / "someone else's file";
    testfiles::writeText(victim, "precious");
    fs::create_directories(data());
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.what);
        const fs::path file = data() / "Image_Save.png";
        fs::remove(file);
        fs::remove(data() / "Image_Save.png.tmp");
        fs::create_symlink(victim, data() / "Image_Save.png.tmp");
        EXPECT_TRUE(w.write(file, 1, nullptr));
        EXPECT_TRUE(slurp(victim) == "precious") << "the link was followed";
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    }
    // And the settings' flush.
    fs::create_symlink(victim, data() / "settings.txt.tmp");
    engine::Settings s;
    s.open(data() / "settings.txt");
    s.setInt("level", 3);
    EXPECT_TRUE(s.flush());
    EXPECT_TRUE(slurp(victim) == "precious") << "the link was followed";
    engine::Settings back;
    back.open(data() / "settings.txt");
    EXPECT_EQ(back.getInt("level"), 3);
}

TEST_F(FileFaults, AFailedSettingsFlushIsLoggedOnceWithItsReason) {
    SmallDisk disk;
    std::vector<std::string> told;
    director().trace().setNoticeSink([&told](std::string_view line) { told.emplace_back(line); });
    engine::Settings s;
    s.open(disk.path() / "settings.txt");
    s.setInt("level", 1);
    disk.fill();
    const std::size_t before = logs().size();
    for (int n = 0; n < 5; ++n) {
        EXPECT_FALSE(s.flush());
    }
    const std::vector<std::string> all = logs();
    const std::vector<std::string> lines(all.begin() + static_cast<long>(before), all.end());
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find(std::strerror(disk.simulated() ? EFBIG : ENOSPC)), std::string::npos)
        << lines[0];
    // The player is told once too (a window shows it).
    EXPECT_EQ(told.size(), 1u);
    // Once it works again, a later failure is news again.
    disk.empty();
    EXPECT_TRUE(s.flush());
    disk.fill();
    s.setInt("level", 2);
    EXPECT_FALSE(s.flush());
    EXPECT_EQ(logs().size(), before + 2);
}

// Opens `file` as settings on another thread; false when that has not returned within two
// seconds (a reader stuck on a FIFO is then let go by opening its other end).
bool opensPromptly(engine::Settings& s, const fs::path& file) {
    auto done = std::async(std::launch::async, [&s, file] { s.open(file); });
    if (done.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
        return true;
    }
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
    }
    done.wait();
    return false;
}

TEST_F(FileFaults, SettingsAreReadOnlyFromAPlainFileOfASaneSize) {
    const fs::path file = data() / "settings.txt";
    fs::create_directories(data());
    // A whole, valid settings file, only far too large.
    const std::string huge =
        "plumwick-settings 1\nlevel=4\nfiller=" + std::string(2 * 1024 * 1024, 'x') + "\nend\n";
    struct Case {
        const char* what;
        void (*make)(const fs::path& file, const std::string& huge);
    };
    const Case cases[] = {
        {"a FIFO",
         [](const fs::path& f, const std::string&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"a file over the bound",
         [](const fs::path& f, const std::string& big) { testfiles::writeText(f, big); }},
        {"a folder", [](const fs::path& f, const std::string&) { fs::create_directories(f); }},
        {"a link to an endless device",
         [](const fs::path& f, const std::string&) { fs::create_symlink("/dev/zero", f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        c.make(file, huge);
        const std::size_t before = logs().size();
        engine::Settings s;
        ASSERT_TRUE(opensPromptly(s, file));
        EXPECT_FALSE(s.has("level"));
        const std::vector<std::string> all = logs();
        ASSERT_EQ(all.size(), before + 1) << ::testing::PrintToString(all);
        EXPECT_NE(all.back().find(file.string()), std::string::npos) << all.back();
    }
}

TEST_F(FileFaults, AParticleDescriptionOverTheBoundIsRefusedWithOneLine) {
    picture("spark.png", 8, 8);
    // A good description, only padded far past any real one.
    testfiles::writeText(assets_.path() / "huge.plist",
                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                         "<key>maxParticles</key><integer>10</integer>"
                         "<key>duration</key><real>-1</real>"
                         "<key>particleLifespan</key><real>1</real>"
                         "<key>textureFileName</key><string>spark.png</string>"
                         "</dict></plist>" +
                             std::string(2 * 1024 * 1024, ' '));
    auto* layer = runLayer();
    for (int n = 0; n < 2; ++n) {
        layer->addChild(engine::ParticleSystem::create("huge.plist"));
    }
    frames(30);
    int particles = 0;
    for (const auto& child : layer->children()) {
        particles += static_cast<const engine::ParticleSystem&>(*child).particleCount();
    }
    EXPECT_EQ(particles, 0);
    const auto lines = logs();
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_NE(lines[0].find("huge.plist"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace enginetest
