// Every frame of a scripted playthrough, measured: the built-in demo (host/desktop/demo) or
// any runner scripts given on the command line, played by the headless runner itself (frames
// of 1/60 s, touches through the director's input path), with every frame drawn on
// the software renderer. Per screen it reports the frames, the heap allocations and picture
// or sound decodes made inside frames outside scene builds (the frame in which a new screen
// is built and starts is a scene build), and the software render time and draw calls of the
// typical (median) frame and of the worst one.
//
//   plumwick_playthrough [--no-draw] [--callgrind N,N,...] [--builds] [--slow US] [--budget MB]
//                        [--again] [SCRIPT...]
//
// --again plays each one a second time as the next launch (with the writable folder the first
// left: the pictures each screen asked for are kept there, so screens are prepared from the
// first time they open).
// Per screen it also counts the pictures its builds decoded on the main loop (bpic), the sounds
// they decoded (bsnd), and the pictures they took ready from the workers that prepared them in
// the wait before (prep). --budget MB
// plays with a smaller budget of decoded pictures, so that screens opened again have lost
// theirs and are prepared.
//
// --builds, under callgrind with --collect-atstart=no, collects the whole of every frame that
// builds a screen (its tick, the build, its drawing), one dump each ("build FRAME SCREEN").
//
// --slow US lists every frame outside scene builds whose drawing took at least US µs (its
// index, screen, time and draw calls), to find which moments of play are the costly ones.
//
// Timings are wall clock on a shared machine; for the stable figure run it under callgrind
// with the frames it names (bench/callgrind-frames does both): only those frames and the
// second before each are drawn, and only the named frames' drawing is collected, one dump each.
#include <execinfo.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessGame.h"
#include "alloc_counter.h"
#include "engine/backend.h"
#include "engine/engine.h"
#include "engine/runner.h"

namespace {

// With PLUMWICK_ALLOC_STACKS set, the call stacks of allocations in frames outside scene
// builds are kept (without allocating) and printed at the end, to find where they come from.
constexpr int kStackDepth = 16;
constexpr std::size_t kStacks = 50000;
void* stacks[kStacks][kStackDepth];
std::size_t stackCount = 0;
void keepStack() {
    if (stackCount < kStacks) {
        const int n = backtrace(stacks[stackCount], kStackDepth);
        for (int i = n; i < kStackDepth; ++i) {
            stacks[stackCount][i] = nullptr;
        }
        ++stackCount;
    }
}
void printStacks() {
    std::map<std::vector<void*>, int> counted;
    for (std::size_t i = 0; i < stackCount; ++i) {
        ++counted[std::vector<void*>(stacks[i] + 3, stacks[i] + kStackDepth)];
    }
    std::vector<std::pair<int, std::vector<void*>>> byCount;
    for (const auto& [stack, n] : counted) {
        byCount.emplace_back(n, stack);
    }
    std::sort(byCount.rbegin(), byCount.rend());
    for (const auto& [n, stack] : byCount) {
        std::fprintf(stderr, "== %d allocations\n", n);
        std::vector<void*> frames;
        for (void* f : stack) {
            if (f) {
                frames.push_back(f);
            }
        }
        backtrace_symbols_fd(frames.data(), static_cast<int>(frames.size()), 2);
    }
}

struct Frame {
    const std::string* screen = nullptr;  // one of Playthrough's names: kept small, since the
                                          // frames' own memory counts in the process's
    bool build = false;
    std::uint64_t allocations = 0;      // in the tick (input, timers, actions, scene change)
    std::uint64_t drawAllocations = 0;  // in the drawing
    int decodes = 0;
    int pictureDecodes = 0;  // of which pictures
    int prepared = 0;        // pictures the frame took from the workers
    double renderMicros = 0;
    int drawCalls = 0;
    std::size_t residentBytes = 0;  // the process, after the frame
    std::size_t anonBytes = 0;      // of which its own (heap, stacks), not mapped files
    std::size_t fileBytes = 0;      // and mapped files
    std::size_t decodedBytes = 0;   // pictures in the texture cache
};

// The process's memory as the kernel counts it (/proc/self/status, in bytes): resident now,
// of which anonymous (heap and stacks: its own) and mapped files (code and data of the program
// and its libraries), and the most ever resident since launch (the high-water mark, which
// catches the moment inside a frame that builds a screen while the last one still holds its
// pictures; the kernel does not split it, so its mapped-files part is taken as the most seen
// after any frame: the libraries are loaded at launch and stay).
struct Memory {
    std::size_t resident = 0, anon = 0, file = 0, peak = 0;
};

Memory memory() {
    Memory m;
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) {
        return m;
    }
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long kb = 0;
        if (std::sscanf(line, "VmRSS: %lu", &kb) == 1) {
            m.resident = kb * 1024;
        } else if (std::sscanf(line, "RssAnon: %lu", &kb) == 1) {
            m.anon = kb * 1024;
        } else if (std::sscanf(line, "RssFile: %lu", &kb) == 1) {
            m.file = kb * 1024;
        } else if (std::sscanf(line, "VmHWM: %lu", &kb) == 1) {
            m.peak = kb * 1024;
        }
    }
    std::fclose(f);
    return m;
}

