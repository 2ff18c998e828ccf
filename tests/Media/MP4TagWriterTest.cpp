// Tests of MP4TagWriter on M4A files made with ffmpeg, read back by mutagen and ffprobe.
#include "Media/MP4TagWriter.h"

#include "Media/MetadataReader.h"
#include "PlayerCore/Media/TagNumber.h"
#include "PlayerCore/Tags/CustomTags.h"
#include "PlayerCore/Tags/MP4Boxes.h"

#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include <sys/stat.h>

using namespace quarl;
namespace fs = std::filesystem;

namespace {

using test::namesIn;
using test::readAll;

// A one-second AAC tone in an M4A file with tags and a front cover.
fs::path makeM4A(const test::TempFolder& folder) {
    // The cover lies in the folder's root and the song in "music", so a test can list the song's
    // folder and find a leftover temporary file beside it at once.
    const fs::path cover = folder / "cover.png";
    EXPECT_TRUE(test::makePicture(cover, 16, 16));
    const fs::path music = folder / "music";
    fs::create_directories(music);
    const fs::path file = music / "song.m4a";
    // The picture is the second input, copied unencoded and marked attached_pic, which makes
    // ffmpeg store it as cover art and not as a video track. The cover therefore stays the PNG
    // that was made.
    EXPECT_TRUE(test::makeMedia({"-f",
                                 "lavfi",
                                 "-i",
                                 "sine=frequency=440:duration=1",
                                 "-i",
                                 cover.string(),
                                 "-map",
                                 "0",
                                 "-map",
                                 "1",
                                 "-c:a",
                                 "aac",
                                 "-c:v",
                                 "copy",
                                 "-disposition:v",
                                 "attached_pic",
                                 "-metadata",
                                 "title=Old",
                                 "-metadata",
                                 "artist=Someone",
                                 "-metadata",
                                 "album=Album",
                                 "-metadata",
                                 "genre=Rock",
                                 file.string()}));
    return file;
}

// Hashes the encoded audio packets: "-c copy" skips decoding and the md5 muxer sees packet data
// without the M4A container. New tags or a moved mdat box leave the result alone, while a wrong
// chunk offset or a changed audio byte alters it.
std::string audioMD5(const fs::path& file) {
    return test::runChild(
               {"ffmpeg", "-v", "error", "-i", file.string(), "-map", "0:a", "-c", "copy", "-f", "md5", "-"})
        .output;
}

// mutagen's view of the iTunes items: one line per key, sorted.
std::string mutagenItems(const test::TempFolder& folder, const fs::path& file) {
    // The script is written anew on each call, outside the song's folder, so it does not show up
    // in the listings of that folder.
    const fs::path script = folder / "mp4.py";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // script before Python starts. The raw string passes "\xa9" on as an escape for Python to
    // read, not as a byte.
    std::ofstream(script) << R"(
import sys
from mutagen.mp4 import MP4, MP4Cover
tags = MP4(sys.argv[1]).tags or {}
for key in sorted(tags.keys()):
    if key == "covr":
        for c in tags[key]:
            print(key, "png" if c.imageformat == MP4Cover.FORMAT_PNG else "jpeg", len(bytes(c)))
    elif key == "trkn":
        print(key, tags[key][0][0], tags[key][0][1])
    elif key != "\xa9too":
        print(key, "|".join(str(v) for v in tags[key]))
)";
    // A cover prints as format and byte count, a track as number and total, other values joined by
    // "|". The "©too" item is left out because it names the encoder and would tie the expected
    // text to the installed ffmpeg.
    const auto result = test::runChild({"/usr/bin/python3", script.string(), file.string()});
    EXPECT_TRUE(result.ok()) << result.errors;
    return result.output;
}

