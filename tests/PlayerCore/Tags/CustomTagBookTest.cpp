// Tests of CustomTagEntry and CustomTagBook.
#include "PlayerCore/Tags/CustomTagBook.h"

#include "Support/DocumentTestSupport.h"
#include "PlayerCore/Documents/DocumentLoader.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::documenttest;

namespace {

TEST(CustomTagEntry, StartsEmpty) {
    CustomTagEntry entry;
    EXPECT_TRUE(entry.isEmpty());
    entry.title = "";
    EXPECT_FALSE(entry.isEmpty()); // an empty text is an override (it clears the tag)
    entry = CustomTagEntry();
    entry.coverRemoved = true;
    EXPECT_FALSE(entry.isEmpty());
}

TEST(CustomTagEntry, LaysTextOverridesOverTheTagMap) {
    CustomTagEntry entry;
    entry.title = "";            // removes "title"
    entry.artist = "New Artist"; // replaces "artist"
    entry.albumArtist = "AA";
    entry.year = "1999";
    entry.coverFile = "1-2.png"; // covers do not touch the map
    const std::map<std::string, std::string> tags{{"title", "Old"}, {"artist", "Old"}, {"genre", "Pop"}};
    const std::map<std::string, std::string> expected{
        {"artist", "New Artist"}, {"album_artist", "AA"}, {"date", "1999"}, {"genre", "Pop"}};
    EXPECT_EQ(entry.applying(tags), expected);
}

TEST(CustomTagBook, KeysAreStandardizedPaths) {
    EXPECT_EQ(CustomTagBook::key(Url::fromFilePath("/Music/x/../a.ogg")), "/Music/a.ogg");
    EXPECT_EQ(CustomTagBook::key(Url::fromFilePath("/Music/./a.ogg")), "/Music/a.ogg");
    EXPECT_EQ(CustomTagBook::key(Url::fromFilePath("/Music/cafe\u0301.ogg")), "/Music/caf\u00e9.ogg");
}

TEST(CustomTagBook, CoverFileNamesAreOnlyThePlayersOwn) {
    for (const char* good : {"14695981039346656037-1.png", "1-18446744073709551615.jpg"}) {
        EXPECT_TRUE(CustomTagBook::isCoverFileName(good)) << good;
    }
    for (const char* bad : {"", "../1-2.png", "1-2.png/..", "/etc/passwd", "1-2.gif", "1-.png", "-2.png",
                            "a-2.png", "1-2.png.png", "1-2", "123456789012345678901-2.png"}) {
        EXPECT_FALSE(CustomTagBook::isCoverFileName(bad)) << bad;
    }
}

TEST(CustomTagBook, DocumentIsSortedAndPrettyPrintedAndReadsBack) {
    TempFolder folder;
    CustomTagBook book;
    CustomTagEntry entry;
    entry.year = "2001";
    entry.title = "T";
    entry.album = "A";
    entry.albumArtist = "AA";
    entry.coverFile = "1-2.jpg";
    book.entries["/Music/b.ogg"] = entry;
    CustomTagEntry removed;
    removed.coverRemoved = true;
    book.entries["/Music/a.ogg"] = removed;
    const auto path = folder / "deep" / "custom-tags.json";
    ASSERT_EQ(CustomTagBook::save(book, path), WriteError::none);
    EXPECT_EQ(readFile(path), R"({
  "entries" : {
    "/Music/a.ogg" : {
      "coverRemoved" : true
    },
    "/Music/b.ogg" : {
      "album" : "A",
      "albumArtist" : "AA",
      "coverFile" : "1-2.jpg",
      "coverRemoved" : false,
      "title" : "T",
      "year" : "2001"
    }
  }
})");
    const auto loaded = CustomTagBook::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::loaded);
    EXPECT_EQ(loaded.value, book);
}

TEST(CustomTagBook, DamagedDocumentIsMovedAsideAndGivesAnEmptyBook) {
    TempFolder folder;
    const auto path = folder / "custom-tags.json";
    const std::string damaged =
        R"({"entries":{"/a.ogg":{"coverRemoved":true},"/b.ogg":{"title":"no flag"}}})";
    writeFile(path, damaged);
    const auto loaded = CustomTagBook::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::movedAside);
    EXPECT_TRUE(loaded.value.entries.empty());
    const auto copies = damagedCopies(folder.path(), "custom-tags");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), damaged);

    EXPECT_EQ(CustomTagBook::load(folder / "missing.json").status, LoadStatus::missing);
    writeFile(path, R"({"entries":{"/a.ogg":{"coverRemoved":false,"title":null,"extra":1}},"more":2})");
    const auto tolerant = CustomTagBook::load(path);
    ASSERT_EQ(tolerant.status, LoadStatus::loaded);
    EXPECT_FALSE(tolerant.value.entries.at("/a.ogg").title);
}

TEST(CustomTagBook, ClearRemovesTheEntryAndItsCoverFile) {
    TempFolder folder;
    const auto covers = folder / "custom-covers";
    std::filesystem::create_directories(covers);
    writeFile(covers / "1-2.png", "png");
    writeFile(folder / "keep.txt", "keep");
    CustomTagBook book;
    CustomTagEntry withCover;
    withCover.coverFile = "1-2.png";
    book.entries["/Music/a.ogg"] = withCover;
    CustomTagEntry hostile; // a document must never steer a deletion outside the cover folder
    hostile.coverFile = "../keep.txt";
    book.entries["/Music/b.ogg"] = hostile;

    book.clear(Url::fromFilePath("/Music/x/../a.ogg"), covers);
    EXPECT_EQ(book.entries.count("/Music/a.ogg"), 0u);
    EXPECT_FALSE(std::filesystem::exists(covers / "1-2.png"));
    book.clear(Url::fromFilePath("/Music/b.ogg"), covers);
    EXPECT_TRUE(book.entries.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "keep.txt"));
    book.clear(Url::fromFilePath("/Music/none.ogg"), covers); // nothing to clear: no failure
}

} // namespace
