// plumwick_soak: the random child and the broken assets, as long as one likes.
//
//   plumwick_soak events [--events N] [--chunk K] [-j J] [--screens A,B,...] [--seed S]
//                        [--out DIR] [--assets DIR] [--scripts DIR] [--shrink-runs R]
//   plumwick_soak assets [--all | --sample K | --files A,B] [-j J] [--seed S] [--out DIR]
//                        [--assets DIR]
//   plumwick_soak play --screen NAME --status FILE [--max-frame S] RUNNER-OPTIONS...
//
// `events` reaches every screen through its playthrough script and throws N random events at
// it, K to a run, each run in a process of its own; every fault (a sanitizer report, a crash,
// a hang, a leak, a scene graph that breaks a rule) is shrunk into a runner script that
// replays it, in OUT/faults, named so that the shortest comes first. `assets` plays the
// built-in demo over assets with one file removed, emptied, cut in half or replaced by
// garbage: a fault is also the demo not reaching one of its screens. Exit status 0 when
// nothing was found, 1 when something was, 2 for a bad command line.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Child.h"
#include "Events.h"
#include "Runs.h"
#include "engine/backend.h"

namespace fs = std::filesystem;

namespace soak {
namespace {

// Filled by parse and then only read. Both soak classes keep a reference to it, so it has to
// outlive them and their threads.
struct Options {
    long long events = 2000;
    int chunk = 1000;
    double maxFrame = 10;  // seconds a drawn frame may take before it counts as a hang
    int jobs = 1;
    std::vector<std::string> screens;
    std::uint64_t seed = 1;
    fs::path out = "soak";
    // Empty until parse puts the assets beside the executable in its place.
    fs::path assets;
    fs::path scripts = PLUMWICK_SCRIPTS_DIR;
    // Limits the delta debugging. The first cut at the fault is tried even with 0, and counts as a
    // run.
    int shrinkRuns = 150;
    bool all = false;
    // 0 means that no sample was asked for.
    int sample = 0;
    std::vector<std::string> files;  // assets: only these files (every way)
    std::vector<std::string> known;  // pieces of signatures of faults already being mended
};

// A fault already known: reported, and its reproducer written, but it does not fail the run.
bool isKnown(const Options& o, const std::string& signature) {
    // A piece matches anywhere in the signature and with case, so a short piece can cover several
    // faults. An empty list matches nothing.
    return std::any_of(o.known.begin(), o.known.end(), [&](const std::string& piece) {
        return signature.find(piece) != std::string::npos;
    });
}

// One piece of a signature a line; blank lines and text after # are ignored.
bool readKnown(const fs::path& file, std::vector<std::string>& known) {
    std::ifstream in(file);
    if (!in) {
        return false;
    }
    for (std::string line; std::getline(in, line);) {
        // Without a '#' the search gives npos and the whole line stays. "  leak  # later" ends up
        // as "leak".
        line = line.substr(0, line.find('#'));
        const auto a = line.find_first_not_of(" \t");
        const auto b = line.find_last_not_of(" \t\r");
        if (a != std::string::npos) {
            known.push_back(line.substr(a, b - a + 1));
        }
    }
    return true;
}

constexpr std::string_view kUsage =
    "usage: plumwick_soak events [--events N] [--chunk K] [-j J] [--screens A,B,...] [--seed S]\n"
    "                            [--out DIR] [--assets DIR] [--scripts DIR] [--shrink-runs R]\n"
    "                            [--known FILE] [--max-frame S]\n"
    "       plumwick_soak assets [--all | --sample K] [-j J] [--seed S] [--out DIR]\n"
    "                            [--files A,B,...] [--assets DIR] [--known FILE]\n";

// Derives one well spread number from two. It has no state, so the same seed gives the same trials
// again; the unsigned arithmetic wraps on purpose, and the order of the arguments matters.
// Changing a constant changes the events behind each seed.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) {
    std::uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Empty items are dropped: "A,,B," gives A and B. An empty string gives an empty list, which for
// the screens means all of them.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    for (std::string item; std::getline(in, item, ',');) {
        if (!item.empty()) {
            out.push_back(item);
        }
    }
    return out;
}