// Covers the three states of an edit field in one write: a text replaces the item, an empty text
// removes it, and a field left unset (album and genre here) keeps what the file had.
TEST(MP4TagWriter, WritesTheEditAndKeepsTheMediaData) {
    test::TempFolder folder;
    const fs::path file = makeM4A(folder);
    const std::string before = readAll(file);
    const std::string md5 = audioMD5(file);
    const std::string cover = readAll(folder / "cover.png");

    TagEdit edit;
    // The spaces around the title are trimmed before writing; the listing below expects the bare
    // text.
    edit.title = " 新的标题 ";
    edit.artist = "";
    edit.track = "3/12";
    edit.year = "2024";
    edit.cover = TagEdit::CoverChange::set(cover, "image/png");
    const auto result = MP4TagWriter::write(file, edit, folder / "backups", std::chrono::system_clock::now(),
                                            MP4TagWriter::probeFacts);
    ASSERT_TRUE(std::holds_alternative<fs::path>(result));
    // On success the result holds the path of the backup, which must equal the song as it was
    // before the write, byte for byte.
    EXPECT_EQ(readAll(std::get<fs::path>(result)), before);
    EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"song.m4a"});
    EXPECT_EQ(audioMD5(file), md5);
    // The keys sort by code point, so "covr" and "trkn" come before the keys that start with ©,
    // which is C2 A9 in UTF-8. The literals break right after \xA9 because a hex escape swallows
    // the hex digits that follow: "\xA9" joined to "alb" would take the "a" into the escape.
    EXPECT_EQ(mutagenItems(folder, file), "covr png " + std::to_string(cover.size()) +
                                              "\ntrkn 3 12\n\xC2\xA9"
                                              "alb Album\n\xC2\xA9"
                                              "day 2024\n\xC2\xA9"
                                              "gen Rock\n\xC2\xA9"
                                              "nam 新的标题\n");
    // A second, independent reader confirms the title, and that the empty artist removed the item
    // instead of storing an empty one.
    const auto probed = test::ffprobeJson(file);
    EXPECT_EQ(probed["format"]["tags"]["title"], "新的标题");
    EXPECT_FALSE(probed["format"]["tags"].contains("artist"));
}

TEST(MP4TagWriter, GenreOnlyEditKeepsEveryOtherItem) {
    test::TempFolder folder;
    const fs::path file = makeM4A(folder);
    // The listing from before the edit is the expectation, with just the genre text replaced in
    // it. A lost cover, album, artist or title would show up as a difference.
    const std::string items = mutagenItems(folder, file);
    TagEdit edit;
    edit.genre = "Ambient";
    ASSERT_TRUE(std::holds_alternative<fs::path>(MP4TagWriter::write(
        file, edit, folder / "backups", std::chrono::system_clock::now(), MP4TagWriter::probeFacts)));
    std::string expected = items;
    expected.replace(expected.find("gen Rock"), 8, "gen Ambient");
    EXPECT_EQ(mutagenItems(folder, file), expected);

    // The second write starts from the result of the first, and this edit sets nothing but the
    // cover's removal.
    TagEdit remove;
    remove.cover = TagEdit::CoverChange::remove();
    ASSERT_TRUE(std::holds_alternative<fs::path>(MP4TagWriter::write(
        file, remove, folder / "backups", std::chrono::system_clock::now(), MP4TagWriter::probeFacts)));
    EXPECT_EQ(mutagenItems(folder, file).find("covr"), std::string::npos);
    // Two writes of the same song leave two backups: the later one must not overwrite the earlier.
    EXPECT_EQ(namesIn(folder / "backups").size(), 2u);
}

