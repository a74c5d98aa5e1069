/*
 * Starts this same program again as a child process, watches it against a time limit, and turns
 * its ending into an Outcome. Each run polls the child, kills it when the limit passes, then reads
 * back its status file and its log. The ending is sorted by exit status and by marker lines in the
 * log into a signature, which callers compare to tell one fault from another. The sanitizer
 * settings travel through the environment, so they have to be set before the first child is
 * started.
 */
#include "Runs.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "Child.h"

extern char** environ;

namespace soak {
namespace {

constexpr int kSanitizerStatus = 66;

// A file that cannot be opened reads as an empty string, so a child that died before writing its
// status file gives an empty `drawn`.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The whole line around the first match, without its line break; empty when the needle does not
// occur, which classify uses as its test for a kind of report.
std::string lineWith(const std::string& log, const std::string& needle) {
    const auto at = log.find(needle);
    if (at == std::string::npos) {
        return {};
    }
    const auto start = log.rfind('\n', at);
    const auto end = log.find('\n', at);
    const auto from = start == std::string::npos ? 0 : start + 1;
    return log.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// The first lines of the log that say what happened.
std::string firstLines(const std::string& log, const std::string& from, int count) {
    // An empty or absent `from` starts at the top of the log; otherwise the start moves back to
    // the beginning of the line that holds the match.
    auto at = from.empty() ? std::string::npos : log.find(from);
    if (at == std::string::npos) {
        at = 0;
    } else {
        at = log.rfind('\n', at) == std::string::npos ? 0 : log.rfind('\n', at) + 1;
    }
    std::string out;
    for (int n = 0; n < count && at < log.size(); ++n) {
        const auto end = log.find('\n', at);
        out += log.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        at = end == std::string::npos ? log.size() : end + 1;
    }
    return out;
}

// The last lines of the log: where a run that stopped short stopped.
std::string lastLines(const std::string& log, int count) {
    auto at = log.size();
    // One step more than `count`, because the first line break found is normally the one that ends
    // the log. For "a\nb\nc\n" and 2, the search stops at the break after "a" and returns
    // "b\nc\n".
    for (int n = 0; n <= count && at > 0; ++n) {
        at = log.rfind('\n', at - 1);
        if (at == std::string::npos) {
            return log;
        }
    }
    return log.substr(at + 1);
}

// The order of the tests matters: sanitizer reports and the child's own fault lines say more than
// the bare status, so they are looked for first and the status decides only what is left.
void classify(Outcome& o, const std::string& log) {
    // A killed run keeps status 0, so this has to come before the test for a clean exit.
    if (o.hang) {
        o.fault = true;
        o.signature = "hang: the run went on past its time";
        o.detail = firstLines(log, "", 0);
        return;
    }
    if (o.status == 0) {
        return;
    }
    o.fault = true;
    if (log.find("ERROR: LeakSanitizer") != std::string::npos) {
        // The sizes and counts change with the events; a leak is a leak.
        o.signature = "leak";
        o.detail = firstLines(log, "ERROR: LeakSanitizer", 12);
    } else if (const auto ub = lineWith(log, "runtime error:"); !ub.empty()) {
        // Where, and what kind of error without the values, which change from run to run.
        const auto what = ub.find("runtime error:");
        // 15 is the length of "runtime error:" and the space after it, so the search starts in the
        // message. "a.cpp:5:3: runtime error: signed integer overflow: 1 + 2" is cut before the
        // last colon.
        const auto colon = ub.find(':', what + 15);
        o.signature = colon == std::string::npos ? ub : ub.substr(0, colon);
        o.detail = firstLines(log, "runtime error:", 12);
    } else if (const auto summary = lineWith(log, "SUMMARY: AddressSanitizer"); !summary.empty()) {
        o.signature = summary;
        o.detail = firstLines(log, "ERROR: AddressSanitizer", 14);
    } else if (const auto soakLine = lineWith(log, "soak: fault:"); !soakLine.empty()) {
        o.signature = soakLine.substr(soakLine.find("soak: fault:") + 13);
        // The path of a node is the stable part; numbers in a hang's time are not.
        if (o.signature.starts_with("hang")) {
            o.signature = "hang: a frame took too long to draw";
        }
        o.detail = soakLine + "\n";
    } else if (o.status < 0) {
        o.signature = "crash: signal " + std::to_string(-o.status);
        o.detail = lastLines(log, 10);
    } else if (o.status == 1) {
        o.signature = "stranded: " + lineWith(log, "expected scene");
        o.detail = lastLines(log, 10);
    } else {
        o.signature = "exit " + std::to_string(o.status) + ": " + lineWith(log, "script:");
        o.detail = firstLines(log, "", 10);
    }
}

}  // namespace

void setSanitizerOptions() {
    const std::string exit = "exitcode=" + std::to_string(kSanitizerStatus);
    // The last argument replaces any value already in the environment, so runs do not depend on
    // the caller's shell.
    setenv("ASAN_OPTIONS",
           (exit + ":detect_leaks=1:allocator_may_return_null=0:max_allocation_size_mb=3072:"
                   "hard_rss_limit_mb=6144:handle_abort=1:symbolize=1")
               .c_str(),
           1);
    setenv("UBSAN_OPTIONS", (exit + ":halt_on_error=1:print_stacktrace=1").c_str(), 1);
    setenv("LSAN_OPTIONS", exit.c_str(), 1);
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}

Outcome runChild(const std::vector<std::string>& args, const std::filesystem::path& log,
                 const std::filesystem::path& statusFile, double timeout) {
    Outcome o;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The pointers refer to the strings in `self` and `args`, which have to live until the spawn;
    // the list must end with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(self.c_str()));
    for (const auto& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error becomes a copy of descriptor 1, so the file has to be opened there first;
    // both then share one write position and do not overwrite each other.
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // Through /proc: the program as it was started, even when a build has replaced its file.
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        o.fault = true;
        o.status = 127;
        o.signature = "the soak could not start a run";
        return o;
    }
    int status = 0;
    for (;;) {
        // Does not block, so the time limit can be checked between polls, about every 10 ms.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (done == pid) {
            break;
        }
        if (o.seconds > timeout) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise stay behind as a zombie.
            waitpid(pid, &status, 0);
            o.hang = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!o.hang) {
        // Exit status 3 stays 3, death by signal 11 becomes -11; the sign is how classify tells a
        // crash from an exit.
        o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    o.drawn = readFile(statusFile);
    classify(o, readFile(log));
    return o;
}

}  // namespace soak