class Playthrough {
  public:
    Playthrough(bool draw, std::set<std::size_t> collect, bool builds, std::size_t budget)
        : draw_(draw), builds_(builds), budget_(budget), collect_(std::move(collect)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "plumwick-playthrough-XXXXXX").string();
        data_ = ::mkdtemp(pattern.data()) ? std::filesystem::path(pattern)
                                          : std::filesystem::temp_directory_path();
    }
    ~Playthrough() {
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    Playthrough(const Playthrough&) = delete;
    Playthrough& operator=(const Playthrough&) = delete;

    // Launches the game afresh and plays the script (the built-in demo when `script` is
    // empty) as the headless runner plays it, measuring every frame.
    int run(const std::filesystem::path& script, bool again) {
        peakDecodedBytes_ = 0;
        runs_ += again ? 0 : 1;
        engine::RunnerOptions options;
        options.script = script;
        // A fresh writable folder each run: the settings one run stores (the level page it
        // left at) would change where the next one's touches land.
        options.data = data_ / ("data" + std::to_string(runs_));
        options.assets = PLUMWICK_ASSET_DIR;
        options.shots = data_ / "shots";
        engine::RunnerHooks hooks;
        hooks.frame = [this](const std::function<void()>& step) { frame(step); };
        return desktop::playHeadless(options, std::move(hooks));
    }

    const std::vector<Frame>& frames() const { return frames_; }
    // The most bytes of decoded pictures the texture cache held at once in the last run.
    std::size_t peakDecodedBytes() const { return peakDecodedBytes_; }

  private:
    void frame(const std::function<void()>& step) {
        auto& d = engine::Director::instance();
        const engine::Scene* before = d.runningScene();
        if (budget_ > 0) {
            d.textureCache().setBudget(budget_);  // a launch restores the usual one
        }
        // Frames here take far less than their 1/60 s: the workers get the time a wait before a
        // screen gives them in play (the main loop's allocations and decodes are what counts).
        d.textureCache().waitForPrepared();
        const int decodes = d.textureCache().decodeCount() + d.audio().decodeCount();
        const int prepared = d.textureCache().preparedCount();
        const int pictureDecodes = d.textureCache().decodeCount();
        const std::uint64_t start = bench::allocationCount();
        const std::size_t stacksBefore = stackCount;
        if (keepStacks_) {
            bench::setAllocationHook(keepStack);
        }
        if (builds_) {
            CALLGRIND_ZERO_STATS;
            CALLGRIND_TOGGLE_COLLECT;
        }
        step();
        bench::setAllocationHook(nullptr);
        Frame f;
        f.allocations = bench::allocationCount() - start;
        f.build = d.runningScene() != before;
        if (f.build) {
            stackCount = stacksBefore;  // a scene build may allocate
        }
        f.screen =
            &*screenNames_
                  .insert(d.runningScene() ? engine::runningScreenName(*d.runningScene()) : "none")
                  .first;
        // Under callgrind only the frames measured are drawn, each after the second before it,
        // so that what the renderer keeps from frame to frame (the changed areas, the still
        // bottom of the list, which joins the kept surface after half a second at rest) is as
        // in play.
        const auto next = collect_.lower_bound(frames_.size());
        const bool drawn =
            draw_ && (collect_.empty() || (next != collect_.end() && *next - frames_.size() <= 60));
        if (drawn) {
            const bool collect = collect_.contains(frames_.size());
            const std::uint64_t drawStart = bench::allocationCount();
            if (keepStacks_ && !f.build) {
                bench::setAllocationHook(keepStack);
            }
            const auto t0 = std::chrono::steady_clock::now();
            if (collect) {
                CALLGRIND_ZERO_STATS;
                CALLGRIND_TOGGLE_COLLECT;
            }
            d.drawScene();
            if (collect) {
                CALLGRIND_TOGGLE_COLLECT;
                const std::string label = "frame " + std::to_string(frames_.size());
                CALLGRIND_DUMP_STATS_AT(label.c_str());
            }
            const auto t1 = std::chrono::steady_clock::now();
            bench::setAllocationHook(nullptr);
            f.drawAllocations = bench::allocationCount() - drawStart;
            f.renderMicros = std::chrono::duration<double, std::micro>(t1 - t0).count();
            f.drawCalls = d.renderer()->drawCalls();
        }
        if (builds_) {
            CALLGRIND_TOGGLE_COLLECT;
            if (f.build) {
                const std::string label =
                    "build " + std::to_string(frames_.size()) + " " + *f.screen;
                CALLGRIND_DUMP_STATS_AT(label.c_str());
            }
        }
        f.decodes = d.textureCache().decodeCount() + d.audio().decodeCount() - decodes;
        f.prepared = d.textureCache().preparedCount() - prepared;
        f.pictureDecodes = d.textureCache().decodeCount() - pictureDecodes;
        const Memory mem = memory();
        f.residentBytes = mem.resident;
        f.anonBytes = mem.anon;
        f.fileBytes = mem.file;
        f.decodedBytes = d.textureCache().decodedBytes();
        frames_.push_back(std::move(f));
        peakDecodedBytes_ = std::max(peakDecodedBytes_, d.textureCache().peakDecodedBytes());
    }

    bool draw_;
    bool builds_;
    std::size_t budget_;
    bool keepStacks_ = std::getenv("PLUMWICK_ALLOC_STACKS") != nullptr;
    std::set<std::size_t> collect_;
    std::filesystem::path data_;
    std::vector<Frame> frames_;
    std::set<std::string> screenNames_;
    std::size_t peakDecodedBytes_ = 0;
    int runs_ = 0;
};

