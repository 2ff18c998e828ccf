// Tag edits of MP3 and FLAC files made with ffmpeg, written the way the player saves them and
// read back by outside programs: mutagen, metaflac, flac and ffprobe; the audio packets must be
// byte-identical before and after.
#include "PlayerCore/Tags/FLACWriter.h"
#include "PlayerCore/Tags/ID3Writer.h"
#include "PlayerCore/Tags/TagWriter.h"

#include "Support/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>
#include <unistd.h>

using namespace quarl;
using namespace quarl::documenttest;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// Debian's own Python, which has the python3-mutagen package.
const char* python = "/usr/bin/python3";

// ASSERT_TRUE returns from this function only: a failed command marks the test as failed, but the
// caller carries on with its next step. The first argument is the program and must be there, since
// the message prints it.
void run(std::vector<std::string> args) {
    const auto result = test::runChild(args);
    ASSERT_TRUE(result.ok()) << args[0] << ": " << result.errors;
}

// A one-second tone with tags (and for `withCover` a front cover), made by ffmpeg.
fs::path makeFile(const TempFolder& folder, const std::string& name, std::vector<std::string> codecArgs,
                  bool withCover) {
    // The picture is made once per folder and shared by later files with covers. Tests read this
    // same path to get real PNG bytes for their edits, so its name must stay in step with them.
    const fs::path cover = folder / "cover.png";
    if (withCover && !fs::exists(cover)) {
        run({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=red:s=16x16", "-frames:v", "1",
             cover.string()});
    }
    const fs::path out = folder / name;
    std::vector<std::string> args{
        "ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=1"};
    // The picture is the second input, so "-map 1" adds it beside the tone, and "copy" keeps the
    // PNG bytes as they are. ffmpeg takes the picture type from the stream's comment, which makes
    // this a front cover.
    if (withCover) {
        args.insert(args.end(), {"-i", cover.string(), "-map", "0", "-map", "1", "-c:v", "copy",
                                 "-disposition:v", "attached_pic", "-metadata:s:v", "comment=Cover (front)"});
    }
    // ffmpeg applies options to the next file on its command line, so the codec arguments have to
    // come after the inputs and before the output path.
    args.insert(args.end(), codecArgs.begin(), codecArgs.end());
    // Title and artist are the old values that the edits replace or clear. Album and comment are
    // left alone by sampleEdit, so they show whether untouched fields survive a save.
    args.insert(args.end(), {"-metadata", "title=Old", "-metadata", "artist=Someone", "-metadata",
                             "album=Album", "-metadata", "comment=keep me", out.string()});
    run(args);
    return out;
}

// The audio packets' MD5, as ffmpeg copies them out of the container.
std::string audioMD5(const fs::path& file) {
    // "-map 0:a" leaves the cover out and "-c copy" passes the packets on undecoded, so the sum
    // depends on the audio packets and not on the tags. Callers only compare the printed text from
    // before and after a save.
    const auto result = test::runChild(
        {"ffmpeg", "-v", "error", "-i", file.string(), "-map", "0:a", "-c", "copy", "-f", "md5", "-"});
    EXPECT_TRUE(result.ok()) << result.errors;
    return result.output;
}

// The two output options strip the section wrapper and the key, leaving the bare value and a line
// break. A title of "New" comes back as "New\n", and a tag that is not there as an empty string.
std::string ffprobeTag(const fs::path& file, const std::string& tag) {
    return test::runChild({"ffprobe", "-v", "error", "-show_entries", "format_tags=" + tag, "-of",
                           "default=noprint_wrappers=1:nokey=1", file.string()})
        .output;
}