// A track text without a number before its "/" gives the reader no track number, so the
// written file has none either: the old track item goes and no new one is written (a track
// item with the number 0 would read as track 0).
TEST(MP4TagWriter, ATrackTextWithoutANumberLeavesNoTrackItem) {
    test::TempFolder folder;
    const fs::path file = makeM4A(folder);
    // Each text below has to start from a file that does hold a track item, otherwise its absence
    // afterwards would prove nothing.
    TagEdit numbered;
    numbered.track = "3/12";
    ASSERT_TRUE(std::holds_alternative<fs::path>(MP4TagWriter::write(
        file, numbered, folder / "backups", std::chrono::system_clock::now(), MP4TagWriter::probeFacts)));
    ASSERT_NE(mutagenItems(folder, file).find("trkn 3 12\n"), std::string::npos);
    EXPECT_EQ(MetadataReader::read(MediaItem(Url::fromFilePath(file.string())), CustomTags()).item.trackNumber, 3);

    // Nothing stands before the slash, something that is no number does, or a space precedes the
    // digit. The last shows that a track text is not trimmed the way a title is.
    for (const std::string text : {"/12", "x/12", " 3"}) {
        TagEdit edit;
        edit.track = text;
        ASSERT_TRUE(std::holds_alternative<fs::path>(MP4TagWriter::write(
            file, edit, folder / "backups", std::chrono::system_clock::now(), MP4TagWriter::probeFacts)));
        EXPECT_EQ(mutagenItems(folder, file).find("trkn"), std::string::npos) << text;
        EXPECT_FALSE(test::ffprobeJson(file)["format"]["tags"].contains("track")) << text;
        // The track number is optional in the reader's item, so this checks that it is absent,
        // which differs from being 0.
        EXPECT_FALSE(
            MetadataReader::read(MediaItem(Url::fromFilePath(file.string())), CustomTags()).item.trackNumber)
            << text;
        // The shared text rule must agree with the outcome in the file; otherwise the number would
        // change between the edited text and the next read.
        EXPECT_FALSE(tagNumber(text)) << text;
        // Put the numbered item back for the next text.
        ASSERT_TRUE(std::holds_alternative<fs::path>(MP4TagWriter::write(
            file, numbered, folder / "backups", std::chrono::system_clock::now(), MP4TagWriter::probeFacts)));
    }
}

// A file TagLib cannot read is refused rather than written with the edited fields alone.
TEST(MP4TagWriter, UnreadableMetadataIsRefusedAndNothingIsLeft) {
    test::TempFolder folder;
    fs::create_directories(folder / "music");
    const fs::path file = folder / "music" / "song.m4a";
    std::ofstream(file) << "not an mp4 file at all";
    TagEdit edit;
    edit.title = "T";
    const auto result = MP4TagWriter::write(file, edit, folder / "backups", std::chrono::system_clock::now(),
                                            MP4TagWriter::probeFacts);
    // The result holds one of several types, and a refusal because of the format is a
    // TagWriteError, not a TagFileError. Checking the type first matters, since std::get throws on
    // the wrong one.
    ASSERT_TRUE(std::holds_alternative<TagWriteError>(result));
    EXPECT_EQ(std::get<TagWriteError>(result), TagWriteError::unsupported("m4a"));
    EXPECT_EQ(std::get<TagWriteError>(result).description(), "这种格式暂不支持改标签（m4a）");
    EXPECT_EQ(readAll(file), "not an mp4 file at all");
    EXPECT_EQ(namesIn(folder / "music"), std::vector<std::string>{"song.m4a"});
    // A refused write does not even create the backup folder.
    EXPECT_FALSE(fs::exists(folder / "backups"));
}

TEST(MP4TagWriter, CopyThatDoesNotMatchIsDiscarded) {
    test::TempFolder folder;
    const fs::path file = makeM4A(folder);
    const std::string before = readAll(file);
    // The written copy reports a duration 0.05 s longer: not the same media.
    const MP4TagWriter::FactsReader facts =
        [&](const fs::path& path) -> std::optional<MP4TagWriter::MediaFacts> {
        // The real facts are read first and then altered for any path but the original, so the
        // writer sees a true original and a copy that seems longer. Comparing paths is enough, as
        // the copy is written under another name.
        auto probed = MP4TagWriter::probeFacts(path);
        if (probed && path != file) {
            *probed->duration += 0.05;
        }
        return probed;
    };
    TagEdit edit;
    edit.title = "T";
    const auto result =
        MP4TagWriter::write(file, edit, folder / "backups", std::chrono::system_clock::now(), facts);
    ASSERT_TRUE(std::holds_alternative<TagWriteError>(result));
    // The failed check must come before the swap and the backup: the song keeps its bytes, the
    // temporary is gone and there is no backup folder.
    EXPECT_EQ(std::get<TagWriteError>(result), TagWriteError::verifyFailed());
    EXPECT_EQ(readAll(file), before);
    EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"song.m4a"});
    EXPECT_FALSE(fs::exists(folder / "backups"));

    // The real reader counts one audio track although the file also carries a cover. The duration
    // is compared loosely because AAC is stored in whole frames, so it need not be exactly one
    // second.
    const auto original = MP4TagWriter::probeFacts(file);
    ASSERT_TRUE(original && original->duration);
    EXPECT_EQ(original->audioTracks, 1);
    EXPECT_NEAR(*original->duration, 1.0, 0.1);
}

