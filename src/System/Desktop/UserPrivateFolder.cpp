// Finding or making the user's private folder.
#include "System/Desktop/UserPrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace quarl {

std::optional<QString> userPrivateFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder;
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        folder = runtime + QStringLiteral("/QuarlPlayer");
    } else {
        folder = QDir::tempPath() + QStringLiteral("/quarlplayer-%1").arg(static_cast<qulonglong>(getuid()));
    }
    QByteArray native = QFile::encodeName(folder);
    // An existing entry is no failure here; the checks below decide whether it is acceptable.
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    struct stat st {};
    // `lstat` does not follow links, so a symbolic link fails the directory test even when it
    // points to a folder of this user.
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        return std::nullopt;
    }
    // The mask picks the group and other bits: 0755 leaves 0055 and is tightened, 0700 leaves 0
    // and skips `chmod`.
    if ((st.st_mode & 0077) != 0 && chmod(native.constData(), 0700) != 0) {
        return std::nullopt;
    }
    return folder;
}

} // namespace quarl