// The save as the controller makes it: read whole, rewrite, replace with a backup.
fs::path save(const fs::path& file, const TagEdit& edit, const fs::path& backups) {
    // The snapshot pairs the bytes with a stamp of the file they came from. The stamp goes on to
    // safeReplace, which refuses the swap when the file has changed in between.
    auto read = TagWriter::readFile(file);
    EXPECT_TRUE(std::holds_alternative<FileSnapshot>(read));
    const FileSnapshot& snapshot = std::get<FileSnapshot>(read);
    // substr(1) drops the dot, so ".mp3" is passed as "mp3". The file must have an extension,
    // because substr(1) throws on an empty string.
    auto rewritten = TagWriter::rewrite(snapshot.bytes, file.extension().string().substr(1), edit);
    EXPECT_TRUE(rewritten) << (rewritten ? "" : rewritten.error().description());
    // The failure is already recorded above, and going on would dereference a result that holds no
    // bytes. The empty path tells the caller that there is no backup.
    if (!rewritten) {
        return {};
    }
    auto replaced =
        TagWriter::safeReplace(file, *rewritten, backups, std::chrono::system_clock::now(), snapshot.stamp);
    EXPECT_TRUE(std::holds_alternative<fs::path>(replaced));
    return std::holds_alternative<fs::path>(replaced) ? std::get<fs::path>(replaced) : fs::path();
}

TagEdit sampleEdit(const std::string& cover) {
    TagEdit edit;
    // The spaces at both ends must be gone when the title is read back. The note sign lies beyond
    // U+FFFF, so it needs four bytes in UTF-8 and a surrogate pair in UTF-16, which catches
    // writers that assume 16-bit characters.
    edit.title = " 新的标题 🎵 ";
    // Present but empty, so the artist that ffmpeg wrote has to disappear. The expectations
    // therefore look for no artist line at all, not for an empty one.
    edit.artist = "";
    edit.year = "2024";
    edit.track = "3/12";
    edit.genre = "Ambient";
    edit.cover = TagEdit::CoverChange::set(cover, "image/png");
    return edit;
}

// With translate=False mutagen shows the frames as they are stored instead of converting them to
// their v2.4 forms, so the year appears as TYER or TDRC. Frames are printed in the order of the
// tuple, not of the file, and missing ones are skipped, which keeps the output comparable line by
// line.
const char* mutagenID3 = R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1], translate=False)
print("version", t.version[1])
for key in ("TIT2", "TPE1", "TALB", "TYER", "TDRC", "TRCK", "TCON"):
    if key in t:
        print(key, str(t[key].text[0]))
for pic in t.getall("APIC"):
    print("APIC", int(pic.type), pic.mime, len(pic.data))
print("TXXX", t.getall("TXXX")[0].desc, t.getall("TXXX")[0].text[0])
)";

// A line break at the very end adds no empty last line, while empty lines in between are kept:
// "a\n\nb\n" gives "a", "" and "b". Text after the last line break still counts as a line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

TEST(TagFiles, MP3EditsReadBackByMutagenInBothVersions) {
    TempFolder folder;
    // The FLAC file made here is a by-product. The lambda is run for cover.png, whose bytes are
    // needed before the loop starts, and the MP3s made in the loop then reuse that picture.
    const std::string cover = readFile([&] {
        makeFile(folder, "probe.flac", {"-c:a", "flac"}, true); // makes cover.png
        return folder / "cover.png";
    }());
    for (const int version : {3, 4}) {
        SCOPED_TRACE(version);
        const fs::path file =
            makeFile(folder, "v" + std::to_string(version) + ".mp3",
                     {"-c:a", "libmp3lame", "-id3v2_version", std::to_string(version)}, true);
        // Bytes and audio sum are both taken before the save, because the save puts a different
        // file under the same path.
        const std::string before = readFile(file);
        const std::string md5 = audioMD5(file);
        const fs::path backup = save(file, sampleEdit(cover), folder / "backups");
        EXPECT_EQ(readFile(backup), before);
        EXPECT_EQ(audioMD5(file), md5);
        const std::string after = readFile(file);
        // A second view of the audio beside ffmpeg's: here everything that ID3Writer counts as
        // payload must match byte for byte, not only the packets that a demuxer picks out.
        EXPECT_EQ(*ID3Writer::payload(after), *ID3Writer::payload(before));

        fs::path script = folder / "id3.py";
        writeFile(script, mutagenID3);
        const auto read = test::runChild({python, script.string(), file.string()});
        ASSERT_TRUE(read.ok()) << read.errors;
        // The tag keeps the version it had, and the two versions store the year in different
        // frames: TYER in ID3v2.3, TDRC in ID3v2.4.
        const std::string year = version == 4 ? "TDRC 2024" : "TYER 2024";
        // The whole output is compared, so an extra line fails too. There is no TPE1 line because
        // the artist was cleared, and just one APIC line, which shows that the new cover replaced
        // the old one instead of joining it.
        const std::vector<std::string> expected{"version " + std::to_string(version),
                                                "TIT2 新的标题 🎵",
                                                "TALB Album",
                                                year,
                                                "TRCK 3/12",
                                                "TCON Ambient",
                                                "APIC 3 image/png " + std::to_string(cover.size()),
                                                "TXXX comment keep me"};
        EXPECT_EQ(lines(read.output), expected);
        EXPECT_EQ(ffprobeTag(file, "title"), "新的标题 🎵\n");
    }
}

