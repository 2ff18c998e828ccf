// CoverDiskCache: the folder of cover search results, one set of files per cache key.
#include "Online/Services/CoverDiskCache.h"

#include "PlayerCore/CoverSearch/CoverRefetch.h"

#include <QFile>
#include <QSaveFile>

#include <cstdlib>

namespace quarl {

namespace fs = std::filesystem;

namespace {

// A regular file read whole, at most `cap` bytes; nothing on any failure.
std::optional<QByteArray> readFile(const fs::path& path, qint64 cap) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return std::nullopt;
    }
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly) || file.size() > cap) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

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

void removeFile(const fs::path& path) {
    std::error_code error;
    fs::remove(path, error);
}

constexpr qint64 imageCap = 60'000'000;
constexpr qint64 recordCap = 1'000'000;

} // namespace

CoverDiskCache::CoverDiskCache(fs::path folder) : folder_(std::move(folder)) {}

fs::path CoverDiskCache::defaultFolder(bool selfTest, const std::optional<std::string>& testOut) {
    if (selfTest) {
        const fs::path base = testOut && !testOut->empty() ? fs::path(*testOut) : fs::temp_directory_path();
        return base / "ApplicationSupport" / "covers";
    }
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    fs::path base;
    if (cacheHome && *cacheHome && fs::path(cacheHome).is_absolute()) {
        base = cacheHome;
    } else {
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : "/tmp") / ".cache";
    }
    return base / "com.kelmo.quarlplayer" / "covers";
}

const fs::path& CoverDiskCache::folder() const {
    std::error_code error;
    fs::create_directories(folder_, error);
    return folder_;
}

bool CoverDiskCache::isKey(const std::string& key) {
    return key.size() == 16 && key.find_first_not_of("0123456789abcdef") == std::string::npos;
}

fs::path CoverDiskCache::file(const std::string& key, const char* extension) const {
    return folder() / (key + extension);
}

bool CoverDiskCache::hasUserDefault(const std::string& key) const {
    std::error_code error;
    return isKey(key) && fs::exists(file(key, ".default"), error);
}

CoverDiskCache::Entry CoverDiskCache::read(const std::string& key) const {
    Entry entry;
    if (!isKey(key)) {
        return entry;
    }
    if (hasUserDefault(key)) {
        entry.kind = Entry::Kind::userDefault;
        return entry;
    }
    if (auto bytes = readFile(file(key, ".jpg"), imageCap); bytes && !bytes->isEmpty()) {
        if (const auto json = readFile(file(key, ".json"), recordCap)) {
            if (auto record = CoverFound::decode(std::string_view(json->constData(), json->size()))) {
                entry.kind = Entry::Kind::cover;
                entry.bytes = std::move(*bytes);
                entry.record = std::move(*record);
                return entry;
            }
        }
    }
    std::error_code error;
    const fs::path miss = file(key, ".none");
    const auto written = fs::last_write_time(miss, error);
    if (!error) {
        const auto age = fs::file_time_type::clock::now() - written;
        // A marker dated in the future counts as stale: a clock set back must not pin a miss.
        if (age >= fs::file_time_type::duration::zero() && age < missLifetime) {
            entry.kind = Entry::Kind::miss;
        }
    }
    return entry;
}

void CoverDiskCache::writeFound(const std::string& key, const QByteArray& bytes,
                                const CoverFound& record) const {
    if (!isKey(key)) {
        return;
    }
    if (!writeAtomically(file(key, ".jpg"), bytes)) {
        return; // the older image and record, if any, stay a matching pair
    }
    const std::string json = record.encode();
    writeAtomically(file(key, ".json"), QByteArray(json.data(), static_cast<qsizetype>(json.size())));
}

void CoverDiskCache::writeMiss(const std::string& key) const {
    if (isKey(key)) {
        writeAtomically(file(key, ".none"), {});
    }
}

void CoverDiskCache::writeUserDefault(const std::string& key) const {
    if (isKey(key)) {
        writeAtomically(file(key, ".default"), {});
    }
}

void CoverDiskCache::clearMisses() const {
    std::error_code error;
    for (fs::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error)) {
        if (it->path().extension() == ".none") {
            removeFile(it->path());
        }
    }
}

void CoverDiskCache::clearUserDefault(const std::string& key) const {
    if (isKey(key)) {
        removeFile(file(key, ".default"));
    }
}

void CoverDiskCache::forget(const std::string& key) const {
    if (!isKey(key)) {
        return;
    }
    for (const char* extension : {".jpg", ".json", ".none", ".default"}) {
        removeFile(file(key, extension));
    }
}

void CoverDiskCache::applyRefetchClear(const std::string& key) const {
    if (CoverRefetch::cacheClear(hasUserDefault(key)) == CoverRefetch::CacheClear::userDefaultOnly) {
        clearUserDefault(key);
    } else {
        forget(key);
    }
}

void CoverDiskCache::clearAll() const {
    std::error_code error;
    for (fs::directory_iterator it(folder(), error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        if (it->is_regular_file(ignored)) {
            removeFile(it->path());
        }
    }
}

} // namespace quarl
