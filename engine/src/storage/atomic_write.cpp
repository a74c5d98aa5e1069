/*
 * Replaces a file so that a reader of its path finds the old bytes or the new ones, not a
 * half-written mix. The bytes go to a sibling temporary file, which is synced and closed, then
 * renamed over the destination, after which the folder is synced. A failure before the rename
 * leaves the destination untouched.
 */
#include "storage/atomic_write.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/storage.h"

namespace engine {

namespace detail {
namespace {
BeforeRenameHook beforeRename = nullptr;
}
void setBeforeRenameHook(BeforeRenameHook hook) {
    beforeRename = hook;
}
}  // namespace detail

namespace {
// Closes the descriptor however the write ends.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool writeAll(int fd, std::string_view bytes) {
    // One write may take only part of the bytes, so the loop drops what was taken and goes on with
    // the rest.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void syncFolder(const std::filesystem::path& dir) {
    Fd d{::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd >= 0) {
        ::fsync(d.fd);
    }
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
    if (path.empty()) {
        return false;
    }
    // Same folder as the destination, so the rename never crosses file systems.
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        Fd f{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (f.fd < 0) {
            return false;
        }
        // The sync must come before the rename, or a power loss could leave the new name on
        // unwritten data.
        if (!writeAll(f.fd, bytes) || ::fsync(f.fd) != 0) {
            ::unlink(temp.c_str());
            return false;
        }
    }
    if (detail::beforeRename) {
        detail::beforeRename(temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself lives in the folder; a failed sync here does not change the result.
    syncFolder(path.parent_path());
    return true;
}

}  // namespace engine
