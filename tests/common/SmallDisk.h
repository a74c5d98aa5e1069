// A real, small file system for tests of a full or read-only disk: a tmpfs of a few hundred
// kilobytes mounted over a fresh folder, in a mount namespace of the test's own process (so
// nothing outside the test ever sees it; as root directly, else inside a user namespace).
// Where the machine allows neither, the file size limit (RLIMIT_FSIZE) stands in: every
// write past it fails as on a full disk (with EFBIG instead of ENOSPC), and `simulated()`
// says so. Call it before the test starts any thread.
//
//   SmallDisk disk;            // mounted, empty
//   writeSomething(disk.path() / "a.png");
//   disk.fill();               // not one more byte fits
//   EXPECT_FALSE(writeSomethingElse(disk.path() / "a.png"));
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "TestFiles.h"

namespace testfiles {

class SmallDisk {
  public:
    explicit SmallDisk(std::size_t bytes = 512 * 1024) : folder_("plumwick-disk") {
        path_ = folder_.path() / "disk";
        std::filesystem::create_directories(path_);
        mounted_ = enterOwnMountNamespace() &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           ("size=" + std::to_string(bytes)).c_str()) == 0;
        if (!mounted_) {
            // The stand-in: a write past this many bytes of any one file fails, and the
            // signal such a write raises is ignored so that the call reports it instead.
            std::signal(SIGXFSZ, SIG_IGN);
        }
    }
    ~SmallDisk() {
        if (mounted_) {
            ::umount2(path_.c_str(), MNT_DETACH);
        } else {
            lift();
        }
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    const std::filesystem::path& path() const { return path_; }
    bool simulated() const { return !mounted_; }

    // Takes every free byte (a file of zeros), so the next write of data fails.
    void fill() {
        if (!mounted_) {
            rlimit limit{0, RLIM_INFINITY};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            return;
        }
        const int fd = ::open((path_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::vector<char> block(4096, 0);
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        // The last partial page too.
        while (fd >= 0 && ::write(fd, block.data(), 1) > 0) {
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Gives the space back.
    void empty() {
        if (!mounted_) {
            lift();
            return;
        }
        std::error_code ec;
        std::filesystem::remove(path_ / ".filler", ec);
    }
    // No file on it can be made or changed any more (EROFS); false when that is not possible.
    bool makeReadOnly() {
        return mounted_ && ::mount(nullptr, path_.c_str(), nullptr,
                                   MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

  private:
    static bool enterOwnMountNamespace() {
        if (::geteuid() == 0) {
            return ::unshare(CLONE_NEWNS) == 0;
        }
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return false;
        }
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
        std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        return true;
    }
    static void lift() {
        rlimit limit{0, RLIM_INFINITY};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }

    TempFolder folder_;
    std::filesystem::path path_;
    bool mounted_ = false;
};

}  // namespace testfiles
