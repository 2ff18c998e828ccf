// TagSaveJournal: a durable note of the temporaries a running tag save makes, so that a save
// killed at any point leaves nothing behind once the next run has cleaned up after it.
#include "PlayerCore/Tags/TagSaveJournal.h"

#include "PlayerCore/Tags/DurableWrites.h"

#include "PlayerCore/Foundation/Uuid.h"
#include "PlayerCore/Tags/TagWriter.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl {

namespace fs = std::filesystem;
using DurableWrites::lastError;
using DurableWrites::syncFolder;
using DurableWrites::writeAll;

namespace {

constexpr std::string_view header = "quarl tag save 1\n";
constexpr size_t maxNoteBytes = 64 * 1024;
constexpr size_t idLength = 16;

bool hexId(std::string_view text) {
    if (text.size() != idLength) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

// "save-<id>": a complete note.
bool isNoteName(std::string_view name) {
    return name.starts_with("save-") && hexId(name.substr(5));
}

// ".save-<id>.part": a note being written.
bool isPartName(std::string_view name) {
    return name.starts_with(".save-") && name.ends_with(".part") && hexId(name.substr(6, name.size() - 11));
}

// The paths a note names, or none when it is not a whole note.
std::vector<fs::path> readNote(int fd) {
    std::string bytes;
    char chunk[4096];
    while (bytes.size() <= maxNoteBytes) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n < 0) {
                return {};
            }
            break;
        }
        bytes.append(chunk, static_cast<size_t>(n));
    }
    if (bytes.size() > maxNoteBytes || !std::string_view(bytes).starts_with(header)) {
        return {};
    }
    std::vector<fs::path> paths;
    std::string_view rest = std::string_view(bytes).substr(header.size());
    while (!rest.empty()) {
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos) {
            return {};
        }
        const fs::path path(std::string(rest.substr(0, end)));
        if (path.is_absolute()) {
            paths.push_back(path);
        }
        rest.remove_prefix(end + 1);
    }
    return paths;
}

// Unlinks `name` in the open folder when it is still the file `fd` has open.
void unlinkIfSame(int folderFd, const char* name, int fd) {
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) == 0 && ::fstatat(folderFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev) {
        ::unlinkat(folderFd, name, 0);
    }
}

} // namespace

fs::path TagSaveJournal::folderFor(const fs::path& backupDir) {
    const fs::path clean = backupDir.filename().empty() ? backupDir.parent_path() : backupDir;
    return clean.parent_path() / "tag-save-journal";
}

std::variant<TagSaveJournal, std::error_code> TagSaveJournal::begin(const fs::path& folder,
                                                                    const std::vector<fs::path>& temporaries) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec && !fs::is_directory(folder)) {
        return ec;
    }
    std::string bytes(header);
    for (const fs::path& path : temporaries) {
        bytes += path.string();
        bytes += '\0';
    }
    std::string id = makeUuid();
    std::erase(id, '-');
    id.resize(idLength);
    const fs::path part = folder / (".save-" + id + ".part");
    const fs::path note = folder / ("save-" + id);
    const int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return lastError();
    }
    // Locked from the start: the clean-up leaves a running save's note alone.
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    auto fail = [&](std::error_code code) -> std::variant<TagSaveJournal, std::error_code> {
        ::unlink(part.c_str());
        ::close(fd);
        return code;
    };
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        return fail(lastError());
    }
    if (::rename(part.c_str(), note.c_str()) != 0) {
        return fail(lastError());
    }
    // The note must be on disk before the temporaries it names are made.
    if (const std::error_code code = syncFolder(folder)) {
        ::unlink(note.c_str());
        ::close(fd);
        return code;
    }
    return TagSaveJournal(note, fd, temporaries);
}

TagSaveJournal::TagSaveJournal(TagSaveJournal&& other) noexcept
    : note_(std::move(other.note_)), fd_(std::exchange(other.fd_, -1)), temporaries_(std::move(other.temporaries_)) {}

TagSaveJournal::~TagSaveJournal() {
    if (fd_ < 0) {
        return;
    }
    // A temporary still there keeps the note: closing releases the lock, so the next clean-up
    // removes both.
    struct stat info {};
    const bool left = std::any_of(temporaries_.begin(), temporaries_.end(), [&](const fs::path& path) {
        return ::lstat(path.c_str(), &info) == 0;
    });
    // A removal that does not reach the disk leaves a note of files that are gone: the next
    // clean-up drops it.
    if (!left) {
        ::unlink(note_.c_str());
    }
    ::close(fd_);
}

void TagSaveJournal::cleanUp(const fs::path& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const int folderFd = ::dirfd(listing);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (isNoteName(name) || isPartName(name)) {
            names.push_back(name);
        }
    }
    for (const std::string& name : names) {
        const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        // Only the user's own notes that no running save holds.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        bool left = false;
        if (isNoteName(name)) {
            for (const fs::path& path : readNote(fd)) {
                left = !TagWriter::removeLeftover(path) || left;
            }
        }
        if (!left) {
            unlinkIfSame(folderFd, name.c_str(), fd);
        }
        ::close(fd);
    }
    ::closedir(listing);
}

} // namespace quarl
