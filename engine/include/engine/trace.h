// The trace: one line per event the outside world could observe ("TIME KIND DETAILS"),
// written by the headless runner with --trace. Numbers print in the shortest form that reads
// back to the same value; booleans as true or false.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Trace {
  public:
    // Where lines go; nothing is written while no sink is set.
    using Sink = std::function<void(std::string_view line)>;
    void setSink(Sink sink) { sink_ = std::move(sink); }
    bool enabled() const { return static_cast<bool>(sink_); }
    // The simulated time since launch, set by the main loop.
    void setTime(double t) { time_ = t; }
    double time() const { return time_; }

    // Writes "TIME KIND DETAILS".
    void write(std::string_view kind, std::string_view details);
    // Where the player is told of a problem (see notice()): a host that can show text sets
    // it; unset, a notice is only logged.
    void setNoticeSink(Sink sink) { notices_ = std::move(sink); }
    const Sink& noticeSink() const { return notices_; }

    static std::string number(double v);
    static const char* boolean(bool b) { return b ? "true" : "false"; }

  private:
    Sink sink_;
    Sink notices_;
    double time_ = 0;
};

// A line the game logs: to stderr, and to the trace as "log ...".
void log(std::string_view line);
// printf-style convenience for the same.
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A problem the player should hear of (their settings cannot be stored): logged as by log(),
// and shown by the host where it can show text (a window's notice line).
void notice(std::string_view line);

}  // namespace engine
