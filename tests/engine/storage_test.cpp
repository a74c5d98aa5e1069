// Settings on disk (round trip, atomic flush, torn and unreadable files), the trace's number
// format, asset lookup, the random source and the bridge.
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "storage/atomic_write.h"
#include "support.h"

namespace enginetest {
namespace {

using engine::Settings;

// Binary mode keeps the bytes as stored, so two results can be compared exactly; a file that
// cannot be opened gives an empty string.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Storage : public EngineTest {
  protected:
    std::filesystem::path file() const { return assets_.path() / "data" / "settings.txt"; }
};

TEST_F(Storage, SettingsRoundTripEveryKindOfValue) {
    Settings s;
    s.open(file());
    s.setBool("on", true);
    s.setInt("count", -42);
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold: a detour through float
    // would bring back 16777216.
    s.setInt("big", 16777217);
    s.setFloat("ratio", 0.85f);
    // The key holds the separator and a line break, the value a backslash too, so the line
    // survives only if both sides are escaped.
    s.setString("odd key = with\nline", "value = with \\ and\nbreak");
    s.setString("empty", "");
    ASSERT_TRUE(s.flush());

    // A second object has to read the file, so nothing below can be answered from what s holds in
    // memory.
    Settings back;
    back.open(file());
    EXPECT_TRUE(back.getBool("on"));
    EXPECT_EQ(back.getInt("count"), -42);
    EXPECT_EQ(back.getInt("big"), 16777217);
    EXPECT_EQ(back.getFloat("ratio"), 0.85f);
    EXPECT_EQ(back.getString("odd key = with\nline"), "value = with \\ and\nbreak");
    EXPECT_TRUE(back.has("empty"));
    EXPECT_EQ(back.getInt("missing", 7), 7);
    EXPECT_EQ(back.getString("on"), "true");
    // One line per set call, in call order. Line breaks stay raw here, unlike in the file, and an
    // empty value leaves a trailing space.
    EXPECT_EQ(
        traced("setting"),
        (std::vector<std::string>{"0.000 setting on true", "0.000 setting count -42",
                                  "0.000 setting big 16777217", "0.000 setting ratio 0.85",
                                  "0.000 setting odd key = with\nline value = with \\ and\nbreak",
                                  "0.000 setting empty "}));
    EXPECT_EQ(traced("flush"), (std::vector<std::string>{"0.000 flush"}));
}

// Stands in for the process dying once the new content is written but not yet renamed into place;
// the exception leaves through flush().
[[noreturn]] void crash(const std::filesystem::path&) {
    throw std::runtime_error("crashed before the rename");
}

TEST_F(Storage, ACrashBetweenWriteAndRenameLeavesTheOldFileWhole) {
    Settings s;
    s.open(file());
    s.setInt("level", 1);
    ASSERT_TRUE(s.flush());
    const std::string before = slurp(file());

    s.setInt("level", 2);
    // Makes the new content far longer than the old, so even a partial overwrite would show in the
    // byte comparison.
    s.setString("more", std::string(100000, 'x'));
    engine::detail::setBeforeRenameHook(crash);
    EXPECT_THROW(s.flush(), std::runtime_error);
    // The hook is not tied to one Settings object: left in place, it would make the later flush
    // throw as well.
    engine::detail::setBeforeRenameHook(nullptr);

    EXPECT_EQ(slurp(file()), before);
    Settings back;
    back.open(file());
    EXPECT_EQ(back.getInt("level"), 1);
    EXPECT_FALSE(back.has("more"));
    // The next flush goes through and replaces the left-over temporary file.
    ASSERT_TRUE(s.flush());
    back.open(file());
    EXPECT_EQ(back.getInt("level"), 2);
}

TEST_F(Storage, TornOrUnreadableFilesCountAsEmptyAndAreReplaced) {
    Settings good;
    good.open(file());
    good.setInt("a", 1);
    good.setInt("b", 2);
    ASSERT_TRUE(good.flush());
    const std::string whole = slurp(file());

    // The bad escape entry shows the layout: a header line, key=value lines, then an end line. The
    // binary entry passes its length, 10, because the string would otherwise stop at the first
    // zero byte.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"cut short", whole.substr(0, whole.size() - 3)},
        {"without its end line", whole.substr(0, whole.rfind("end"))},
        {"not ours", "hello\nworld\n"},
        {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"a bad escape", "plumwick-settings 1\na=\\q\nend\n"},
        {"a line after the end", whole + "c=3\n"},
    };
    for (const auto& [what, content] : cases) {
        SCOPED_TRACE(what);
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before open() reads it.
        std::ofstream(file(), std::ios::binary | std::ios::trunc) << content;
        Settings s;
        s.open(file());
        // Several cases still contain a readable a=1 line; one flaw must discard the whole file,
        // not just the part after it.
        EXPECT_FALSE(s.has("a"));
        s.setInt("c", 3);
        ASSERT_TRUE(s.flush());
        Settings back;
        back.open(file());
        EXPECT_EQ(back.getInt("c"), 3);
    }
    // A folder where the file should be: unreadable too, and the flush says it failed.
    std::filesystem::remove(file());
    // The regular file has to be removed first, since a folder cannot be created under a name
    // already taken by a file.
    std::filesystem::create_directories(file());
    Settings s;
    s.open(file());
    s.setInt("x", 1);
    EXPECT_FALSE(s.flush());
}

