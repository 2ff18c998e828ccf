// LyricsDiskCache: the folder of online lyrics answers, one file per cache key.
#include "Online/Services/LyricsDiskCache.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <QByteArray>

namespace quarl {

namespace fs = std::filesystem;

// Stores each answer through CacheFolder, which does the file work; a hit and a miss differ only
// in the suffix. Neither write method here removes the other suffix, so the order of checks in
// read decides when both exist.
LyricsDiskCache::LyricsDiskCache(fs::path folder) : files_(std::move(folder)) {}

fs::path LyricsDiskCache::defaultFolder(bool selfTest, const std::optional<std::string>& testOut) {
    return CacheFolder::defaultFolder("lyrics", selfTest, testOut);
}

const fs::path& LyricsDiskCache::folder() const {
    return files_.folder();
}

LyricsDiskCache::Entry LyricsDiskCache::read(const std::string& key) const {
    if (const auto bytes = files_.read(key, ".lrc", maxLyricsBytes)) {
        std::string text = bytes->toStdString();
        // Empty or badly encoded text falls through to the marker check instead of ending the
        // read.
        if (!text.empty() && text::isValidUtf8(text)) {
            return {Entry::Kind::found, std::move(text)};
        }
    }
    if (files_.isFresh(key, ".none", missLifetime)) {
        return {Entry::Kind::miss, {}};
    }
    return {};
}

void LyricsDiskCache::writeFound(const std::string& key, const std::string& lyrics) const {
    // Empty lyrics stored here would not come back as found, since read skips empty text.
    files_.write(key, ".lrc", QByteArray::fromStdString(lyrics));
}

void LyricsDiskCache::writeMiss(const std::string& key) const {
    files_.write(key, ".none", QByteArray());
}

void LyricsDiskCache::clearAll() const {
    files_.clearAll();
}

} // namespace quarl
