// Reading scripts: one command a line, checked as a whole before anything runs.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/decimal.h"
#include "engine/runner.h"

namespace engine {
namespace {

// Turns script text into checked commands and later plays them. parseScript cuts the text into
// lines, drops comments and passes the words to readLine, which checks them and tracks in Fingers
// which fingers are down, so lines must be read in order. Any bad line throws BadLine, and
// parseScript turns it into one numbered error and returns no script. playCommand then expands
// each command into touches and frames on a ScriptPlayer, and leaves the kinds it does not handle
// to the player's other().
constexpr float kViewWidth = 768;
constexpr float kViewHeight = 1024;
// Fingers are numbered 0 to 9.
constexpr int kFingers = 10;
// Both limits keep frame counts well inside an int: 100000 seconds at 60 frames a second is
// 6000000 frames, below the limit for "frames N".
constexpr double kMaxSeconds = 100000;
constexpr long long kMaxFrames = 10000000;

// The flag is strict both ways: readLine demands an argument where it is true and refuses one
// where it is false.
constexpr std::array<HostCallbackInfo, 4> kHostCallbacks{{
    {"ScaleMyView", true},
    {"saveShareCallback", false},
    {"isAdColonyAdAvailable", false},
    {"AdColonyVideoShown", false},
}};

// Thrown by the helpers below without a line number, which they do not know; parseScript adds it.
struct BadLine {
    std::string what;
};

// Counting \r as blank lets scripts with Windows line endings parse like others.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    // A blank string has no first character to keep, and going on would pass npos to substr, which
    // throws.
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The words are views into the line, so the script text must outlive them. Runs of blanks count as
// one separator, and a blank line gives an empty list.
std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at < s.size()) {
        const auto start = s.find_first_not_of(" \t\r", at);
        if (start == std::string_view::npos) {
            break;
        }
        auto end = s.find_first_of(" \t\r", start);
        if (end == std::string_view::npos) {
            end = s.size();
        }
        out.push_back(s.substr(start, end - start));
        at = end;
    }
    return out;
}

// What follows the first `skip` words of a line, as it stands (file names keep their spaces).
std::string_view restAfter(std::string_view line, std::size_t skip) {
    // For "shot my  file.png" and a skip of 1 this gives "my  file.png", where words() would have
    // split the name and lost its double space. With fewer words than `skip` the result is empty.
    std::string_view s = trim(line);
    for (std::size_t n = 0; n < skip; ++n) {
        const auto end = s.find_first_of(" \t");
        s = end == std::string_view::npos ? std::string_view{} : trim(s.substr(end));
    }
    return s;
}

// Infinity and NaN are refused here because the range checks in point() and frames() would let NaN
// through: it is neither below the minimum nor above the maximum.
double number(std::string_view w, std::string_view what) {
    std::string_view s = w;
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
    }
    double v = 0;
    if (s.empty() || !readDecimal(s, v) || !std::isfinite(v)) {
        throw BadLine{std::string{what} + " '" + std::string{w} + "' is not a number"};
    }
    return v;
}

// The whole word must be digits: from_chars stops at the first character it cannot use, so "3x" is
// caught by comparing `end`, and a number too large for long long is caught by `ec`. A leading '+'
// is refused here, though number() takes one.
long long whole(std::string_view w, std::string_view what, long long max) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || ec != std::errc{} || end != w.data() + w.size() || v < 0 || v > max) {
        throw BadLine{std::string{what} + " '" + std::string{w} +
                      "' is not a whole number from 0 to " + std::to_string(max)};
    }
    return v;
}

Vec2 point(std::string_view x, std::string_view y) {
    const double px = number(x, "X");
    const double py = number(y, "Y");
    // The edges belong to the view, so 0, 768 and 1024 are accepted. The check is made on the
    // doubles, before they are narrowed to float.
    if (px < 0 || px > kViewWidth || py < 0 || py > kViewHeight) {
        throw BadLine{"point (" + std::string{x} + ", " + std::string{y} +
                      ") is outside the view (0..768, 0..1024)"};
    }
    return {static_cast<float>(px), static_cast<float>(py)};
}

int frames(std::string_view s) {
    const double seconds = number(s, "S");
    if (seconds < 0 || seconds > kMaxSeconds) {
        throw BadLine{"S '" + std::string{s} + "' must be from 0 to " +
                      std::to_string(static_cast<long long>(kMaxSeconds)) + " seconds"};
    }
    // Rounds to the nearest frame: 0.5 seconds is 30 frames, 0.01 is 0.6 and becomes 1, and 0.005
    // is 0.3 and becomes 0.
    return static_cast<int>(std::lround(seconds * 60));
}

// `at` is where the optional finger word would stand; when the line ends before it, finger 0 is
// meant.
int finger(const std::vector<std::string_view>& w, std::size_t at) {
    return at < w.size() ? static_cast<int>(whole(w[at], "F", kFingers - 1)) : 0;
}