// Follows the same path as the MP3 test, but the old comments were written by ffmpeg in lower
// case, so it also shows how field names that differ only in case are treated.
TEST(TagFiles, FLACEditsReadBackByMetaflacWithTheAudioIntact) {
    TempFolder folder;
    const fs::path file = makeFile(folder, "song.flac", {"-c:a", "flac"}, true);
    const std::string cover = readFile(folder / "cover.png");
    const std::string before = readFile(file);
    const std::string md5 = audioMD5(file);
    const fs::path backup = save(file, sampleEdit(cover), folder / "backups");
    EXPECT_EQ(readFile(backup), before);
    EXPECT_EQ(audioMD5(file), md5);

    run({"flac", "-s", "-t", file.string()}); // decodes and checks the stream's audio MD5
    const auto tags = test::runChild({"metaflac", "--export-tags-to=-", file.string()});
    ASSERT_TRUE(tags.ok()) << tags.errors;
    const auto exported = lines(tags.output);
    // Edited fields are written under upper-case names. The untouched album further down keeps the
    // lower-case spelling it had in the file.
    EXPECT_NE(std::find(exported.begin(), exported.end(), "TITLE=新的标题 🎵"), exported.end());
    EXPECT_NE(std::find(exported.begin(), exported.end(), "DATE=2024"), exported.end());
    EXPECT_NE(std::find(exported.begin(), exported.end(), "TRACKNUMBER=3/12"), exported.end());
    EXPECT_NE(std::find(exported.begin(), exported.end(), "album=Album"), exported.end());
    // Vorbis comment names ignore case, so a leftover "title=Old" beside the new "TITLE=" would
    // give the file two titles. The old lower-case entries must be gone, and the artist has no
    // replacement.
    for (const std::string& line : exported) {
        EXPECT_FALSE(line.starts_with("artist=") || line.starts_with("title=")) << line;
    }
    const auto list = test::runChild({"metaflac", "--list", file.string()});
    ASSERT_TRUE(list.ok()) << list.errors;
    std::vector<std::string> blocks;
    for (const std::string& line : lines(list.output)) {
        // The prefix is eight characters long, two spaces and "type: ", so substr(8) leaves just
        // the number and name, such as "6 (PICTURE)".
        if (line.starts_with("  type: ")) {
            blocks.push_back(line.substr(8));
        }
    }
    // This has to be an ASSERT, since front() and back() need a list that is not empty. Four is
    // the stream info, the comments, the picture and the padding.
    ASSERT_GE(blocks.size(), 4u);
    // FLAC demands the stream info as the first block. The padding is expected last, and the
    // single picture shows that the old cover was replaced.
    EXPECT_EQ(blocks.front(), "0 (STREAMINFO)");
    EXPECT_EQ(blocks.back(), "1 (PADDING)");
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), "6 (PICTURE)"), 1);
    EXPECT_NE(list.output.find("length: 1024"), std::string::npos);
    EXPECT_NE(list.output.find("MIME type: image/png"), std::string::npos);
    EXPECT_EQ(ffprobeTag(file, "title"), "新的标题 🎵\n");
    // The project's own reader must agree with the outside programs. It is asked for the
    // upper-case name, and at() throws if that key is missing.
    EXPECT_EQ(FLACWriter::readComments(readFile(file))->at("TITLE"), "新的标题 🎵");
}

