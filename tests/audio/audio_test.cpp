// The sound backends: effect ids, lengths, stopping, volumes, missing and broken files, the
// trace; the MP3 length reader on real files; the device backend on SDL's dummy driver.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio/mp3_length.h"
#include "support.h"

namespace {

using avtest::DirectorTest;
using avtest::kFixtures;

// Exercises the MP3 length reader directly, then the two sound backends through the director that
// owns them. The reader tests hand it byte vectors, whole or cut, and check the length it reports
// or the reason it refuses. The headless tests advance time with frames(), so ends of sounds fall
// on exact frames; the device tests let real time pass and sleep. Both backend fixtures install
// their backend during set-up and then check two things: what isPlaying() says about an id, and
// which lines reached the trace.
constexpr float kFrame = 1.0f / 60;

// A file that cannot be opened gives an empty vector, not an error, because the stream's iterators
// then start out at the end.
std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first three quarters of short.mp3, as "cut.mp3" in `dir`: its header still says 0.25 s,
// its frames hold about half of that.
void writeCutFile(const std::filesystem::path& dir) {
    const auto whole = bytesOf(kFixtures / "short.mp3");
    // The stream closes at the end of the function, so the file is complete on disk before a test
    // asks a backend to play it.
    std::ofstream out(dir / "cut.mp3", std::ios::binary);
    // Multiplying before dividing matters in integers: 3 / 4 on its own would be 0 and the file
    // would be empty.
    out.write(reinterpret_cast<const char*>(whole.data()),
              static_cast<std::streamsize>(whole.size() * 3 / 4));
}

// Keeps only the complaints, so a test can count them without listing the play and stop lines
// traced around them.
std::vector<std::string> logLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        if (l.starts_with("log ")) {
            out.push_back(l);
        }
    }
    return out;
}

TEST(Mp3Length, ReadsTheLengthOfRealFiles) {
    struct Case {
        const char* file;
        double seconds;
    };
    // "tone one" has no LAME tag: 41 frames of 576 samples at 22.05 kHz. The others carry
    // one (ffmpeg's own for ffmpeg.mp3), which trims the encoder's delay and padding off to
    // the 0.25 s that was encoded; free.mp3's headers give no bitrate, its frames' spacing
    // tells their size.
    for (const Case c :
         {Case{"tone one.mp3", 41 * 576 / 22050.0}, Case{"short.mp3", 0.25},
          Case{"tagged.mp3", 0.25}, Case{"free.mp3", 0.25}, Case{"ffmpeg.mp3", 0.25}}) {
        std::string reason;
        const auto len = engine::audio::mp3Length(bytesOf(kFixtures / c.file), reason);
        if (!len) {
            ADD_FAILURE() << c.file << ": " << reason;
            continue;
        }
        EXPECT_NEAR(len->seconds, c.seconds, 1e-6) << c.file;
        EXPECT_EQ(len->claimed, len->seconds) << c.file;
        EXPECT_FALSE(len->cutShort) << c.file;
    }
}

// An empty input, a broken file, a tag with no audio behind it and a single sync all get one
// reason text. The headless backend puts that text in its log line, so changing it breaks the test
// for broken files below as well.
TEST(Mp3Length, RefusesWhatIsNotMpegAudio) {
    std::vector<std::uint8_t> tagOnly = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4};
    std::vector<std::uint8_t> lonelySync = {0xFF, 0xFB, 0x90, 0x64, 0, 0, 0};  // no second frame
    for (const auto& b :
         {bytesOf(kFixtures / "broken.mp3"), std::vector<std::uint8_t>{}, tagOnly, lonelySync}) {
        std::string reason;
        EXPECT_FALSE(engine::audio::mp3Length(b, reason));
        EXPECT_EQ(reason, "no MPEG audio frames");
    }
}

TEST(Mp3Length, CountsTheFramesLeftInATruncatedFile) {
    auto b = bytesOf(kFixtures / "tone one.mp3");
    b.resize(b.size() / 2);  // about half the frames, the last one cut short
    std::string reason;
    const auto len = engine::audio::mp3Length(b, reason);
    ASSERT_TRUE(len);
    // Half of the 1.071 s is about 0.54 s; the bounds leave room for where in a frame the cut
    // falls.
    EXPECT_GT(len->seconds, 0.4);
    EXPECT_LT(len->seconds, 0.6);
}

