// Tests of the cache folder the cover and lyrics caches keep their files in (its places, key names,
// size cap, marker ages and clearing), and of the lyrics cache's own reading rules over it.
#include "Online/Services/CacheFolder.h"
#include "Online/Services/LyricsDiskCache.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quarl;
using quarl::test::TempFolder;
namespace fs = std::filesystem;

namespace {

// A well-formed cache key: sixteen lowercase hex digits, the one shape the table in
// OnlyKeysNameFiles accepts.
const std::string key = "0123456789abcdef";

// Puts bytes on disk without going through the cache, so tests can plant content or names its own
// write would not produce. The temporary stream closes at the end of the statement, so the next
// read sees the whole file.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

TEST(CacheFolder, DefaultFolders) {
    EXPECT_EQ(CacheFolder::defaultFolder("lyrics", true, std::string("/out")), fs::path("/out/ApplicationSupport/lyrics"));
    // The text is copied at once because a later setenv may invalidate the pointer from getenv.
    // After that the pointer serves only to tell whether the variable was set.
    const char* savedCache = std::getenv("XDG_CACHE_HOME");
    const std::string restoreCache = savedCache ? savedCache : "";
    const char* savedHome = std::getenv("HOME");
    const std::string restoreHome = savedHome ? savedHome : "";
    setenv("HOME", "/home/someone", 1);
    // A relative cache home is not taken: the one under the home folder is.
    setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(CacheFolder::defaultFolder("lyrics", false, std::nullopt),
              fs::path("/home/someone/.cache/com.kelmo.quarlplayer/lyrics"));
    unsetenv("XDG_CACHE_HOME");
    // With the flag false, the given "/out" plays no part, unlike in the first check. With no
    // cache home set, the path falls back to .cache under HOME.
    EXPECT_EQ(CacheFolder::defaultFolder("covers", false, std::string("/out")),
              fs::path("/home/someone/.cache/com.kelmo.quarlplayer/covers"));
    // A variable that was unset must be unset again, not set to empty, or later tests in this
    // process would see a different environment.
    savedCache ? setenv("XDG_CACHE_HOME", restoreCache.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    savedHome ? setenv("HOME", restoreHome.c_str(), 1) : unsetenv("HOME");
}

TEST(CacheFolder, OnlyKeysNameFiles) {
    // Each refused name breaks one rule: uppercase digits, 15 characters, 17 characters, a path, a
    // letter past f, and no characters.
    const struct {
        const char* name;
        bool isKey;
    } cases[] = {
        {"0123456789abcdef", true}, {"0123456789ABCDEF", false}, {"0123456789abcde", false},
        {"0123456789abcdef0", false}, {"../../etc/passwd", false}, {"0123456789abcdeg", false}, {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CacheFolder::isKey(c.name), c.isKey) << c.name;
    }
    TempFolder temp("cache-folder");
    // The cache sits one level down so that "../escape" would land inside the temp folder, where
    // the next check can look for it.
    const CacheFolder folder(temp.path() / "inner");
    EXPECT_FALSE(folder.write("../escape", ".none", "x"));
    EXPECT_FALSE(fs::exists(temp.path() / "escape.none"));
    writeText(temp.path() / "inner" / "ABCDEF0123456789.none", "");
    EXPECT_FALSE(folder.has("ABCDEF0123456789", ".none"));
    EXPECT_FALSE(folder.read("ABCDEF0123456789", ".none", 10));
}

TEST(CacheFolder, ReadsWholeRegularFilesUpToTheCap) {
    TempFolder temp("cache-folder");
    const CacheFolder folder(temp.path());
    EXPECT_FALSE(folder.read(key, ".lrc", 10)) << "absent";
    ASSERT_TRUE(folder.write(key, ".lrc", "0123456789"));
    // The cap is inclusive: ten bytes are read with a cap of 10 and refused with a cap of 9, never
    // cut short.
    EXPECT_EQ(folder.read(key, ".lrc", 10), QByteArray("0123456789"));
    EXPECT_FALSE(folder.read(key, ".lrc", 9)) << "over the cap";
    ASSERT_TRUE(folder.write(key, ".lrc", QByteArray()));
    EXPECT_EQ(folder.read(key, ".lrc", 10), QByteArray()) << "an empty file reads empty";
    fs::remove(temp.path() / (key + ".lrc"));
    fs::create_directory(temp.path() / (key + ".lrc"));
    EXPECT_FALSE(folder.read(key, ".lrc", 10)) << "a folder is no file";
    // Having an entry only means that the name exists, so a folder passes here although read
    // refuses it.
    EXPECT_TRUE(folder.has(key, ".lrc"));
}

TEST(CacheFolder, MarkersAreFreshBelowTheirLifetimeAndNeverFromTheFuture) {
    TempFolder temp("cache-folder");
    const CacheFolder folder(temp.path());
    const std::chrono::seconds lifetime = std::chrono::hours(72);
    EXPECT_FALSE(folder.isFresh(key, ".none", lifetime));
    ASSERT_TRUE(folder.write(key, ".none", {}));
    EXPECT_TRUE(folder.isFresh(key, ".none", lifetime));
    const fs::path marker = temp.path() / (key + ".none");
    // One reading of the clock serves all three ages. Time only adds to them: the marker set 72
    // hours back is at least 72 hours old when checked, so the lifetime itself already counts as
    // stale, while 71 hours leaves an hour to spare.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(marker, now - std::chrono::hours(71));
    EXPECT_TRUE(folder.isFresh(key, ".none", lifetime));
    fs::last_write_time(marker, now - std::chrono::hours(72));
    EXPECT_FALSE(folder.isFresh(key, ".none", lifetime));
    fs::last_write_time(marker, now + std::chrono::hours(1));
    EXPECT_FALSE(folder.isFresh(key, ".none", lifetime));
}

TEST(CacheFolder, Clearing) {
    TempFolder temp("cache-folder");
    const CacheFolder folder(temp.path());
    const std::string other = "fedcba9876543210";
    folder.write(key, ".none", {});
    folder.write(other, ".none", {});
    folder.write(key, ".lrc", "lines");
    // Removal goes by extension across both keys and leaves the .lrc file of the same key alone.
    folder.removeAll(".none");
    EXPECT_FALSE(folder.has(key, ".none"));
    EXPECT_FALSE(folder.has(other, ".none"));
    EXPECT_TRUE(folder.has(key, ".lrc"));
    folder.remove(key, ".lrc");
    EXPECT_FALSE(folder.has(key, ".lrc"));

    folder.write(key, ".lrc", "lines");
    writeText(temp.path() / "notes.txt", "not ours either");
    fs::create_directory(temp.path() / "kept");
    // Clearing takes files the cache did not write as well, so the folder must not be shared with
    // anything worth keeping.
    folder.clearAll();
    EXPECT_FALSE(fs::exists(temp.path() / (key + ".lrc")));
    EXPECT_FALSE(fs::exists(temp.path() / "notes.txt"));
    EXPECT_TRUE(fs::is_directory(temp.path() / "kept")) << "only files are cleared";
}

TEST(LyricsDiskCache, ReadsOnlyNonEmptyUtf8LyricsUnderTheCap) {
    TempFolder temp("lyrics-cache");
    const LyricsDiskCache cache(temp.path());
    using Kind = LyricsDiskCache::Entry::Kind;
    cache.writeFound(key, "[00:01.00]line");
    EXPECT_EQ(cache.read(key).kind, Kind::found);
    EXPECT_EQ(cache.read(key).lyrics, "[00:01.00]line");
    const fs::path lrc = temp.path() / (key + ".lrc");
    // The last two rows sit on either side of the size limit: exactly maxLyricsBytes is found, one
    // byte more is not.
    const struct {
        std::string bytes;
        Kind kind;
    } cases[] = {
        {"", Kind::nothing},
        {"\xff\xfe broken", Kind::nothing},
        {std::string(LyricsDiskCache::maxLyricsBytes, 'a'), Kind::found},
        {std::string(LyricsDiskCache::maxLyricsBytes + 1, 'a'), Kind::nothing},
    };
    // The rows overwrite the same .lrc file, and no miss marker exists yet, so unreadable lyrics
    // give nothing instead of a miss. The message prints the size because the text may be very
    // long.
    for (const auto& c : cases) {
        writeText(lrc, c.bytes);
        EXPECT_EQ(cache.read(key).kind, c.kind) << c.bytes.size();
    }
    // Lyrics that do not read fall back to a fresh miss marker.
    cache.writeMiss(key);
    writeText(lrc, "");
    EXPECT_EQ(cache.read(key).kind, Kind::miss);
}
