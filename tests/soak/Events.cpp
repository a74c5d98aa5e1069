/*
 * Makes the input for a soak run as lines of game script: first the way to a chosen screen, then a
 * random stream of touches, gestures, waits, keys and host calls. pathTo() cuts a walkthrough
 * script off at the line where the screen is reached. randomEvents() plays a seeded generator that
 * remembers which fingers are down and whether the game is in the background, so its touches
 * follow on from each other. repaired() keeps the same finger rules over any list of events, and
 * countEvents() leaves out the draws that the generator adds on its own.
 */
#include "Events.h"

#include <array>
#include <bitset>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <random>

namespace soak {
namespace {

// Fingers run from 0 to 9. Both the generator and repaired() index their sets of pressed fingers
// by them, so an event's finger must stay below this.
constexpr int kFingers = 10;

// Script lines are built in one piece; this also keeps GCC 12 from a false -Wrestrict alarm
// on a literal added to a temporary string.
std::string cat(std::initializer_list<std::string_view> parts) {
    // The parts are views, some into temporary strings; those live until the caller's whole
    // expression ends, so they are still valid while being copied here.
    std::string out;
    for (const auto part : parts) {
        out += part;
    }
    return out;
}

// Carriage returns are cut as well, so a script with Windows line ends still matches its markers.
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        // A blank line has to leave here, as substr would throw if it started at npos.
        return {};
    }
    const auto b = s.find_last_not_of(" \t\r");
    // For "  tap 1 " a is 2 and b is 6, so five characters are kept: "tap 1".
    return s.substr(a, b - a + 1);
}

// All choices draw from one random sequence, so adding, dropping or reordering a single draw
// changes everything a given seed produces after it.
class Child {
  public:
    explicit Child(std::uint64_t seed) : random_(seed) {}

    // The count covers the made events only; draws come on top, so the list is longer than count
    // whenever count is above zero.
    std::vector<Event> play(int count) {
        std::vector<Event> out;
        int sinceDraw = 0;
        for (int made = 0; made < count; ++made) {
            out.push_back(next());
            // drawEvery_ starts at 1, so a frame is drawn right after the first event; later gaps
            // are 20 to 120 events.
            if (++sinceDraw >= drawEvery_) {
                out.push_back({Event::Kind::Draw, 0, "shot soak.png"});
                sinceDraw = 0;
                drawEvery_ = between(20, 120);
            }
        }
        return out;
    }

