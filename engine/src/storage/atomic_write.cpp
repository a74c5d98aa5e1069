#include "storage/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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
// Closes the descriptor however the read or write ends.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool fail(std::string* why, int error) {
    if (why) {
        *why = std::strerror(error);
    }
    return false;
}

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

// A new file of our own at `temp`: never opened through a link, never one that was already
// there. Whatever sits at that name (what a crash left, or a link planted there) is only a
// name: it is removed, not written through, and a second one in its place is an error.
int createFresh(const std::filesystem::path& temp) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(temp.c_str(), kFlags, 0644);
    if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) {
        fd = ::open(temp.c_str(), kFlags, 0644);
    }
    return fd;
}
}  // namespace

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* why) {
    if (path.empty()) {
        return fail(why, ENOENT);
    }
    // Same folder as the destination, so the rename never crosses file systems.
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        Fd f{createFresh(temp)};
        if (f.fd < 0) {
            return fail(why, errno);
        }
        if (!writeAll(f.fd, bytes) || ::fsync(f.fd) != 0) {
            const int error = errno;
            ::unlink(temp.c_str());
            return fail(why, error);
        }
    }
    if (detail::beforeRename) {
        detail::beforeRename(temp);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        return fail(why, error);
    }
    syncFolder(path.parent_path());
    return true;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, std::size_t limit,
                                         std::string& why) {
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
    Fd f{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (f.fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        why = std::strerror(EISDIR);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a plain file";
        return std::nullopt;
    }
    const auto tooLarge = [&why, limit] {
        why = "larger than " + std::to_string(limit) + " bytes";
        return std::nullopt;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        return tooLarge();
    }
    // The size may change while it is read: never more than the limit is taken in.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() > limit) {
                return tooLarge();
            }
            bytes.resize(std::min(limit + 1, bytes.size() + 4096));
        }
        const ssize_t n = ::read(f.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) {
        return tooLarge();
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace engine
