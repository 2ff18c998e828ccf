// Checking and switching the installed application folder.
#include "Update/InstallFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl {

namespace {

// Identifies the installed program's folder, checks an unpacked update and puts it in the old
// version's place. at accepts a folder by its Info.json, makeIncoming creates a sibling folder for
// the new version, and switchTo swaps the two and deletes the old one. switchTo checks no contents
// itself, so checkUnpacked has to pass first. holdIncoming and removeStaleIncoming cooperate
// through a file lock, which keeps the cleanup away from folders still in use.
std::optional<QJsonObject> readInfo(const QString& folder) {
    QFile file(folder + QStringLiteral("/Info.json"));
    // The size is checked before readAll, so a file over 1 MiB is never loaded. It counts as
    // unreadable, like a missing one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024) {
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) {
        return std::nullopt;
    }
    return doc.object();
}

QString parentOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

} // namespace

std::optional<InstallFolder> InstallFolder::at(const QString& folder, const QString& identifier, QString* why) {
    const QFileInfo info(folder);
    // Resolves links, so that later renames act on the real folder and not on a link to it. The
    // result is empty when the path does not exist.
    const QString path = info.canonicalFilePath();
    auto fail = [why](const QString& text) -> std::optional<InstallFolder> {
        if (why) {
            *why = text;
        }
        return std::nullopt;
    };
    if (path.isEmpty() || !info.isDir() || path == QStringLiteral("/")) {
        return fail(QStringLiteral("找不到程序所在的文件夹。"));
    }
    const auto keys = readInfo(path);
    if (!keys || keys->value(QStringLiteral("CFBundleIdentifier")).toString() != identifier) {
        return fail(QStringLiteral("这份程序不是装在自己的程序文件夹里（缺少 Info.json），没法自动替换。"));
    }
    // Write access is asked of the parent, because creating the incoming folder and renaming both
    // change the parent's entries.
    if (::access(QFile::encodeName(parentOf(path)).constData(), W_OK) != 0) {
        return fail(QStringLiteral("没有写入程序所在位置的权限。"));
    }
    return InstallFolder(path);
}