// Files the writers refuse are left byte-identical and no backup or temporary appears.
TEST(TagFiles, RefusedFilesAreNotTouched) {
    TempFolder folder;
    const fs::path mp3 = makeFile(folder, "plain.mp3", {"-c:a", "libmp3lame", "-id3v2_version", "3"}, false);
    const std::string plain = readFile(mp3);
    // The bare audio without ffmpeg's tag, so that each hand-made header below is the only one in
    // its file. It is copied into a string of its own.
    const std::string audio(*ID3Writer::payload(plain));
    const fs::path flac = makeFile(folder, "plain.flac", {"-c:a", "flac"}, false);
    // In order of name: a FLAC stream behind an empty ID3 tag, an ID3v2.3 tag with the
    // unsynchronisation flag 0x80, and an ID3v2.2 tag. The sizes are consistent: the last one
    // declares 12 bytes, which are a 6-byte frame header, 4 bytes of content and 2 of padding. The
    // "s" suffix keeps the NUL bytes, at which a plain literal would end.
    const std::map<std::string, std::string> refused{
        {"v22.mp3", "ID3\x02\0\0\0\0\0\x0c"s + "TT2\0\0\x04\0Old"s + std::string(2, '\0') + audio},
        {"unsync.mp3", "ID3\x03\0\x80\0\0\0\x0a"s + std::string(10, '\0') + audio},
        {"id3.flac", "ID3\x03\0\0\0\0\0\0"s + readFile(flac)},
    };
    for (const auto& [name, bytes] : refused) {
        const fs::path file = folder / name;
        writeFile(file, bytes);
        const auto out =
            TagWriter::rewrite(readFile(file), file.extension().string().substr(1), sampleEdit("png"));
        ASSERT_FALSE(out) << name;
        // The structure of all three can be read, so the expected kind is unsafeTag and not
        // malformed.
        EXPECT_EQ(out.error().kind, TagWriteError::Kind::unsafeTag) << name;
        EXPECT_EQ(readFile(file), bytes);
    }
}

// What Debian's own Python prints for a script over the file, errors included.
std::string pythonOutput(const TempFolder& folder, const std::string& script, const fs::path& file) {
    // The script is written anew on each call. The exit status is not looked at: a traceback lands
    // in the returned text and makes the caller's comparison fail with the reason in view.
    const fs::path path = folder / "check.py";
    writeFile(path, script);
    const auto result = test::runChild({python, path.string(), file.string()});
    return result.output + result.errors;
}

// Unlike save, this hands the result back without judging it, so that a test can expect a refusal.
// The file must be readable, as std::get throws when the variant holds an error, and it is treated
// as an MP3 whatever its name.
std::variant<fs::path, TagFileError> replaceWithEdit(const fs::path& file, const fs::path& backups) {
    const FileSnapshot snapshot = std::get<FileSnapshot>(TagWriter::readFile(file));
    TagEdit edit;
    edit.title = "New";
    auto rewritten = TagWriter::rewrite(snapshot.bytes, "mp3", edit);
    EXPECT_TRUE(rewritten);
    return TagWriter::safeReplace(file, *rewritten, backups, std::chrono::system_clock::now(), snapshot.stamp);
}