// `error` has to come in empty: the helpers below report failure only by filling it, and it is
// tested after each option. Parsing stops at the first error, and `o` may then be half filled.
bool parse(std::span<const std::string_view> args, Options& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        // Moves `i` on, so the loop does not read the value as an option. The next argument is
        // taken whatever it looks like, even when it starts with a dash.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) {
                error = std::string{a} + " needs a value";
                return {};
            }
            return std::string{args[++i]};
        };
        auto whole = [&](long long lo) {
            const std::string v = value();
            char* end = nullptr;
            const long long n = std::strtoll(v.c_str(), &end, 10);
            // The number has to use up the whole text: "12x" leaves `end` at the x and is refused.
            if (v.empty() || *end != '\0' || n < lo) {
                // Keeps the "needs a value" message when value() has already failed.
                if (error.empty()) {
                    error = std::string{a} + " takes a whole number from " + std::to_string(lo);
                }
                return lo;
            }
            return n;
        };
        if (a == "--events") {
            o.events = whole(1);
        } else if (a == "--chunk") {
            // At least 1, because the event count is divided by it. The upper limit is applied
            // before the cast so the number fits an int, here and in the options below.
            o.chunk = static_cast<int>(std::min(whole(1), 1000000LL));
        } else if (a == "-j" || a == "--jobs") {
            o.jobs = static_cast<int>(std::min(whole(1), 256LL));
        } else if (a.starts_with("-j") && a.size() > 2) {
            // The joined form: "-j8" reads the 8. Text that does not start with a number reads as
            // 0 and becomes one job.
            o.jobs = std::max(1, std::atoi(std::string{a.substr(2)}.c_str()));
        } else if (a == "--screens") {
            o.screens = split(value());
        } else if (a == "--seed") {
            o.seed = static_cast<std::uint64_t>(whole(0));
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--assets") {
            o.assets = value();
        } else if (a == "--scripts") {
            o.scripts = value();
        } else if (a == "--shrink-runs") {
            o.shrinkRuns = static_cast<int>(std::min(whole(0), 100000LL));
        } else if (a == "--known") {
            const std::string file = value();
            if (error.empty() && !readKnown(file, o.known)) {
                error = "cannot read " + file;
            }
        } else if (a == "--max-frame") {
            o.maxFrame = static_cast<double>(whole(0));
        } else if (a == "--files") {
            o.files = split(value());
        } else if (a == "--all") {
            o.all = true;
        } else if (a == "--sample") {
            o.sample = static_cast<int>(std::min(whole(1), 100000LL));
        } else {
            error = "unknown option " + std::string{a};
        }
        if (!error.empty()) {
            return false;
        }
    }
    // Checked here because a misspelt name would otherwise choose no screen and end without a
    // fault.
    for (const auto& name : o.screens) {
        const auto all = screens();
        if (std::none_of(all.begin(), all.end(), [&](const Screen& s) { return s.name == name; })) {
            error = "no screen " + name;
            return false;
        }
    }
    if (o.assets.empty()) {
        o.assets = engine::assetsBesideExecutable();
    }
    o.out = fs::absolute(o.out);
    // The broken-asset runs link to files in this folder, and a relative link target would be
    // resolved from the folder of the link.
    o.assets = fs::absolute(o.assets);
    return true;
}

// Runs `task(i)` for i in [0, count) on `jobs` threads.
void inParallel(int jobs, int count, const std::function<void(int)>& task) {
    // The counter hands each index to exactly one worker, and a worker takes the next one as soon
    // as it is free, so long tasks do not hold up the rest. All workers are joined before the
    // return, so tasks may capture the caller's locals and the caller may read the results without
    // a lock. An exception leaving a task would end the whole program.
    std::atomic<int> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < std::min(jobs, count); ++w) {
        workers.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                task(i);
            }
        });
    }
    for (auto& w : workers) {
        w.join();
    }
}

// Workers report at the same time; under this lock a message of several lines stays in one piece.
std::mutex printing;

void say(const std::string& line) {
    const std::lock_guard lock(printing);
    std::printf("%s\n", line.c_str());
    // Shows progress at once when the output is a pipe or a file, where it would be held back
    // otherwise.
    std::fflush(stdout);
}

bool writeText(const fs::path& file, const std::string& text) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    // Written under another name first and then renamed into place, so that the final name does
    // not show a half-written file. An existing file is replaced.
    const fs::path temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary);
        out << text;
        if (!out) {
            return false;
        }
    }
    fs::rename(temporary, file, ec);
    return !ec;
}

// Puts each line behind a '#', so that a child's report can stand in a script without being read
// as commands.
std::string commented(const std::string& text) {
    std::string out;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) {
        out += "#   " + line + "\n";
    }
    return out;
}

// ---- the random child ------------------------------------------------------------------

struct Trial {
    // Points into the table behind screens(), not to a copy.
    const Screen* screen = nullptr;
    std::vector<std::string> path;
    // The number of this run on its screen. With the screen's name it makes the run's folder and
    // reproducer names unique, which keeps parallel runs apart.
    int chunk = 0;
    // Decides the events and the window, and is also passed to the child as its own seed.
    std::uint64_t seed = 0;
    int width = 768;
    int height = 1024;
};

