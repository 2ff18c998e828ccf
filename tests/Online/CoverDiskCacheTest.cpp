// Tests of the cover disk cache: its files per key, the reading rules and the clearing commands.
#include "Online/Services/CoverDiskCache.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quarl;
using quarl::test::TempFolder;
namespace fs = std::filesystem;
using Kind = CoverDiskCache::Entry::Kind;

namespace {

const std::string key = "a86f44bd42921cfa";

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

void age(const fs::path& path, std::chrono::seconds by) {
    fs::last_write_time(path, fs::file_time_type::clock::now() - by);
}

const CoverFound record{"MusicBrainz / Cover Art Archive", "Night Roads", "https://mb/release-group/x", true};

} // namespace

TEST(CoverDiskCache, Folders) {
    EXPECT_EQ(CoverDiskCache::defaultFolder(true, std::string("/out")),
              fs::path("/out/ApplicationSupport/covers"));
    EXPECT_EQ(CoverDiskCache::defaultFolder(true, std::nullopt),
              fs::temp_directory_path() / "ApplicationSupport" / "covers");
    const char* saved = std::getenv("XDG_CACHE_HOME");
    const std::string restore = saved ? saved : "";
    setenv("XDG_CACHE_HOME", "/xdg/cache", 1);
    EXPECT_EQ(CoverDiskCache::defaultFolder(false, std::nullopt),
              fs::path("/xdg/cache/com.kelmo.quarlplayer/covers"));
    saved ? setenv("XDG_CACHE_HOME", restore.c_str(), 1) : unsetenv("XDG_CACHE_HOME");
    TempFolder temp("covers-cache");
    const CoverDiskCache cache(temp.path() / "a" / "b");
    EXPECT_TRUE(fs::is_directory(cache.folder()));
}

TEST(CoverDiskCache, ReadingRules) {
    TempFolder temp("covers-cache");
    const CoverDiskCache cache(temp.path());
    EXPECT_EQ(cache.read(key).kind, Kind::nothing);

    cache.writeFound(key, QByteArray("\xff\xd8image", 7), record);
    auto entry = cache.read(key);
    ASSERT_EQ(entry.kind, Kind::cover);
    EXPECT_EQ(entry.bytes, QByteArray("\xff\xd8image", 7));
    EXPECT_EQ(entry.record, record);

    // A record without hiRes still decodes; a damaged one makes the entry count as not cached.
    writeText(temp.path() / (key + ".json"), R"({"source":"iTunes","album":"","link":"l"})");
    EXPECT_FALSE(cache.read(key).record.hiRes);
    writeText(temp.path() / (key + ".json"), "{not json");
    EXPECT_EQ(cache.read(key).kind, Kind::nothing);
    writeText(temp.path() / (key + ".json"), R"({"source":"iTunes","album":"","link":"l","hiRes":"yes"})");
    EXPECT_EQ(cache.read(key).kind, Kind::nothing);
    fs::remove(temp.path() / (key + ".json"));
    EXPECT_EQ(cache.read(key).kind, Kind::nothing);

    // Miss markers: fresh below 3 days, stale from 3 days on and when dated in the future.
    cache.writeMiss(key);
    EXPECT_EQ(cache.read(key).kind, Kind::miss);
    const fs::path miss = temp.path() / (key + ".none");
    age(miss, std::chrono::hours(71));
    EXPECT_EQ(cache.read(key).kind, Kind::miss);
    age(miss, std::chrono::hours(72));
    EXPECT_EQ(cache.read(key).kind, Kind::nothing);
    age(miss, -std::chrono::hours(1));
    EXPECT_EQ(cache.read(key).kind, Kind::nothing);
    cache.writeMiss(key);
    EXPECT_EQ(cache.read(key).kind, Kind::miss);

    // An image with its record wins over a fresh miss; the default marker over both.
    cache.writeFound(key, "bytes", record);
    EXPECT_EQ(cache.read(key).kind, Kind::cover);
    cache.writeUserDefault(key);
    EXPECT_EQ(cache.read(key).kind, Kind::userDefault);
    // An empty image counts as absent.
    const std::string other = "0000000000000001";
    cache.writeFound(other, QByteArray(), record);
    EXPECT_EQ(cache.read(other).kind, Kind::nothing);
    // Names that are no cache key are never used as file names.
    cache.writeMiss("../escape");
    EXPECT_FALSE(fs::exists(temp.path().parent_path() / "escape.none"));
    EXPECT_EQ(cache.read("../escape").kind, Kind::nothing);
}

TEST(CoverDiskCache, Clearing) {
    TempFolder temp("covers-cache");
    const CoverDiskCache cache(temp.path());
    const std::string second = "1111111111111111";
    cache.writeFound(key, "bytes", record);
    cache.writeUserDefault(key);
    cache.writeMiss(second);
    cache.writeMiss(key);

    cache.clearMisses();
    EXPECT_FALSE(fs::exists(temp.path() / (key + ".none")));
    EXPECT_FALSE(fs::exists(temp.path() / (second + ".none")));
    EXPECT_TRUE(fs::exists(temp.path() / (key + ".jpg")));
    EXPECT_TRUE(fs::exists(temp.path() / (key + ".default")));

    // With a default marker only the marker goes, and the kept image reads as a cover again.
    cache.applyRefetchClear(key);
    EXPECT_FALSE(fs::exists(temp.path() / (key + ".default")));
    EXPECT_EQ(cache.read(key).kind, Kind::cover);
    // Without one, everything of the key goes.
    cache.writeMiss(key);
    cache.applyRefetchClear(key);
    for (const char* extension : {".jpg", ".json", ".none", ".default"}) {
        EXPECT_FALSE(fs::exists(temp.path() / (key + extension))) << extension;
    }
    cache.writeMiss(second);
    cache.clearAll();
    EXPECT_TRUE(fs::is_empty(temp.path()));
}
