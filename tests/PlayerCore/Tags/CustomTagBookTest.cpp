// Tests of CustomTagEntry and CustomTagBook.
#include "PlayerCore/Tags/CustomTagBook.h"

#include "Support/DocumentTestSupport.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Foundation/Fnv1a64.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::documenttest;

namespace {

// Checks per-file tag overrides from a single entry up to the saved document. An entry's optional
// texts are laid over a map of tags read from a file, and a book keeps such entries in a map keyed
// by standardized path. Documents go through save and load in a temporary folder, so the exact
// JSON and the handling of a damaged file can be compared. The later cases feed a TagEdit to
// apply, which merges it into the entry and, given a cover folder, writes the new cover and
// deletes the replaced one. Names that could lead out of the cover folder recur throughout.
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
    // "genre" has no override and must pass through unchanged.
    const std::map<std::string, std::string> tags{{"title", "Old"}, {"artist", "Old"}, {"genre", "Pop"}};
    const std::map<std::string, std::string> expected{
        {"artist", "New Artist"}, {"album_artist", "AA"}, {"date", "1999"}, {"genre", "Pop"}};
    // albumArtist and year land under the keys "album_artist" and "date", which the input map does
    // not have, so an override can add a tag as well as replace or remove one.
    EXPECT_EQ(entry.applying(tags), expected);
}

TEST(CustomTagBook, KeysAreStandardizedPaths) {
    // Lookups elsewhere rely on this: an entry stored under "/Music/a.ogg" has to be found through
    // any spelling of the same path.
    EXPECT_EQ(CustomTagBook::key(Url::fromFilePath("/Music/x/../a.ogg")), "/Music/a.ogg");
    EXPECT_EQ(CustomTagBook::key(Url::fromFilePath("/Music/./a.ogg")), "/Music/a.ogg");
    // The input spells the last letter as "e" plus a combining accent, while the key holds the
    // single code point U+00E9. Without this composition one file could end up with two entries.
    EXPECT_EQ(CustomTagBook::key(Url::fromFilePath("/Music/cafe\u0301.ogg")), "/Music/caf\u00e9.ogg");
}

TEST(CustomTagBook, CoverFileNamesAreOnlyThePlayersOwn) {
    // Both long numbers have 20 digits, the most an unsigned 64-bit value can need; the second is
    // 2^64 - 1, the largest one.
    for (const char* good : {"14695981039346656037-1.png", "1-18446744073709551615.jpg"}) {
        EXPECT_TRUE(CustomTagBook::isCoverFileName(good)) << good;
    }
    // A name must be digits, a dash, digits and one known extension, with nothing before or after.
    // The last one fails on length alone: its first number has 21 digits, more than a 64-bit value
    // can have.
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
    // "b" goes in before "a", so the order in the file shows the sorting by path and not the order
    // of insertion.
    book.entries["/Music/b.ogg"] = entry;
    CustomTagEntry removed;
    removed.coverRemoved = true;
    book.entries["/Music/a.ogg"] = removed;
    // The folder "deep" does not exist yet; save has to create it.
    const auto path = folder / "deep" / "custom-tags.json";
    ASSERT_EQ(CustomTagBook::save(book, path), WriteError::none);
    // The text is compared byte for byte. Absent texts are left out, whereas coverRemoved is
    // written even when false, because load refuses an entry without it.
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
    // Equality also requires that texts missing from the JSON come back absent and not as empty
    // strings, which would mean "clear this tag".
    EXPECT_EQ(loaded.value, book);
}

