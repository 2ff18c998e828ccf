#pragma once
// CoverDiskCache: the folder of cover search results, one set of files per cache key.

#include "Online/Services/CacheFolder.h"
#include "PlayerCore/CoverSearch/CoverFound.h"

#include <QByteArray>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace quarl {

// The folder of cover search results. Per cache key (16 lower-case hexadecimal digits): the image
// bytes as the service sent them (".jpg" whatever their format), the provenance record (".json"),
// an empty miss marker (".none", honoured for 3 days) and an empty ".default" marker of the user's
// choice of the generated cover. Every file-system failure is ignored: a failed read counts as not
// cached, a failed write leaves the next lookup to search again.
class CoverDiskCache {
public:
    static constexpr std::chrono::seconds missLifetime{259'200};

    struct Entry {
        enum class Kind { nothing, userDefault, cover, miss };
        Kind kind = Kind::nothing;
        QByteArray bytes; // the cached image, for `cover`
        CoverFound record;
    };

    explicit CoverDiskCache(std::filesystem::path folder);

    // "$XDG_CACHE_HOME/com.kelmo.quarlplayer/covers" (~/.cache when unset); in self-test mode
    // "<testOut or the temporary folder>/ApplicationSupport/covers".
    static std::filesystem::path defaultFolder(bool selfTest, const std::optional<std::string>& testOut);

    // The folder, created with its parents when missing.
    const std::filesystem::path& folder() const;

    // The first rule that applies: a ".default" marker; a readable, non-empty image with a record
    // that decodes; a miss marker younger than 3 days (a marker dated in the future is stale);
    // otherwise nothing. Keys that are not 16 lower-case hexadecimal digits read as nothing.
    Entry read(const std::string& key) const;
    bool hasUserDefault(const std::string& key) const;

    // The image, then the record, each written atomically; the record last, so that a half-written
    // entry never reads as a cover.
    void writeFound(const std::string& key, const QByteArray& bytes, const CoverFound& record) const;
    void writeMiss(const std::string& key) const;
    void writeUserDefault(const std::string& key) const;

    void clearMisses() const;
    void clearUserDefault(const std::string& key) const;
    // The image, record, miss marker and default marker of the key.
    void forget(const std::string& key) const;
    // Before a new search: only the default marker when there is one, else everything.
    void applyRefetchClear(const std::string& key) const;
    // Every file of the folder.
    void clearAll() const;

private:
    CacheFolder files_;
};

} // namespace quarl
