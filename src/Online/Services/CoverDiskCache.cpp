// CoverDiskCache: the folder of cover search results, one set of files per cache key.
#include "Online/Services/CoverDiskCache.h"

#include "PlayerCore/CoverSearch/CoverRefetch.h"

namespace quarl {

namespace fs = std::filesystem;

namespace {

// Turns the files of a CacheFolder into one answer per search key: the user's default, a cover, a
// miss or nothing. The two markers are empty files whose presence carries the meaning, and read()
// ranks the files, so the first that applies hides the others. forget() and applyRefetchClear()
// clear the way for a new search. The caps bound what read() loads into memory.
constexpr qint64 imageCap = 60'000'000;
constexpr qint64 recordCap = 1'000'000;

} // namespace

CoverDiskCache::CoverDiskCache(fs::path folder) : files_(std::move(folder)) {}

fs::path CoverDiskCache::defaultFolder(bool selfTest, const std::optional<std::string>& testOut) {
    return CacheFolder::defaultFolder("covers", selfTest, testOut);
}

const fs::path& CoverDiskCache::folder() const {
    return files_.folder();
}

bool CoverDiskCache::hasUserDefault(const std::string& key) const {
    return files_.has(key, ".default");
}

CoverDiskCache::Entry CoverDiskCache::read(const std::string& key) const {
    Entry entry;
    if (!CacheFolder::isKey(key)) {
        return entry;
    }
    if (hasUserDefault(key)) {
        entry.kind = Entry::Kind::userDefault;
        return entry;
    }
    // An image without a usable record is passed over, not removed, and the miss marker is still
    // looked at.
    if (auto bytes = files_.read(key, ".jpg", imageCap); bytes && !bytes->isEmpty()) {
        if (const auto json = files_.read(key, ".json", recordCap)) {
            if (auto record = CoverFound::decode(std::string_view(json->constData(), json->size()))) {
                entry.kind = Entry::Kind::cover;
                entry.bytes = std::move(*bytes);
                entry.record = std::move(*record);
                return entry;
            }
        }
    }
    // The marker's age is its file's modification time: at 259,199 seconds it still counts, at
    // 259,200 it does not.
    if (files_.isFresh(key, ".none", missLifetime)) {
        entry.kind = Entry::Kind::miss;
    }
    return entry;
}

void CoverDiskCache::writeFound(const std::string& key, const QByteArray& bytes,
                                const CoverFound& record) const {
    // A ".none" file left from before needs no removal, since read() looks for the cover first; a
    // ".default" file goes on hiding the new cover.
    if (!files_.write(key, ".jpg", bytes)) {
        return; // the older image and record, if any, stay a matching pair
    }
    const std::string json = record.encode();
    files_.write(key, ".json", QByteArray(json.data(), static_cast<qsizetype>(json.size())));
}

void CoverDiskCache::writeMiss(const std::string& key) const {
    // Writing the marker again renews its time, so the 3 days start anew.
    files_.write(key, ".none", {});
}

void CoverDiskCache::writeUserDefault(const std::string& key) const {
    // Unlike a miss marker this one has no age limit: it holds until it is removed.
    files_.write(key, ".default", {});
}

void CoverDiskCache::clearMisses() const {
    files_.removeAll(".none");
}

void CoverDiskCache::clearUserDefault(const std::string& key) const {
    files_.remove(key, ".default");
}

void CoverDiskCache::forget(const std::string& key) const {
    for (const char* extension : {".jpg", ".json", ".none", ".default"}) {
        files_.remove(key, extension);
    }
}

void CoverDiskCache::applyRefetchClear(const std::string& key) const {
    // Dropping only the user's choice keeps a stored cover, which the next read() can then return
    // without a request.
    if (CoverRefetch::cacheClear(hasUserDefault(key)) == CoverRefetch::CacheClear::userDefaultOnly) {
        clearUserDefault(key);
    } else {
        forget(key);
    }
}

void CoverDiskCache::clearAll() const {
    files_.clearAll();
}

} // namespace quarl
