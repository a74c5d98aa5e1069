// The headless runner: the game without a window or an audio device, driven by a script.
//
//   plumwick --headless [--script FILE] [--trace FILE|-] [--seed N] [--window WxH]
//                       [--data DIR] [--assets DIR] [--shots DIR]
//
// Time advances only as the script says, in frames of exactly 1/60 s. Touch coordinates in a
// script are design units of the whole view (0..768 across, 0..1024 up, origin bottom left);
// the runner turns them into view pixels of the --window size, so they reach the game through
// the director's own conversion, as a real finger's would.
//
// Exit status: 0 when the script ran to its end; 1 when an expect line failed; 2 for a bad
// command line or a script line that cannot be read ("script:LINE: what is wrong").
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/touch.h"

namespace engine {

class Node;
class Renderer;
class Scene;

struct RunnerOptions {
    std::filesystem::path script;  // empty: the built-in demo script
    std::string trace;             // empty: no trace; "-": standard output
    std::uint64_t seed = 1;
    int windowWidth = 768;  // the view size in pixels that the host reports at launch
    int windowHeight = 1024;
    std::filesystem::path data;    // empty: the platform's per-user data folder
    std::filesystem::path assets;  // empty: the "assets" folder beside the executable
    std::filesystem::path shots;   // empty: the current directory ("shots" for the demo)
};

// Reads the runner's options. `args` excludes the program name; "--headless" is accepted and
// skipped. On a bad or unknown option returns nothing and sets `error` to a one-line reason.
std::optional<RunnerOptions> parseRunnerOptions(std::span<const std::string_view> args,
                                                std::string& error);
std::optional<RunnerOptions> parseRunnerOptions(int argc, const char* const* argv,
                                                std::string& error);
// The usage text printed with a command-line error.
std::string_view runnerUsage();

// One script line, already checked and turned into frames and points.
struct ScriptCommand {
    enum class Kind {
        Frames,  // wait S / frames N: run `frames` frames
        Down,
        Move,
        Up,
        Cancel,
        Glide,  // from `from` (where `finger` is) to `to`, one move a frame (at least one)
        Tap,    // down at `to`, one frame, up
        Drag,   // down at `from`, glide to `to` over `frames` frames, up
        Back,
        Background,
        Foreground,
        Host,         // `text` is the callback's name, `arg` its argument
        Shot,         // `text` is the file
        Dump,         // `text` is the file
        ExpectScene,  // `text` is the screen's class
    };
    Kind kind = Kind::Frames;
    int line = 0;  // 1-based line in the script
    int frames = 0;
    int finger = 0;
    Vec2 from;  // design units
    Vec2 to;
    std::string text;
    std::optional<std::string> arg;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// Reads a whole script. Blank lines and text after # are ignored. On the first line that
// cannot be read returns nothing and sets `error` to "script:LINE: what is wrong".
std::optional<Script> parseScript(std::string_view text, std::string& error);

// What a script comes to, one primitive at a time, for whatever plays scripts (the runner,
// the game tests' harness): touches in design units of the whole view, frames, and the
// commands that are neither.
class ScriptPlayer {
  public:
    virtual ~ScriptPlayer() = default;
    virtual void touch(TouchPhase phase, int finger, Vec2 design) = 0;
    virtual void frame() = 0;
    // Back, background, foreground, host, shot, dump and expect-scene.
    virtual void other(const ScriptCommand& command) = 0;
};

// Plays one command: a wait as its frames; a tap as down, a frame, up; a glide as one move
// a frame along the line (the last one exactly at its end); a drag as down, glide, up.
void playCommand(const ScriptCommand& command, ScriptPlayer& player);

// The host callbacks a script may send with `host NAME [ARG]`, and whether each takes ARG.
struct HostCallbackInfo {
    std::string_view name;
    bool takesArgument;
};
std::span<const HostCallbackInfo> hostCallbacks();

// What the runner hands to the game; the game's executable supplies these.
struct RunnerHooks {
    // The host sends the game to the background, and back.
    std::function<void()> background;
    std::function<void()> foreground;
    // A host callback into the game (ScaleMyView with its argument, saveShareCallback,
    // isAdColonyAdAvailable, AdColonyVideoShown); returns false when the game has none of
    // that name.
    std::function<bool(std::string_view name, const std::optional<std::string>& arg)> host;
    // The running screen's class; when unset, runningScreenName() below.
    std::function<std::string()> sceneName;
    // The game's stored settings: a file of that name in the writable folder, opened before
    // the launch; empty: none.
    std::string settingsFile;
    // The renderer for the view's size in pixels; when unset, the offscreen one (SDL's
    // software renderer; the browser's canvas in the web build). The GLES2 tests set theirs.
    std::function<std::unique_ptr<Renderer>(Size pixels)> makeRenderer;
    // Runs each frame of the script: calls `step` (the director's frame of 1/60 s) and may
    // measure or draw around it (the benchmarks); when unset, the step alone.
    std::function<void(const std::function<void()>& step)> frame;
};

// The running screen's class: the type of the scene's only child, else of the scene itself.
std::string runningScreenName(const Scene& scene);

// The scene graph under `root` as JSON: {"scene": NAME, "root": NODE}, where NODE has
// "type", "image" (or null), "tag", "z", "position", "anchor", "size", "scale", "rotation",
// "opacity", "visible", "box" (in the parent's space), "world_box", "running_actions" and
// "children" (in drawing order).
std::string dumpSceneJson(const Node& root, std::string_view sceneName);

// Runs the game headless: starts an engine runtime (offscreen renderer at the window size,
// headless audio, seeded random source, trace, writable folder, asset search path, settings),
// calls `launch` (the host's launch: it creates the application and runs its first scene),
// then plays the script (or `builtInScript` when options.script is empty). The runtime ends
// with the run. Returns the exit status; messages go to standard error.
int runHeadless(const RunnerOptions& options, RunnerHooks hooks, std::string_view builtInScript,
                std::function<void()> launch);

}  // namespace engine
