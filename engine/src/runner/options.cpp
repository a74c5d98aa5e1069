// The headless runner's command line.
#include <charconv>
#include <string>
#include <vector>

#include "engine/runner.h"

namespace engine {
namespace {

constexpr int kMaxViewSide = 16384;

// Succeeds only when the whole text is one number that fits T. from_chars stops at the first
// character it can't use, so the end check is what refuses "12abc"; a leading space or plus sign
// fails as well.
template <class T>
bool readInt(std::string_view s, T& out) {
    if (s.empty()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && end == s.data() + s.size();
}

// Splits at the first x: "1280x720" gives 1280 and 720. A second x stays in the height and makes
// readInt fail. The outputs may already be written when this returns false, which does no harm as
// the caller then drops its options.
bool readWindow(std::string_view s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string_view::npos) {
        return false;
    }
    return readInt(s.substr(0, x), w) && readInt(s.substr(x + 1), h) && w > 0 && h > 0 &&
           w <= kMaxViewSide && h <= kMaxViewSide;
}

}  // namespace

std::string_view runnerUsage() {
    return "usage: plumwick --headless [--script FILE] [--trace FILE|-] [--seed N]\n"
           "                           [--window WxH] [--data DIR] [--assets DIR] [--shots DIR]\n";
}

// Each option but --headless takes the next argument as its value, whatever it looks like:
// "--script --trace" reads a script named "--trace". A repeated option keeps its last value.
std::optional<RunnerOptions> parseRunnerOptions(std::span<const std::string_view> args,
                                                std::string& error) {
    RunnerOptions o;
    for (std::size_t n = 0; n < args.size(); ++n) {
        const std::string_view opt = args[n];
        if (opt == "--headless") {
            continue;
        }
        const bool known = opt == "--script" || opt == "--trace" || opt == "--seed" ||
                           opt == "--window" || opt == "--data" || opt == "--assets" ||
                           opt == "--shots";
        if (!known) {
            error = "unknown option " + std::string{opt};
            return std::nullopt;
        }
        // An empty value is refused because runHeadless reads an empty field as "not given" and
        // would quietly fall back to its default.
        if (n + 1 >= args.size() || args[n + 1].empty()) {
            error = std::string{opt} + " needs a value";
            return std::nullopt;
        }
        const std::string_view value = args[++n];
        if (opt == "--script") {
            o.script = value;
        } else if (opt == "--trace") {
            o.trace = value;
        } else if (opt == "--seed") {
            if (!readInt(value, o.seed)) {
                error = "--seed needs a whole number from 0 up, not " + std::string{value};
                return std::nullopt;
            }
        } else if (opt == "--window") {
            if (!readWindow(value, o.windowWidth, o.windowHeight)) {
                error = "--window needs WIDTHxHEIGHT in pixels (1 to " +
                        std::to_string(kMaxViewSide) + " each), not " + std::string{value};
                return std::nullopt;
            }
        } else if (opt == "--data") {
            o.data = value;
        } else if (opt == "--assets") {
            o.assets = value;
        } else {
            o.shots = value;
        }
    }
    return o;
}

std::optional<RunnerOptions> parseRunnerOptions(int argc, const char* const* argv,
                                                std::string& error) {
    std::vector<std::string_view> args;
    // Starts at 1 to skip the program's name. The views point into argv, so nothing is copied
    // here.
    for (int n = 1; n < argc; ++n) {
        args.emplace_back(argv[n]);
    }
    return parseRunnerOptions(std::span<const std::string_view>{args}, error);
}

}  // namespace engine
