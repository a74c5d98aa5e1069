// plumwick: the game in a window, or with --headless driven by a script (see --help).
#include <charconv>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "HeadlessGame.h"
#include "WindowHost.h"
#include "engine/engine.h"
#include "engine/runner.h"

namespace {

constexpr std::string_view kWindowUsage =
    "usage: plumwick [--data DIR] [--assets DIR] [--trace FILE|-] [--seed N]\n"
    "In the window: the mouse is a finger, Escape or Backspace is the back key, F11 is full\n"
    "screen.\n";

// Prints both usages, since the mistake may come from either mode. Status 2 stands for a bad
// command line, apart from the 1 of a window that could not start.
int usageError(const std::string& error) {
    std::cerr << "plumwick: " << error << "\n" << kWindowUsage << engine::runnerUsage();
    return 2;
}

// The arguments arrive whole, with --headless still among them.
int runHeadless(const std::vector<std::string_view>& args) {
    std::string error;
    const auto options = engine::parseRunnerOptions(args, error);
    if (!options) {
        return usageError(error);
    }
    return desktop::playHeadless(*options);
}

int runWindow(const std::vector<std::string_view>& args) {
    desktop::WindowOptions options;
    for (std::size_t n = 0; n < args.size(); ++n) {
        const std::string_view opt = args[n];
        // Options are read from left to right, so a mistake before --help is reported instead of
        // the help.
        if (opt == "--help" || opt == "-h") {
            std::cout << kWindowUsage << engine::runnerUsage();
            return 0;
        }
        if (opt != "--data" && opt != "--assets" && opt != "--trace" && opt != "--seed") {
            return usageError("unknown option " + std::string(opt));
        }
        if (n + 1 >= args.size() || args[n + 1].empty()) {
            return usageError(std::string(opt) + " needs a value");
        }
        // Stepping past the value keeps it from being read as an option. It is taken as it stands:
        // "--data --seed" names a folder "--seed".
        const std::string_view value = args[++n];
        if (opt == "--data") {
            options.data = value;
        } else if (opt == "--assets") {
            options.assets = value;
        } else if (opt == "--trace") {
            options.trace = value;
        } else {
            // The whole text must be a number: "12x" stops early at the x, "-1" does not parse as
            // unsigned, and too large a value sets ec. "--seed 0" passes but acts as if no seed
            // were given.
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), options.seed);
            if (ec != std::errc{} || end != value.data() + value.size()) {
                return usageError("--seed needs a whole number from 0 up, not " +
                                  std::string(value));
            }
        }
    }
    return desktop::runInWindow(options);
}

}  // namespace

int main(int argc, char** argv) {
    // Skips the program's name. The views point into argv, which lasts as long as main().
    std::vector<std::string_view> args(argv + 1, argv + argc);
    for (const std::string_view a : args) {
        if (a == "--headless") {
            return runHeadless(args);
        }
    }
    return runWindow(args);
}
