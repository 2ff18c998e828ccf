#pragma once

// Unpacking a verified update package into a new folder, refusing every unsafe entry.

#include "Update/UpdateError.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

namespace quarl {

// Unpacks a package (any archive format libarchive reads: tar with or without compression, zip)
// into an existing empty folder. Refused, failing the whole package: absolute entry names, names
// with a ".." part, symbolic links whose target is absolute or leaves the folder (followed
// through the links unpacked before them), links at a place an earlier link led through, hard links,
// devices, FIFOs and sockets, more than `maxEntries` entries and more than `maxUnpackedBytes` of
// file contents. Set-id bits are dropped; nothing is written outside the folder.
struct PackageExtractor {
    qint64 maxUnpackedBytes = 2LL * 1024 * 1024 * 1024;
    int maxEntries = 100'000;

    // `progress` gets the fraction of the package read so far; `cancelled` is polled between blocks.
    std::optional<UpdateError> extract(const QByteArray& package, const QString& folder,
                                       const std::function<void(double)>& progress,
                                       const std::atomic<bool>& cancelled) const;

    // Whether an entry name stays inside the folder: relative, not empty, no "." or ".." part.
    static bool safeEntryName(const QString& name);
    // Whether a symbolic link at `entryName` pointing at `target` stays inside the folder.
    static bool safeLinkTarget(const QString& entryName, const QString& target);
};

} // namespace quarl
