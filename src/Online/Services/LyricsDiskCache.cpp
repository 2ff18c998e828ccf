// LyricsDiskCache: the folder of online lyrics answers, one file per cache key.
#include "Online/Services/LyricsDiskCache.h"

#include "PlayerCore/Foundation/UnicodeText.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cstdlib>

namespace quarl {

namespace fs = std::filesystem;

namespace {

bool writeAtomically(const fs::path& path, const QByteArray& bytes) {
    QSaveFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

LyricsDiskCache::LyricsDiskCache(fs::path folder) : folder_(std::move(folder)) {}

fs::path LyricsDiskCache::defaultFolder(bool selfTest, const std::optional<std::string>& testOut) {
    if (selfTest) {
        const fs::path base = testOut && !testOut->empty() ? fs::path(*testOut) : fs::temp_directory_path();
        return base / "ApplicationSupport" / "lyrics";
    }
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    fs::path base;
    if (cacheHome && *cacheHome && fs::path(cacheHome).is_absolute()) {
        base = cacheHome;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / ".cache";
    }
    return base / "com.kelmo.quarlplayer" / "lyrics";
}

const fs::path& LyricsDiskCache::folder() const {
    std::error_code error;
    fs::create_directories(folder_, error);
    return folder_;
}

bool LyricsDiskCache::isKey(const std::string& key) {
    if (key.size() != 16) {
        return false;
    }
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

fs::path LyricsDiskCache::file(const std::string& key, const char* extension) const {
    return folder() / (key + extension);
}

LyricsDiskCache::Entry LyricsDiskCache::read(const std::string& key) const {
    if (!isKey(key)) {
        return {};
    }
    std::error_code error;
    const fs::path lrc = file(key, ".lrc");
    if (fs::is_regular_file(lrc, error)) {
        const auto size = fs::file_size(lrc, error);
        QFile in(QString::fromStdString(lrc.string()));
        if (!error && size > 0 && size <= maxLyricsBytes && in.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = in.readAll();
            std::string text(bytes.constData(), static_cast<size_t>(bytes.size()));
            if (in.error() == QFileDevice::NoError && !text.empty() && text::isValidUtf8(text)) {
                return {Entry::Kind::found, std::move(text)};
            }
        }
    }
    const fs::path none = file(key, ".none");
    error.clear();
    const auto modified = fs::last_write_time(none, error);
    if (!error) {
        const auto now = fs::file_time_type::clock::now();
        // A marker dated in the future would otherwise hold the track back for ever.
        if (modified <= now && now - modified < missLifetime) {
            return {Entry::Kind::miss, {}};
        }
    }
    return {};
}

void LyricsDiskCache::writeFound(const std::string& key, const std::string& lyrics) const {
    if (isKey(key)) {
        writeAtomically(file(key, ".lrc"), QByteArray::fromStdString(lyrics));
    }
}

void LyricsDiskCache::writeMiss(const std::string& key) const {
    if (isKey(key)) {
        writeAtomically(file(key, ".none"), QByteArray());
    }
}

void LyricsDiskCache::clearAll() const {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder(), error)) {
        std::error_code ignored;
        fs::remove_all(entry.path(), ignored);
    }
}

} // namespace quarl
