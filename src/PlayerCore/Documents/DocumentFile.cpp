// DocumentFile: reading, writing atomically and setting aside of the player's JSON documents.
#include "PlayerCore/Documents/DocumentFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl {

const char* describe(WriteError error) {
    switch (error) {
    case WriteError::none:
        return "ok";
    case WriteError::createFolder:
        return "cannot create the folder";
    case WriteError::createTemporary:
        return "cannot create the temporary file";
    case WriteError::write:
        return "cannot write the temporary file";
    case WriteError::flush:
        return "cannot flush the temporary file";
    case WriteError::rename:
        return "cannot replace the document";
    }
    return "unknown";
}

namespace DocumentFile {

namespace fs = std::filesystem;

std::optional<std::string> read(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        bytes.reserve(static_cast<size_t>(info.st_size));
    }
    // Every read error counts, so a folder (EISDIR) or a failing disk never reads as a short file.
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) {
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

WriteError write(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    if (ec && !fs::is_directory(folder)) {
        return WriteError::createFolder;
    }
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return WriteError::createTemporary;
    }
    const fs::path temporary(pattern);
    auto fail = [&](WriteError error) {
        ::close(fd);
        fs::remove(temporary, ec);
        return error;
    };
    // New documents get the usual rw-r--r-- (mkstemp makes 0600); an existing one keeps its mode,
    // except that its owner can always read and write it, so no later run loses it again.
    struct stat existing {};
    ::fchmod(fd, ::stat(path.c_str(), &existing) == 0 ? ((existing.st_mode & 07777) | S_IRUSR | S_IWUSR)
                                                      : 0644);
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(WriteError::write);
        }
        written += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        return fail(WriteError::flush);
    }
    if (::close(fd) != 0) {
        fs::remove(temporary, ec);
        return WriteError::flush;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        fs::remove(temporary, ec);
        return WriteError::rename;
    }
    return WriteError::none;
}

fs::path damagedName(const fs::path& path, std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = path.filename().string();
    if (name.size() > 5 && name.ends_with(".json")) {
        name.resize(name.size() - 5);
    }
    return path.parent_path() / (name + ".damaged-" + stamp + ".json");
}

std::optional<fs::path> moveAside(const fs::path& path, std::chrono::system_clock::time_point now) {
    const fs::path first = damagedName(path, now);
    std::error_code ec;
    // Never replace an earlier damaged copy made in the same second: "-2" to "-99" are tried
    // next, and when all are taken the document stays where it is.
    fs::path target = first;
    for (int n = 2; fs::exists(target, ec); ++n) {
        if (n == 100) {
            return std::nullopt;
        }
        target = first;
        target.replace_filename(first.stem().string() + "-" + std::to_string(n) + ".json");
    }
    fs::rename(path, target, ec);
    if (ec) {
        return std::nullopt;
    }
    return target;
}

} // namespace DocumentFile

} // namespace quarl