// A file the swap could not give back as it was — another user's, read-only, or one of several
// hard links to the same data — is refused with its own reason and left exactly as it was.
TEST(TagFiles, FilesTheSwapWouldChangeAreRefusedWithTheirReason) {
    TempFolder folder;
    const fs::path source = makeFile(folder, "source.mp3", {"-c:a", "libmp3lame", "-id3v2_version", "3"}, false);
    const std::string bytes = readFile(source);
    struct Case {
        std::string name;
        // Runs after the bytes are written and brings the file into the state that has to be
        // refused.
        std::function<void(const fs::path&)> prepare;
        std::string message;
    };
    const std::vector<Case> cases{
        {"readonly.mp3", [](const fs::path& f) { ::chmod(f.c_str(), 0444); }, "文件是只读的，没有改"},
        {"linked.mp3", [&](const fs::path& f) { fs::create_hard_link(f, folder / "other-name.mp3"); },
         "文件还有别的硬链接，改写会把它们分开，没有改"},
        {"others.mp3", [](const fs::path& f) { ASSERT_EQ(::chown(f.c_str(), 4242, 4242), 0); },
         "文件属于别的用户，没有改"},
    };
    for (const Case& c : cases) {
        if (c.name == "others.mp3" && ::geteuid() != 0) {
            continue; // only root can give a file away
        }
        const fs::path file = folder / c.name;
        writeFile(file, bytes);
        c.prepare(file);
        struct stat before {};
        // Taken after prepare, so the comparison is with the prepared file, including its changed
        // mode.
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        const auto result = replaceWithEdit(file, folder / "backups");
        ASSERT_TRUE(std::holds_alternative<TagFileError>(result)) << c.name;
        EXPECT_EQ(std::get<TagFileError>(result).description(), c.message) << c.name;
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        // The same inode number shows that no new file was renamed over this one. Equal bytes
        // alone would not tell a swap from a refusal.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        EXPECT_EQ(readFile(file), bytes) << c.name;
    }
    // Decided before anything is written: not even the backup folder or the journal is made.
    EXPECT_FALSE(fs::exists(folder / "backups"));
    EXPECT_FALSE(fs::exists(folder / "tag-save-journal"));
}