  private:
    std::mt19937_64 random_;
    std::bitset<kFingers> down_;
    bool background_ = false;
    int drawEvery_ = 1;

    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    double real(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random_);
    }
    bool chance(double p) { return real(0, 1) < p; }

    // Mostly anywhere on the view; now and then its very edges, corners and slivers.
    std::string point() {
        auto coordinate = [this](double size) {
            // Of twenty picks, 0 and 1 give the exact edges, 2 and 3 a sliver within 0.01 of
            // either edge, and the other sixteen any place along the side.
            const int pick = between(0, 19);
            double v = pick == 0 ? 0 : pick == 1 ? size : pick == 2 ? real(0, 0.01) : real(0, size);
            if (pick == 3) {
                v = size - real(0, 0.01);
            }
            char buf[32];
            // Three decimals keep most slivers apart from the edge: 0.004 stays 0.004, while
            // anything under 0.0005 prints as the edge itself.
            std::snprintf(buf, sizeof buf, "%.3f", v);
            return std::string{buf};
        };
        const std::string x = coordinate(768);
        return cat({x, " ", coordinate(1024)});
    }

    // Fingers 0 and 1 most, every one of the ten sometimes.
    int finger() { return chance(0.6) ? between(0, 1) : between(0, kFingers - 1); }

    Event touch() {
        const int f = finger();
        const std::string fs = cat({" ", std::to_string(f)});
        // A finger that is up can only go down, so no move or lift is made for a finger that is
        // not touching.
        if (!down_[f]) {
            down_[f] = true;
            return {Event::Kind::Down, f, cat({"down ", point(), fs})};
        }
        // A held finger moves 5 times in 10, glides 2, lifts 2 and is cancelled once.
        const int pick = between(0, 9);
        if (pick < 5) {
            return {Event::Kind::Move, f, cat({"move ", point(), fs})};
        }
        if (pick < 7) {
            char seconds[16];
            std::snprintf(seconds, sizeof seconds, "%.2f", real(0, 0.25));
            return {Event::Kind::Glide, f, cat({"glide ", point(), " ", seconds, fs})};
        }
        down_[f] = false;
        if (pick < 9) {
            return {Event::Kind::Up, f, cat({"up ", point(), fs})};
        }
        return {Event::Kind::Cancel, f, cat({"cancel", fs})};
    }

    Event gesture() {
        // Taps and drags use finger 0, so while it is held an ordinary touch is made instead. They
        // are whole touches in themselves and leave down_ as it was.
        if (down_[0]) {
            return touch();
        }
        if (chance(0.5)) {
            return {Event::Kind::Tap, 0, cat({"tap ", point()})};
        }
        char seconds[16];
        std::snprintf(seconds, sizeof seconds, "%.2f", real(0, 0.4));
        return {Event::Kind::Drag, 0, cat({"drag ", point(), " ", point(), " ", seconds})};
    }

    Event time() {
        // Mostly a frame or two, as a child's touches come; now and then long enough for the
        // screen's timed steps to run.
        static constexpr std::array kFrames{0, 1, 1, 1, 1, 2, 2, 3, 5, 10};
        if (chance(0.01)) {
            return {Event::Kind::Time, 0, cat({"wait ", std::to_string(between(1, 4))})};
        }
        // The index is uniform, so repeats in the table act as weights: one frame comes up 4 times
        // in 10, none at all once, and the average is 2.6.
        return {Event::Kind::Time, 0,
                cat({"frames ", std::to_string(kFrames[static_cast<std::size_t>(
                                    between(0, static_cast<int>(kFrames.size()) - 1))])})};
    }

    // A child mashing the back key.
    Event back() {
        // One to six presses joined by newlines make a single event, so a burst is counted, kept
        // or dropped as a whole.
        std::string burst = "back";
        for (int n = between(0, 5); n > 0; --n) {
            burst += chance(0.5) ? "\nback" : "\nframes 1\nback";
        }
        return {Event::Kind::Key, 0, burst};
    }

    // The phone going away and coming back at any moment: mostly in pairs, but a host may
    // repeat itself or come back without having left.
    Event lifecycle() {
        // The state flips 85 times in 100; otherwise a coin decides, so about 7.5 in 100 repeat
        // the state the game is already in.
        const bool leave = chance(0.15) ? chance(0.5) : !background_;
        background_ = leave;
        return {Event::Kind::Key, 0, leave ? "background" : "foreground"};
    }

    Event host() {
        // Besides ordinary numbers these are values that parse badly or not at all: not-a-number,
        // infinities, hex, two values in one, and integers one past either end of 32 bits.
        static constexpr std::array kSqueeze{
            "0",     "1",      "-1",   "50",         "100",         "101",
            "-100",  "3.75",   "nan",  "inf",        "-inf",        "abc",
            "1e308", "-1e308", "0x10", "2147483648", "-2147483649", "99999999999999999999999",
            "7 8"};
        // Picks 3, 4 and 5 all reach the default, so half of the host calls are ScaleMyView.
        switch (between(0, 5)) {
            case 0:
                return {Event::Kind::Host, 0, "host saveShareCallback"};
            case 1:
                return {Event::Kind::Host, 0, "host isAdColonyAdAvailable"};
            case 2:
                return {Event::Kind::Host, 0, "host AdColonyVideoShown"};
            default:
                return {Event::Kind::Host, 0,
                        std::string{"host ScaleMyView "} +
                            kSqueeze[static_cast<std::size_t>(
                                between(0, static_cast<int>(kSqueeze.size()) - 1))]};
        }
    }

    // Mostly fingers and time; the back key rarely, as it leaves most screens.
    Event next() {
        if (background_ && chance(0.2)) {
            return lifecycle();  // the game is not left away for long
        }
        // The limits add up out of 1000: 640 touches, 80 gestures, 240 time steps, 25 host calls,
        // 14 lifecycle changes and a single back burst.
        const int pick = between(0, 999);
        if (pick < 640) {
            return touch();
        }
        if (pick < 720) {
            return gesture();
        }
        if (pick < 960) {
            return time();
        }
        if (pick < 985) {
            return host();
        }
        if (pick < 999) {
            return lifecycle();
        }
        return back();
    }
};

}  // namespace