TEST_F(Storage, NumbersPrintInTheirShortestForm) {
    // Digits are cut at float precision: 0.85f widened to double is about 0.85000002, yet prints
    // as 0.85, and a third stops after eight digits.
    const std::pair<double, const char*> cases[] = {
        {1, "1"}, {0.85f, "0.85"},         {13, "13"},      {0.8f, "0.8"}, {-2.5, "-2.5"},
        {0, "0"}, {1.0 / 3, "0.33333334"}, {1e10, "1e+10"}, {768, "768"},
    };
    for (const auto& [v, text] : cases) {
        EXPECT_EQ(engine::Trace::number(v), text);
    }
    // Times are rounded to three decimals, so 1.0166 shows as 1.017.
    director().trace().setTime(1.0166);
    engine::log("hello");
    EXPECT_EQ(trace_.back(), "1.017 log hello");
}

TEST_F(Storage, FilesFindOnTheSearchPathAndReportOnce) {
    auto& files = director().files();
    std::filesystem::create_directories(assets_.path() / "second");
    std::ofstream(assets_.path() / "second" / "only here.png") << "x";
    std::ofstream(assets_.path() / "both.png") << "x";
    std::ofstream(assets_.path() / "second" / "both.png") << "x";
    files.addSearchPath(assets_.path() / "second");
    EXPECT_EQ(files.find("only here.png"), assets_.path() / "second" / "only here.png");
    // Both folders hold this name; the asset folder, set up before the added one, wins.
    EXPECT_EQ(files.find("both.png"), assets_.path() / "both.png");
    EXPECT_EQ(files.find("nothing.png"), std::nullopt);
    // A full path to an existing file comes back unchanged.
    EXPECT_EQ(files.find((assets_.path() / "both.png").string()), assets_.path() / "both.png");
    files.reportOnce("gone.png", "missing asset");
    files.reportOnce("gone.png", "missing asset");
    EXPECT_EQ(traced("log"), (std::vector<std::string>{"0.000 log missing asset gone.png"}));
    EXPECT_TRUE(std::filesystem::is_directory(files.writableFolder()));
}

TEST_F(Storage, RandomIsSeededAndCoversTheRange) {
    engine::Random a(7), b(7), c(8);
    std::uint32_t hi = 0, lo = UINT32_MAX;
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        const std::uint32_t x = a.next();
        EXPECT_EQ(x, b.next());
        // Differences accumulate because single draws of two seeds may coincide; once one is
        // found, c is no longer advanced.
        differs = differs || x != c.next();
        hi = std::max(hi, x);
        lo = std::min(lo, x);
    }
    EXPECT_TRUE(differs);
    // The bounds mark the top and bottom sixteenth of the 32-bit range, which 10000 evenly spread
    // draws practically cannot miss.
    EXPECT_GT(hi, 0xF0000000u);
    EXPECT_LT(lo, 0x10000000u);
    a.seed(7);
    b.seed(7);
    EXPECT_EQ(a.next(), b.next());
    const float f = a.nextFloat();
    EXPECT_GE(f, 0);
    EXPECT_LT(f, 1);
}

TEST_F(Storage, BridgeCallsReachTheirHandlerOrNothingAndAreTraced) {
    engine::Bridge bridge;
    std::vector<std::string> got;
    bridge.registerHandler(
        "org/host/AndroidJNI", "call_multilang",
        [&got](const std::optional<std::string>& arg) { got.push_back(arg.value_or("none")); });
    EXPECT_TRUE(
        bridge.callStatic("org/host/AndroidJNI", "call_multilang", "(Ljava/lang/String;)V", "13"));
    EXPECT_FALSE(bridge.callStatic("org/host/AndroidJNI", "showMore", "()V"));
    // The method is registered, but under another class: a handler is found only when both names
    // match.
    EXPECT_FALSE(bridge.callStatic("org/host/Other", "call_multilang", "()V"));
    EXPECT_EQ(got, (std::vector<std::string>{"13"}));
    // Calls without a handler are traced too, by method and argument; the class is left out.
    EXPECT_EQ(traced("host"),
              (std::vector<std::string>{"0.000 host call_multilang 13", "0.000 host showMore",
                                        "0.000 host call_multilang"}));
    // A transport takes over from the registry.
    bridge.setTransport(
        [](auto, std::string_view method, auto, const auto&) { return method == "showMore"; });
    // No handler exists for this pair, so the true result can only come from the transport.
    EXPECT_TRUE(bridge.callStatic("x", "showMore", "()V"));
    EXPECT_EQ(got.size(), 1u);
}

}  // namespace
}  // namespace enginetest
