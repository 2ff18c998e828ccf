// Tests of SessionStore.
#include "PlayerCore/Documents/SessionStore.h"

#include "Support/DocumentTestSupport.h"
#include "PlayerCore/Documents/DocumentLoader.h"
#include "PlayerCore/Documents/DocumentTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace quarl;
using namespace quarl::documenttest;

namespace {

// Saves sessions to temporary folders, loads them back and checks both the value and the status of
// the load. This helper builds a session that departs from the defaults in many members, so a
// member lost on the way shows up in a comparison. `encode` and `decode` work on text alone;
// `save` and `load` add the file. When a load finds no usable document it returns the default
// session, and its status and `mayOverwrite` tell the caller whether the file in place may be
// replaced. The failure tests therefore check the file on disk as well as the result.
SessionState sampleSession() {
    SessionState session;
    std::vector<MediaItem> items;
    for (int i = 0; i < 12; ++i) {
        MediaItem item(Url::fromFilePath("/Music/" + std::to_string(i) + " - Artist - Song \u6674.flac"));
        item.duration = 200.5 + i;
        items.push_back(item);
    }
    // Item 5 is made current before shuffle is switched on; the Python check later expects the
    // shuffled order to begin with 5.
    session.queue.replace(items, 5);
    session.queue.setRepeatMode(RepeatMode::one);
    session.queue.setShuffle(true);
    session.volume = 42.5;
    session.muted = true;
    session.eq.enabled = true;
    // The gain comes first and the band index second: 3.5 lands in `gains[2]`, where the Python
    // script looks for it.
    session.eq.setGain(3.5, 2);
    session.customPresets.push_back(EQPreset("custom-1", "Mine", {{20, 1.5}, {20000, -2}}, false));
    // A video at 60.25 of 3600 s lies well inside the range `record` keeps; a position near either
    // end would leave the book empty and the later entry check without its subject.
    session.resume.record("/Music/long.mkv|1|2", 60.25, 3600, MediaKind::video,
                          DocumentTime::fromSecondsSince1970(1'700'000'000.5));
    session.lastPosition = 12.75;
    return session;
}

TEST(SessionStore, MissingFileGivesTheDefaultSession) {
    TempFolder folder;
    const auto loaded = SessionStore::load(folder / "session.json");
    EXPECT_EQ(loaded.status, LoadStatus::missing);
    EXPECT_EQ(loaded.value, SessionState());
    EXPECT_EQ(loaded.value.volume, 80.0);
    // The default seed is a fixed constant above the signed 64-bit range, so the seed has to be
    // handled as unsigned throughout.
    EXPECT_EQ(loaded.value.queue.seed(), 0x9E3779B97F4A7C15ULL);
    EXPECT_EQ(loaded.value.resume.maxEntries, 2000);
    EXPECT_EQ(loaded.value.eq.presetID, "flat");
}

TEST(SessionStore, DocumentIsCompactSortedAndReadByPython) {
    TempFolder folder;
    const SessionState session = sampleSession();
    // Neither "new" nor "folder" exists yet, so the save also has to create both levels.
    const auto path = folder / "new" / "folder" / "session.json";
    ASSERT_EQ(SessionStore::save(session, path), WriteError::none);
    const std::string text = readFile(path);
    EXPECT_TRUE(
        text.starts_with(R"({"customPresets":[{"id":"custom-1","isBuiltIn":false,"name":"Mine","points":[)"))
        << text.substr(0, 120);
    EXPECT_EQ(text.find('\n'), std::string::npos);

    // An independent parser reads the file. The pairs hook sees the members of each object in
    // document order, before they become a dict, which is how sorting is checked at every level.
    // Dumping the result again and comparing it with the text checks spacing, number format and
    // unescaped non-ASCII characters in one step.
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
assert list(doc) == ['customPresets', 'eq', 'lastPosition', 'muted', 'queue', 'resume', 'volume'], list(doc)
# compact, and every number in the form Python itself would write
assert json.dumps(doc, sort_keys=True, separators=(',', ':'), ensure_ascii=False) == text
q = doc['queue']
assert isinstance(q['seed'], int) and 0 <= q['seed'] < 2**64, q['seed']
assert q['currentIndex'] == 5 and q['repeatMode'] == 'one' and q['shuffle'] is True
assert sorted(q['order']) == list(range(12)) and q['order'][0] == 5
assert doc['volume'] == 42.5 and doc['muted'] is True and doc['lastPosition'] == 12.75
assert doc['eq']['gains'][2] == 3.5 and isinstance(doc['eq']['bandCount'], int)
entry = doc['resume']['entries']['/Music/long.mkv|1|2']
assert entry == {'duration': 3600, 'position': 60.25, 'updatedAt': 1700000000.5}, entry
assert doc['resume']['maxEntries'] == 2000
print(q['seed'])
)",
                                  path);
    ASSERT_EQ(python.status, 0) << python.output;
    // Python prints the seed as an integer of unlimited precision, so comparing the digits would
    // expose a seed that had passed through a double.
    EXPECT_EQ(python.output, std::to_string(session.queue.seed()) + "\n");

    const auto loaded = SessionStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::loaded);
    EXPECT_EQ(loaded.value, session);
}