// The sums for one screen. Workers add to them under EventSoak's mutex; the report reads them
// after the workers have been joined.
struct Tally {
    long long events = 0;  // events the game took (up to the fault, in a run that ended in one)
    long long onScreen = 0;
    int runs = 0;
    int faults = 0;
    int known = 0;
    double seconds = 0;
};

// Cuts the events into trials, plays them on worker threads and sums up. A faulty run passes
// through play, which writes its whole script, and then, for the first of each new signature,
// through shrink. The state the workers share is changed under one mutex, which is never held
// while a child runs.
class EventSoak {
  public:
    explicit EventSoak(const Options& o) : o_(o) {}

    int run() {
        std::string error;
        std::vector<Trial> trials;
        const auto all = screens();
        std::vector<const Screen*> chosen;
        for (const Screen& s : all) {
            if (o_.screens.empty() ||
                std::find(o_.screens.begin(), o_.screens.end(), s.name) != o_.screens.end()) {
                chosen.push_back(&s);
            }
        }
        // All paths are worked out before anything is deleted or started, so a script that no
        // longer fits ends the soak with status 2 and leaves earlier results in place.
        std::map<std::string, std::vector<std::string>> paths;
        for (const Screen* s : chosen) {
            auto path = pathTo(*s, o_.scripts, error);
            if (!path) {
                std::fprintf(stderr, "plumwick_soak: %s\n", error.c_str());
                return 2;
            }
            paths[s->name] = *path;
        }
        // Chunks of every screen in turn, so that parallel runs spread over the screens.
        const long long chunks = (o_.events + o_.chunk - 1) / o_.chunk;
        for (long long c = 0; c < chunks; ++c) {
            for (std::size_t i = 0; i < chosen.size(); ++i) {
                Trial t;
                t.screen = chosen[i];
                t.path = paths[chosen[i]->name];
                t.chunk = static_cast<int>(c);
                // `i` counts the chosen screens, so another --screens list can give a screen other
                // events under the same --seed. The remainder keeps the seed below 1000000007,
                // short enough to retype in a replay command.
                t.seed = mix(mix(o_.seed, i), static_cast<std::uint64_t>(c)) % 1000000007;
                // Follows from the trial's seed alone, through a further mix so that the window is
                // not tied directly to the events.
                std::tie(t.width, t.height) = randomWindow(mix(t.seed, 7));
                trials.push_back(std::move(t));
            }
        }
        // The faults of this run only: a folder mixing runs would replay what is long mended.
        std::error_code ec;
        fs::remove_all(o_.out / "runs", ec);
        fs::remove_all(o_.out / "faults", ec);
        say("soak: " + std::to_string(o_.events) + " events on each of " +
            std::to_string(chosen.size()) + " screens, " + std::to_string(o_.chunk) +
            " to a run, " + std::to_string(o_.jobs) + " at a time; faults into " +
            (o_.out / "faults").string());
        inParallel(o_.jobs, static_cast<int>(trials.size()), [&](int i) {
            // The last run takes what is left: 2500 events at 1000 to a run make three runs, and
            // the third gets 2500 - 2000 = 500.
            const long long left = o_.events - static_cast<long long>(trials[i].chunk) * o_.chunk;
            play(trials[static_cast<std::size_t>(i)],
                 static_cast<int>(std::min<long long>(o_.chunk, left)));
        });
        return report(chosen);
    }

  private:
    const Options& o_;
    // Guards the four members below while workers are running.
    std::mutex mutex_;
    std::map<std::string, Tally> tally_;
    std::map<std::string, std::string> shrunk_;  // signature -> reproducer
    // Signatures some worker has claimed for shrinking. Entries stay for the whole soak, so a
    // signature is shrunk once.
    std::set<std::string> shrinking_;
    // Runs with a fault that is not known, repeats of one signature included; it decides the exit
    // status.
    int faults_ = 0;

    static std::string script(const Trial& t, const std::vector<Event>& events,
                              const std::string& header) {
        std::string s = header;
        for (const auto& line : t.path) {
            s += line + "\n";
        }
        // Draws one frame before the first event. taken counts from this frame, so its place
        // between the path and the events has to stay.
        s += "shot soak.png               # the screen is reached: the events begin\n";
        for (const Event& e : events) {
            s += e.line + "\n";
        }
        return s;
    }

