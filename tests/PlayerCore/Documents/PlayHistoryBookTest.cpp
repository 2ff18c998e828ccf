// Tests of PlayHistoryBook and EmptyProjectLayout.
#include "PlayerCore/Documents/PlayHistoryBook.h"
#include "PlayerCore/ViewMath/Root/EmptyProjectLayout.h"

#include "Support/DocumentTestSupport.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace std::chrono_literals;

namespace {

// A fixed start time, from which the tests derive later ones, so that no result depends on the
// real clock.
const DocumentTime::TimePoint t0 = DocumentTime::fromSecondsSince1970(1'700'000'000);

Url file(const std::string& path) {
    return Url::fromFilePath(path);
}

// The second recording of a.mp3 replaces its entry instead of merging with it: the artist "X" is
// gone because the new call passed none, and the time is the later one.
TEST(PlayHistoryBook, RecordingAgainMovesTheEntryToTheFront) {
    PlayHistoryBook book;
    book.record(file("/Music/a.mp3"), "A", "X", t0);
    book.record(file("/Music/b.mp3"), "B", std::nullopt, t0 + 1s);
    book.record(file("/Music/a.mp3"), "A2", std::nullopt, t0 + 2s);
    ASSERT_EQ(book.items.size(), 2u);
    EXPECT_EQ(book.items[0], PlayHistoryItem("/Music/a.mp3", "A2", std::nullopt, t0 + 2s));
    EXPECT_EQ(book.items[1].path, "/Music/b.mp3");
}

// The letter é can be stored as one code point or as e followed by a combining accent, and the two
// spellings differ in bytes. A plain string comparison would list the same name twice, so entries
// are matched by canonical equivalence, and the last recorded title wins.
TEST(PlayHistoryBook, CanonicallyEquivalentPathsAreOneEntry) {
    PlayHistoryBook book;
    book.record(file("/Music/caf\u00e9.mp3"), "composed", std::nullopt, t0);
    book.record(file("/Music/cafe\u0301.mp3"), "decomposed", std::nullopt, t0 + 1s);
    ASSERT_EQ(book.items.size(), 1u);
    EXPECT_EQ(book.items[0].title, "decomposed");
    book.record(file("/Music/Caf\u00e9.mp3"), "other case", std::nullopt, t0 + 2s);
    EXPECT_EQ(book.items.size(), 2u); // letter case counts
    // Removal matches the same way as recording, so either spelling finds the entry, while the one
    // with the capital C stays.
    book.remove("/Music/cafe\u0301.mp3");
    ASSERT_EQ(book.items.size(), 1u);
    EXPECT_EQ(book.items[0].title, "other case");
}

TEST(PlayHistoryBook, KeepsTheHundredNewest) {
    PlayHistoryBook book;
    // Records one more than the limit. The newest, 100.mp3, ends up in front, and the oldest,
    // 0.mp3, falls off, which leaves 1.mp3 at the back.
    for (int i = 0; i < 101; ++i) {
        book.record(file("/m/" + std::to_string(i) + ".mp3"), "t", std::nullopt,
                    t0 + std::chrono::seconds(i));
    }
    ASSERT_EQ(book.items.size(), PlayHistoryBook::limit);
    EXPECT_EQ(book.items.front().path, "/m/100.mp3");
    EXPECT_EQ(book.items.back().path, "/m/1.mp3");
}

// A file is stored under its plain path with the blank unescaped, any other URL under its full
// text with port and query. The table then goes the other way, from the stored text back to a URL.
TEST(PlayHistoryBook, KeysAndLocations) {
    const auto web = Url::parse("https://radio.example.org:8000/live?x=1");
    ASSERT_TRUE(web);
    EXPECT_EQ(PlayHistoryBook::key(file("/Music/a b.mp3")), "/Music/a b.mp3");
    EXPECT_EQ(PlayHistoryBook::key(*web), "https://radio.example.org:8000/live?x=1");

    struct Case {
        const char* path;
        bool isFile;
        const char* location; // the URL's path for files, its text otherwise
    };
    for (const Case& c :
         {Case{"/Music/a b.mp3", true, "/Music/a b.mp3"},
          Case{"https://radio.example.org:8000/live?x=1", false, "https://radio.example.org:8000/live?x=1"},
          Case{"relative name.mp3", true, "relative name.mp3"},
          // A path that begins with "//" is a network-path URL text, not a local file.
          Case{"//nas.local/Music/a.mp3", false, "//nas.local/Music/a.mp3"}}) {
        const Url url = PlayHistoryItem(c.path, "t", std::nullopt, t0).url();
        // The relative name counts as a file although it has no leading slash, and it comes back
        // as it was stored, not joined to a folder.
        EXPECT_EQ(url.isFileUrl(), c.isFile) << c.path;
        EXPECT_EQ(c.isFile ? url.path() : url.absoluteString(), c.location) << c.path;
    }
}

// A true result does not prove that something is there: for an entry that is not a local file the
// answer is true without a look at the disk, so such an entry does not count as missing.
TEST(PlayHistoryBook, FileExistsOnlyAsksForLocalFiles) {
    documenttest::TempFolder folder;
    const auto present = folder / "present.mp3";
    documenttest::writeFile(present, "x");
    EXPECT_TRUE(PlayHistoryItem(file(present.string()), "t", std::nullopt, t0).fileExists());
    EXPECT_FALSE(PlayHistoryItem(file((folder / "gone.mp3").string()), "t", std::nullopt, t0).fileExists());
    EXPECT_TRUE(PlayHistoryItem("https://example.org/a.mp3", "t", std::nullopt, t0).fileExists());
    // "//" + an existing absolute path names a host, so the local disk is not asked.
    const std::string twoSlashes = "/" + folder.path().string() + "/gone-on-the-host.mp3";
    // The file was never created, so true can only mean that the disk was not asked.
    EXPECT_TRUE(PlayHistoryItem(twoSlashes, "t", std::nullopt, t0).fileExists());
}

// Compares the whole book with a copy taken beforehand, which would also reveal a reordering or a
// changed entry.
TEST(PlayHistoryBook, RemoveOfAnUnknownPathChangesNothing) {
    PlayHistoryBook book;
    book.record(file("/a.mp3"), "a", std::nullopt, t0);
    const PlayHistoryBook before = book;
    book.remove("/b.mp3");
    EXPECT_EQ(book, before);
    book.clear();
    EXPECT_TRUE(book.items.empty());
}

// The first two lines differ only in the third argument: setting it brings the header back. With
// the first argument set, the header shows even though the third is false.
TEST(EmptyProjectLayout, HeaderHidesOnlyForFullWindowVideo) {
    EXPECT_FALSE(EmptyProjectLayout::showsApplicationHeader(false, true, false, true));
    EXPECT_TRUE(EmptyProjectLayout::showsApplicationHeader(false, true, true, true));
    EXPECT_TRUE(EmptyProjectLayout::showsApplicationHeader(true, false, false, true));
    EXPECT_TRUE(EmptyProjectLayout::showsPlayChrome(true, true, true, true));
}

} // namespace