TEST(CustomTagBook, DamagedDocumentIsMovedAsideAndGivesAnEmptyBook) {
    TempFolder folder;
    const auto path = folder / "custom-tags.json";
    // "/a.ogg" is valid, but "/b.ogg" lacks coverRemoved. One bad entry makes the whole document
    // count as damaged; the valid one is not salvaged.
    const std::string damaged =
        R"({"entries":{"/a.ogg":{"coverRemoved":true},"/b.ogg":{"title":"no flag"}}})";
    writeFile(path, damaged);
    const auto loaded = CustomTagBook::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::movedAside);
    EXPECT_TRUE(loaded.value.entries.empty());
    const auto copies = damagedCopies(folder.path(), "custom-tags");
    ASSERT_EQ(copies.size(), 1u);
    // The copy keeps the original bytes, so the user's data can still be recovered by hand.
    EXPECT_EQ(readFile(copies[0]), damaged);

    // A file that was never there is told apart from a damaged one.
    EXPECT_EQ(CustomTagBook::load(folder / "missing.json").status, LoadStatus::missing);
    // Unknown keys are ignored at both levels, and a null text reads as absent.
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
    // This file sits one level above the cover folder, exactly where "../keep.txt" points.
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
    // The entry goes even though its cover name is refused; only the file deletion is skipped.
    EXPECT_TRUE(book.entries.empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "keep.txt"));
    book.clear(Url::fromFilePath("/Music/none.ogg"), covers); // nothing to clear: no failure
}

} // namespace