TEST(SessionStore, LargestSeedReadsBackExactly) {
    SessionState session;
    // This seed is 2^64 - 1, which a double cannot hold: it would round up to
    // 18446744073709551616. Only an unsigned integer path brings the last digit back.
    session.queue = PlayQueue::restored({}, std::nullopt, RepeatMode::all, false, {},
                                        std::numeric_limits<uint64_t>::max());
    const std::string text = SessionStore::encode(session);
    EXPECT_NE(text.find(R"("seed":18446744073709551615)"), std::string::npos) << text;
    const auto decoded = SessionStore::decode(text);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->queue.seed(), std::numeric_limits<uint64_t>::max());
}

// The JSON library writes a non-finite double as null, which would not read back as a number. Each
// such value is therefore replaced or left out before writing, and the checks after the load show
// which of the two applies to each member.
TEST(SessionStore, NonFiniteNumbersAreCleanedNeverNullAndTheSaveSucceeds) {
    TempFolder folder;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SessionState session;
    MediaItem stream(*Url::parse("https://radio.example.org/live"));
    // An endless stream has no usable length; the duration comes back absent instead of as zero.
    stream.duration = inf;
    session.queue.replace({stream}, 0);
    session.volume = nan;
    session.lastPosition = nan;
    session.eq.gains[0] = -inf;
    session.eq.preamp = nan;
    // The two points are treated differently. One whose first value is NaN is dropped, while one
    // whose second value is NaN stays with 0 in its place, leaving only {100, 0}.
    session.customPresets.push_back(EQPreset("custom-2", "Odd", {{nan, 1}, {100, nan}}, false));
    // The entry is put straight into the map because `record` ignores a NaN position and would
    // leave nothing to clean.
    session.resume.entries["/x|1|1"] = ResumeBook::Entry{nan, 300, {}};
    const auto path = folder / "session.json";
    ASSERT_EQ(SessionStore::save(session, path), WriteError::none);
    const std::string text = readFile(path);
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_EQ(text.find("nan"), std::string::npos) << text;

    const auto loaded = SessionStore::load(path);
    ASSERT_EQ(loaded.status, LoadStatus::loaded);
    EXPECT_EQ(loaded.value.volume, 80.0);
    EXPECT_EQ(loaded.value.lastPosition, 0.0);
    EXPECT_EQ(loaded.value.eq.gains[0], 0.0);
    EXPECT_EQ(loaded.value.eq.preamp, 0.0);
    ASSERT_EQ(loaded.value.customPresets.at(0).points.size(), 1u);
    EXPECT_EQ(loaded.value.customPresets[0].points[0], (EQPreset::Point{100, 0}));
    EXPECT_FALSE(loaded.value.queue.items().at(0).duration);
    EXPECT_TRUE(loaded.value.resume.entries.empty());
}

TEST(SessionStore, FailedSaveIsReportedAndKeepsThePreviousDocument) {
    TempFolder folder;
    // A regular file stands where the save needs a folder, so the save fails before any document
    // is written, and the file in the way must keep its content.
    writeFile(folder / "plain", "x");
    EXPECT_EQ(SessionStore::save(SessionState(), folder / "plain" / "session.json"),
              WriteError::createFolder);
    EXPECT_EQ(readFile(folder / "plain"), "x");
}

