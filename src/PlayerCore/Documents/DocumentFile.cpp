// DocumentFile: reading, writing atomically and setting aside of the player's JSON documents.
#include "PlayerCore/Documents/DocumentFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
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

std::optional<std::string> read(const fs::path& path, size_t maxBytes) {
    // Non-blocking, so a FIFO or a device in the document's place cannot hold the caller; only
    // regular files are read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<unsigned long long>(info.st_size) > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(static_cast<size_t>(info.st_size));
    // Every read error counts, so a failing disk never reads as a short file; a file that grows
    // past the cap while it is read does not read either.
    char chunk[65536];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 || bytes.size() + static_cast<size_t>(n) > maxBytes) {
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

namespace {

// Whether `name` is one of the temporaries `write` makes for `document`: "." + name + "." and
// the six letters or digits mkstemp fills in.
bool isTemporaryName(const std::string& name, const std::string& document) {
    const std::string prefix = "." + document + ".";
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
        return false;
    }
    for (size_t i = prefix.size(); i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return true;
}

// Removes the temporaries an interrupted write of `document` left in `folder`. A write holds a
// lock on its temporary until the rename, so one still being written (by another process) is
// left alone; only regular files with this writer's name pattern are touched.
void removeStaleTemporaries(const fs::path& folder, const std::string& document) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path candidate = it->path();
        if (!isTemporaryName(candidate.filename().string(), document)) {
            continue;
        }
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            fs::remove(candidate, ignored);
        }
        ::close(fd);
    }
}

// Flushes the folder's entries, so the rename survives a power cut.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

WriteError write(const fs::path& path, std::string_view bytes) {
    std::error_code ec;
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    if (ec && !fs::is_directory(folder)) {
        return WriteError::createFolder;
    }
    removeStaleTemporaries(folder, path.filename().string());
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return WriteError::createTemporary;
    }
    // Held until the descriptor closes after the rename: marks the temporary as being written.
    ::flock(fd, LOCK_EX | LOCK_NB);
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
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        return fail(WriteError::rename);
    }
    syncFolder(folder);
    // The bytes were flushed before the rename; closing only releases the lock.
    ::close(fd);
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
