// TagWriter: picks the byte-level tag writer by extension, proves the audio came through
// unchanged, and puts new file contents in place with a backup copy.
#include "PlayerCore/Tags/TagWriter.h"

#include "PlayerCore/Foundation/AsciiText.h"
#include "PlayerCore/Tags/DurableWrites.h"

#include "PlayerCore/Foundation/Uuid.h"
#include "PlayerCore/Tags/FLACWriter.h"
#include "PlayerCore/Tags/ID3Writer.h"
#include "PlayerCore/Tags/TagSaveJournal.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace quarl {

namespace fs = std::filesystem;
using DurableWrites::lastError;
using DurableWrites::syncFolder;
using DurableWrites::writeAll;

std::string TagFileError::description() const {
    std::string what;
    switch (step) {
    case Step::read:
        what = "读不了文件";
        break;
    case Step::backupFolder:
        what = "建不了备份文件夹";
        break;
    case Step::backup:
        what = "备份原文件失败";
        break;
    case Step::changed:
        what = "文件在改写期间被改动了";
        break;
    case Step::temporary:
        what = "写不了临时文件";
        break;
    case Step::readBack:
        what = "读不回刚写好的临时文件，没法核对，没有改";
        break;
    case Step::replace:
        what = "替换原文件失败";
        break;
    case Step::readOnly:
        what = "文件是只读的，没有改";
        break;
    case Step::folderReadOnly:
        what = "文件所在的文件夹不能写入，没有改，也没有做备份";
        break;
    case Step::notOwned:
        what = "文件属于别的用户，没有改";
        break;
    case Step::linked:
        what = "文件还有别的硬链接，改写会把它们分开，没有改";
        break;
    case Step::attributes:
        what = "带不过文件的扩展属性，没有改";
        break;
    case Step::journal:
        what = "记不下这次保存的进度，没有改";
        break;
    case Step::notDurable:
        what = "新标签已经写进文件，但系统没能确认它已存到磁盘上，断电或拔出磁盘后文件可能又变回原样";
        break;
    case Step::backupNotDurable:
        what = "新标签已经写进文件，但系统没能确认原文件的备份已存到磁盘上，断电或拔出磁盘后备份可能丢失";
        break;
    }
    return code ? what + "（" + code.message() + "）" : what;
}

namespace TagWriter {

namespace {

FileStamp stampOf(const struct stat& info) {
    return {static_cast<uintmax_t>(info.st_dev), static_cast<uintmax_t>(info.st_ino),
            static_cast<uintmax_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
            static_cast<int64_t>(info.st_mtim.tv_nsec)};
}

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

// A regular file opened for reading (never blocking on a FIFO or a device), with its facts.
struct OpenedFile {
    Descriptor descriptor;
    struct stat info;
};

// Opens `path` for reading; the read error when it cannot be opened or is not a regular file.
std::variant<OpenedFile, TagFileError> openRegular(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return TagFileError{TagFileError::Step::read, lastError()};
    }
    OpenedFile opened{Descriptor(fd), {}};
    if (::fstat(fd, &opened.info) != 0) {
        return TagFileError{TagFileError::Step::read, lastError()};
    }
    if (!S_ISREG(opened.info.st_mode)) {
        return TagFileError{TagFileError::Step::read, std::make_error_code(std::errc::invalid_argument)};
    }
    return opened;
}

// A new random temporary name: "." name ".varel-" and `length` upper-case hexadecimal digits, then `suffix`.
std::string temporaryNameFor(const std::string& fileName, size_t length, const char* suffix) {
    std::string id = makeUuid();
    std::erase(id, '-');
    return "." + fileName + ".varel-" + id.substr(0, length) + suffix;
}

// The backup is made; whether its folder reached the disk is reported with it.
struct Backup {
    fs::path path;
    std::error_code folderSync;
};

// Moves `from` to `to` unless `to` exists; false with EEXIST when it does.
bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing name as well.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

// Copies every extended attribute of `from` onto `to`. False when one could not be read or set;
// a file system without extended attributes on either side has none to lose.
bool copyAttributes(int from, int to) {
    ssize_t size = ::flistxattr(from, nullptr, 0);
    if (size < 0) {
        return errno == ENOTSUP;
    }
    std::string names(static_cast<size_t>(size), '\0');
    size = ::flistxattr(from, names.data(), names.size());
    if (size < 0) {
        return false;
    }
    names.resize(static_cast<size_t>(size));
    for (size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        if (name.empty()) {
            continue;
        }
        const ssize_t length = ::fgetxattr(from, name.c_str(), nullptr, 0);
        if (length < 0) {
            return false;
        }
        std::string value(static_cast<size_t>(length), '\0');
        const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
        // The user's own attributes must come along; the system's (security labels and the like)
        // are the system's to set, and one it refuses is left to it.
        const bool users = name.starts_with("user.");
        if (got < 0 || ::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(got), 0) != 0) {
            if (users) {
                return false;
            }
        }
    }
    return true;
}

