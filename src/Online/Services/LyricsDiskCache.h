#pragma once
// LyricsDiskCache: the folder of online lyrics answers, one file per cache key.

#include "Online/Services/CacheFolder.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace quarl {

// The folder of online lyrics answers. Per cache key (16 lower-case hexadecimal digits, made by
// LyricsLookup::cacheKey): "<key>.lrc", the timed lyrics of a hit, or "<key>.none", an empty
// marker of a miss honoured for 3 days. Files are written atomically; every file-system failure
// is ignored (a failed read counts as not cached, a failed write leaves the next lookup to ask).
class LyricsDiskCache {
public:
    static constexpr std::chrono::seconds missLifetime{259'200};
    // Larger ".lrc" files are no lyrics of one song and read as absent.
    static constexpr qint64 maxLyricsBytes = 4'000'000;

    struct Entry {
        enum class Kind { nothing, found, miss };
        Kind kind = Kind::nothing;
        std::string lyrics; // for `found`
    };

    explicit LyricsDiskCache(std::filesystem::path folder);

    // "$XDG_CACHE_HOME/com.kelmo.quarlplayer/lyrics" (~/.cache when unset); in self-test mode
    // "<testOut or the temporary folder>/ApplicationSupport/lyrics".
    static std::filesystem::path defaultFolder(bool selfTest, const std::optional<std::string>& testOut);

    // The folder, created with its parents when missing.
    const std::filesystem::path& folder() const;

    // A readable, non-empty UTF-8 ".lrc" file; else a miss marker younger than 3 days (one dated in
    // the future is stale); else nothing. A name that is not a key reads as nothing.
    Entry read(const std::string& key) const;
    void writeFound(const std::string& key, const std::string& lyrics) const;
    void writeMiss(const std::string& key) const;
    // Every file of the folder.
    void clearAll() const;

private:
    CacheFolder files_;
};

} // namespace quarl