// Parses and writes the document again, so the result is valid JSON lacking just one member.
// Erasing a name that is not there changes nothing, and a misspelled name would then fail the test
// by loading normally.
std::string withoutMember(const std::string& document, const std::string& name) {
    auto json = nlohmann::json::parse(document);
    json.erase(name);
    return json.dump();
}

TEST(SessionStore, UndecodableDocumentsAreMovedAsideAndGiveTheDefault) {
    const std::string full = SessionStore::encode(sampleSession());
    // Every case damages one thing in an otherwise complete document, apart from the empty object.
    // None is repaired or partly used: a single missing time in one resume entry costs the whole
    // session.
    std::vector<std::pair<std::string, std::string>> cases{
        {"emptyObject", "{}"},
        {"noLastPosition", withoutMember(full, "lastPosition")},
        {"noQueue", withoutMember(full, "queue")},
        {"unknownRepeatMode",
         [&] {
             auto json = nlohmann::json::parse(full);
             json["queue"]["repeatMode"] = "sometimes";
             return json.dump();
         }()},
        {"resumeEntryWithoutTime",
         [&] {
             auto json = nlohmann::json::parse(full);
             json["resume"]["entries"]["/Music/long.mkv|1|2"].erase("updatedAt");
             return json.dump();
         }()},
        {"truncated", full.substr(0, full.size() / 2)},
        {"negativeSeed",
         [&] {
             auto json = nlohmann::json::parse(full);
             // A negative number is valid JSON but no unsigned seed; it has to be refused, not
             // wrapped round to a huge value.
             json["queue"]["seed"] = -1;
             return json.dump();
         }()},
    };
    for (const auto& [name, content] : cases) {
        // A new folder for each case keeps the count of damaged copies at exactly one.
        TempFolder folder;
        const auto path = folder / "session.json";
        writeFile(path, content);
        const auto loaded = SessionStore::load(path);
        EXPECT_EQ(loaded.status, LoadStatus::movedAside) << name;
        EXPECT_EQ(loaded.value, SessionState()) << name;
        const auto copies = damagedCopies(folder.path(), "session");
        ASSERT_EQ(copies.size(), 1u) << name;
        // The copy must match byte for byte, since it is all that remains of what the user had.
        EXPECT_EQ(readFile(copies[0]), content) << name;
        // The next save writes a fresh document; the damaged one survives beside it.
        ASSERT_EQ(SessionStore::save(loaded.value, path), WriteError::none);
        EXPECT_EQ(readFile(copies[0]), content) << name;
    }
}

TEST(SessionStore, FixtureWithAnUntitledItemIsSetAsideWhole) {
    TempFolder folder;
    const auto path = folder / "session.json";
    const std::string fixture =
        readFile(std::filesystem::path(QUARL_TEST_FIXTURES) / "session-item-without-title.json");
    // With an empty fixture the test would say nothing about an item without a title.
    ASSERT_FALSE(fixture.empty());
    writeFile(path, fixture);
    const auto loaded = SessionStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::movedAside);
    EXPECT_EQ(loaded.value, SessionState()); // nothing of the file is taken over, not even the volume
    ASSERT_TRUE(loaded.movedTo);
    EXPECT_EQ(readFile(*loaded.movedTo), fixture);
}

// A folder is something that cannot be read, not a damaged document, so it is neither moved aside
// nor replaced. A save at that path also has to report an error.
TEST(SessionStore, FolderInPlaceOfTheDocumentIsLeftAlone) {
    TempFolder folder;
    const auto path = folder / "session.json";
    std::filesystem::create_directory(path);
    const auto loaded = SessionStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::unreadable);
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_TRUE(damagedCopies(folder.path(), "session").empty());
    EXPECT_FALSE(loaded.mayOverwrite());
    EXPECT_NE(SessionStore::save(SessionState(), path), WriteError::none);
}