// Copies the open media file into a complete backup in `backupDir` by way of `temporary`; its
// path, or the error. The copy gets the media file's permission bits (`mode`): a private file
// stays private.
std::variant<Backup, TagFileError> makeBackup(int source, const FileStamp& stamp, mode_t mode,
                                              const fs::path& backupDir, const fs::path& temporary,
                                              const std::string& fileName,
                                              std::chrono::system_clock::time_point now) {
    auto failure = [](TagFileError::Step step, std::error_code code) { return TagFileError{step, code}; };
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return failure(TagFileError::Step::backup, lastError());
    }
    Descriptor out(fd);
    holdTemporary(fd);
    auto fail = [&](std::error_code code) {
        ::unlink(temporary.c_str());
        return failure(TagFileError::Step::backup, code);
    };
    char chunk[1 << 16];
    uintmax_t copied = 0;
    off_t offset = 0;
    while (true) {
        const ssize_t n = ::pread(source, chunk, sizeof chunk, offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return fail(lastError());
        }
        if (n == 0) {
            break;
        }
        if (!writeAll(fd, std::string_view(chunk, static_cast<size_t>(n)))) {
            return fail(lastError());
        }
        copied += static_cast<uintmax_t>(n);
        offset += n;
    }
    if (copied != stamp.size) {
        ::unlink(temporary.c_str());
        return failure(TagFileError::Step::changed, {});
    }
    if (::fchmod(fd, mode & 0777) != 0) {
        return fail(lastError());
    }
    if (::fsync(fd) != 0) {
        return fail(lastError());
    }
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = backupDir / backupName(fileName, now, n);
        if (renameNoReplace(temporary, target)) {
            return Backup{target, syncFolder(backupDir)};
        }
        if (errno != EEXIST) {
            return fail(lastError());
        }
    }
    return fail(std::make_error_code(std::errc::file_exists));
}

} // namespace

bool isTemporaryName(const std::string& name) {
    auto all = [](std::string_view text, auto test) {
        for (char c : text) {
            if (!test(c)) {
                return false;
            }
        }
        return true;
    };
    const size_t mark = name.rfind(".varel-");
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) {
        return false;
    }
    const std::string_view tail = std::string_view(name).substr(mark + 7);
    if (tail.size() == 12 && (tail.ends_with(".tmp") || tail.ends_with(".m4a"))) {
        return all(tail.substr(0, 8), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
    }
    if (tail.size() == 10 && tail.ends_with(".bak")) {
        return all(tail.substr(0, 6), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
    }
    return false;
}

void holdTemporary(int fd) {
    (void)::flock(fd, LOCK_EX | LOCK_NB);
}

namespace {

// Removes `name` in the open folder when it is a temporary name of the user's own regular file
// that no running save holds.
// False only when the name is such a leftover and its removal failed.
bool removeLeftoverAt(int folderFd, const std::string& name) {
    if (!isTemporaryName(name)) {
        return true;
    }
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return true;
    }
    Descriptor leftover(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return true;
    }
    struct stat named {};
    if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == info.st_ino &&
        named.st_dev == info.st_dev) {
        return ::unlinkat(folderFd, name.c_str(), 0) == 0 || errno == ENOENT;
    }
    return true;
}

// The swap makes a new file owned by the writer: another user's file, a read-only one or one with
// further hard links would not stay what it was.
std::optional<TagFileError> swapRefusal(const struct stat& info) {
    if (info.st_uid != ::geteuid()) {
        return TagFileError{TagFileError::Step::notOwned, {}};
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        return TagFileError{TagFileError::Step::readOnly, {}};
    }
    if (info.st_nlink > 1) {
        return TagFileError{TagFileError::Step::linked, {}};
    }
    return std::nullopt;
}

} // namespace

