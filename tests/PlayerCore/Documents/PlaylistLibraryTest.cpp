// Tests of PlaylistLibrary and UserPlaylist.
#include "PlayerCore/Documents/PlaylistLibrary.h"

#include "PlayerCore/Foundation/UnicodeText.h"
#include "PlayerCore/Foundation/Uuid.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <gtest/gtest.h>

using namespace quarl;

namespace {

// The fraction .9 tells rounding down from rounding to nearest: only the former gives 1700000000.
const DocumentTime::TimePoint t0 = DocumentTime::fromSecondsSince1970(1'700'000'000.9);

// Without a title MediaItem chooses one itself, which for "/a" is "a".
MediaItem item(const std::string& path, std::optional<std::string> title = std::nullopt) {
    return MediaItem(Url::fromFilePath(path), std::nullopt, std::move(title));
}

// The id must belong to a playlist in the library, because the optional is dereferenced without a
// check.
std::vector<std::string> paths(const PlaylistLibrary& library, const std::string& id) {
    std::vector<std::string> out;
    const std::optional<UserPlaylist> list = library.list(id);
    for (const MediaItem& entry : list->items) {
        out.push_back(entry.url.path());
    }
    return out;
}

// Numbers are reused: once the first playlist is renamed to "Road", number 1 is free again, so the
// third gets 1 and not 3. A name made only of blanks and line breaks counts as no name.
TEST(PlaylistLibrary, DefaultNamesTakeTheSmallestFreeNumber) {
    PlaylistLibrary library;
    const std::string first = library.create(std::nullopt, {}, t0);
    const std::string second = library.create(std::nullopt, {}, t0);
    EXPECT_EQ(library.list(first)->name, "歌单 1");
    EXPECT_EQ(library.list(second)->name, "歌单 2");
    EXPECT_TRUE(library.rename(first, "Road"));
    const std::string third = library.create(std::string(" \n  "), {}, t0);
    EXPECT_EQ(library.list(third)->name, "歌单 1");
    EXPECT_TRUE(isUuidText(third));
    EXPECT_EQ(third, text::uppercased(third));
}

// Line breaks inside a name become blanks, the ends are trimmed, and at most 40 characters remain.
// A name with nothing left gives no value, which create and rename then treat as no name.
TEST(PlaylistLibrary, CleaningNames) {
    struct Case {
        std::string input;
        std::optional<std::string> cleaned;
    };
    const std::string fifty(50, 'x');
    // Each of these characters takes three bytes in UTF-8, so the text has 120 bytes and still
    // fits: the limit does not count bytes.
    std::string fortyHan;
    for (int i = 0; i < 40; ++i) {
        fortyHan += "歌";
    }
    // user-perceived characters: a letter with its combining accent is one
    std::string accented(39, 'a');
    accented += "e\u0301";
    // The accented text has 41 code points but only 40 characters, so it is kept whole. One more
    // accented letter is dropped together with its accent, so no combining mark is left behind.
    // The ideographic space U+3000 is trimmed like an ordinary blank.
    const std::vector<Case> cases{Case{"a\nb", "a b"},
                                  Case{" \n ", std::nullopt},
                                  Case{"", std::nullopt},
                                  Case{"\u3000 Name\t\n", "Name"},
                                  Case{fifty, std::string(40, 'x')},
                                  Case{fortyHan, fortyHan},
                                  Case{fortyHan + "x", fortyHan},
                                  Case{accented + "e\u0301", accented}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlaylistLibrary::clean(c.input), c.cleaned) << c.input;
    }
}

// Of two items with the same path the first is kept: the title remains "a" and not "again".
TEST(PlaylistLibrary, CreateKeepsEachPathOnceAndFloorsTheTime) {
    PlaylistLibrary library;
    const std::string id =
        library.create(std::string("Mix"), {item("/a"), item("/b"), item("/a", "again")}, t0);
    EXPECT_EQ(paths(library, id), (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(library.list(id)->items[0].title, "a");
    EXPECT_EQ(DocumentTime::secondsSince1970(library.list(id)->createdAt), 1700000000.0);
}

// The result tells whether anything changed. A name that differs only in its Unicode spelling, a
// blank name and an unknown id all give false and leave the library as it was, while a change of
// letter case is a real one.
TEST(PlaylistLibrary, RenameOnlyReportsARealChange) {
    PlaylistLibrary library;
    const std::string id = library.create(std::string("caf\u00e9"), {}, t0);
    const PlaylistLibrary before = library;
    EXPECT_FALSE(library.rename(id, "cafe\u0301")); // canonically the same name
    EXPECT_FALSE(library.rename(id, "  "));
    EXPECT_FALSE(library.rename("00000000-0000-0000-0000-000000000000", "New"));
    EXPECT_EQ(library, before);
    EXPECT_TRUE(library.rename(id, "Caf\u00e9"));
    EXPECT_EQ(library.list(id)->name, "Caf\u00e9");
}

// The result is the number of items really appended. Of the four given, /b is already in the list
// and the second /c repeats the first, so 2 are added, at the end and in the order given. An
// unknown id adds nothing.
TEST(PlaylistLibrary, AddSkipsPathsAlreadyPresentOrRepeated) {
    PlaylistLibrary library;
    const std::string id = library.create(std::nullopt, {item("/a"), item("/b")}, t0);
    EXPECT_EQ(library.add({item("/b"), item("/c"), item("/c"), item("/d")}, id), 2);
    EXPECT_EQ(paths(library, id), (std::vector<std::string>{"/a", "/b", "/c", "/d"}));
    EXPECT_EQ(library.add({item("/a")}, id), 0);
    EXPECT_EQ(library.add({item("/x")}, "no-such-id"), 0);
}

TEST(PlaylistLibrary, MoveAndRemoveRows) {
    struct Case {
        int from;
        int to;
        std::vector<std::string> result;
    };
    // The target is a gap between rows, counted before the row is taken out, so it may equal the
    // number of rows. Moving 0 to 3 takes out /a and puts it at 3 - 1 = 2, which gives /b, /c, /a.
    // By the same count, 1 to 2 ends where it began. A source of -1 or 3, or a target of 4, lies
    // outside the list and changes nothing.
    for (const Case& c :
         {Case{0, 3, {"/b", "/c", "/a"}}, Case{2, 0, {"/c", "/a", "/b"}}, Case{0, 4, {"/a", "/b", "/c"}},
          Case{3, 0, {"/a", "/b", "/c"}}, Case{1, 1, {"/a", "/b", "/c"}}, Case{1, 2, {"/a", "/b", "/c"}},
          Case{-1, 0, {"/a", "/b", "/c"}}}) {
        // A new library for each case, so that one move does not start from the result of the one
        // before.
        PlaylistLibrary library;
        const std::string id = library.create(std::nullopt, {item("/a"), item("/b"), item("/c")}, t0);
        library.move(c.from, c.to, id);
        EXPECT_EQ(paths(library, id), c.result) << c.from << " → " << c.to;
    }
    PlaylistLibrary library;
    const std::string id = library.create(std::nullopt, {item("/a"), item("/b"), item("/c")}, t0);
    // Rows past the end or below zero are ignored, so the three items are still there before the
    // valid removal.
    library.remove(5, id);
    library.remove(-1, id);
    EXPECT_EQ(paths(library, id).size(), 3u);
    library.remove(1, id);
    EXPECT_EQ(paths(library, id), (std::vector<std::string>{"/a", "/c"}));
}

// Entries are found by their path and replaced as a whole, in both playlists that hold /b. An item
// that is in no playlist is not added.
TEST(PlaylistLibrary, RefreshReplacesTheEntryInEveryPlaylist) {
    PlaylistLibrary library;
    const std::string one = library.create(std::nullopt, {item("/a"), item("/b")}, t0);
    const std::string two = library.create(std::nullopt, {item("/b")}, t0);
    const PlaylistLibrary before = library;
    library.refresh(item("/z", "Z"));
    EXPECT_EQ(library, before);
    MediaItem tagged = item("/b", "Tagged");
    tagged.artist = "Artist";
    library.refresh(tagged);
    EXPECT_EQ(library.list(one)->items[1], tagged);
    EXPECT_EQ(library.list(two)->items[0], tagged);
    EXPECT_EQ(library.list(one)->items[0], before.list(one)->items[0]);
}

// Deleting hands back the removed playlist, and a second attempt with the same id gives no value.
// The index is a position and not a lasting handle: the second playlist moves from 1 to 0, so an
// index must be looked up again after a deletion.
TEST(PlaylistLibrary, DeleteAndLookups) {
    PlaylistLibrary library;
    const std::string one = library.create(std::nullopt, {}, t0);
    const std::string two = library.create(std::nullopt, {}, t0);
    EXPECT_EQ(library.index(two), 1u);
    const auto removed = library.deletePlaylist(one);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->id, one);
    EXPECT_FALSE(library.deletePlaylist(one));
    EXPECT_FALSE(library.list(one));
    EXPECT_EQ(library.index(two), 0u);
}

// An item without a duration adds nothing, and a NaN has to be skipped as well, since adding it
// would turn the whole sum into NaN. An empty playlist lasts 0 seconds.
TEST(UserPlaylist, TotalDurationCountsKnownDurations) {
    MediaItem a = item("/a");
    a.duration = 61.5;
    MediaItem b = item("/b");
    MediaItem c = item("/c");
    c.duration = std::numeric_limits<double>::quiet_NaN();
    const UserPlaylist list("ID", "n", {a, b, c}, t0);
    EXPECT_DOUBLE_EQ(list.totalDuration(), 61.5);
    EXPECT_EQ(UserPlaylist("ID", "n", {}, t0).totalDuration(), 0.0);
}

} // namespace
