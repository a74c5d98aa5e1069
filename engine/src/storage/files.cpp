/*
 * Resolves the names the game asks for to files in the search folders, and keeps the folder for
 * writing, each name's last save result and the names already reported. Both ways of changing the
 * folders end by taking a new serial_, so an unchanged serial_ means neither has run since.
 */
#include <system_error>

#include "engine/storage.h"
#include "engine/trace.h"

namespace engine {
namespace {

// One counter for the whole process, so different Files objects never draw the same number.
std::uint64_t nextSerial() {
    static std::uint64_t last = 0;
    return ++last;
}

}  // namespace

void Files::setWritableFolder(std::filesystem::path dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!ec && !std::filesystem::is_directory(dir, ec)) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
    // Cleared before the outcome is judged, so a failed change leaves no folder set, not the
    // previous one.
    writable_.clear();
    if (ec) {
        // Never somewhere else instead (the current folder): the game plays on, storing nothing.
        log("cannot use " + dir.string() + " as the game's folder (" + ec.message() +
            "): playing without storing anything");
    } else {
        writable_ = std::move(dir);
    }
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
    if (asked.is_absolute() || search_.empty()) {
        if (std::filesystem::is_regular_file(asked, ec)) {
            return asked;
        }
        return std::nullopt;
    }
    // Folders are tried in the order they were added: with a, then b, a file in both comes from a.
    for (const auto& dir : search_) {
        std::filesystem::path p = dir / asked;
        if (std::filesystem::is_regular_file(p, ec)) {
            return p;
        }
    }
    return std::nullopt;
}

// An empty failure records a save that worked and wipes out an earlier failure.
void Files::noteSave(std::string_view name, std::string failure) {
    if (const auto it = saves_.find(name); it != saves_.end()) {
        it->second = std::move(failure);
    } else {
        saves_.emplace(std::string(name), std::move(failure));
    }
}

std::optional<std::string> Files::saveFailure(std::string_view name) const {
    const auto it = saves_.find(name);
    if (it == saves_.end() || it->second.empty()) {
        return std::nullopt;
    }
    return it->second;
}

// Keyed by name alone: a second reason for the same name is not logged.
void Files::reportOnce(std::string_view name, std::string_view reason) {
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
