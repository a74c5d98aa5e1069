// The headless runner: sets the director up without a window or an audio device, launches the
// game and plays a script against it, frame by frame.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <system_error>

#include "engine/backend.h"
#include "engine/director.h"
#include "engine/runner.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// Plays a checked script against the game without a window. runHeadless reads and parses the
// script, opens the trace, starts the runtime, launches the game, then hands the commands to a
// Run. Run feeds them one at a time through playCommand, which calls back into its touch, frame
// and other methods; these pass the work to the shared Director. A command that cannot be carried
// out throws a Failure, whose status becomes the return value. The trace must be opened before the
// runtime is built, since the runtime writes to it.
constexpr float kFrame = 1.0f / 60;
// These must agree with the ranges script.cpp accepts for points, because view() divides by them
// to reach window pixels.
constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;

// Thrown to end the run: runHeadless prints the message and returns the status. Status 1 is an
// expectation that was not met, 2 a command that could not be carried out.
struct Failure {
    int status;
    std::string message;
};

// Uses the same "script:LINE: " prefix as parseScript, so errors found while playing read like
// errors found while parsing.
Failure lineError(const ScriptCommand& c, int status, const std::string& what) {
    return {status, "script:" + std::to_string(c.line) + ": " + what};
}

// Where the trace goes: standard output, a file, or nowhere.
class TraceOutput {
  public:
    // An empty target succeeds but leaves active() false, so callers need both answers: whether
    // opening failed, and whether there is anything to write to.
    bool open(const std::string& target) {
        if (target.empty()) {
            return true;
        }
        if (target == "-") {
            out_ = stdout;
            return true;
        }
        // Mode "w" empties a file that already exists, so a trace holds one run.
        out_ = std::fopen(target.c_str(), "w");
        owned_ = out_ != nullptr;
        return owned_;
    }
    // Standard output belongs to the process, so it is flushed and left open; a file opened here
    // is closed.
    ~TraceOutput() {
        if (owned_) {
            std::fclose(out_);
        } else if (out_) {
            std::fflush(out_);
        }
    }
    TraceOutput() = default;
    // A copy would hold the same FILE pointer and close it a second time.
    TraceOutput(const TraceOutput&) = delete;
    TraceOutput& operator=(const TraceOutput&) = delete;
    bool active() const { return out_ != nullptr; }
    // Needs active() to be true, as out_ is used unchecked; runHeadless installs the trace
    // callback only then. The length is passed along because a string_view need not end in a null
    // character.
    void write(std::string_view line) {
        std::fwrite(line.data(), 1, line.size(), out_);
        std::fputc('\n', out_);
    }

  private:
    std::FILE* out_ = nullptr;
    bool owned_ = false;
};

class Run : public ScriptPlayer {
  public:
    Run(const RunnerOptions& options, RunnerHooks hooks, std::filesystem::path shots)
        : options_(options), hooks_(std::move(hooks)), shots_(std::move(shots)) {}

    void play(const Script& script) {
        for (const ScriptCommand& c : script.commands) {
            playCommand(c, *this);
        }
    }

  private:
    Director& director_ = Director::instance();
    // Held by reference, so the options must outlive the Run; the hooks are its own copy.
    const RunnerOptions& options_;
    RunnerHooks hooks_;
    std::filesystem::path shots_;
    std::optional<Failure> late_;  // a failure found while a frame ran

    // One fixed step of 1/60 second, whatever the real time taken, so "wait 1" is 60 steps. It is
    // kept as a function so that a frame hook can be handed the step and do its own work around
    // it.
    std::function<void()> step_ = [this] { director_.mainLoop(kFrame, false); };

    void frame() override {
        if (hooks_.frame) {
            hooks_.frame(step_);
        } else {
            step_();
        }
        // Thrown here, once the step has returned, so the exception does not unwind through the
        // director's main loop.
        if (late_) {
            throw *late_;
        }
    }

    // Design units of the whole view to the view's pixels (origin top left, y down).
    Vec2 view(Vec2 design) const {
        // Script points have y up from the bottom, so y is flipped. In a 384 by 512 window the
        // design point (384, 256) becomes x = 384 / 768 * 384 = 192 and y = (1024 - 256) / 1024 *
        // 512 = 384.
        return {
            design.x / kDesignWidth * static_cast<float>(options_.windowWidth),
            (kDesignHeight - design.y) / kDesignHeight * static_cast<float>(options_.windowHeight)};
    }

    void touch(TouchPhase phase, int finger, Vec2 design) override {
        director_.queueTouch(phase, finger, view(design));
    }

    // An absolute name is kept as it is; a relative one goes under the shots folder, or stays
    // relative to the working folder when none is set.
    std::filesystem::path output(const std::string& file) const {
        const std::filesystem::path p = file;
        return p.is_absolute() || shots_.empty() ? p : shots_ / p;
    }