void removeLeftovers(const fs::path& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const int folderFd = ::dirfd(listing);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        names.emplace_back(entry->d_name);
    }
    for (const std::string& name : names) {
        removeLeftoverAt(folderFd, name);
    }
    ::closedir(listing);
}

bool removeLeftover(const fs::path& path) {
    const std::string name = path.filename().string();
    if (!path.is_absolute() || !isTemporaryName(name)) {
        return true;
    }
    const int folderFd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) {
        return true;
    }
    Descriptor folder(folderFd);
    return removeLeftoverAt(folderFd, name);
}

TagFileError temporaryRefusal(std::error_code code) {
    const bool folderClosed = code == std::errc::permission_denied || code == std::errc::operation_not_permitted ||
                              code == std::errc::read_only_file_system;
    return TagFileError{folderClosed ? TagFileError::Step::folderReadOnly : TagFileError::Step::temporary, code};
}

std::optional<TagFileError> refusal(const fs::path& path) {
    std::variant<OpenedFile, TagFileError> opened = openRegular(path);
    if (const TagFileError* error = std::get_if<TagFileError>(&opened)) {
        return *error;
    }
    return swapRefusal(std::get<OpenedFile>(opened).info);
}

const std::set<std::string>& supportedExtensions() {
    static const std::set<std::string> extensions{"mp3", "flac"};
    return extensions;
}

TagResult<std::string> rewrite(std::string_view file, std::string_view ext, const TagEdit& edit) {
    const std::string lower = text::asciiLowercased(std::string(ext));
    TagResult<std::string> result = TagWriteError::unsupported(std::string(ext));
    TagResult<std::string_view> before = std::string_view();
    TagResult<std::string_view> after = std::string_view();
    if (lower == "mp3") {
        result = ID3Writer::rewrite(file, edit);
        if (!result) {
            return result;
        }
        before = ID3Writer::payload(file);
        after = ID3Writer::payload(*result);
    } else if (lower == "flac") {
        result = FLACWriter::rewrite(file, edit);
        if (!result) {
            return result;
        }
        before = FLACWriter::payload(file);
        after = FLACWriter::payload(*result);
    } else {
        return result;
    }
    if (!after) {
        return after.error();
    }
    // The input parsed for the rewrite, so its payload does as well.
    if (!before || *before != *after) {
        return TagWriteError::verifyFailed();
    }
    return result;
}