TEST(Mp3Length, TellsAFileCutShortBehindItsHeaderFromAWholeOne) {
    // short.mp3's header says 0.25 s. Cut in its frames, it holds less, and says so; losing
    // only part of its last frame is not worth a word.
    const auto whole = bytesOf(kFixtures / "short.mp3");
    struct Case {
        std::size_t keep;
        bool cut;
        // An upper bound, not an expected length: half of the file may hold at most 0.2 s, while
        // the two nearly whole cases may reach the full 0.25 s.
        double atMost;
    };
    for (const Case c : {Case{600, true, 0.1}, Case{whole.size() / 2, true, 0.2},
                         Case{whole.size() - 8, false, 0.25}, Case{whole.size(), false, 0.25}}) {
        // Copies the first `keep` bytes; the cast is there because iterator offsets are signed.
        const std::vector<std::uint8_t> b(whole.begin(),
                                          whole.begin() + static_cast<std::ptrdiff_t>(c.keep));
        std::string reason;
        const auto len = engine::audio::mp3Length(b, reason);
        ASSERT_TRUE(len) << c.keep << " bytes: " << reason;
        EXPECT_EQ(len->cutShort, c.cut) << c.keep << " bytes";
        // The claim comes from the header at the front of the file, so it stays 0.25 s however
        // much is cut off behind it.
        EXPECT_NEAR(len->claimed, 0.25, 1e-6) << c.keep << " bytes";
        EXPECT_LE(len->seconds, c.atMost + 1e-6) << c.keep << " bytes";
        EXPECT_GE(len->seconds, 0) << c.keep << " bytes";
    }
}

class HeadlessAudio : public DirectorTest {
  protected:
    void SetUp() override {
        DirectorTest::SetUp();
        // Built on the director's own files and trace, so what the backend writes shows up in
        // lines() and count(). It replaces whatever backend the base set-up left in place.
        director().setAudio(engine::makeHeadlessAudio(director().files(), director().trace()));
    }
    engine::Audio& audio() { return director().audio(); }
};

TEST_F(HeadlessAudio, AnEffectPlaysForTheLengthOfItsFile) {
    // 0.25 s is 15 frames after the one it starts in.
    const auto id = audio().playEffect("short.mp3");
    frames(1);  // the frame it started in
    // Checks after frames 2 to 15 that the effect still sounds; the single frame after the loop is
    // the sixteenth and must end it.
    for (int f = 1; f < 15; ++f) {
        frames(1);
        ASSERT_TRUE(audio().isPlaying(id)) << "frame " << f;
    }
    frames(1);
    EXPECT_FALSE(audio().isPlaying(id));
}

TEST_F(HeadlessAudio, IdsAreUniqueAndNeverZeroAcrossBackends) {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(audio().playEffect("short.mp3"));
    }
    // A second backend takes over while the first one's ids are still in the list. If numbering
    // started afresh with each backend, an old id held by the game could stop a new sound.
    director().setAudio(engine::makeHeadlessAudio(director().files(), director().trace()));
    ids.push_back(audio().playEffect("short.mp3"));
    // A file that cannot be played still uses up an id of its own, so a caller needs no special
    // case for failure.
    ids.push_back(audio().playEffect("no such.mp3"));
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], 0u);
        // Comparing each id only with those before it covers every pair once: 21 pairs for the 7
        // ids.
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_NE(ids[i], ids[j]);
        }
    }
}

TEST_F(HeadlessAudio, StoppingTouchesOnlyThatEffect) {
    const auto a = audio().playEffect("tone one.mp3");
    const auto b = audio().playEffect("tone one.mp3");
    audio().stopEffect(a);
    EXPECT_FALSE(audio().isPlaying(a));
    EXPECT_TRUE(audio().isPlaying(b));

    // A finished id and an id never given out are ignored, and do not stop anything else.
    const auto shortOne = audio().playEffect("short.mp3");
    // 20 frames are 0.33 s: past the 0.25 s of short.mp3 but well inside the 1.07 s of `b`, which
    // has to be still playing at the end of the test.
    frames(20);
    ASSERT_FALSE(audio().isPlaying(shortOne));
    audio().stopEffect(shortOne);
    audio().stopEffect(b + 1000);
    audio().stopEffect(0);
    EXPECT_TRUE(audio().isPlaying(b));
}