    Outcome attempt(const Trial& t, const std::vector<Event>& events, const fs::path& dir) {
        std::error_code ec;
        // Each attempt starts from an empty folder: saved data or a status file from an earlier
        // attempt would change the run or its reading.
        fs::remove_all(dir, ec);
        fs::create_directories(dir / "data", ec);
        writeText(dir / "run.script", script(t, events, ""));
        const std::vector<std::string> args{
            "play",
            "--screen",
            t.screen->name,
            "--max-frame",
            std::to_string(o_.maxFrame),
            "--status",
            (dir / "drawn").string(),
            "--script",
            (dir / "run.script").string(),
            "--window",
            std::to_string(t.width) + "x" + std::to_string(t.height),
            "--seed",
            std::to_string(t.seed),
            "--data",
            (dir / "data").string(),
            "--assets",
            o_.assets.string(),
            "--shots",
            (dir / "shots").string()};
        // A generous bound: far more than any healthy run takes, even on a busy machine.
        const double timeout = 120 + 0.2 * static_cast<double>(events.size());
        // The time limit grows with the list, drawn frames included: 1000 entries give 120 + 200 =
        // 320 seconds.
        return runChild(args, dir / "log", dir / "drawn", timeout);
    }

    // Events the game took, and those among them that came while the screen showed: the
    // events after each drawn frame that found it. A run that ended in a fault took the
    // events up to its last drawn frame at least.
    static std::pair<long long, long long> taken(const std::vector<Event>& events,
                                                 const Outcome& o) {
        // An event belongs to the last frame drawn before it. With `drawn` "110" and the list a,
        // Draw, b, Draw, c, the events a and b came on the screen and c did not: 3 taken, 2 on
        // screen.
        long long all = 0;
        long long on = 0;
        std::size_t draw = 0;  // the arrival's shot is drawn frame 0
        for (const Event& e : events) {
            if (e.kind == Event::Kind::Draw) {
                ++draw;
                continue;
            }
            // After the last drawn frame of a faulty run nothing shows which events still arrived,
            // so they are left out; in the case above c would not count. A leak is reported when
            // the run ends, so there all events were taken.
            if (o.fault && o.signature != "leak" && draw + 1 >= o.drawn.size()) {
                continue;
            }
            ++all;
            on += draw < o.drawn.size() && o.drawn[draw] == '1';
        }
        return {all, on};
    }

    // Runs on a worker thread. The lock is taken for short updates and let go before children run
    // or files are written.
    void play(const Trial& t, int count) {
        const auto events = randomEvents(t.seed, count);
        const fs::path dir = o_.out / "runs" / (t.screen->name + "-" + std::to_string(t.chunk));
        const Outcome o = attempt(t, events, dir);
        {
            const std::lock_guard lock(mutex_);
            Tally& tally = tally_[t.screen->name];
            const auto [all, on] = taken(events, o);
            tally.events += o.fault ? all : count;
            tally.onScreen += on;
            tally.runs += 1;
            tally.seconds += o.seconds;
            tally.faults += o.fault && !isKnown(o_, o.signature);
            tally.known += o.fault && isKnown(o_, o.signature);
        }
        // Only folders of faulty runs are kept, so a long soak does not fill the disk.
        if (!o.fault) {
            std::error_code ec;
            fs::remove_all(dir, ec);
            return;
        }
        const bool known = isKnown(o_, o.signature);
        say(std::string{known ? "soak: known fault" : "soak: FAULT"} + " on " + t.screen->name +
            " (run " + std::to_string(t.chunk) + ", seed " + std::to_string(t.seed) +
            "): " + o.signature);
        const fs::path file = o_.out / "faults" / name(countEvents(events), t);
        // Written before shrinking starts, so that a soak stopped halfway still leaves a script
        // for this fault.
        writeText(file, reproducer(t, events, o, countEvents(events), 0));
        {
            const std::lock_guard lock(mutex_);
            if (known) {
                return;  // being mended: its whole run is reproducer enough
            }
            ++faults_;
            // One shrink for each kind of fault: the others keep their whole run.
            if (shrunk_.contains(o.signature) || shrinking_.contains(o.signature)) {
                return;
            }
            // The test above and this claim happen under the same lock; otherwise two workers that
            // meet the same fault together would both shrink it.
            shrinking_.insert(o.signature);
        }
        int runs = 0;
        const auto small = shrink(t, events, o, dir, runs);
        const fs::path smallFile = o_.out / "faults" / name(countEvents(small), t);
        std::error_code ec;
        // Has to come before the write: when shrinking removed no counted event, both names are
        // the same, and removing afterwards would delete the result.
        fs::remove(file, ec);
        writeText(smallFile, reproducer(t, small, o, countEvents(events), runs));
        fs::remove_all(dir, ec);
        say("soak: shrunk to " + std::to_string(countEvents(small)) + " events in " +
            std::to_string(runs) + " runs: " + smallFile.string());
        const std::lock_guard lock(mutex_);
        shrunk_[o.signature] = smallFile.string();
    }