std::variant<FileSnapshot, TagFileError> readFile(const fs::path& path, uintmax_t maxBytes) {
    std::variant<OpenedFile, TagFileError> opened = openRegular(path);
    if (const TagFileError* error = std::get_if<TagFileError>(&opened)) {
        return *error;
    }
    const int fd = std::get<OpenedFile>(opened).descriptor.fd;
    const struct stat& info = std::get<OpenedFile>(opened).info;
    if (static_cast<uintmax_t>(info.st_size) > maxBytes) {
        return TagFileError{TagFileError::Step::read, std::make_error_code(std::errc::file_too_large)};
    }
    FileSnapshot snapshot;
    snapshot.stamp = stampOf(info);
    snapshot.bytes.resize(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < snapshot.bytes.size()) {
        const ssize_t n = ::read(fd, snapshot.bytes.data() + done, snapshot.bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return TagFileError{TagFileError::Step::read, lastError()};
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    char extra = 0;
    ssize_t more = 0;
    if (done == snapshot.bytes.size()) {
        do {
            more = ::read(fd, &extra, 1);
        } while (more < 0 && errno == EINTR);
        // A failing read is the read's own error, not a sign that the file changed.
        if (more < 0) {
            return TagFileError{TagFileError::Step::read, lastError()};
        }
    }
    struct stat again {};
    if (::fstat(fd, &again) != 0) {
        return TagFileError{TagFileError::Step::read, lastError()};
    }
    // Shorter or longer than it said, or changed meanwhile: not one version of the file.
    if (done != snapshot.bytes.size() || more != 0 || !(stampOf(again) == snapshot.stamp)) {
        return TagFileError{TagFileError::Step::changed, {}};
    }
    return snapshot;
}

std::string backupName(const std::string& fileName, std::chrono::system_clock::time_point now, int n) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    ::localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = stamp;
    if (n >= 2) {
        name += "-" + std::to_string(n);
    }
    return name + " " + fileName;
}

std::variant<fs::path, TagFileError> safeReplace(const fs::path& path, std::string_view bytes,
                                                 const fs::path& backupDir,
                                                 std::chrono::system_clock::time_point now,
                                                 const std::optional<FileStamp>& expected) {
    std::error_code ec;
    // A link is replaced by way of the file it names, so the link itself stays.
    const fs::path target = fs::canonical(path, ec);
    if (ec) {
        return TagFileError{TagFileError::Step::read, ec};
    }
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return TagFileError{TagFileError::Step::read, lastError()};
    }
    Descriptor source(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        return TagFileError{TagFileError::Step::read, lastError()};
    }
    if (!S_ISREG(info.st_mode)) {
        return TagFileError{TagFileError::Step::read, std::make_error_code(std::errc::invalid_argument)};
    }
    const FileStamp stamp = stampOf(info);
    if (expected && !(*expected == stamp)) {
        return TagFileError{TagFileError::Step::changed, {}};
    }
    if (std::optional<TagFileError> refused = swapRefusal(info)) {
        return *refused;
    }
    // Only a file that may be replaced gets a backup folder.
    fs::create_directories(backupDir, ec);
    if (ec && !fs::is_directory(backupDir)) {
        return TagFileError{TagFileError::Step::backupFolder, ec};
    }
    const fs::path backups = fs::absolute(backupDir, ec);
    if (ec) {
        return TagFileError{TagFileError::Step::backupFolder, ec};
    }
    const std::string fileName = target.filename().string();
    const fs::path folder = target.parent_path();
    removeLeftovers(folder);
    removeLeftovers(backups);

    // The temporaries' names are on disk before they are: a save killed at any point leaves a
    // note of what to remove.
    const fs::path backupTemporary = backups / temporaryNameFor(fileName, 6, ".bak");
    const fs::path temporary = folder / temporaryNameFor(fileName, 8, ".tmp");
    auto journal = TagSaveJournal::begin(TagSaveJournal::folderFor(backups), {backupTemporary, temporary});
    if (const std::error_code* code = std::get_if<std::error_code>(&journal)) {
        return TagFileError{TagFileError::Step::journal, *code};
    }

    // Temporary: hidden, beside the file, made first, so that a folder the new file cannot go
    // into stops the save before any backup is made.
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0) {
        return temporaryRefusal(lastError());
    }
    Descriptor written(out);
    holdTemporary(out);
    auto fail = [&](TagFileError::Step step, std::error_code code) {
        ::unlink(temporary.c_str());
        return TagFileError{step, code};
    };

    // Backup: a complete copy under its final name before the file is touched.
    auto backup = makeBackup(fd, stamp, info.st_mode, backups, backupTemporary, fileName, now);
    if (const TagFileError* error = std::get_if<TagFileError>(&backup)) {
        return fail(error->step, error->code);
    }

    // The new contents, flushed, with the file's permissions and owner.
    if (!writeAll(out, bytes) || ::fsync(out) != 0) {
        return fail(TagFileError::Step::temporary, lastError());
    }
    if (::fchown(out, info.st_uid, info.st_gid) != 0) {
        // Only the owner's own files can be handed on; the permissions below still apply.
    }
    if (::fchmod(out, info.st_mode & 07777) != 0) {
        return fail(TagFileError::Step::temporary, lastError());
    }
    if (!copyAttributes(fd, out)) {
        return fail(TagFileError::Step::attributes, lastError());
    }
    if (::fsync(out) != 0) {
        return fail(TagFileError::Step::temporary, lastError());
    }

    // Swap: only when the file is still the version that was copied and rewritten.
    struct stat now_info {};
    if (::stat(target.c_str(), &now_info) != 0) {
        return fail(TagFileError::Step::replace, lastError());
    }
    if (!(stampOf(now_info) == stamp)) {
        return fail(TagFileError::Step::changed, {});
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return fail(TagFileError::Step::replace, lastError());
    }
    // The new file is in place and stays: a folder that cannot be flushed is said, not undone.
    if (const std::error_code code = syncFolder(folder)) {
        return TagFileError{TagFileError::Step::notDurable, code};
    }
    const Backup& made = std::get<Backup>(backup);
    if (made.folderSync) {
        return TagFileError{TagFileError::Step::backupNotDurable, made.folderSync};
    }
    return made.path;
}

} // namespace TagWriter

} // namespace quarl
