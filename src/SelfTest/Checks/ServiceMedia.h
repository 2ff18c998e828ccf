#pragma once
// ServiceMedia: where the online-service checks find their own test files, and small readings of
// the queue they share.

#include "PlayerCore/Media/PlayQueue.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quarl::servicemedia {

// "testmedia-extra" beside the test media folder.
inline std::filesystem::path extraDir(const std::filesystem::path& media) {
    std::filesystem::path folder = media;
    if (folder.has_filename() == false) {
        folder = folder.parent_path();
    }
    return folder.parent_path() / "testmedia-extra";
}

inline QList<QUrl> urls(const std::filesystem::path& file) {
    return QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(file.string()))};
}

inline bool exists(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::exists(file, error);
}

// The index of the first queue item of this file, or none.
inline std::optional<int> indexOf(const PlayQueue& queue, const std::filesystem::path& file) {
    const std::vector<MediaItem>& items = queue.items();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].url.isFileUrl() && items[i].url.path() == file.string()) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

// The 64-bit FNV-1a digest of the whole file as 16 lower-case hex digits, "-" when unreadable.
inline std::string digest(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return "-";
    }
    uint64_t hash = 0xcbf29ce484222325ULL;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash ^= static_cast<unsigned char>(buffer[i]);
            hash *= 0x100000001b3ULL;
        }
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The names of the files of a folder (an unreadable folder has none).
inline std::vector<std::string> fileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    return names;
}

} // namespace quarl::servicemedia