    // The events that reproduce the same fault, as few as the runs allowed could find.
    std::vector<Event> shrink(const Trial& t, std::vector<Event> events, const Outcome& first,
                              const fs::path& dir, int& runs) {
        // A folder of its own, because attempt empties the one it is given and the first run's log
        // should last until shrinking is done.
        const fs::path work = dir.string() + "-shrink";
        auto same = [&](const std::vector<Event>& candidate) {
            ++runs;
            const Outcome o = attempt(t, candidate, work);
            // The signature has to match as well, or shrinking could wander off to a different
            // fault.
            return o.fault && o.signature == first.signature;
        };
        // The fault came before the first drawn frame that the run did not finish.
        std::size_t draws = 0;
        for (std::size_t i = 0; i < events.size(); ++i) {
            if (events[i].kind == Event::Kind::Draw && ++draws > first.drawn.size()) {
                std::vector<Event> cut(events.begin(),
                                       events.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                // The cut is kept only if a run confirms it; otherwise shrinking goes on from the
                // full list.
                if (same(cut)) {
                    events = std::move(cut);
                }
                break;
            }
        }
        // Then delta debugging: take pieces away while the fault stays.
        std::size_t n = 2;
        // `n` is the number of pieces the list is divided into, and each pass leaves out one piece
        // at a time. The limit on runs is tested here and in the inner loop, so a pass can end
        // early.
        while (events.size() >= 2 && runs < o_.shrinkRuns) {
            // Rounded up, so a piece holds at least one event and the inner loop always moves on:
            // 10 events in 4 pieces give a size of 3.
            const std::size_t piece = (events.size() + n - 1) / n;
            bool smaller = false;
            for (std::size_t start = 0; start < events.size() && runs < o_.shrinkRuns;
                 start += piece) {
                std::vector<Event> candidate;
                for (std::size_t i = 0; i < events.size(); ++i) {
                    if (i < start || i >= start + piece) {
                        candidate.push_back(events[i]);
                    }
                }
                // Leaving out a press can strand the moves and the lift that followed it; repaired
                // drops those too, so a candidate may lose more than the piece.
                candidate = repaired(candidate);
                if (candidate.size() < events.size() && same(candidate)) {
                    events = std::move(candidate);
                    // The list is now shorter, so one piece fewer keeps the pieces about the same
                    // size; the next pass starts again from the front.
                    n = std::max<std::size_t>(n - 1, 2);
                    smaller = true;
                    break;
                }
            }
            if (!smaller) {
                // The pieces were single events and none could be spared, so finer pieces do not
                // exist.
                if (n >= events.size()) {
                    break;
                }
                n = std::min(events.size(), n * 2);
            }
        }
        // The loop above stops below two events, so the last one is tried here against an empty
        // list.
        if (events.size() == 1 && runs < o_.shrinkRuns && same({})) {
            events.clear();  // the way to the screen is all it takes
        }
        std::error_code ec;
        fs::remove_all(work, ec);
        return events;
    }

    static std::string name(int events, const Trial& t) {
        char count[16];
        // Padded with zeros so that sorting by name sorts by number: 0000042 comes before 0000150.
        // Seven digits hold the largest --chunk that parse lets through.
        std::snprintf(count, sizeof count, "%07d", events);
        return std::string{count} + "-" + t.screen->name + "-" + std::to_string(t.chunk) +
               ".script";
    }

    static std::string reproducer(const Trial& t, const std::vector<Event>& events,
                                  const Outcome& o, int from, int runs) {
        const std::string window = std::to_string(t.width) + "x" + std::to_string(t.height);
        std::string h = "# A fault the soak found: " + o.signature + "\n";
        h += "# On " + t.screen->name + " in a " + window + " view with seed " +
             std::to_string(t.seed) + ": " + std::to_string(countEvents(events)) + " events";
        // `runs` also chooses the wording: with 0 the script is described as not shrunk and `from`
        // is not used.
        h += runs ? ", shrunk from " + std::to_string(from) + " in " + std::to_string(runs) +
                        " runs.\n"
                  : " (not shrunk).\n";
        h += "# Replay: plumwick --headless --window " + window + " --seed " +
             std::to_string(t.seed) + " --script THIS-FILE\n";
        h += "# With the soak's checks of every drawn frame: plumwick_soak play --screen " +
             t.screen->name + " --window " + window + " --seed " + std::to_string(t.seed) +
             " --script THIS-FILE\n";
        h += "# What the run said:\n" + commented(o.detail);
        // The header is made of comment lines, so the file can be replayed as it is.
        return script(t, events, h);
    }

    std::string known() {
        int n = 0;
        for (const auto& [name, t] : tally_) {
            n += t.known;
        }
        return n ? " (and " + std::to_string(n) + " runs with known faults)" : "";
    }

    // Called after the workers have been joined, so it reads the shared members without the lock.
    int report(const std::vector<const Screen*>& chosen) {
        std::string text =
            "screen                        events   on screen  runs  faults  known"
            "  events/s (one core)\n";
        long long events = 0;
        long long onScreen = 0;
        for (const Screen* s : chosen) {
            const Tally& t = tally_[s->name];
            char line[200];
            // The rate divides by the summed time of the runs, not by the time on the clock: 2000
            // events in two runs of 10 seconds give 100, even when both ran side by side. A sum of
            // zero prints 0.
            std::snprintf(line, sizeof line, "%-28s %8lld %11lld %5d %7d %6d %10.0f\n",
                          s->name.c_str(), t.events, t.onScreen, t.runs, t.faults, t.known,
                          t.seconds > 0 ? static_cast<double>(t.events) / t.seconds : 0.0);
            text += line;
            events += t.events;
            onScreen += t.onScreen;
        }
        text += "all: " + std::to_string(events) + " events, " + std::to_string(onScreen) +
                " on their screens, faults: " + std::to_string(faults_) + known() +
                (sanitized() ? " (sanitizer build)" : " (no sanitizer)") + "\n";
        if (!shrunk_.empty()) {
            std::vector<std::string> files;
            for (const auto& [sig, file] : shrunk_) {
                files.push_back(file);
            }
            std::sort(files.begin(), files.end());  // the event count leads the name
            text += "reproducers, shortest first:\n";
            for (const auto& f : files) {
                text += "  " + f + "\n";
            }
        }
        writeText(o_.out / "summary.txt", text);
        say(text);
        // Known faults appear in the table but leave the status at 0.
        return faults_ == 0 ? 0 : 1;
    }
};

// ---- broken assets ---------------------------------------------------------------------

enum class Way { Removed, Emptied, Halved, Garbage };
constexpr std::array kWays{Way::Removed, Way::Emptied, Way::Halved, Way::Garbage};
// In the order of Way, whose values index this array; a new way needs a name at the same position
// and an entry in kWays.
constexpr std::array<std::string_view, 4> kWayNames{"removed", "emptied", "cut in half",
                                                    "replaced by garbage"};
// The keys under which AssetSoak::run files its lists, in the order choose goes through them. The
// last is no file ending: it stands for the settings file in the data folder.
constexpr std::array<std::string_view, 4> kKinds{".png", ".mp3", ".plist", "settings"};
constexpr const char* kSettingsFile = "settings.txt";

// One case to try. An empty `file` breaks nothing, which is how the first run over the whole
// assets is described.
struct Breakage {
    std::string kind;
    std::string file;  // in the assets, or the settings file
    Way way = Way::Removed;
    // Serves as the label in reports and also feeds the seed for garbage, so rewording it changes
    // the garbage bytes.
    std::string what() const {
        return file + " " + std::string{kWayNames[static_cast<std::size_t>(way)]};
    }
};

// A file that cannot be read gives an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The broken content, or nothing for a removed file. Garbage keeps the file's first bytes,
// its signature, so that the readers get past their first check and into the rest.
std::optional<std::string> broken(const std::string& bytes, Way way, std::uint64_t seed) {
    switch (way) {
        case Way::Removed:
            return std::nullopt;
        case Way::Emptied:
            return std::string{};
        case Way::Halved:
            // Rounds down: 7 bytes leave 3.
            return bytes.substr(0, bytes.size() / 2);
        case Way::Garbage: {
            std::mt19937_64 random(seed);
            std::string out = bytes.substr(0, std::min<std::size_t>(bytes.size(), 16));
            // As long as the original but at least 64 bytes: a file of 10 bytes keeps all 10 and
            // gains 54, one of 1000 keeps 16 and gets 984 new ones.
            while (out.size() < std::max<std::size_t>(bytes.size(), 64)) {
                out += static_cast<char>(random() & 0xff);
            }
            return out;
        }
    }
    return std::nullopt;
}

// Plays the demo once over the whole assets, then once for each broken file on worker threads.
// That first run supplies the settings file to break and the time limit for the others, so it has
// to finish first.
class AssetSoak {
  public:
    explicit AssetSoak(const Options& o) : o_(o) {}