TEST(MP4TagWriter, TrackTextsAndTheCheckRule) {
    struct Case {
        std::string text;
        std::optional<std::pair<int, int>> track;
    };
    // The pair is number and total, with 0 for a total that is absent or no number: "7" gives (7,
    // 0) and "3/x" gives (3, 0). Without a number at the front there is no track at all. The item
    // stores 16-bit values, so 70000 does not fit; as a total it voids the whole text, unlike "x".
    const std::vector<Case> cases{
        {"3/12", std::pair(3, 12)},  {"7", std::pair(7, 0)},   {"/12", std::nullopt},
        {"3//12", std::pair(3, 12)}, {"3/x", std::pair(3, 0)}, {"x/12", std::nullopt},
        {" 3", std::nullopt},        {"", std::nullopt},       {"/", std::nullopt},
        {"//12", std::nullopt},      {"3/", std::pair(3, 0)},  {"70000", std::nullopt},
        {"-1", std::nullopt},        {"3/70000", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(MP4TagWriter::parseTrack(c.text), c.track) << c.text;
        // The number written is the one the reader takes from the same text.
        if (c.track) {
            // The agreement is asserted just for texts that yield a track; for the others this
            // table fixes parseTrack alone.
            EXPECT_EQ(tagNumber(c.text), c.track->first) << c.text;
        }
    }
    // The value is eight bytes: two zeros, the number and the total as big-endian 16-bit values,
    // two zeros. So 3 of 12 is 00 00 00 03 00 0C 00 00. The explicit length is needed because the
    // literal would otherwise end at its first zero byte.
    EXPECT_EQ(MP4TagWriter::trackValue(3, 12), std::string("\0\0\0\x03\0\x0c\0\0", 8));
    EXPECT_EQ(MP4TagWriter::trackValue(7, 0), std::string("\0\0\0\x07\0\0\0\0", 8));

    using Facts = MP4TagWriter::MediaFacts;
    // Facts are a duration in seconds and a count of audio tracks. A difference of 0.049 s passes
    // and 0.05 s fails in both directions; the track counts must be equal.
    EXPECT_TRUE(MP4TagWriter::sameMedia(Facts{1.0, 1}, Facts{1.049, 1}));
    EXPECT_FALSE(MP4TagWriter::sameMedia(Facts{1.0, 1}, Facts{1.05, 1}));
    EXPECT_FALSE(MP4TagWriter::sameMedia(Facts{1.0, 1}, Facts{0.95, 1}));
    EXPECT_FALSE(MP4TagWriter::sameMedia(Facts{1.0, 1}, Facts{1.0, 0}));
    // Two unknown durations do not count as equal: a copy whose length cannot be read is not
    // accepted as the same media.
    EXPECT_FALSE(MP4TagWriter::sameMedia(Facts{std::nullopt, 1}, Facts{std::nullopt, 1}));
    // The temporary is a dot file with the song's stem and extension. The size check fixes its
    // variable part at eight characters.
    EXPECT_TRUE(MP4TagWriter::temporaryName("/m/song.m4a").starts_with(".song.varel-"));
    EXPECT_TRUE(MP4TagWriter::temporaryName("/m/song.m4a").ends_with(".m4a"));
    EXPECT_EQ(MP4TagWriter::temporaryName("/m/song.m4a").size(),
              std::string(".song.varel-12345678.m4a").size());
}

// Builds one MP4 box: a big-endian 32-bit size, a name of exactly four characters, then the body.
// The size counts its own eight header bytes, so a 16-byte body gives 24, stored as 00 00 00 18.
// Nested calls build a tree from the inside out.
std::string box(const std::string& name, const std::string& body) {
    const uint32_t size = static_cast<uint32_t>(8 + body.size());
    std::string out{static_cast<char>(size >> 24), static_cast<char>(size >> 16), static_cast<char>(size >> 8),
                    static_cast<char>(size)};
    return out + name + body;
}

// Big-endian bytes, as MP4 stores numbers: 4,000,000 is 0x3D0900 and becomes 00 3D 09 00.
std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// With the metadata before the media data ("faststart"), a larger tag moves the media data: the
// offset tables follow it and the audio comes through unchanged.
TEST(MP4TagWriter, AGrowingTagBeforeTheMediaDataMovesItIntact) {
    test::TempFolder folder;
    const fs::path file = folder / "fast.m4a";
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "aac",
                                 "-movflags", "+faststart", "-metadata", "title=Old", file.string()}));
    const std::string bytes = readAll(file);
    // Makes sure that ffmpeg did put the metadata first. With mdat in front, a growing tag would
    // not move it and the test would show nothing.
    ASSERT_LT(bytes.find("moov"), bytes.find("mdat"));
    const std::string md5 = audioMD5(file);
    TagEdit edit;
    // Title and cover add about 8000 bytes. The check below asks for a shift of more than 7000,
    // which leaves room for the writer to use up padding already in the file.
    edit.title = std::string(3000, 'x');
    edit.cover = TagEdit::CoverChange::set(std::string(5000, '\x42'), "image/jpeg");
    ASSERT_TRUE(std::holds_alternative<fs::path>(MP4TagWriter::write(
        file, edit, folder / "backups", std::chrono::system_clock::now(), MP4TagWriter::probeFacts)));
    const std::string after = readAll(file);
    EXPECT_GT(after.find("mdat"), bytes.find("mdat") + 7000);
    // The offset tables hold absolute file positions. Had they kept their old values after the
    // move, ffmpeg would read other bytes as audio and the hash would differ.
    EXPECT_EQ(audioMD5(file), md5);
    EXPECT_NE(mutagenItems(folder, file).find("covr jpeg 5000"), std::string::npos);
}

