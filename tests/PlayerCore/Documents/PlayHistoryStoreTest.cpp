// Tests of PlayHistoryStore and PlayHistoryDamaged.
#include "PlayerCore/Documents/PlayHistoryStore.h"

#include "Support/DocumentTestSupport.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::documenttest;

namespace {

// Checks one saved file in three ways: as raw text, through Python's own JSON reader, and by
// loading it again. The book puts the newest entry first, so the item recorded second is the first
// in the file.
TEST(PlayHistoryStore, WritesCompactCoderOrderWithTheEpochOf2001) {
    TempFolder folder;
    PlayHistoryBook book;
    // 1700000000.25 s since 1970 is 721692800.25 s since 2001.
    book.record(Url::fromFilePath("/Music/b.flac"), "B", std::nullopt,
                DocumentTime::fromSecondsSince1970(1'699'999'000));
    book.record(Url::fromFilePath("/Music/\u6674\u5929 \"x\".mp3"), "\u6674\u5929", "Jay",
                DocumentTime::fromSecondsSince1970(1'700'000'000.25));
    // The folder "sub" does not exist yet, so a successful save also shows that the parent folder
    // is created.
    const auto path = folder / "sub" / "play-history.json";
    ASSERT_EQ(PlayHistoryStore::save(book, path), WriteError::none);
    const std::string text = readFile(path);
    // Compact means no line break anywhere, not even at the end of the file.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_TRUE(text.starts_with(R"({"items":[{"path":"/Music/)")) << text;

    const auto python = runPython(folder, R"(
import json, sys
pairs = []
doc = json.load(open(sys.argv[1], encoding='utf-8'), object_pairs_hook=lambda p: (pairs.append([k for k, _ in p]), dict(p))[1])
assert list(doc) == ['items'], list(doc)
first, second = doc['items']
assert pairs[0] == ['path', 'title', 'artist', 'playedAt'], pairs
assert pairs[1] == ['path', 'title', 'playedAt'], pairs
assert first['path'] == '/Music/\u6674\u5929 "x".mp3' and first['artist'] == 'Jay'
assert first['playedAt'] == 721692800.25, first['playedAt']
assert isinstance(second['playedAt'], int) and second['playedAt'] == 1699999000 - 978307200, second
# compact, unsorted, numbers as Python writes them
assert json.dumps(doc, separators=(',', ':'), ensure_ascii=False) == open(sys.argv[1], encoding='utf-8').read()
print('ok')
)",
                                  path);
    EXPECT_EQ(python.status, 0) << python.output;
    EXPECT_EQ(python.output, "ok\n");

    const auto loaded = PlayHistoryStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::loaded);
    // Full equality includes the fraction .25, so the time must survive the change of epoch in
    // both directions.
    EXPECT_EQ(loaded.value, book);
}

// A missing file is a normal first start and not damage: the book is empty and saving over the
// path is allowed.
TEST(PlayHistoryStore, MissingFileGivesTheEmptyBook) {
    TempFolder folder;
    const auto loaded = PlayHistoryStore::load(folder / "play-history.json");
    EXPECT_EQ(loaded.status, LoadStatus::missing);
    EXPECT_TRUE(loaded.value.items.empty());
    EXPECT_TRUE(loaded.mayOverwrite());
}

// The name becomes part of the GoogleTest test name, so it must be unique within the suite and
// made of letters and digits. The content is written to the file as it stands.
struct DamagedCase {
    const char* name;
    const char* content;
};

// Shown in the test's name: the damaged document.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.content; }

class PlayHistoryDamaged : public testing::TestWithParam<DamagedCase> {};

// Loading itself does the move, before any save takes place. The caller gets an empty book and the
// new place in movedTo, and the bytes of the damaged file must be unchanged there.
TEST_P(PlayHistoryDamaged, IsMovedAsideBeforeTheNextSave) {
    TempFolder folder;
    const auto path = folder / "play-history.json";
    writeFile(path, GetParam().content);
    const auto loaded = PlayHistoryStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::movedAside);
    EXPECT_TRUE(loaded.value.items.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    const auto copies = damagedCopies(folder.path(), "play-history");
    // Stops the test when no copy was found, since copies[0] is read next.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(loaded.movedTo, copies[0]);
    EXPECT_EQ(readFile(copies[0]), GetParam().content);
}

// One bad item condemns the whole document: a missing playedAt or an artist that is a number is
// treated like broken JSON. An existing file of zero length is damaged too, not missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayHistoryDamaged,
    testing::Values(DamagedCase{"noPlayedAt", R"({"items":[{"path":"/a.mp3","title":"a"}]})"},
                    DamagedCase{"artistNotText",
                                R"({"items":[{"path":"/a.mp3","title":"a","artist":3,"playedAt":1}]})"},
                    DamagedCase{"noItems", R"({})"}, DamagedCase{"truncated", R"({"items":[{"path":"/a)"},
                    DamagedCase{"empty", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A null artist means the same as none, in contrast to the numeric artist above. Unknown members
// such as "x" and "v" are ignored, and the order of members does not matter.
TEST(PlayHistoryStore, ToleratesNullArtistAndUnknownMembers) {
    TempFolder folder;
    const auto path = folder / "play-history.json";
    writeFile(path,
              R"({"items":[{"playedAt":0.5,"title":"a","artist":null,"path":"/a.mp3","x":[1]}],"v":2})");
    const auto loaded = PlayHistoryStore::load(path);
    ASSERT_EQ(loaded.status, LoadStatus::loaded);
    ASSERT_EQ(loaded.value.items.size(), 1u);
    EXPECT_FALSE(loaded.value.items[0].artist);
    EXPECT_DOUBLE_EQ(DocumentTime::secondsSince2001(loaded.value.items[0].playedAt), 0.5);
}

TEST(PlayHistoryStore, DamagedFileThatCannotBeMovedIsReportedAsKept) {
    TempFolder folder;
    const auto path = folder / "play-history.json";
    writeFile(path, "{not json");
    // Comes after writeFile, because the damaged document has to be in place before its move is
    // blocked.
    blockMoveAside(path);
    const auto loaded = PlayHistoryStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::damagedKept);
    // The file at the path is still the only copy of the user's data, so callers have to check
    // mayOverwrite before they save.
    EXPECT_FALSE(loaded.mayOverwrite());
    EXPECT_EQ(readFile(path), "{not json");
}

// A plain file stands where the parent folder should be, so the save fails at creating the folder,
// and the error names that step.
TEST(PlayHistoryStore, FailedSaveIsReportedAndWritesNothing) {
    TempFolder folder;
    writeFile(folder / "file", "x");
    EXPECT_EQ(PlayHistoryStore::save(PlayHistoryBook(), folder / "file" / "play-history.json"),
              WriteError::createFolder);
}

} // namespace