    int run() {
        std::map<std::string, std::vector<std::string>> files;
        std::error_code ec;
        // Looks at the folder itself, not at folders inside it. With the error code a folder that
        // cannot be opened gives no entries instead of throwing, and ends in the message below.
        for (const auto& entry : fs::directory_iterator(o_.assets, ec)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".png" || ext == ".mp3" || ext == ".plist")) {
                files[ext].push_back(entry.path().filename().string());
            }
        }
        if (files.empty()) {
            std::fprintf(stderr, "plumwick_soak: no assets in %s\n", o_.assets.c_str());
            return 2;
        }
        for (auto& [kind, list] : files) {
            // A folder lists its files in no fixed order; sorting lets the same seed pick the same
            // files.
            std::sort(list.begin(), list.end());
        }
        // Added after the test for an empty list, which it would otherwise always pass.
        files["settings"] = {kSettingsFile};
        // play does not empty its folders, so links, broken files and saved settings from an
        // earlier soak have to go here.
        fs::remove_all(o_.out / "assets", ec);

        // The demo over the whole assets first: what every broken run is held against.
        const Breakage none{"", "", Way::Removed};
        const Outcome base = play(none, o_.out / "assets" / "whole", 600);
        // If the demo fails over unbroken assets, a fault in a later run would say nothing about
        // the broken file, so the soak ends here.
        if (base.fault) {
            std::fprintf(stderr, "plumwick_soak: the demo fails over the whole assets: %s\n%s",
                         base.signature.c_str(), base.detail.c_str());
            return 1;
        }
        // The settings the demo has just saved; the settings cases break a copy of these bytes.
        settings_ = readBytes(o_.out / "assets" / "whole" / "data" / kSettingsFile);
        // Five times the whole demo and a minute on top: a demo of 20 seconds allows 160.
        timeout_ = 60 + base.seconds * 5;

