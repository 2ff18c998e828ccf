#pragma once
// ScratchDisk: a small tmpfs mounted on a folder for one test, standing for a full or a read-only
// disk. Mounting needs root (CAP_SYS_ADMIN); `mounted()` says whether it worked.

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace quarl::test {

class ScratchDisk {
public:
    // Mounts a tmpfs of `bytes` (rounded to pages) on `folder`, made when missing.
    ScratchDisk(std::filesystem::path folder, size_t bytes) : folder_(std::move(folder)), bytes_(bytes) {
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options().c_str()) == 0;
    }
    ~ScratchDisk() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }
    ScratchDisk(const ScratchDisk&) = delete;
    ScratchDisk& operator=(const ScratchDisk&) = delete;

    bool mounted() const { return mounted_; }

    // The disk refuses every change (EROFS, for root too), or takes them again.
    bool setReadOnly(bool readOnly) {
        return mounted_ && ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0),
                                   options().c_str()) == 0;
    }

    // Fills the free space with the file `name`, so the next write finds the disk full (ENOSPC).
    bool fill(const std::string& name) {
        const std::filesystem::path filler = folder_ / name;
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        char chunk[4096] = {};
        ssize_t n = 0;
        do {
            n = ::write(fd, chunk, sizeof chunk);
        } while (n > 0 || (n < 0 && errno == EINTR));
        const bool full = errno == ENOSPC;
        // Whatever is left of a partly filled page goes too.
        while (::write(fd, chunk, 1) == 1) {
        }
        ::close(fd);
        return full;
    }

private:
    std::string options() const { return "size=" + std::to_string(bytes_) + ",mode=0755"; }

    std::filesystem::path folder_;
    size_t bytes_ = 0;
    bool mounted_ = false;
};

} // namespace quarl::test