// The new file keeps the old one's extended attributes, and a value with a NUL is cut there
// instead of turning into two values.
TEST(TagFiles, ExtendedAttributesStayAndANulEndsTheValue) {
    TempFolder folder;
    const fs::path file = makeFile(folder, "song.mp3", {"-c:a", "libmp3lame", "-id3v2_version", "4"}, false);
    const std::string tagged = "where it came from";
    // Set on the old file only. The save puts a new file in its place, so the attribute can be
    // found afterwards only if the save carried it over.
    ASSERT_EQ(::setxattr(file.c_str(), "user.xdg.origin.url", tagged.data(), tagged.size(), 0), 0);
    const FileSnapshot snapshot = std::get<FileSnapshot>(TagWriter::readFile(file));
    TagEdit edit;
    // The "s" suffix keeps the NUL and the text behind it; a plain literal would already end at
    // "First" and test nothing. ID3v2.4 uses NUL to separate several values in one text frame.
    edit.title = "First\0Second"s;
    auto rewritten = TagWriter::rewrite(snapshot.bytes, "mp3", edit);
    ASSERT_TRUE(rewritten);
    ASSERT_TRUE(std::holds_alternative<fs::path>(TagWriter::safeReplace(
        file, *rewritten, folder / "backups", std::chrono::system_clock::now(), snapshot.stamp)));
    char value[64] = {};
    const ssize_t length = ::getxattr(file.c_str(), "user.xdg.origin.url", value, sizeof value);
    // getxattr returns -1 on failure. Clamping to 0 turns that into an empty string that fails the
    // comparison, where a direct cast to size_t would ask for an enormous length.
    EXPECT_EQ(std::string(value, static_cast<size_t>(std::max<ssize_t>(length, 0))), tagged);
    // Printing the list itself shows how many values there are: a second one would appear as
    // "['First', 'Second']".
    EXPECT_EQ(pythonOutput(folder, R"(
import sys
from mutagen.id3 import ID3
print(ID3(sys.argv[1])["TIT2"].text)
)", file), "['First']\n");
}

// Temporaries of a save that was killed are removed by the next save in that folder; a
// temporary that a running save holds, and files that only look alike, stay.
TEST(TagFiles, LeftoversOfAKilledSaveGoWithTheNextSave) {
    TempFolder folder;
    const fs::path file = makeFile(folder, "song.mp3", {"-c:a", "libmp3lame", "-id3v2_version", "3"}, false);
    // Made ahead of the save so that a leftover backup can already lie in it.
    fs::create_directories(folder / "backups");
    // These have the full shape of a temporary: a leading dot, the song's name, ".varel-" and then
    // a random part, which is eight upper-case hex digits beside the song and six mixed characters
    // before ".bak".
    const std::vector<fs::path> leftovers{folder / ".song.mp3.varel-0A1B2C3D.tmp", folder / ".song.varel-DEADBEEF.m4a",
                                          folder / "backups" / ".song.mp3.varel-x1Y2z3.bak"};
    // Each of these misses part of that shape: letters that are not upper-case hex digits, no
    // leading dot, no marker at all, and a backup name without ".varel-" and ".bak".
    const std::vector<fs::path> kept{folder / ".song.mp3.varel-lower123.tmp", folder / "song.mp3.varel-0A1B2C3D.tmp",
                                     folder / ".notes.txt", folder / "backups" / ".song.mp3.AbCdEf"};
    for (const fs::path& path : leftovers) {
        writeFile(path, "half a file");
    }
    for (const fs::path& path : kept) {
        writeFile(path, "someone's own file");
    }
    // A save still running holds its temporary.
    const fs::path running = folder / ".other.mp3.varel-11112222.tmp";
    writeFile(running, "being written");
    // The descriptor must stay open until the save below is over, because closing it gives up the
    // lock. Reading access is enough for holding it.
    const int held = ::open(running.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    TagWriter::holdTemporary(held);
    // Its lock is held by another open file description, as another save's would be.
    ASSERT_TRUE(std::holds_alternative<fs::path>(replaceWithEdit(file, folder / "backups")));
    ::close(held);
    for (const fs::path& path : leftovers) {
        EXPECT_FALSE(fs::exists(path)) << path;
    }
    for (const fs::path& path : kept) {
        EXPECT_TRUE(fs::exists(path)) << path;
    }
    // Its name has the complete shape of a leftover, so only the lock can have kept it.
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(TagWriter::isTemporaryName(".a.flac.varel-0123ABCD.tmp"));
    // Seven digits instead of eight. The name after it has eight, but no song name in front of the
    // marker.
    EXPECT_FALSE(TagWriter::isTemporaryName(".a.flac.varel-0123ABC.tmp"));
    EXPECT_FALSE(TagWriter::isTemporaryName(".varel-0123ABCD.tmp"));
}

// An MP3 with only an ID3v1 tag: after an edit no reader sees an old value — the edited field
// has the new value (or none when cleared), the v1 tag is gone, and its other fields live on in
// the ID3v2 tag.
TEST(TagFiles, AnID3v1TagNeverContradictsTheEdit) {
    TempFolder folder;
    // Version 0 tells ffmpeg to write no ID3v2 tag, so the ID3v1 tag added below is the only one
    // in the file.
    const fs::path plain = makeFile(folder, "plain.mp3", {"-c:a", "libmp3lame", "-id3v2_version", "0"}, false);
    const std::string audio(*ID3Writer::payload(readFile(plain)));
    // resize both fills short text with NULs and cuts long text, so a field always has exactly its
    // width.
    auto field = [](std::string text, size_t width) {
        text.resize(width, '\0');
        return text;
    };
    // The layout adds up to 3 + 30 + 30 + 30 + 4 + 28 + 1 + 1 + 1 = 128 bytes. The zero after the
    // 28-byte comment marks ID3v1.1, in which the next byte is the track, here 7, and the last is
    // the genre number, here 17 for Rock.
    const std::string v1 = "TAG" + field("Old Title", 30) + field("Old Artist", 30) + field("Old Album", 30) +
                           "1999" + field("a comment", 28) + '\0' + '\x07' + '\x11';
    ASSERT_EQ(v1.size(), 128u);
    const fs::path file = folder / "v1.mp3";
    writeFile(file, audio + v1);
    TagEdit edit;
    edit.title = "New Title";
    edit.artist = "";
    const FileSnapshot snapshot = std::get<FileSnapshot>(TagWriter::readFile(file));
    auto rewritten = TagWriter::rewrite(snapshot.bytes, "mp3", edit);
    ASSERT_TRUE(rewritten) << rewritten.error().description();
    EXPECT_FALSE(ID3Writer::id3v1(*rewritten));
    ASSERT_TRUE(std::holds_alternative<fs::path>(TagWriter::safeReplace(
        file, *rewritten, folder / "backups", std::chrono::system_clock::now(), snapshot.stamp)));
    const std::string read = pythonOutput(folder, R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
for key in sorted(t.keys()):
    print(key, t[key].text[0] if hasattr(t[key], "text") else t[key])
print("v1", open(sys.argv[1], "rb").read()[-128:-125] == b"TAG")
)", file);
    // The keys are sorted, so the order does not depend on the file. Album, year, comment, track
    // and genre were taken over from the old tag, while the cleared artist must not come back with
    // them and has no TPE1 line.
    EXPECT_EQ(read, "COMM::eng a comment\nTALB Old Album\nTCON Rock\nTDRC 1999\nTIT2 New Title\nTRCK 7\nv1 False\n");
    EXPECT_EQ(ffprobeTag(file, "artist"), "");
    EXPECT_EQ(*ID3Writer::payload(readFile(file)), audio);

    // An edit of the cover alone leaves the v1 tag as it was.
    writeFile(file, audio + v1);
    // ID3v1 has no place for a picture, so a cover change cannot contradict it and the tag may
    // stay.
    TagEdit cover;
    cover.cover = TagEdit::CoverChange::remove();
    auto same = TagWriter::rewrite(readFile(file), "mp3", cover);
    ASSERT_TRUE(same);
    // Compares all 128 bytes, not just whether a tag is there.
    EXPECT_EQ(ID3Writer::id3v1(*same), std::optional<std::string_view>(v1));

    // Two ID3v1 tags one after the other: readers show the last; the edit leaves neither, takes
    // the untouched fields from the last, and the audio stays as it was.
    const std::string older = "TAG" + field("Older", 30) + field("Older Artist", 30) + field("Older Album", 30) +
                              "1980" + field("", 28) + '\0' + '\x01' + '\x11';
    // The newer tag comes last and is the one that counts, so the album below must be "Old Album"
    // and not "Older Album".
    writeFile(file, audio + older + v1);
    // Read again because the file has been rewritten since: the earlier stamp would no longer
    // match and the save would be refused.
    const FileSnapshot twice = std::get<FileSnapshot>(TagWriter::readFile(file));
    // Both tags have to be cut off, 256 bytes in all. Taking away only the last 128 would leave
    // the older tag inside the audio.
    EXPECT_EQ(*ID3Writer::payload(twice.bytes), audio);
    auto rewrittenTwice = TagWriter::rewrite(twice.bytes, "mp3", edit);
    ASSERT_TRUE(rewrittenTwice) << rewrittenTwice.error().description();
    EXPECT_FALSE(ID3Writer::id3v1(*rewrittenTwice));
    ASSERT_TRUE(std::holds_alternative<fs::path>(TagWriter::safeReplace(
        file, *rewrittenTwice, folder / "backups", std::chrono::system_clock::now(), twice.stamp)));
    // Counts "TAG" in the whole file instead of looking at one fixed offset, so a first tag left
    // in front of the old position would be noticed too.
    EXPECT_EQ(pythonOutput(folder, R"(
import sys
from mutagen.id3 import ID3
t = ID3(sys.argv[1])
print(t["TIT2"].text[0], "|", t["TALB"].text[0], "|", open(sys.argv[1], "rb").read().count(b"TAG"))
)", file), "New Title | Old Album | 0\n");
    EXPECT_EQ(*ID3Writer::payload(readFile(file)), audio);
}

} // namespace
