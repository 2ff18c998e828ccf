// DurableWrites: whole writes and folder flushes over the system calls.
#include "PlayerCore/Tags/DurableWrites.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quarl::DurableWrites {

// Wraps the POSIX write, open and fsync calls, whose failures are reported through errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write may take fewer bytes than asked: if 4096 of 10000 go through, the next round
        // sends the remaining 5904.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::error_code syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return lastError();
    }
    const int rc = ::fsync(fd);
    // The error is captured before close, which may overwrite errno.
    const std::error_code code = rc == 0 ? std::error_code() : lastError();
    ::close(fd);
    return code;
}

} // namespace quarl::DurableWrites