std::optional<QString> InstallFolder::makeIncoming() const {
    // The new folder lies beside the installed one because a rename cannot cross file systems. For
    // /opt/quarl the pattern is /opt/.quarl.incoming-XXXXXX, and mkdtemp writes the real name over
    // the six X in this same buffer.
    QByteArray pattern =
        QFile::encodeName(parentOf(path_) + QStringLiteral("/.") + QFileInfo(path_).fileName() + QStringLiteral(".incoming-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        return std::nullopt;
    }
    return QFile::decodeName(pattern);
}

std::optional<UpdateError> InstallFolder::checkUnpacked(const QString& incoming, const QString& identifier,
                                                        const QString& version, const QString& executableName) {
    auto invalid = [](const QString& why) {
        return UpdateError::updater(UpdaterErrorCode::validationFailed, why);
    };
    const auto keys = readInfo(incoming);
    if (!keys) {
        return invalid(QStringLiteral("更新包里没有程序信息（Info.json）。"));
    }
    if (keys->value(QStringLiteral("CFBundleIdentifier")).toString() != identifier) {
        return invalid(QStringLiteral("更新包是别的程序（%1）的。").arg(keys->value(QStringLiteral("CFBundleIdentifier")).toString().left(100)));
    }
    const QString packaged = keys->value(QStringLiteral("CFBundleShortVersionString")).toString();
    // Compares the texts exactly, so a package that says 2.1.0 does not pass for an announced 2.1.
    if (packaged != version) {
        return invalid(QStringLiteral("更新包里是 %1 版，不是更新源说的 %2 版。").arg(packaged, version));
    }
    const QFileInfo executable(incoming + u'/' + executableName);
    // Has to come before the next test, since isFile and isExecutable follow links and would
    // describe the target.
    if (executable.isSymLink()) {
        return invalid(QStringLiteral("更新包里的程序「%1」是个链接，不是程序本身。").arg(executableName));
    }
    if (!executable.isFile() || !executable.isExecutable()) {
        return invalid(QStringLiteral("更新包里没有可以运行的程序。"));
    }
    return std::nullopt;
}

// Returns nothing on success and an error otherwise. mkdtemp creates folders with mode 0700, so
// the mode is widened to 0755 first; otherwise other users could not start the program after the
// switch.
std::optional<UpdateError> InstallFolder::switchTo(const QString& incoming) const {
    const QByteArray from = QFile::encodeName(incoming);
    const QByteArray to = QFile::encodeName(path_);
    ::chmod(from.constData(), 0755);
    // One atomic exchange: afterwards the installed path holds the new version and `incoming` the old.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0) {
        // After the exchange this name holds the old version, so the old one is what gets deleted.
        discard(incoming);
        return std::nullopt;
    }
    // Saved at once, because later calls may overwrite errno.
    const int exchangeError = errno;
    // These three codes are taken to mean that the exchange is not supported, and lead to the two
    // renames below. Any other, such as EACCES, is reported, with the installed folder still in
    // place.
    if (exchangeError != EINVAL && exchangeError != ENOSYS && exchangeError != ENOTSUP) {
        return UpdateError::updater(UpdaterErrorCode::installFailed,
                                    QStringLiteral("新版本没能换上：%1").arg(QString::fromLocal8Bit(std::strerror(exchangeError))));
    }
    // A file system without exchange: move the old version aside, then the new one in; put the
    // old one back when the second step fails.
    const QByteArray aside = from + ".previous";
    if (::rename(to.constData(), aside.constData()) != 0) {
        return UpdateError::updater(UpdaterErrorCode::installFailed,
                                    QStringLiteral("新版本没能换上：%1").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        // Kept before the old version is moved back, as that rename can set errno itself and hide
        // the real cause.
        const int moveError = errno;
        ::rename(aside.constData(), to.constData());
        return UpdateError::updater(UpdaterErrorCode::installFailed,
                                    QStringLiteral("新版本没能换上：%1").arg(QString::fromLocal8Bit(std::strerror(moveError))));
    }
    discard(QFile::decodeName(aside));
    return std::nullopt;
}

void InstallFolder::discard(const QString& incoming) {
    // QDir with an empty path means the current directory, so without this test an empty argument
    // would delete the working folder.
    if (!incoming.isEmpty()) {
        QDir(incoming).removeRecursively();
    }
}

// The lock lasts until the last copy of the returned pointer is gone, so the caller keeps it for
// as long as the folder is in use. It belongs to the folder itself, not to its name, and survives
// a rename. The pointer is empty when the folder cannot be opened.
std::shared_ptr<void> InstallFolder::holdIncoming(const QString& incoming) {
    // O_CLOEXEC matters for the lock: a program started meanwhile would otherwise inherit the
    // descriptor and keep the folder locked after this one lets go.
    const int fd = ::open(QFile::encodeName(incoming).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return {};
    }
    (void)::flock(fd, LOCK_EX | LOCK_NB);
    return std::shared_ptr<int>(new int(fd), [](int* held) {
        ::close(*held);
        delete held;
    });
}

// Clears folders left behind by updates that ended early. The system drops a lock when its process
// ends, so a leftover can be locked here, while one still held fails at once through LOCK_NB and
// is skipped.
void InstallFolder::removeStaleIncoming() const {
    const QByteArray parent = QFile::encodeName(parentOf(path_));
    const std::string prefix = "." + QFile::encodeName(QFileInfo(path_).fileName()).toStdString() + ".incoming-";
    auto ours = [&prefix](const std::string& name) {
        // Accepts just the names makeIncoming can produce, the prefix plus six letters or digits:
        // .quarl.incoming-Ab12Cd fits, .quarl.incoming-Ab12Cd.previous is too long.
        if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) {
            return false;
        }
        for (size_t i = prefix.size(); i < name.size(); ++i) {
            const char c = name[i];
            if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) {
                return false;
            }
        }
        return true;
    };
    DIR* listing = ::opendir(parent.constData());
    if (listing == nullptr) {
        return;
    }
    // Names are collected first and folders removed afterwards, so the directory does not change
    // while readdir walks it.
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (ours(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    // This descriptor belongs to listing, so closedir has to wait until after the loop, and the
    // descriptor is not closed separately.
    const int parentFd = ::dirfd(listing);
    for (const std::string& name : names) {
        const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue; // gone, a link or not a folder
        }
        struct stat info {};
        // Only the user's own folders that no running update holds; the lock stays until removed.
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            discard(QFile::decodeName(parent + '/' + QByteArray::fromStdString(name)));
        }
        ::close(fd);
    }
    ::closedir(listing);
}

} // namespace quarl
