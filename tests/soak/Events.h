// The random child: event lists for the headless runner's scripts, and the way to each screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace soak {

// A screen and how a script reaches it: the lines of one of the playthrough scripts up to a
// marker line (itself included when it is an expect line), then a wait for it to settle.
struct Screen {
    std::string name;
    std::string script;  // in the playthrough folder; empty: from the launch
    std::string marker;
    std::string settle;
};
std::span<const Screen> screens();

// The script lines that reach `screen`; nothing (and `error` set) when its script is
// missing or no longer has the marker.
std::optional<std::vector<std::string>> pathTo(const Screen& screen,
                                               const std::filesystem::path& scripts,
                                               std::string& error);

struct Event {
    enum class Kind { Down, Move, Up, Cancel, Glide, Tap, Drag, Time, Key, Host, Draw };
    Kind kind = Kind::Time;
    int finger = 0;
    std::string line;  // one or more script lines
};

// Random events after one seed: up to ten fingers on the view, taps and drags, time, back-key
// bursts, background and foreground, odd host reports; a drawn frame every few events
// (draws are not counted among the `count`).
std::vector<Event> randomEvents(std::uint64_t seed, int count);

// Drops what a script could not read any more once events were taken out: a finger that is
// not down cannot move or lift, one that is down cannot come down again.
std::vector<Event> repaired(const std::vector<Event>& events);

// How many of `events` are not drawn frames.
int countEvents(const std::vector<Event>& events);

// Odd window sizes a host may report at launch; `seed` picks one (the usual size often).
std::pair<int, int> randomWindow(std::uint64_t seed);

}  // namespace soak
