/*
 * Stamps trace lines with the time and hands them to the sink; logf and notice both go through
 * log, which writes to stderr first, so a message still shows there when no sink is set.
 */
#include "engine/trace.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "core/decimal.h"
#include "engine/director.h"

namespace engine {

void Trace::write(std::string_view kind, std::string_view details) {
    if (!sink_) {
        return;
    }
    char stamp[32];
    // With time_ at 1.5, kind "log" and details "hi", the sink gets "1.500 log hi".
    const int n = std::snprintf(stamp, sizeof stamp, "%.3f ", time_);
    std::string line(stamp, static_cast<std::size_t>(n));
    line += kind;
    if (!details.empty()) {
        line += ' ';
        line += details;
    }
    sink_(line);
}

std::string Trace::number(double v) {
    // The game's numbers are floats: print the shortest text that reads back to the same float.
    return shortestFloat(static_cast<float>(v));
}

void log(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    Director::instance().trace().write("log", line);
}

void logf(const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    const int n = std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    if (n < 0) {
        return;
    }
    // n leaves out the terminator: 1023 characters still fit, 1024 need the second pass.
    if (static_cast<std::size_t>(n) < sizeof buf) {
        log(std::string_view(buf, static_cast<std::size_t>(n)));
        return;
    }
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    // The first pass used up args, so it must be started again.
    va_start(args, fmt);
    std::vsnprintf(big.data(), big.size(), fmt, args);
    va_end(args);
    // Drops the terminator's byte, leaving n characters.
    big.pop_back();
    log(big);
}

void notice(std::string_view line) {
    log(line);
    if (const auto& show = Director::instance().trace().noticeSink()) {
        show(line);
    }
}

}  // namespace engine