// A damaged M4A whose offset table claims far more entries than it holds: TagLib rewrites every
// claimed entry, so a save ran on writing for as long as the count said. It is refused before
// TagLib writes anything, the file and its folder stay as they were and no backup is made.
TEST(MP4TagWriter, AnOffsetTableLongerThanItsBoxIsRefusedUntouched) {
    test::TempFolder folder;
    fs::create_directories(folder / "music");
    // An stco entry takes 4 bytes and a co64 entry 8, so both widths need the check. The table
    // body is four bytes of version and flags, the claimed count, then eight bytes of entries, far
    // short of 4 million entries in either width.
    for (const std::string table : {"stco", "co64"}) {
        const fs::path file = folder / "music" / ("song-" + table + ".m4a");
        // A table claiming 4 million entries and holding one, in a track's sample table.
        const std::string bytes =
            box("ftyp", "M4A " + std::string(4, '\0')) +
            box("moov", box("trak", box("mdia", box("minf", box("stbl", box(table, std::string(4, '\0') + be32(4'000'000) + be32(1) + be32(1)))))));
        std::ofstream(file, std::ios::binary) << bytes;
        TagEdit edit;
        edit.title = "T";
        const auto result = MP4TagWriter::write(file, edit, folder / "backups", std::chrono::system_clock::now(),
                                                MP4TagWriter::probeFacts);
        ASSERT_TRUE(std::holds_alternative<TagWriteError>(result)) << table;
        // This is a different kind of refusal from the unsupported format: the boxes are
        // recognised as MP4, but their contents contradict each other.
        EXPECT_EQ(std::get<TagWriteError>(result).kind, TagWriteError::Kind::malformed) << table;
        EXPECT_NE(std::get<TagWriteError>(result).description().find("条目数超出"), std::string::npos);
        EXPECT_EQ(readAll(file), bytes);
    }
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(namesIn(folder / "music"), (std::vector<std::string>{"song-co64.m4a", "song-stco.m4a"}));
    EXPECT_FALSE(fs::exists(folder / "backups"));
}