void arity(const std::vector<std::string_view>& w, std::size_t least, std::size_t most,
           std::string_view usage) {
    // The command word itself is not counted. `w` must not be empty or the subtraction would wrap
    // around; parseScript skips lines without words.
    const std::size_t n = w.size() - 1;
    if (n < least || n > most) {
        throw BadLine{"expected '" + std::string{usage} + "'"};
    }
}

// Which fingers the script has down, and where, so that a glide knows where it starts.
class Fingers {
  public:
    // A second "down" for the same finger is an error, since the touch already under way would
    // never be ended.
    void down(int f, Vec2 p) {
        if (at_.contains(f)) {
            throw BadLine{"finger " + std::to_string(f) + " is already down"};
        }
        at_[f] = p;
    }
    // Also serves as the check in move() and lift(), which ignore the result and rely on the throw
    // for a finger that is not down.
    Vec2 where(int f) const {
        const auto it = at_.find(f);
        if (it == at_.end()) {
            throw BadLine{"finger " + std::to_string(f) + " is not down"};
        }
        return it->second;
    }
    void move(int f, Vec2 p) {
        where(f);
        at_[f] = p;
    }
    void lift(int f) {
        where(f);
        at_.erase(f);
    }

  private:
    // Last known position by finger number; a finger is down exactly while it has an entry.
    std::map<int, Vec2> at_;
};

// Besides building the command, this updates `fingers`, so its result depends on the lines before
// it. `w` must be the words of `line` and hold at least one; `line` itself is needed for text that
// keeps its spaces.
ScriptCommand readLine(std::string_view line, const std::vector<std::string_view>& w,
                       Fingers& fingers) {
    using K = ScriptCommand::Kind;
    ScriptCommand c;
    const std::string_view cmd = w[0];
    if (cmd == "wait") {
        arity(w, 1, 1, "wait S");
        c.kind = K::Frames;
        c.frames = frames(w[1]);
    } else if (cmd == "frames") {
        arity(w, 1, 1, "frames N");
        c.kind = K::Frames;
        c.frames = static_cast<int>(whole(w[1], "N", kMaxFrames));
    } else if (cmd == "down" || cmd == "move" || cmd == "up") {
        arity(w, 2, 3, std::string{cmd} + " X Y [F]");
        c.to = point(w[1], w[2]);
        c.finger = finger(w, 3);
        if (cmd == "down") {
            c.kind = K::Down;
            fingers.down(c.finger, c.to);
        } else if (cmd == "move") {
            c.kind = K::Move;
            fingers.move(c.finger, c.to);
        } else {
            c.kind = K::Up;
            fingers.lift(c.finger);
        }
    } else if (cmd == "cancel") {
        arity(w, 0, 1, "cancel [F]");
        c.kind = K::Cancel;
        c.finger = finger(w, 1);
        // The position has to be read before lift() forgets it; the cancelled touch is sent there,
        // as the command names no point.
        c.to = fingers.where(c.finger);
        fingers.lift(c.finger);
    } else if (cmd == "glide") {
        arity(w, 3, 4, "glide X Y S [F]");
        c.kind = K::Glide;
        c.to = point(w[1], w[2]);
        c.frames = frames(w[3]);
        c.finger = finger(w, 4);
        // Read before move() overwrites it. After "down 100 200", the line "glide 300 200 1" runs
        // from (100, 200) to (300, 200) in 60 frames, and the next glide starts at (300, 200).
        c.from = fingers.where(c.finger);
        fingers.move(c.finger, c.to);
    } else if (cmd == "tap") {
        arity(w, 2, 2, "tap X Y");
        c.kind = K::Tap;
        c.to = point(w[1], w[2]);
        // The pair leaves the state as it was; its use is the check that finger 0 is not already
        // down, as a tap presses and releases that finger itself.
        fingers.down(0, c.to);
        fingers.lift(0);
    } else if (cmd == "drag") {
        arity(w, 5, 5, "drag X1 Y1 X2 Y2 S");
        c.kind = K::Drag;
        c.from = point(w[1], w[2]);
        c.to = point(w[3], w[4]);
        c.frames = frames(w[5]);
        // As with tap, this only makes sure finger 0 is free; the drag ends with the finger
        // lifted.
        fingers.down(0, c.from);
        fingers.lift(0);
    } else if (cmd == "back" || cmd == "background" || cmd == "foreground") {
        arity(w, 0, 0, cmd);
        c.kind = cmd == "back" ? K::Back : cmd == "background" ? K::Background : K::Foreground;
    } else if (cmd == "host") {
        if (w.size() < 2) {
            throw BadLine{"expected 'host NAME [ARG]'"};
        }
        c.kind = K::Host;
        c.text = w[1];
        // Skips "host" and the name, so an argument of several words is kept whole.
        const std::string_view arg = restAfter(line, 2);
        const HostCallbackInfo* info = nullptr;
        for (const auto& h : kHostCallbacks) {
            if (h.name == w[1]) {
                info = &h;
            }
        }
        // The known names are listed from the table, so the message follows when a callback is
        // added there.
        if (info == nullptr) {
            std::string names;
            for (const auto& h : kHostCallbacks) {
                names += (names.empty() ? "" : ", ") + std::string{h.name};
            }
            throw BadLine{"unknown host callback '" + c.text + "' (known: " + names + ")"};
        }
        if (info->takesArgument && arg.empty()) {
            throw BadLine{"expected 'host " + c.text + " ARG'"};
        }
        if (!info->takesArgument && !arg.empty()) {
            throw BadLine{"host " + c.text + " takes no argument"};
        }
        if (!arg.empty()) {
            c.arg = std::string{arg};
        }
    } else if (cmd == "shot" || cmd == "dump") {
        c.kind = cmd == "shot" ? K::Shot : K::Dump;
        // The rest of the line is the file name, spaces included, so no word count is checked
        // beyond its being there.
        c.text = restAfter(line, 1);
        if (c.text.empty()) {
            throw BadLine{"expected '" + std::string{cmd} + " FILE'"};
        }
    } else if (cmd == "expect-scene") {
        arity(w, 1, 1, "expect-scene NAME");
        c.kind = K::ExpectScene;
        c.text = w[1];
    } else {
        throw BadLine{"unknown command '" + std::string{cmd} + "'"};
    }
    return c;
}

}  // namespace

