// What the desktop host offers the game through the bridge, and the host's callbacks into
// the game by name. The desktop game has no promotions, advertisements or language choice:
// those calls are accepted (the bridge traces them) and show nothing.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Bridge;
}

namespace desktop {

// How the host reaches its own window (or nothing, headless).
struct HostUi {
    // Tells the player something without stopping the game.
    std::function<void(const std::string& text)> notice;
    // The back key on the main menu: the game closes, as on a phone's home screen.
    std::function<void()> quit;
    // Whether every finger of a touch screen is passed on, or only the first.
    std::function<void(bool on)> multiTouch;
};

// Registers a handler for every host method the game calls. Shared screenshots are copied
// into `picturesFolder` (created when missing).
void registerHostServices(engine::Bridge& bridge, HostUi ui, std::filesystem::path picturesFolder);

// The user's Pictures folder: XDG_PICTURES_DIR from the user-dirs file, else ~/Pictures.
// `home` and `configHome` are $HOME and $XDG_CONFIG_HOME (either may be empty).
std::filesystem::path userPicturesFolder(std::string_view home, std::string_view configHome);

// Copies `source` into `folder` as "Plumwick YYYY-MM-DD HH-MM-SS.png" (local time), adding
// " (2)", " (3)"... when that name is taken; an existing file is never overwritten and a
// half-copied file is never visible under the final name. Returns the new file, or nothing
// (with `error` set) when the copy failed.
std::optional<std::filesystem::path> copyIntoPictures(const std::filesystem::path& source,
                                                      const std::filesystem::path& folder,
                                                      std::chrono::system_clock::time_point when,
                                                      std::string& error);

// Delivers a host callback to the game by its name; false for a name the game has none of.
bool sendHostCallback(std::string_view name, const std::optional<std::string>& arg);

}  // namespace desktop