// Three verdicts are told apart: sound, damaged, and notMP4 for bytes without a moov box. Each
// damaged case breaks a single rule, so a failure names the rule that was lost.
TEST(MP4TagWriter, TheBoxCheckFollowsTagLibsWalk) {
    const std::string ftyp = box("ftyp", "M4A \0\0\0\0");
    // The body is version and flags, the count 2 and two 4-byte offsets, so the whole box has 24
    // bytes. The offsets 40 and 80 are arbitrary; the sound case passes with them because the
    // check is about structure.
    const std::string stco = box("stco", std::string(4, '\0') + be32(2) + be32(40) + be32(80));
    const std::string moov = box("moov", box("trak", box("mdia", box("minf", box("stbl", stco)))));
    using Kind = MP4Boxes::Verdict::Kind;
    struct Case {
        std::string name;
        std::string bytes;
        Kind kind;
    };
    std::string shortTable = stco;
    // Bytes 0 to 3 are the size, 4 to 7 the name, 8 to 11 version and flags, 12 to 15 the count,
    // so this is the count's lowest byte. Three entries need 12 bytes where 8 are held.
    shortTable[15] = 3; // three entries claimed, two held
    std::string overrun = moov;
    // Byte 3 is the lowest byte of the size. The 24-byte table inside five nested headers of 8
    // bytes makes 64, so the size becomes 65 without a carry.
    overrun[3] = static_cast<char>(overrun[3] + 1); // moov one byte longer than the file
    // Some cases depend on exact bytes. The child past its parent claims 16 bytes where its parent
    // holds 8. In "tfhd" the flag 1 announces an 8-byte base offset after the track ID, so the
    // same box is damaged without those bytes and sound with them. The table inside "ilst" is well
    // formed in itself; its place makes it damaged. The four zero bytes at the start of "meta" are
    // its version and flags, which come before its children.
    const std::vector<Case> cases{
        {"sound", ftyp + moov + box("mdat", "xx"), Kind::sound},
        {"no moov", ftyp + box("mdat", "xx"), Kind::notMP4},
        {"text", "not an mp4 file at all", Kind::notMP4},
        {"table too long", ftyp + box("moov", box("trak", box("mdia", box("minf", box("stbl", shortTable))))), Kind::damaged},
        {"moov past the end", ftyp + overrun, Kind::damaged},
        {"trailing bytes", ftyp + moov + "abc", Kind::damaged},
        {"child past its parent", ftyp + box("moov", box("udta", "").substr(0, 3) + "\x10udta"), Kind::damaged},
        {"short fragment header", ftyp + moov + box("moof", box("traf", box("tfhd", std::string(3, '\0') + "\x01" + be32(1)))), Kind::damaged},
        {"fragment header", ftyp + moov + box("moof", box("traf", box("tfhd", std::string(3, '\0') + "\x01" + be32(1) + std::string(8, '\0')))), Kind::sound},
        // Found by the fuzz target: an empty table as moov's first child, where TagLib inserts
        // its new "udta" and then reads the table's count from the inserted bytes.
        {"table outside a sample table", ftyp + box("moov", box("stco", std::string(8, '\0') + be32(0x3d000001))), Kind::damaged},
        {"table inside ilst", ftyp + box("moov", box("udta", box("meta", std::string(4, '\0') + box("ilst", stco)))), Kind::damaged},
        {"size zero inside", ftyp + box("moov", std::string(4, '\0') + "udta"), Kind::damaged},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MP4Boxes::check(c.bytes).kind, c.kind) << c.name;
    }
}

