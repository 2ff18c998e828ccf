// Unpacking update packages with libarchive.
#include "Update/PackageExtractor.h"

#include "Update/PackagePath.h"
#include "Update/UnpackedLinks.h"

#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace quarl {

namespace {

struct ReadArchive {
    archive* handle = archive_read_new();
    ~ReadArchive() { archive_read_free(handle); }
};

struct WriteDisk {
    archive* handle = archive_write_disk_new();
    ~WriteDisk() { archive_write_free(handle); }
};

UpdateError refused(const QString& why) {
    return UpdateError::updater(UpdaterErrorCode::validationFailed, QStringLiteral("更新包里有不安全的内容：") + why);
}

QStringList partsOf(const QString& name) {
    QStringList parts = name.split(u'/');
    // "dir/" names a folder: its trailing slash is no part of its own.
    if (parts.size() > 1 && parts.last().isEmpty()) {
        parts.removeLast();
    }
    return parts;
}

} // namespace

bool PackageExtractor::safeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(QChar(0))) {
        return false;
    }
    QStringList parts = partsOf(name);
    // A leading "./" is how tar often names the top folder's entries.
    while (!parts.isEmpty() && parts.first() == QStringLiteral(".")) {
        parts.removeFirst();
    }
    if (parts.isEmpty()) {
        return true; // the folder itself
    }
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QStringLiteral(".") || part == QStringLiteral("..")) {
            return false;
        }
    }
    return true;
}

bool PackageExtractor::safeLinkTarget(const QString& entryName, const QString& target) {
    if (!PackagePath::relativeTarget(target)) {
        return false;
    }
    // Walk from the link's own folder; the walk may never climb above the top folder.
    QStringList from = PackagePath::placeOf(entryName);
    if (!from.isEmpty()) {
        from.removeLast();
    }
    return PackagePath::walk(from, target).has_value();
}

std::optional<UpdateError> PackageExtractor::extract(const QByteArray& package, const QString& folder,
                                                     const std::function<void(double)>& progress,
                                                     const std::atomic<bool>& cancelled) const {
    ReadArchive reader;
    archive_read_support_filter_all(reader.handle);
    archive_read_support_format_tar(reader.handle);
    archive_read_support_format_zip(reader.handle);
    if (archive_read_open_memory(reader.handle, package.constData(), static_cast<size_t>(package.size())) !=
        ARCHIVE_OK) {
        return UpdateError::updater(UpdaterErrorCode::validationFailed, QStringLiteral("更新包不是能读的压缩包。"));
    }
    WriteDisk writer;
    // Belt and braces over the checks below: never through an existing link, never "..".
    archive_write_disk_set_options(writer.handle, ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME |
                                                      ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                      ARCHIVE_EXTRACT_SECURE_NODOTDOT);

    const QString root = folder.endsWith(u'/') ? folder : folder + u'/';
    qint64 unpacked = 0;
    int entries = 0;
    UnpackedLinks links;
    const double total = package.isEmpty() ? 1.0 : static_cast<double>(package.size());
    archive_entry* entry = nullptr;
    for (;;) {
        if (cancelled.load()) {
            return UpdateError::updater(UpdaterErrorCode::validationFailed, QStringLiteral("已取消。"));
        }
        const int status = archive_read_next_header(reader.handle, &entry);
        if (status == ARCHIVE_EOF) {
            break;
        }
        if (status != ARCHIVE_OK) {
            return UpdateError::updater(UpdaterErrorCode::validationFailed, QStringLiteral("更新包读不下去，可能已经损坏。"));
        }
        if (++entries > maxEntries) {
            return refused(QStringLiteral("条目太多。"));
        }
        const char* rawName = archive_entry_pathname(entry);
        const QString name = rawName ? QString::fromUtf8(rawName) : QString();
        if (!safeEntryName(name)) {
            return refused(QStringLiteral("路径「%1」不在新版本的文件夹里。").arg(name));
        }
        if (archive_entry_hardlink(entry)) {
            return refused(QStringLiteral("「%1」是硬链接。").arg(name));
        }
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const char* rawTarget = archive_entry_symlink(entry);
            const QString linkTarget = rawTarget ? QString::fromUtf8(rawTarget) : QString();
            if (!safeLinkTarget(name, linkTarget) || !links.add(name, linkTarget)) {
                return refused(QStringLiteral("链接「%1」指向新版本的文件夹外面。").arg(name));
            }
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return refused(QStringLiteral("「%1」是设备、管道或套接字。").arg(name));
        }
        if (type == AE_IFREG && archive_entry_size_is_set(entry)) {
            if (archive_entry_size(entry) > maxUnpackedBytes - unpacked) {
                return refused(QStringLiteral("解压后太大。"));
            }
        }
        const QByteArray target = (root + name).toUtf8();
        archive_entry_set_pathname(entry, target.constData());
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0755);
        if (archive_write_header(writer.handle, entry) != ARCHIVE_OK) {
            return UpdateError::updater(UpdaterErrorCode::installFailed,
                                        QStringLiteral("没能写出「%1」：%2").arg(name, QString::fromUtf8(archive_error_string(writer.handle))));
        }
        if (type == AE_IFREG) {
            const void* block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            for (;;) {
                const int read = archive_read_data_block(reader.handle, &block, &size, &offset);
                if (read == ARCHIVE_EOF) {
                    break;
                }
                if (read != ARCHIVE_OK) {
                    return UpdateError::updater(UpdaterErrorCode::validationFailed, QStringLiteral("更新包读不下去，可能已经损坏。"));
                }
                // Counted as written, also where the entry announced no size (zip streams).
                unpacked += static_cast<qint64>(size);
                if (unpacked > maxUnpackedBytes) {
                    return refused(QStringLiteral("解压后太大。"));
                }
                if (archive_write_data_block(writer.handle, block, size, offset) != ARCHIVE_OK) {
                    return UpdateError::updater(UpdaterErrorCode::installFailed,
                                                QStringLiteral("没能写出「%1」：%2").arg(name, QString::fromUtf8(archive_error_string(writer.handle))));
                }
                if (cancelled.load()) {
                    return UpdateError::updater(UpdaterErrorCode::validationFailed, QStringLiteral("已取消。"));
                }
            }
        }
        if (archive_write_finish_entry(writer.handle) != ARCHIVE_OK) {
            return UpdateError::updater(UpdaterErrorCode::installFailed,
                                        QStringLiteral("没能写出「%1」：%2").arg(name, QString::fromUtf8(archive_error_string(writer.handle))));
        }
        if (progress) {
            progress(std::min(1.0, static_cast<double>(archive_filter_bytes(reader.handle, -1)) / total));
        }
    }
    if (archive_write_close(writer.handle) != ARCHIVE_OK) {
        return UpdateError::updater(UpdaterErrorCode::installFailed, QString::fromUtf8(archive_error_string(writer.handle)));
    }
    if (progress) {
        progress(1.0);
    }
    return std::nullopt;
}

} // namespace quarl