TEST_F(HeadlessAudio, ALoopGoesOnUntilStoppedAndStopAllEndsEverything) {
    const auto loop = audio().playEffect("short.mp3", true);
    const auto once = audio().playEffect("tone one.mp3");
    frames(120);  // 2 s: well past both files
    EXPECT_TRUE(audio().isPlaying(loop));
    EXPECT_FALSE(audio().isPlaying(once));

    // A fresh one-shot beside the loop, so that stopping everything is seen to end both kinds.
    const auto again = audio().playEffect("tone one.mp3");
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isPlaying(loop));
    EXPECT_FALSE(audio().isPlaying(again));
}

TEST_F(HeadlessAudio, TracesEveryCallAsTheOutsideWorldSeesIt) {
    audio().playMusic("tone one.mp3");
    audio().setMusicVolume(0);
    audio().setEffectsVolume(0.85f);
    const auto id = audio().playEffect("short.mp3", true);
    audio().stopEffect(id);
    audio().stopEffect(id);  // a second stop is traced too: the game asked for it
    audio().stopAllEffects();
    // No fixed id value is promised, so the expected lines are built from the one that was handed
    // out.
    const std::string n = std::to_string(id);
    // Compares the whole trace, order included, so one extra line fails the test as surely as a
    // missing one. playMusic() was given no loop argument and is still traced as looping, and
    // 0.85f must print as 0.85.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "music play tone one.mp3 loop",
                           "music volume 0",
                           "effect volume 0.85",
                           "effect play short.mp3 id=" + n + " loop",
                           "effect stop id=" + n,
                           "effect stop id=" + n,
                           "effect stopall",
                       }));
}

TEST_F(HeadlessAudio, VolumesStayBetweenZeroAndOne) {
    struct Case {
        float asked, kept;
    };
    // NaN has a case of its own because it compares false with everything: a plain clamp would
    // pass it through, and here it must become 0. The kept values are exact in a float, so they
    // can be compared without a tolerance.
    for (const Case c : {Case{0.5f, 0.5f}, Case{-1, 0}, Case{3, 1}, Case{std::nanf(""), 0}}) {
        audio().setMusicVolume(c.asked);
        audio().setEffectsVolume(c.asked);
        EXPECT_EQ(audio().musicVolume(), c.kept);
        EXPECT_EQ(audio().effectsVolume(), c.kept);
    }
}

TEST_F(HeadlessAudio, AMissingOrBrokenFileIsLoggedOnceAndPlaysNothing) {
    const auto a = audio().playEffect("gone.mp3");
    // Asking for a loop must not change the outcome: a missing file does not sound, and the second
    // request adds no second log line.
    const auto b = audio().playEffect("gone.mp3", true);
    const auto c = audio().playEffect("broken.mp3");
    audio().playEffect("broken.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, a);
    EXPECT_FALSE(audio().isPlaying(a));
    EXPECT_FALSE(audio().isPlaying(b));
    EXPECT_FALSE(audio().isPlaying(c));
    audio().stopEffect(b);  // still valid to stop
    EXPECT_EQ(count("log missing sound gone.mp3"), 1);
    EXPECT_EQ(count("log undecodable sound broken.mp3: no MPEG audio frames"), 1);
    // The stop is traced although nothing ever sounded under this id, because the trace records
    // what was asked for.
    EXPECT_EQ(count("effect stop id=" + std::to_string(b)), 1);
}

TEST_F(HeadlessAudio, AFileCutShortIsLoggedOnceAndPlaysForWhatItHolds) {
    writeCutFile(dir_.path());
    const auto id = audio().playEffect("cut.mp3");
    audio().playEffect("cut.mp3");
    // Music goes through the same file, so the single log line expected below covers effects and
    // music together.
    audio().playMusic("cut.mp3");
    frames(1);
    EXPECT_TRUE(audio().isPlaying(id));
    // 13 frames are about 0.217 s. The cut file holds roughly 0.125 s, or 8 frames, while the
    // whole one would last 15.
    frames(12);  // 0.2 s: the whole file would still be sounding
    EXPECT_FALSE(audio().isPlaying(id));
    const auto logged = logLines(lines());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].starts_with("log sound cut.mp3 is cut short: ")) << logged[0];
}