namespace {

using quarl::TagEdit;

// Lists the bare file names in a folder. A folder that cannot be opened gives an empty list
// because of the error_code overload. The order is whatever the file system yields, so compare the
// result directly only when at most one file is expected.
std::vector<std::string> coverFiles(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

TEST(CustomTagBookApply, StoresPresentTextsAndDropsEmptyEntries) {
    CustomTagBook book;
    const Url url = Url::fromFilePath("/Music/a.ogg");
    ASSERT_EQ(book.apply(TagEdit(), url, std::nullopt), WriteError::none);
    EXPECT_TRUE(book.entries.empty()); // nothing to store

    TagEdit edit;
    edit.title = "";
    edit.artist = "A";
    edit.year = "1999";
    // The unstandardized path must reach the same entry that the plain URL reaches below.
    ASSERT_EQ(book.apply(edit, Url::fromFilePath("/Music/x/../a.ogg"), std::nullopt), WriteError::none);
    const CustomTagEntry& entry = book.entries.at("/Music/a.ogg");
    EXPECT_EQ(entry.title, "");
    EXPECT_EQ(entry.artist, "A");
    EXPECT_FALSE(entry.album);
    // The empty title removes "Old", the artist is added and the date "1" becomes "1999".
    EXPECT_EQ(entry.applying({{"title", "Old"}, {"date", "1"}}), (std::map<std::string, std::string>{{"artist", "A"}, {"date", "1999"}}));

    TagEdit more;
    more.album = "B"; // absent fields leave the entry's own
    ASSERT_EQ(book.apply(more, url, std::nullopt), WriteError::none);
    EXPECT_EQ(book.entries.at("/Music/a.ogg").artist, "A");
    EXPECT_EQ(book.entries.at("/Music/a.ogg").album, "B");
}

TEST(CustomTagBookApply, RemovingTheCoverOfAFileWithoutEntryKeepsOnlyTheMark) {
    CustomTagBook book;
    TagEdit edit;
    edit.cover = TagEdit::CoverChange::remove();
    // Removing a cover needs no place to store one, so apply succeeds without a cover folder.
    ASSERT_EQ(book.apply(edit, Url::fromFilePath("/Music/a.ogg"), std::nullopt), WriteError::none);
    CustomTagEntry expected;
    expected.coverRemoved = true;
    EXPECT_EQ(book.entries.at("/Music/a.ogg"), expected);
}

TEST(CustomTagBookApply, ChosenCoversGetNewNamesAndTheOldFileGoesAfterwards) {
    TempFolder folder;
    const auto covers = folder / "custom-covers";
    const Url url = Url::fromFilePath("/Music/a.ogg");
    CustomTagBook book;
    TagEdit edit;
    // The MIME type is matched without regard to case: "IMAGE/PNG" still gives ".png".
    edit.cover = TagEdit::CoverChange::set("\x89PNG bytes", "IMAGE/PNG");
    ASSERT_EQ(book.apply(edit, url, covers), WriteError::none);
    const std::string first = *book.entries.at("/Music/a.ogg").coverFile;
    EXPECT_TRUE(CustomTagBook::isCoverFileName(first));
    // The part before the dash is the hash of the standardized path, which ties the name to its
    // track.
    EXPECT_TRUE(first.starts_with(std::to_string(fnv1a64("/Music/a.ogg")) + "-"));
    EXPECT_TRUE(first.ends_with(".png"));
    EXPECT_EQ(readFile(covers / first), "\x89PNG bytes");

    edit.cover = TagEdit::CoverChange::set("jpeg bytes", "image/jpeg");
    ASSERT_EQ(book.apply(edit, url, covers), WriteError::none);
    const std::string second = *book.entries.at("/Music/a.ogg").coverFile;
    // A fresh name lets the new file be written completely before the old one is deleted.
    EXPECT_NE(second, first);
    EXPECT_TRUE(second.ends_with(".jpg"));
    // Exactly one file is left, so the first cover was deleted after the switch.
    EXPECT_EQ(coverFiles(covers), std::vector<std::string>{second});

    edit.cover = TagEdit::CoverChange::remove();
    ASSERT_EQ(book.apply(edit, url, covers), WriteError::none);
    EXPECT_FALSE(book.entries.at("/Music/a.ogg").coverFile);
    EXPECT_TRUE(book.entries.at("/Music/a.ogg").coverRemoved);
    EXPECT_TRUE(coverFiles(covers).empty());

    // A type without "png" in it falls back to ".jpg", here even for a GIF.
    EXPECT_EQ(CustomTagBook::coverFileName("k", "image/gif", 7), std::to_string(fnv1a64("k")) + "-7.jpg");
    // "png" is found anywhere in the type and in any letter case, and the number is printed as
    // unsigned, without wrapping to -1.
    EXPECT_EQ(CustomTagBook::coverFileName("k", "x-PnG", 18446744073709551615ULL),
              std::to_string(fnv1a64("k")) + "-18446744073709551615.png");
}

// A cover that cannot be stored changes nothing: the entry keeps naming the old file, which is
// still there.
TEST(CustomTagBookApply, FailedCoverWriteKeepsTheOldCover) {
    TempFolder folder;
    const auto covers = folder / "custom-covers";
    const Url url = Url::fromFilePath("/Music/a.ogg");
    CustomTagBook book;
    TagEdit edit;
    edit.cover = TagEdit::CoverChange::set("old", "image/png");
    ASSERT_EQ(book.apply(edit, url, covers), WriteError::none);
    const CustomTagBook before = book;
    const std::string old = *before.entries.at("/Music/a.ogg").coverFile;

    // The edit also carries a title, so the comparison with the earlier book shows that a failed
    // cover holds back the texts too.
    edit.title = "T";
    edit.cover = TagEdit::CoverChange::set("new", "image/png");
    EXPECT_EQ(book.apply(edit, url, std::nullopt), WriteError::createFolder); // nowhere to keep it
    writeFile(folder / "file", "x");
    EXPECT_NE(book.apply(edit, url, folder / "file"), WriteError::none); // a file where the folder should be
    EXPECT_EQ(book, before);
    EXPECT_EQ(readFile(covers / old), "old");
}

// Only a bare generated name from the document is ever deleted when the cover changes.
TEST(CustomTagBookApply, ReplacingACoverNeverDeletesOutsideTheCoverFolder) {
    TempFolder folder;
    const auto covers = folder / "custom-covers";
    // The folder has to exist: otherwise "../keep.txt" could not be resolved through it, and the
    // file would survive for the wrong reason.
    std::filesystem::create_directories(covers);
    writeFile(folder / "keep.txt", "keep");
    CustomTagBook book;
    CustomTagEntry hostile;
    hostile.coverFile = "../keep.txt";
    book.entries["/Music/a.ogg"] = hostile;
    TagEdit edit;
    edit.cover = TagEdit::CoverChange::set("new", "image/png");
    ASSERT_EQ(book.apply(edit, Url::fromFilePath("/Music/a.ogg"), covers), WriteError::none);
    EXPECT_EQ(readFile(folder / "keep.txt"), "keep");
    // The refused name is replaced in the entry by a generated one.
    EXPECT_TRUE(CustomTagBook::isCoverFileName(*book.entries.at("/Music/a.ogg").coverFile));
}

} // namespace