// A document the user cannot read (mode 000) is reported and never saved over. Root reads such a
// file anyway, so when the tests run as root the load runs with the effective user "nobody",
// who owns the folder and the document as an ordinary user would.
TEST(SessionStore, DocumentTheUserCannotReadIsNeverSavedOver) {
    TempFolder folder;
    const auto path = folder / "session.json";
    // This text lacks most members and would count as damaged if it could be read. The status
    // "unreadable" thus proves that the load stopped before decoding, and the default value shows
    // that 42 was not picked up.
    writeFile(path, R"({"volume":42})");
    const bool root = ::geteuid() == 0;
    constexpr uid_t nobody = 65534;
    if (root) {
        ASSERT_EQ(::chown(folder.path().c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(path.c_str(), nobody, nobody), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    if (root) {
        // The group has to change first: once the effective user is no longer root, the process
        // may not switch groups. Only effective ids change, so the way back stays open.
        ASSERT_EQ(::setegid(nobody), 0);
        ASSERT_EQ(::seteuid(nobody), 0);
    }
    const auto loaded = SessionStore::load(path);
    if (root) {
        // Restored in the opposite order, as root is needed again to set the group. This happens
        // before the expectations, so a failed one does not leave later tests running as another
        // user.
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(0), 0);
    }
    EXPECT_EQ(loaded.status, LoadStatus::unreadable);
    EXPECT_EQ(loaded.value, SessionState());
    EXPECT_FALSE(loaded.mayOverwrite());
    EXPECT_TRUE(damagedCopies(folder.path(), "session").empty());
    ::chmod(path.c_str(), 0644);
    // The mode was opened up just before this, because an ordinary user could not read the file
    // back otherwise.
    EXPECT_EQ(readFile(path), R"({"volume":42})");
}

// Something that exists in the document's place but does not resolve (a symlink loop) is not
// taken for a missing document.
TEST(SessionStore, SymlinkLoopInPlaceOfTheDocumentIsNeverSavedOver) {
    TempFolder folder;
    const auto path = folder / "session.json";
    // A relative target is resolved from the folder of the link, so the link points at itself.
    std::filesystem::create_symlink("session.json", path);
    const auto loaded = SessionStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::unreadable);
    EXPECT_FALSE(loaded.mayOverwrite());
    // `is_symlink` looks at the link without following it, which still works on a loop.
    EXPECT_TRUE(std::filesystem::is_symlink(path));
}

// A document saved over one with mode 000 can be read and written by its owner afterwards.
TEST(SessionStore, SavedDocumentIsReadableAndWritableByItsOwner) {
    TempFolder folder;
    const auto path = folder / "session.json";
    writeFile(path, "{}");
    // Mode 000 does not stop the save, and the new document must not inherit it.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ASSERT_EQ(SessionStore::save(SessionState(), path), WriteError::none);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask strips the file type bits from the mode. The mode is checked instead of opening the
    // file, because root could open it whatever the mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(SessionStore, DamagedDocumentThatCannotBeMovedIsKept) {
    TempFolder folder;
    const auto path = folder / "session.json";
    // Valid JSON, but without the other members it cannot be decoded, so the load tries to move it
    // aside.
    writeFile(path, R"({"volume":80})");
    blockMoveAside(path);
    const auto loaded = SessionStore::load(path);
    EXPECT_EQ(loaded.status, LoadStatus::damagedKept);
    // The damaged original is still the only copy here, so saving over it would destroy it; after
    // a successful move the path is free.
    EXPECT_FALSE(loaded.mayOverwrite());
    EXPECT_EQ(readFile(path), R"({"volume":80})");
}

TEST(SessionStore, StoredQueueIsRepairedOnLoad) {
    auto json = nlohmann::json::parse(SessionStore::encode(sampleSession()));
    // Index 99 lies outside the 12 items, and the order below repeats 0 and names only two of
    // them. Such values are repaired, whereas a wrong type or a missing member refuses the
    // document.
    json["queue"]["currentIndex"] = 99;
    json["queue"]["order"] = {0, 0, 1};
    const auto decoded = SessionStore::decode(json.dump());
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->queue.currentIndex());
    // The exact index is left open; what counts is that it names an existing item. The assertion
    // above it keeps the dereference valid.
    EXPECT_LT(*decoded->queue.currentIndex(), decoded->queue.count());
    EXPECT_EQ(decoded->queue.order().size(), 12u);
}

} // namespace