// The device backend on SDL's dummy audio driver: real decoding and mixing, no speaker.
class DeviceAudio : public DirectorTest {
  protected:
    void SetUp() override {
        DirectorTest::SetUp();
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The driver variable has to be set before this call, since SDL looks at it when its audio
        // starts.
        director().setAudio(engine::makeDeviceAudio(director().files(), director().trace()));
    }
    engine::Audio& audio() { return director().audio(); }
};

// The mixer runs on real time, so frames() would not bring a sound to its end; the test sleeps for
// 400 ms against a file of 250 ms.
TEST_F(DeviceAudio, PlaysStopsAndTraces) {
    const auto id = audio().playEffect("tone one.mp3");
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(audio().isPlaying(id));
    audio().stopEffect(id);
    EXPECT_FALSE(audio().isPlaying(id));
    const auto loop = audio().playEffect("short.mp3", true);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // longer than the file
    EXPECT_TRUE(audio().isPlaying(loop));
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isPlaying(loop));
    EXPECT_EQ(count("effect play tone one.mp3 id=" + std::to_string(id)), 1);
    EXPECT_EQ(count("effect stopall"), 1);
}

TEST_F(DeviceAudio, ManyOverlappingEffectsNeverCutEachOtherOff) {
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < 40; ++i) {  // more than the first set of channels
        ids.push_back(audio().playEffect("tone one.mp3"));
    }
    // All 40 must sound at once. A backend that refused the extra ones, or took a channel from an
    // older effect, would fail here for some id.
    for (const auto id : ids) {
        EXPECT_TRUE(audio().isPlaying(id)) << id;
    }
    audio().stopEffect(ids.front());
    for (std::size_t i = 1; i < ids.size(); ++i) {
        EXPECT_TRUE(audio().isPlaying(ids[i]));
    }
    audio().stopAllEffects();
}

TEST_F(DeviceAudio, StoppingAFinishedIdLeavesTheNewcomerOnItsChannelAlone) {
    const auto old = audio().playEffect("short.mp3");
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_FALSE(audio().isPlaying(old));
    // The new effect can sit on the channel the old id once used, so stopping has to go by id;
    // going by the remembered channel would silence the newcomer.
    const auto fresh = audio().playEffect("tone one.mp3");  // takes the free channel again
    audio().stopEffect(old);
    EXPECT_TRUE(audio().isPlaying(fresh));
    audio().stopAllEffects();
}

TEST_F(DeviceAudio, AMissingOrBrokenFileIsLoggedOnce) {
    const auto a = audio().playEffect("gone.mp3");
    audio().playEffect("gone.mp3");
    const auto b = audio().playEffect("broken.mp3");
    audio().playEffect("broken.mp3");
    EXPECT_FALSE(audio().isPlaying(a));
    EXPECT_FALSE(audio().isPlaying(b));
    audio().stopEffect(a);
    EXPECT_EQ(count("log missing sound gone.mp3"), 1);
    int broken = 0;
    for (const auto& l : lines()) {
        // Only the start of the line is compared, because the reason after the colon is not fixed
        // for this backend; each match adds 1.
        broken += l.starts_with("log undecodable sound broken.mp3: ");
    }
    EXPECT_EQ(broken, 1);
}

// Expects the same opening words as the headless test, so a log reads alike whichever backend
// wrote it.
TEST_F(DeviceAudio, AFileCutShortIsLoggedOnceInTheSameWordsAndStillPlays) {
    writeCutFile(dir_.path());
    const auto id = audio().playEffect("cut.mp3");
    audio().playEffect("cut.mp3");
    audio().playMusic("cut.mp3");
    EXPECT_TRUE(audio().isPlaying(id));
    audio().stopAllEffects();
    const auto logged = logLines(lines());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_TRUE(logged[0].starts_with("log sound cut.mp3 is cut short: ")) << logged[0];
}

}  // namespace
