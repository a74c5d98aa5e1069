/*
 * Resolves asset names to paths through an ordered list of search folders, keeps the writable
 * folder, and logs a complaint about a name once. Changing either kind of folder gives the object
 * a new serial.
 */
#include <system_error>

#include "engine/storage.h"
#include "engine/trace.h"

namespace engine {
namespace {

// The counter is shared by all callers, so two changes never get the same number, even on
// different objects.
std::uint64_t nextSerial() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

void Files::setWritableFolder(std::filesystem::path dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log("cannot create the writable folder " + dir.string() + ": " + ec.message());
    }
    writable_ = std::move(dir);
    serial_ = nextSerial();
}

void Files::addSearchPath(std::filesystem::path dir) {
    search_.push_back(std::move(dir));
    serial_ = nextSerial();
}

std::optional<std::filesystem::path> Files::find(std::string_view name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path asked(name);
    // Absolute names, and any name while no search folder is set, are tried as given.
    if (asked.is_absolute() || search_.empty()) {
        if (std::filesystem::is_regular_file(asked, ec)) {
            return asked;
        }
        return std::nullopt;
    }
    // The first folder added that holds a regular file wins.
    for (const auto& dir : search_) {
        std::filesystem::path p = dir / asked;
        if (std::filesystem::is_regular_file(p, ec)) {
            return p;
        }
    }
    return std::nullopt;
}

void Files::reportOnce(std::string_view name, std::string_view reason) {
    // Keyed by name alone: a second reason for the same name stays silent.
    if (reported_.contains(name)) {
        return;
    }
    reported_.emplace(name);
    std::string line(reason);
    line += ' ';
    line += name;
    log(line);
}

}  // namespace engine