// Files the swap would change are refused with their reason before anything is written: no
// temporary, no backup folder, no journal.
TEST(MP4TagWriter, RefusalsComeBeforeAnythingIsWritten) {
    test::TempFolder folder;
    const fs::path file = makeM4A(folder);
    const std::string bytes = readAll(file);
    // The cases share one song, so each carries the step that puts it into the refused state and
    // the one that takes it back. The lambdas hold the file and folder by reference, and both
    // outlive the list.
    struct Case {
        std::function<void()> prepare;
        std::function<void()> undo;
        std::string message;
    };
    const std::vector<Case> cases{
        {[&] { fs::permissions(file, fs::perms::owner_write, fs::perm_options::remove); },
         [&] { fs::permissions(file, fs::perms::owner_write, fs::perm_options::add); }, "文件是只读的，没有改"},
        {[&] { fs::create_hard_link(file, folder / "second-name.m4a"); }, [&] { fs::remove(folder / "second-name.m4a"); },
         "文件还有别的硬链接，改写会把它们分开，没有改"},
    };
    for (const Case& c : cases) {
        c.prepare();
        TagEdit edit;
        edit.title = "New";
        const auto result = MP4TagWriter::write(file, edit, folder / "backups", std::chrono::system_clock::now(),
                                                MP4TagWriter::probeFacts);
        // The state is restored before the first ASSERT, because a failing ASSERT leaves the test
        // at once and would skip a later undo.
        c.undo();
        // These refusals concern the file on disk and not its format, so they arrive as
        // TagFileError.
        ASSERT_TRUE(std::holds_alternative<TagFileError>(result)) << c.message;
        EXPECT_EQ(std::get<TagFileError>(result).description(), c.message);
        EXPECT_EQ(readAll(file), bytes);
        EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"song.m4a"}) << c.message;
        EXPECT_FALSE(fs::exists(folder / "backups")) << c.message;
        EXPECT_FALSE(fs::exists(folder / "tag-save-journal")) << c.message;
    }
}

// A copy whose duration is right but whose audio bytes are not is never swapped in.
TEST(MP4TagWriter, PacketsAreComparedByteForByte) {
    test::TempFolder folder;
    const fs::path file = makeM4A(folder);
    const std::string bytes = readAll(file);
    TagEdit edit;
    edit.title = "T";
    // The rewrite goes from bytes to bytes in memory; the song on disk stays the untouched side of
    // the comparisons below.
    const auto rewritten = MP4TagWriter::rewrite(bytes, edit);
    ASSERT_TRUE(rewritten);
    const fs::path good = folder / "good.m4a";
    std::ofstream(good, std::ios::binary) << *rewritten;
    // The answer is either a bool or the error that prevented comparing, so the type is checked
    // before the value is taken.
    const auto same = MP4TagWriter::samePackets(file, good);
    ASSERT_TRUE(std::holds_alternative<bool>(same));
    EXPECT_TRUE(std::get<bool>(same));

    // One byte of the media data changed: same duration, same tracks, other audio.
    std::string damaged = *rewritten;
    const size_t mdat = damaged.find("mdat");
    ASSERT_NE(mdat, std::string::npos);
    // The search finds the box name, so position 200 lies 196 bytes into the media data, past the
    // name's four letters. XOR with a nonzero value always changes the byte, whatever it was.
    damaged[mdat + 200] = static_cast<char>(damaged[mdat + 200] ^ 0x55);
    const fs::path bad = folder / "bad.m4a";
    std::ofstream(bad, std::ios::binary) << damaged;
    // Duration and track count are equal for both copies, so the facts alone would accept the
    // damaged one. That is why the packets are compared as well.
    EXPECT_EQ(MP4TagWriter::probeFacts(bad), MP4TagWriter::probeFacts(good));
    const auto differs = MP4TagWriter::samePackets(file, bad);
    ASSERT_TRUE(std::holds_alternative<bool>(differs));
    EXPECT_FALSE(std::get<bool>(differs));
    // A file that cannot be opened is that file's own error, not a difference.
    const auto missing = MP4TagWriter::samePackets(folder / "gone.m4a", good);
    ASSERT_TRUE(std::holds_alternative<TagFileError>(missing));
    // The step tells which side failed: the first argument is the original and reports "read", the
    // second is the copy and reports "readBack".
    EXPECT_EQ(std::get<TagFileError>(missing).step, TagFileError::Step::read);
    EXPECT_EQ(std::get<TagFileError>(missing).code, std::errc::no_such_file_or_directory);
    // A folder stands in for a copy that exists but cannot be read as a file. It must give an
    // error too, not the answer "different".
    const auto folderCopy = MP4TagWriter::samePackets(file, file.parent_path());
    ASSERT_TRUE(std::holds_alternative<TagFileError>(folderCopy));
    EXPECT_EQ(std::get<TagFileError>(folderCopy).step, TagFileError::Step::readBack);
}

} // namespace
