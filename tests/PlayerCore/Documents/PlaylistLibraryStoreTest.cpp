// Tests of PlaylistLibraryStore and PlaylistLibraryDamaged.
#include "PlayerCore/Documents/PlaylistLibraryStore.h"

#include "Support/DocumentTestSupport.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::documenttest;

namespace {

// The layout differs from that of the play history: keys are sorted, lines are indented by two
// blanks, and times are whole seconds since 1970. The time 1700000000.9 is therefore expected as
// 1700000000.
TEST(PlaylistLibraryStore, WritesSortedIndentedWholeSecondsAndReadsBack) {
    TempFolder folder;
    PlaylistLibrary library;
    MediaItem song(Url::fromFilePath("/Music/01 - A - \u6674\u5929.flac"));
    song.duration = 215.25;
    song.trackNumber = 1;
    const std::string id =
        library.create(std::string("Drive"), {song}, DocumentTime::fromSecondsSince1970(1'700'000'000.9));
    // Without a name the playlist gets a numbered default. It is number 1 although it is the
    // second playlist, because "Drive" uses up no number.
    library.create(std::nullopt, {}, DocumentTime::fromSecondsSince1970(1'700'000'100));
    const auto path = folder / "support" / "playlists.json";
    ASSERT_EQ(PlaylistLibraryStore::save(library, path), WriteError::none);
    const std::string text = readFile(path);
    // Sorting puts createdAt and id ahead of items and name, so the start of the file can be
    // predicted once the id is known.
    EXPECT_TRUE(text.starts_with(
        "{\n  \"lists\" : [\n    {\n      \"createdAt\" : 1700000000,\n      \"id\" : \"" + id + "\",\n"))
        << text;

    // The hook runs for nested objects as well, so the sorting is checked at each level. The item
    // has exactly five members, which shows that fields without a value are left out. The last
    // assertion lays the document out again with Python and compares the full text, so a changed
    // blank or line break fails too.
    const auto python = runPython(folder, R"(
import json, sys
text = open(sys.argv[1], encoding='utf-8').read()
orders = []
def hook(pairs):
    orders.append([k for k, _ in pairs])
    return dict(pairs)
doc = json.loads(text, object_pairs_hook=hook)
for keys in orders:
    assert keys == sorted(keys), keys
assert list(doc) == ['lists', 'version'] and doc['version'] == 1
first, second = doc['lists']
assert first['createdAt'] == 1700000000 and isinstance(first['createdAt'], int), first['createdAt']
assert second['createdAt'] == 1700000100
assert first['name'] == 'Drive' and second['name'] == '\u6b4c\u5355 1' and second['items'] == []
item = first['items'][0]
assert list(item) == ['duration', 'kind', 'title', 'trackNumber', 'url'], list(item)
assert item['duration'] == 215.25 and item['trackNumber'] == 1 and item['kind'] == 'audio'
assert item['url'].startswith('file:///Music/'), item['url']
assert len(first['id']) == 36 and first['id'] == first['id'].upper()
# indented, one member per line, the way the writer always lays it out
assert json.dumps(doc, indent=2, sort_keys=True, ensure_ascii=False, separators=(',', ' : ')) == text
print('ok')
)",
                                  path);
    EXPECT_EQ(python.status, 0) << python.output;
    EXPECT_EQ(python.output, "ok\n");

    const auto loaded = PlaylistLibraryStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::loaded);
    // Equality holds although the file has only whole seconds, because create has already cut the
    // fraction off the time in memory.
    EXPECT_EQ(loaded.value, library);
}

// A missing file gives the same library as default construction, with a status that tells it apart
// from damage.
TEST(PlaylistLibraryStore, MissingFileGivesAnEmptyLibrary) {
    TempFolder folder;
    const auto loaded = PlaylistLibraryStore::load(folder / "playlists.json");
    EXPECT_EQ(loaded.status, LoadStatus::missing);
    EXPECT_EQ(loaded.value, PlaylistLibrary());
}

// The stored version 7 is kept and not set to the 1 that a new library is saved with. The id,
// however, does not keep its lower case: it is changed to upper case, the form that create
// produces. A fractional createdAt is read as it stands, since rounding down belongs to creating a
// playlist and not to loading one.
TEST(PlaylistLibraryStore, KeepsAStoredVersionAndLowerCaseIds) {
    TempFolder folder;
    const auto path = folder / "playlists.json";
    writeFile(
        path,
        R"({"version":7,"lists":[{"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f","name":"n","items":[],"createdAt":5.5}]})");
    const auto loaded = PlaylistLibraryStore::load(path);
    // Has to stop the test on failure, because lists[0] is read below without a further check.
    ASSERT_EQ(loaded.status, LoadStatus::loaded);
    EXPECT_EQ(loaded.value.version, 7);
    EXPECT_EQ(loaded.value.lists[0].id, "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(DocumentTime::secondsSince1970(loaded.value.lists[0].createdAt), 5.5);
}

struct DamagedCase {
    const char* name;
    const char* content;
};

// Shown in the test's name: the damaged document.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.content; }

// Carries no fixture state of its own. Each case makes its own temporary folder in the test body,
// so the copies of one case cannot be counted in another.
class PlaylistLibraryDamaged : public testing::TestWithParam<DamagedCase> {};

// After the load the original path is free, the caller holds an empty library, and exactly one
// copy has the damaged bytes under a name with a time stamp.
TEST_P(PlaylistLibraryDamaged, IsMovedAsideUnderItsDamagedName) {
    TempFolder folder;
    const auto path = folder / "playlists.json";
    writeFile(path, GetParam().content);
    const auto loaded = PlaylistLibraryStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::movedAside);
    EXPECT_EQ(loaded.value, PlaylistLibrary());
    EXPECT_FALSE(std::filesystem::exists(path));
    const auto copies = damagedCopies(folder.path(), "playlists");
    ASSERT_EQ(copies.size(), 1u);
    // "playlists.damaged-" + 8 digits + "-" + 6 digits + ".json"
    const std::string name = copies[0].filename().string();
    // Only the length and one separator are compared, since the time in the name changes from run
    // to run. The prefix "playlists.damaged-" takes indexes 0 to 17 and the eight digits 18 to 25,
    // so the second dash is at index 26.
    ASSERT_EQ(name.size(), std::string("playlists.damaged-20240101-120000.json").size()) << name;
    EXPECT_EQ(name[26], '-');
    EXPECT_EQ(readFile(copies[0]), GetParam().content);
}

// The cases fail at different depths: text that is no JSON, a root without lists, a playlist whose
// id is not a UUID, and an item without a title. Even the innermost fault rejects the whole file,
// so no playlist is silently dropped from a library that would then be saved again.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaylistLibraryDamaged,
    testing::Values(
        DamagedCase{"onlyVersion", R"({"version":1})"},
        DamagedCase{"badId", R"({"version":1,"lists":[{"id":"x","name":"n","items":[],"createdAt":1}]})"},
        DamagedCase{"itemWithoutTitle",
                    R"({"version":1,"lists":[{"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","name":"n",)"
                    R"("items":[{"url":"file:///a.mp3","kind":"audio"}],"createdAt":1}]})"},
        DamagedCase{"notJson", "\x01garbage"}),
    [](const auto& info) { return std::string(info.param.name); });

// The content is well-formed JSON that only lacks its lists. It must still be protected like
// unreadable text when the move fails, because saving an empty library over it would lose it.
TEST(PlaylistLibraryStore, DamagedFileThatCannotBeMovedMustNotBeOverwritten) {
    TempFolder folder;
    const auto path = folder / "playlists.json";
    writeFile(path, R"({"version":1})");
    blockMoveAside(path);
    const auto loaded = PlaylistLibraryStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::damagedKept);
    EXPECT_FALSE(loaded.mayOverwrite());
    EXPECT_EQ(readFile(path), R"({"version":1})");
}

// The parent of the target is a plain file, so the save cannot succeed. Which error is reported is
// left open here.
TEST(PlaylistLibraryStore, SaveIntoAFileInsteadOfAFolderFails) {
    TempFolder folder;
    writeFile(folder / "plain", "x");
    EXPECT_NE(PlaylistLibraryStore::save(PlaylistLibrary(), folder / "plain" / "playlists.json"),
              WriteError::none);
}

} // namespace
