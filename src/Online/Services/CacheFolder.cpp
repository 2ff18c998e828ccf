// CacheFolder: a folder of cached online answers, one set of files per cache key.
#include "Online/Services/CacheFolder.h"

#include "System/Desktop/XdgBaseFolder.h"

#include <QFile>
#include <QSaveFile>

namespace quarl {

namespace fs = std::filesystem;

// Stores byte arrays under hexadecimal keys and reads them back. The methods that take a key test
// it with isKey() before file() joins it to the folder, so file() relies on a checked key.
// folder() creates the directory on each use, so it may be deleted while the program runs. No
// state but the path is held: the files and their modification times are the whole record.
CacheFolder::CacheFolder(fs::path folder) : folder_(std::move(folder)) {}

fs::path CacheFolder::defaultFolder(std::string_view name, bool selfTest, const std::optional<std::string>& testOut) {
    if (selfTest) {
        // An empty testOut counts as none and gives the temporary folder.
        const fs::path base = testOut && !testOut->empty() ? fs::path(*testOut) : fs::temp_directory_path();
        return base / "ApplicationSupport" / name;
    }
    return xdgBaseFolder("XDG_CACHE_HOME", ".cache") / "com.kelmo.quarlplayer" / name;
}

bool CacheFolder::isKey(const std::string& key) {
    // The fixed length and alphabet shut out slashes and dots, so a key cannot name a file outside
    // the folder.
    return key.size() == 16 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

const fs::path& CacheFolder::folder() const {
    std::error_code error;
    fs::create_directories(folder_, error);
    return folder_;
}

fs::path CacheFolder::file(const std::string& key, const char* extension) const {
    return folder() / (key + extension);
}

std::optional<QByteArray> CacheFolder::read(const std::string& key, const char* extension, qint64 cap) const {
    if (!isKey(key)) {
        return std::nullopt;
    }
    const fs::path path = file(key, extension);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    QFile in(QString::fromStdString(path.string()));
    // The size is compared before reading, so an oversized file is not loaded into memory.
    if (!in.open(QIODevice::ReadOnly) || in.size() > cap) {
        return std::nullopt;
    }
    QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

bool CacheFolder::has(const std::string& key, const char* extension) const {
    std::error_code error;
    return isKey(key) && fs::exists(file(key, extension), error);
}

bool CacheFolder::isFresh(const std::string& key, const char* extension, std::chrono::seconds lifetime) const {
    if (!isKey(key)) {
        return false;
    }
    std::error_code error;
    const auto written = fs::last_write_time(file(key, extension), error);
    if (error) {
        return false;
    }
    const auto age = fs::file_time_type::clock::now() - written;
    // With a lifetime of 60 seconds, an age of 59 is fresh, while 60 is stale and so is -5, a file
    // dated in the future.
    return age >= fs::file_time_type::duration::zero() && age < lifetime;
}

bool CacheFolder::write(const std::string& key, const char* extension, const QByteArray& bytes) const {
    if (!isKey(key)) {
        return false;
    }
    QSaveFile out(QString::fromStdString(file(key, extension).string()));
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

void CacheFolder::remove(const std::string& key, const char* extension) const {
    if (isKey(key)) {
        std::error_code error;
        fs::remove(file(key, extension), error);
    }
}

void CacheFolder::removeAll(const char* extension) const {
    std::error_code error;
    // A folder that cannot be listed sets `error` and ends the loop. Removals use their own
    // `ignored`, so one file that cannot be deleted does not stop the rest.
    for (fs::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error)) {
        // extension() includes the dot, so callers pass ".none" and not "none".
        if (it->path().extension() == extension) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

void CacheFolder::clearAll() const {
    std::error_code error;
    for (fs::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // Sub-folders and their contents are left alone.
        if (it->is_regular_file(ignored)) {
            fs::remove(it->path(), ignored);
        }
    }
}

} // namespace quarl