struct Summary {
    std::size_t frames = 0, builds = 0, allocatingFrames = 0;
    std::uint64_t allocations = 0, drawAllocations = 0;
    int decodes = 0;
    int buildPictures = 0, buildSounds = 0, prepared = 0;
    std::vector<std::pair<double, std::size_t>> renders;  // (µs, frame index)
};

double median(std::vector<std::pair<double, std::size_t>> v, std::size_t* at) {
    if (v.empty()) {
        return 0;
    }
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    *at = v[v.size() / 2].second;
    return v[v.size() / 2].first;
}

}  // namespace

int main(int argc, char** argv) {
    bool draw = true;
    bool builds = false;
    bool again = false;
    std::size_t budget = 0;
    double slow = -1;
    std::set<std::size_t> collect;
    std::vector<std::string> scripts;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--no-draw") {
            draw = false;
        } else if (a == "--builds") {
            builds = true;
        } else if (a == "--again") {
            again = true;
        } else if (a == "--budget" && i + 1 < argc) {
            budget = static_cast<std::size_t>(std::stod(argv[++i]) * 1024 * 1024);
        } else if (a == "--slow" && i + 1 < argc) {
            slow = std::stod(argv[++i]);
        } else if (a == "--callgrind" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            for (std::string n; std::getline(list, n, ',');) {
                collect.insert(std::stoul(n));
            }
        } else {
            scripts.push_back(a);
        }
    }
    std::vector<std::filesystem::path> runs;  // an empty path: the built-in demo
    if (scripts.empty()) {
        runs.emplace_back();
    }
    runs.insert(runs.end(), scripts.begin(), scripts.end());

    Playthrough play(draw, collect, builds, budget);
    int status = 0;
    std::vector<std::pair<std::filesystem::path, bool>> plays;  // (script, as the next launch)
    for (const std::filesystem::path& script : runs) {
        plays.emplace_back(script, false);
        if (again) {
            plays.emplace_back(script, true);
        }
    }
    for (const auto& [script, next] : plays) {
        const std::string name =
            (script.empty() ? std::string("demo") : script.string()) + (next ? " (again)" : "");
        const std::size_t first = play.frames().size();
        if (const int played = play.run(script, next); played != 0) {
            std::fprintf(stderr, "%s: the run stopped with status %d\n", name.c_str(), played);
            return played;
        }
        std::map<std::string, Summary> screens;
        std::vector<std::string> order;
        Summary all;
        for (std::size_t i = first; i < play.frames().size(); ++i) {
            const Frame& f = play.frames()[i];
            if (!screens.contains(*f.screen)) {
                order.push_back(*f.screen);
            }
            for (Summary* s : {&screens[*f.screen], &all}) {
                ++s->frames;
                s->prepared += f.prepared;
                if (f.build) {
                    ++s->builds;
                    s->buildPictures += f.pictureDecodes;
                    s->buildSounds += f.decodes - f.pictureDecodes;
                    continue;
                }
                s->allocatingFrames += f.allocations + f.drawAllocations > 0 ? 1 : 0;
                s->allocations += f.allocations;
                s->drawAllocations += f.drawAllocations;
                s->decodes += f.decodes;
                if (draw) {
                    s->renders.emplace_back(f.renderMicros, i);
                }
            }
        }
        if (slow >= 0) {
            for (std::size_t i = first; i < play.frames().size(); ++i) {
                const Frame& f = play.frames()[i];
                if (!f.build && f.renderMicros >= slow) {
                    std::printf("slow frame %zu %s %.0f us %d draw calls\n", i, f.screen->c_str(),
                                f.renderMicros, f.drawCalls);
                }
            }
        }
        std::size_t peakAt = first;
        for (std::size_t i = first; i < play.frames().size(); ++i) {
            if (play.frames()[i].residentBytes > play.frames()[peakAt].residentBytes) {
                peakAt = i;
            }
        }
        std::size_t peakDecoded = 0, mappedFiles = 0;
        for (std::size_t i = first; i < play.frames().size(); ++i) {
            peakDecoded = std::max(peakDecoded, play.frames()[i].decodedBytes);
            mappedFiles = std::max(mappedFiles, play.frames()[i].fileBytes);
        }
        // The pictures held at once peak inside the frame that builds a screen while the old
        // one still holds its own; the process's own peak is the kernel's high-water mark.
        const std::size_t heldAtOnce = std::max(play.peakDecodedBytes(), peakDecoded);
        const Memory mem = memory();
        const std::size_t own = mem.peak - std::min(mem.peak, mappedFiles);
        const auto times = [&](std::size_t bytes) {
            return heldAtOnce > 0 ? static_cast<double>(bytes) / static_cast<double>(heldAtOnce)
                                  : 0;
        };
        const Frame& peak = play.frames()[peakAt];
        std::printf(
            "%s: %zu frames; most ever resident %.1f MB = %.1f MB mapped files + %.1f MB its own, "
            "against %.1f MB of decoded pictures held at once at most: %.2f x for the whole "
            "process, %.2f x for its own memory; after a frame at most %.1f MB resident (frame "
            "%zu, %s: %.1f MB its own) with %.1f MB of pictures cached (at most %.1f MB after "
            "any frame)\n",
            name.c_str(), play.frames().size() - first, mem.peak / 1e6, mappedFiles / 1e6,
            own / 1e6, heldAtOnce / 1e6, times(mem.peak), times(own), peak.residentBytes / 1e6,
            peakAt, peak.screen->c_str(), peak.anonBytes / 1e6, peak.decodedBytes / 1e6,
            peakDecoded / 1e6);
        std::printf("%-28s %6s %6s %8s %7s %7s %5s %5s %5s %8s %8s %7s %7s  %s\n", "screen",
                    "frames", "builds", "allocing", "allocs", "decodes", "bpic", "bsnd", "prep",
                    "typ_us", "worst_us", "typ_dc", "wst_dc", "typical/worst frame");
        order.push_back("(all)");
        screens["(all)"] = all;
        for (const std::string& screen : order) {
            Summary& s = screens[screen];
            std::size_t typicalAt = 0, worstAt = 0;
            const double typical = median(s.renders, &typicalAt);
            double worst = 0;
            for (const auto& [us, at] : s.renders) {
                if (us > worst) {
                    worst = us;
                    worstAt = at;
                }
            }
            const auto calls = [&](std::size_t at) {
                return s.renders.empty() ? 0 : play.frames()[at].drawCalls;
            };
            std::printf("%-28s %6zu %6zu %8zu %7llu %7d %5d %5d %5d %8.0f %8.0f %7d %7d  %zu/%zu\n",
                        screen.c_str(), s.frames, s.builds, s.allocatingFrames,
                        static_cast<unsigned long long>(s.allocations + s.drawAllocations),
                        s.decodes, s.buildPictures, s.buildSounds, s.prepared, typical, worst,
                        calls(typicalAt), calls(worstAt), typicalAt, worstAt);
            if (s.allocations + s.drawAllocations + static_cast<std::uint64_t>(s.decodes) > 0) {
                status = 1;
            }
        }
    }
    if (std::getenv("PLUMWICK_ALLOC_STACKS")) {
        printStacks();
    }
    return status;
}
