#pragma once
// CacheFolder: a folder of cached online answers, one set of files per cache key.

#include <QByteArray>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quarl {

// A cache folder whose files are named "<key><extension>", the key being 16 lower-case hexadecimal
// digits; names that are no key are never used as file names (reads find nothing, writes and
// removals do nothing). Files are written atomically; every file-system failure is ignored: a
// failed read counts as not cached, a failed write leaves the next lookup to ask again.
class CacheFolder {
public:
    explicit CacheFolder(std::filesystem::path folder);

    // "$XDG_CACHE_HOME/com.kelmo.quarlplayer/<name>" (~/.cache when unset or not absolute); in
    // self-test mode "<testOut or the temporary folder>/ApplicationSupport/<name>".
    static std::filesystem::path defaultFolder(std::string_view name, bool selfTest,
                                               const std::optional<std::string>& testOut);

    static bool isKey(const std::string& key);

    // The folder, created with its parents when missing.
    const std::filesystem::path& folder() const;

    // The key's file read whole when it is a regular file of at most `cap` bytes; else nothing.
    std::optional<QByteArray> read(const std::string& key, const char* extension, qint64 cap) const;
    // Whether the key's file exists.
    bool has(const std::string& key, const char* extension) const;
    // Whether the key's file was written less than `lifetime` ago; one dated in the future is stale,
    // so that a clock set back never pins it.
    bool isFresh(const std::string& key, const char* extension, std::chrono::seconds lifetime) const;
    // Writes the key's file atomically; false when it was not written.
    bool write(const std::string& key, const char* extension, const QByteArray& bytes) const;
    void remove(const std::string& key, const char* extension) const;
    // Every file of the folder with this extension.
    void removeAll(const char* extension) const;
    // Every file of the folder.
    void clearAll() const;

private:
    std::filesystem::path file(const std::string& key, const char* extension) const;

    std::filesystem::path folder_;
};

} // namespace quarl