std::span<const Screen> screens() {
    // Static, because the returned span only points at it. Two screens may share a script and
    // differ in the marker, as the two level3.script rows do.
    static const std::array<Screen, 9> kScreens{{
        {"SplashScreen", "", "", ""},
        {"HelloWorld", "launch.script", "expect-scene HelloWorld", "wait 4"},
        {"LevelScreen", "menus.script", "expect-scene LevelScreen", "wait 1.6"},
        {"Phase1", "level1.script", "expect-scene Phase1", "wait 2"},
        {"Phase_2", "level2.script", "expect-scene Phase_2", "wait 2"},
        {"Phase3_InjuryView", "level3.script", "expect-scene Phase3_InjuryView", "wait 2"},
        {"Blood_Bacteria1", "level3.script", "# step: microscope", "wait 0.5"},
        {"injection_simulator_phase_4", "level4.script", "expect-scene injection_simulator_phase_4",
         "wait 2"},
        {"next_pross_phase_4", "level4.script", "expect-scene next_pross_phase_4", "wait 1"},
    }};
    return kScreens;
}

std::optional<std::vector<std::string>> pathTo(const Screen& screen,
                                               const std::filesystem::path& scripts,
                                               std::string& error) {
    std::vector<std::string> lines;
    if (screen.script.empty()) {
        // An empty list is a success here, a screen with no way to walk; only nullopt means
        // failure.
        return lines;
    }
    const auto file = scripts / screen.script;
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    for (std::string line; std::getline(in, line);) {
        const std::string t = trim(line);
        // The marker need only begin the trimmed line, and the first such line ends the path; the
        // rest of the script is not played.
        if (t.starts_with(screen.marker)) {
            // A scene check is kept, so the replay itself confirms the arrival; a step comment
            // used as marker is dropped.
            if (t.starts_with("expect-scene")) {
                lines.push_back(line);
            }
            if (!screen.settle.empty()) {
                lines.push_back(screen.settle);
            }
            return lines;
        }
        // The walkthroughs' own shots and dumps are left out: the soak's shots are its count
        // of drawn frames.
        if (!t.starts_with("shot ") && !t.starts_with("dump ")) {
            lines.push_back(line);
        }
    }
    // Running off the end is an error, so a changed script is reported instead of the soak
    // starting on some other screen.
    error = file.string() + " no longer has the line '" + screen.marker + "' that reaches " +
            screen.name;
    return std::nullopt;
}

std::vector<Event> randomEvents(std::uint64_t seed, int count) {
    // Each call starts with all fingers up and the game in front, so a smaller count gives the
    // beginning of the longer list for the same seed.
    return Child(seed).play(count);
}

// Drops each event that no longer fits the ones before it. If "down" for finger 1 is gone, its
// moves and its "up" go too, until the next "down". Fingers still held at the end are not lifted.
std::vector<Event> repaired(const std::vector<Event>& events) {
    using K = Event::Kind;
    std::bitset<kFingers> down;
    std::vector<Event> out;
    for (const Event& e : events) {
        const auto f = static_cast<std::size_t>(e.finger);
        switch (e.kind) {
            case K::Down:
                if (down[f]) {
                    // Inside the switch, continue goes on with the loop, so the event skips the
                    // push_back below.
                    continue;
                }
                down[f] = true;
                break;
            case K::Move:
            case K::Glide:
                if (!down[f]) {
                    continue;
                }
                break;
            case K::Up:
            case K::Cancel:
                if (!down[f]) {
                    continue;
                }
                down[f] = false;
                break;
            case K::Tap:
            case K::Drag:
                // Same rule as in gesture(): both need finger 0 free, and other held fingers do
                // not matter.
                if (down[0]) {
                    continue;
                }
                break;
            default:
                break;
        }
        out.push_back(e);
    }
    return out;
}

int countEvents(const std::vector<Event>& events) {
    int n = 0;
    for (const Event& e : events) {
        // The comparison adds 1 or 0, so a list from randomEvents() counts back to the count it
        // was asked for.
        n += e.kind != Event::Kind::Draw;
    }
    return n;
}

std::pair<int, int> randomWindow(std::uint64_t seed) {
    static constexpr std::array<std::pair<int, int>, 12> kWindows{{{768, 1024},
                                                                   {768, 1024},
                                                                   {768, 1024},
                                                                   {768, 1024},
                                                                   {1, 1},
                                                                   {3, 4},
                                                                   {1024, 768},
                                                                   {101, 997},
                                                                   {1536, 2048},
                                                                   {2000, 150},
                                                                   {640, 1136},
                                                                   {1, 3000}}};
    // Taken from the seed alone, without touching the event sequence. Seeds that leave 0 to 3 get
    // 768 by 1024, a third of them; seed 16 leaves 4 and gets the 1 by 1 window.
    return kWindows[seed % kWindows.size()];
}

}  // namespace soak