        std::vector<Breakage> cases = choose(files);
        say("soak: the demo over " + std::to_string(cases.size()) + " broken assets, " +
            std::to_string(o_.jobs) + " at a time (the whole demo took " +
            std::to_string(static_cast<int>(base.seconds)) + " s)");
        std::vector<std::string> faults;
        std::vector<std::string> knownFaults;
        std::vector<std::string> tried;
        // From here on the workers only read `cases`, `settings_` and `timeout_`; the three result
        // lists are changed under the mutex.
        inParallel(o_.jobs, static_cast<int>(cases.size()), [&](int i) {
            const Breakage& b = cases[static_cast<std::size_t>(i)];
            const fs::path dir = o_.out / "assets" / std::to_string(i);
            const Outcome o = play(b, dir, timeout_);
            {
                const std::lock_guard lock(mutex_);
                tried.push_back("  " + b.what() + (o.fault ? ": fault" : ": held") + "\n");
            }
            if (!o.fault) {
                std::error_code e;
                fs::remove_all(dir, e);
                return;
            }
            const bool known = isKnown(o_, o.signature);
            std::string text = (known ? "known: " : "") + b.what() + ": " + o.signature + "\n";
            text += "  replay: plumwick --headless --assets " + (dir / "assets").string() +
                    " --data " + (dir / "data").string() + "  (the folder is kept)\n";
            text += commented(o.detail);
            say(std::string{known ? "soak: known fault" : "soak: FAULT"} + " with " + b.what() +
                ": " + o.signature);
            const std::lock_guard lock(mutex_);
            (known ? knownFaults : faults).push_back(text);
        });
        // Workers finish in any order; sorting makes the summaries of two soaks easy to compare.
        std::sort(faults.begin(), faults.end());
        std::sort(knownFaults.begin(), knownFaults.end());
        std::string text = std::to_string(cases.size()) +
                           " broken assets, faults: " + std::to_string(faults.size()) +
                           ", known: " + std::to_string(knownFaults.size()) +
                           (sanitized() ? " (sanitizer build)\n" : " (no sanitizer)\n");
        for (const auto& f : faults) {
            text += f;
        }
        for (const auto& f : knownFaults) {
            text += f;
        }
        std::sort(tried.begin(), tried.end());
        text += "tried:\n";
        for (const auto& t : tried) {
            text += t;
        }
        writeText(o_.out / "assets-summary.txt", text);
        say(text);
        return faults.empty() ? 0 : 1;
    }

  private:
    const Options& o_;
    std::mutex mutex_;
    std::string settings_;
    // Replaced once the first run has shown how long the demo takes.
    double timeout_ = 600;

    // --files: those files every way; --all: every file every way; --sample K: K files of
    // each kind every way; else each kind broken once, the ways turning with the seed so
    // that every way is tried.
    std::vector<Breakage> choose(const std::map<std::string, std::vector<std::string>>& files) {
        std::vector<Breakage> cases;
        std::mt19937_64 random(o_.seed);
        // Carries on from one kind to the next. With seed 1 and all four kinds present, the .png
        // is emptied, the .mp3 halved, the .plist turned to garbage and the settings removed.
        std::size_t turn = static_cast<std::size_t>(o_.seed);
        for (const std::string_view kind : kKinds) {
            const auto it = files.find(std::string{kind});
            if (it == files.end()) {
                continue;
            }
            std::vector<std::string> list = it->second;
            if (!o_.files.empty()) {
                // Keeps the named files of this kind; a name that fits no file is passed over
                // without a message. The settings file can be named too.
                std::erase_if(list, [&](const std::string& f) {
                    return std::find(o_.files.begin(), o_.files.end(), f) == o_.files.end();
                });
                for (const auto& file : list) {
                    for (const Way way : kWays) {
                        cases.push_back({std::string{kind}, file, way});
                    }
                }
                // Named files take precedence: --all and --sample are not looked at.
                continue;
            }
            if (!o_.all) {
                std::shuffle(list.begin(), list.end(), random);
                // Without --sample one file is kept; a sample larger than the list takes all of
                // it.
                list.resize(std::min<std::size_t>(list.size(), o_.sample ? o_.sample : 1));
            }
            for (const auto& file : list) {
                if (o_.all || o_.sample) {
                    for (const Way way : kWays) {
                        cases.push_back({std::string{kind}, file, way});
                    }
                } else {
                    cases.push_back({std::string{kind}, file, kWays[turn++ % kWays.size()]});
                }
            }
        }
        return cases;
    }

    Outcome play(const Breakage& b, const fs::path& dir, double timeout) {
        std::error_code ec;
        fs::create_directories(dir / "assets", ec);
        fs::create_directories(dir / "data", ec);
        // The assets as they are, by links, but for the one that is broken.
        for (const auto& entry : fs::directory_iterator(o_.assets, ec)) {
            const std::string name = entry.path().filename().string();
            // The broken file gets no link, which is all that a removed file needs. For a settings
            // case each asset is linked.
            if (b.kind == "settings" || name != b.file) {
                fs::create_symlink(entry.path(), dir / "assets" / name, ec);
            }
        }
        // Depends on the file and the way, not on the place in the list, so a case gets the same
        // garbage whether it is run alone or among others.
        const std::uint64_t seed = mix(o_.seed, std::hash<std::string>{}(b.what()));
        if (b.kind == "settings") {
            // A removed file gives no content, so nothing is written and the child starts without
            // saved settings.
            if (const auto bytes = broken(settings_, b.way, seed)) {
                writeText(dir / "data" / kSettingsFile, *bytes);
            }
        } else if (!b.file.empty()) {
            // Reads from the real assets folder, since this file has no link in the run's own.
            if (const auto bytes = broken(readBytes(o_.assets / b.file), b.way, seed)) {
                writeText(dir / "assets" / b.file, *bytes);
            }
        }
        const std::vector<std::string> args{"play",
                                            "--max-frame",
                                            std::to_string(o_.maxFrame),
                                            "--screen",
                                            "HelloWorld",
                                            "--status",
                                            (dir / "drawn").string(),
                                            "--assets",
                                            (dir / "assets").string(),
                                            "--data",
                                            (dir / "data").string(),
                                            "--shots",
                                            (dir / "shots").string()};
        return runChild(args, dir / "log", dir / "drawn", timeout);
    }
};

}  // namespace
}  // namespace soak

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // runChild starts this same program with "play" first, so this comes before the options are
    // read. The child already has the sanitizer settings in its environment.
    if (!args.empty() && args[0] == "play") {
        return soak::playChild(std::span(args).subspan(1));
    }
    soak::Options options;
    std::string error;
    // The mode is tested before parse is called, so an unknown mode leaves `error` empty and
    // prints the usage alone.
    if (args.empty() || (args[0] != "events" && args[0] != "assets") ||
        !soak::parse(std::span(args).subspan(1), options, error)) {
        if (!error.empty()) {
            std::fprintf(stderr, "plumwick_soak: %s\n", error.c_str());
        }
        std::fputs(soak::kUsage.data(), stderr);
        return 2;
    }
    // Has to come before either soak: the children inherit the environment, and changing it while
    // worker threads run could clash with their reading it.
    soak::setSanitizerOptions();
    if (args[0] == "events") {
        return soak::EventSoak(options).run();
    }
    return soak::AssetSoak(options).run();
}