// The span points at a constant with static storage, so callers may keep it.
std::span<const HostCallbackInfo> hostCallbacks() {
    return kHostCallbacks;
}

// Stops at the first bad line, returning nullopt with `error` set. Text with no commands is valid
// and gives an empty script. A finger may still be down at the end; that is not an error.
std::optional<Script> parseScript(std::string_view text, std::string& error) {
    Script script;
    Fingers fingers;
    int number = 0;
    std::size_t at = 0;
    // With "back\nwait 1", 11 characters long, the first line ends at 4 and `at` becomes 5; the
    // second ends at 11 and `at` becomes 12, which stops the loop. Stepping past `end` even
    // without a newline is what guarantees the stop. Text ending in a newline yields one more,
    // empty line, which is skipped.
    while (at <= text.size()) {
        auto end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so the number matches what an editor
        // shows.
        ++number;
        // The cut comes before anything else is looked at, so a '#' cannot be part of a file name
        // or a host argument.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const auto w = words(line);
        if (w.empty()) {
            continue;
        }
        try {
            ScriptCommand c = readLine(line, w, fingers);
            c.line = number;
            script.commands.push_back(std::move(c));
        } catch (const BadLine& bad) {
            error = "script:" + std::to_string(number) + ": " + bad.what;
            return std::nullopt;
        }
    }
    return script;
}

namespace {

// Sends one move before each frame and starts with the first step, not at `from`, where the finger
// already is. From x = 100 to 300 in 60 frames, step 15 is at 100 + 200 * 15 / 60 = 150. At least
// one step is made, so a glide of 0 seconds still arrives, taking one frame.
void glide(ScriptPlayer& player, Vec2 from, Vec2 to, int frames, int finger) {
    const int n = std::max(frames, 1);
    for (int i = 1; i <= n; ++i) {
        // The last step uses `to` itself, so rounding in the interpolation cannot leave the finger
        // slightly off its target.
        const Vec2 p = i == n ? to : from + (to - from) * (static_cast<float>(i) / n);
        player.touch(TouchPhase::Moved, finger, p);
        player.frame();
    }
}

}  // namespace

// Down, move, up and cancel send a touch and run no frame, so a script needs a wait or another
// command that runs frames to let time pass after them.
void playCommand(const ScriptCommand& c, ScriptPlayer& player) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::Frames:
            for (int i = 0; i < c.frames; ++i) {
                player.frame();
            }
            break;
        case K::Down:
            player.touch(TouchPhase::Began, c.finger, c.to);
            break;
        case K::Move:
            player.touch(TouchPhase::Moved, c.finger, c.to);
            break;
        case K::Up:
            player.touch(TouchPhase::Ended, c.finger, c.to);
            break;
        case K::Cancel:
            player.touch(TouchPhase::Cancelled, c.finger, c.to);
            break;
        case K::Glide:
            glide(player, c.from, c.to, c.frames, c.finger);
            break;
        // The frame between the two touches gives the game a step with the finger down. None is
        // run after the release.
        case K::Tap:
            player.touch(TouchPhase::Began, 0, c.to);
            player.frame();
            player.touch(TouchPhase::Ended, 0, c.to);
            break;
        // The press and the first move reach the player before the first frame, and the release
        // follows the last one. A drag of 2 seconds takes 120 frames.
        case K::Drag:
            player.touch(TouchPhase::Began, 0, c.from);
            glide(player, c.from, c.to, c.frames, 0);
            player.touch(TouchPhase::Ended, 0, c.to);
            break;
        // Kinds that are neither touches nor plain frames depend on who is playing, so the player
        // handles them and decides how they fail.
        default:
            player.other(c);
            break;
    }
}

}  // namespace engine
