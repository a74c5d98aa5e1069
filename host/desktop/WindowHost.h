// The game in a desktop window: SDL2's window, events turned into touches, the back key and
// the lifecycle, the letterboxed 3:4 view, and the device's sound.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace desktop {

struct WindowOptions {
    std::filesystem::path data;    // empty: the platform's per-user data folder
    std::filesystem::path assets;  // empty: the "assets" folder beside the executable
    std::string trace;             // empty: none; "-": standard output
    std::uint64_t seed = 0;        // 0: a new seed every run
};

// Runs until the window is closed or the game asks to leave; returns the exit status.
int runInWindow(const WindowOptions& options);

}  // namespace desktop