    // An error here is dropped on purpose: if the folder is missing, the write that follows fails
    // and reports the path.
    static void makeFolder(const std::filesystem::path& file) {
        std::error_code ec;
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path(), ec);
        }
    }

    // The game's hook takes precedence over the engine's own name for the scene. ExpectScene and
    // the dump both use this, so a script expects the same name it finds in a dump.
    std::string screenName() const {
        if (hooks_.sceneName) {
            return hooks_.sceneName();
        }
        const Scene* scene = director_.runningScene();
        return scene ? runningScreenName(*scene) : std::string{"none"};
    }

    // A missing hook stops the script at once, while a present one is only posted to the director
    // and does not run inside this call.
    void lifecycle(const ScriptCommand& c, const std::function<void()>& fn, const char* what) {
        if (!fn) {
            throw lineError(c, 2, std::string{"the game takes no "} + what + " here");
        }
        director_.post(fn);
    }

    void other(const ScriptCommand& c) override {
        using K = ScriptCommand::Kind;
        switch (c.kind) {
            case K::Back:
                director_.queueBackKey();
                break;
            case K::Background:
                lifecycle(c, hooks_.background, "background");
                break;
            case K::Foreground:
                lifecycle(c, hooks_.foreground, "foreground");
                break;
            case K::Host:
                host(c);
                break;
            case K::Shot:
                shot(c);
                break;
            case K::Dump:
                dump(c);
                break;
            case K::ExpectScene:
                // The names must match exactly, including case. This is the one failure with
                // status 1.
                if (const std::string running = screenName(); running != c.text) {
                    throw lineError(c, 1, "expected scene " + c.text + ", running " + running);
                }
                break;
            default:  // touches and waits: played by playCommand
                break;
        }
    }

    void host(const ScriptCommand& c) {
        if (!hooks_.host) {
            throw lineError(c, 2, "the game takes no host callbacks here");
        }
        // Host callbacks arrive from the host's own thread and run at the start of a frame.
        director_.post([this, c] {
            // The callback is called before late_ is tested, so later callbacks still run after
            // one has failed, and the first failure is the one reported. The command is captured
            // by value because the lambda runs after this call has returned.
            if (!hooks_.host(c.text, c.arg) && !late_) {
                late_ = lineError(c, 2, "the game has no host callback " + c.text);
            }
        });
    }

    void shot(const ScriptCommand& c) {
        Renderer* renderer = director_.renderer();
        if (renderer == nullptr) {
            throw lineError(c, 2, "no renderer to take a shot with");
        }
        // The scene is drawn afresh so that the pixels read back belong to its present state; no
        // time step is run for it.
        director_.drawScene();
        const Image image = renderer->readPixels();
        const auto path = output(c.text);
        makeFolder(path);
        if (!image.savePng(path)) {
            throw lineError(c, 2, "cannot write the shot " + path.string());
        }
    }

    // Unlike a shot, this needs no renderer, just a running scene.
    void dump(const ScriptCommand& c) {
        const Scene* scene = director_.runningScene();
        if (scene == nullptr) {
            throw lineError(c, 2, "no scene is running");
        }
        const auto path = output(c.text);
        makeFolder(path);
        if (!writeFileAtomically(path, dumpSceneJson(*scene, screenName()))) {
            throw lineError(c, 2, "cannot write the dump " + path.string());
        }
    }
};

}  // namespace

// Returns 0 when the script played to its end, 2 when the script or trace could not be opened or
// parsed, and otherwise the status of the Failure that stopped it. Only Failure is caught here;
// another exception from launch or a hook leaves the function.
int runHeadless(const RunnerOptions& options, RunnerHooks hooks, std::string_view builtInScript,
                std::function<void()> launch) {
    // The whole script is read first: a bad line stops the run before anything happens.
    std::string text{builtInScript};
    // A script named in the options replaces the built-in one entirely.
    if (!options.script.empty()) {
        // A plain file only (a folder or a FIFO is refused at once), of a size a script can be.
        constexpr std::size_t kLongestScript = 64 * kSmallFileLimit;
        std::string why;
        auto read = readWholeFile(options.script, kLongestScript, why);
        if (!read) {
            std::cerr << "cannot read the script " << options.script.string() << ": " << why
                      << "\n";
            return 2;
        }
        text = std::move(*read);
    }
    std::string error;
    const auto script = parseScript(text, error);
    if (!script) {
        std::cerr << error << "\n";
        return 2;
    }

    TraceOutput trace;
    if (!trace.open(options.trace)) {
        std::cerr << "cannot write the trace " << options.trace << "\n";
        return 2;
    }

    RuntimeDefinition def;
    // Folders given in the options win; the defaults are used only where an option is empty.
    def.writableFolder = options.data.empty() ? userDataFolder() : options.data;
    def.assetFolders = {options.assets.empty() ? assetsBesideExecutable() : options.assets};
    def.view = {static_cast<float>(options.windowWidth), static_cast<float>(options.windowHeight)};
    def.display =
        hooks.makeRenderer ? Display::custom("custom", hooks.makeRenderer) : Display::offscreen();
    def.sound = Sound::headless();
    def.seed = options.seed;
    def.settingsFile = hooks.settingsFile;
    // Without a target no trace callback is set, which keeps write() from being reached with no
    // file.
    if (trace.active()) {
        def.trace = [&trace](std::string_view line) { trace.write(line); };
    }
    // Capturing hooks by reference is enough: it is a parameter, so it outlives the runtime
    // declared below.
    def.sceneName = [&hooks](const Scene& scene) {
        return hooks.sceneName ? hooks.sceneName() : runningScreenName(scene);
    };
    // Ends (and leaves the director fresh) before the trace's file closes.
    Runtime runtime(std::move(def));

    std::filesystem::path shots = options.shots;
    // Applies only when neither a shots folder nor a script was given. With a script of one's own,
    // relative names stay relative to the working folder.
    if (shots.empty() && options.script.empty()) {
        shots = "shots";  // the built-in demo keeps its screenshots together
    }

    int status = 0;
    try {
        // Inside the try block and after the runtime is built, so the game starts with the
        // director already configured.
        launch();
        Run run(options, hooks, shots);
        run.play(*script);
    } catch (const Failure& f) {
        std::cerr << f.message << "\n";
        status = f.status;
    }
    return status;
}

}  // namespace engine
