// Tests of MetadataReader.read: tag rules, the cover precedence on folder fixtures, lyrics files,
// unreadable files and the user's overrides.

#include "Media/MetadataReader.h"

#include "PlayerCore/Tags/CustomTags.h"

#include "Support/MediaFixtures.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl {
namespace {

using test::makeMedia;
using test::makePicture;
using test::TempFolder;

namespace fs = std::filesystem;

Url fileUrl(const fs::path& path) {
    return Url::fromFilePath(path.string());
}

// The stream is a temporary that dies at the end of the statement, so the bytes are on disk before
// the function returns. Opening it truncates, which lets a test rewrite the same lyrics file with
// shorter content.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string rather than failing, so callers compare
// the result with bytes they expect to be there.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A short MP3 with the given "-metadata" values.
fs::path makeSong(const fs::path& file, std::vector<std::string> tags) {
    std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "libmp3lame"};
    for (const std::string& tag : tags) {
        args.push_back("-metadata");
        args.push_back(tag);
    }
    // The output path goes last because ffmpeg applies options to the next file named after them.
    args.push_back(file.string());
    // EXPECT rather than ASSERT, since gtest's fatal assertions only compile in functions
    // returning void. A failed encode is reported here and the caller still goes on to read the
    // path.
    EXPECT_TRUE(makeMedia(args));
    return file;
}

// Starts from an item built from the URL alone. Tests about which earlier fields survive a read
// set up their own item and call the reader directly.
MediaDetails readWith(const fs::path& file, const CustomTags& tags) {
    return MetadataReader::read(MediaItem(fileUrl(file)), tags);
}

MediaDetails readPlain(const fs::path& file) {
    static const CustomTags none;
    return readWith(file, none);
}

TEST(MetadataReader, TagRules) {
    TempFolder folder;
    const auto both =
        makeSong(folder.path() / "both.mp3", {"title=Real Title", "artist=Artist", "album_artist=Band",
                                              "album=LP", "track=5/12", "disc=2", "lyrics=[00:01.00]hello"});
    const MediaDetails d = readPlain(both);
    EXPECT_EQ(d.item.title, "Real Title");
    EXPECT_EQ(d.item.artist, "Artist");
    EXPECT_EQ(d.item.album, "LP");
    EXPECT_EQ(d.item.trackNumber, 5);
    EXPECT_EQ(d.item.discNumber, 2);
    ASSERT_TRUE(d.item.duration.has_value());
    // MP3 stores whole frames of 1152 samples, about 26 ms at 44.1 kHz, so half a second of tone
    // need not come back as exactly 0.5.
    EXPECT_NEAR(*d.item.duration, 0.5, 0.1);
    ASSERT_TRUE(d.item.formatLine.has_value());
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // check. The part after the separator is left open.
    EXPECT_EQ(d.item.formatLine->rfind("MP3 · ", 0), 0u) << *d.item.formatLine;
    ASSERT_TRUE(d.lyrics.has_value());
    EXPECT_TRUE(d.lyrics->isSynced);
    ASSERT_TRUE(d.properties.has_value());
    EXPECT_EQ(d.properties->rows.front().first, "音频");
    // The artist tag wins for the item, yet the album artist must still be listed among the
    // properties' tags.
    EXPECT_EQ(d.properties->tags.at("album_artist"), "Band");

    // The file name offers a rival number (02) and artist (Someone), and the item below brings 9
    // and "Old". The expected Band and 9 show that the album artist stands in for a missing artist
    // tag, and that the file name overrides neither value.
    const auto bandOnly =
        makeSong(folder.path() / "02 - Someone - Tune.mp3", {"album_artist=Band", "title="});
    MediaItem item(fileUrl(bandOnly));
    item.trackNumber = 9;
    item.artist = "Old";
    const MediaDetails b = MetadataReader::read(item, CustomTags());
    EXPECT_EQ(b.item.artist, "Band");
    EXPECT_EQ(b.item.title, item.title); // an empty title tag keeps the item's title
    EXPECT_EQ(b.item.trackNumber, 9);    // no track tag keeps the number
    EXPECT_FALSE(b.item.album.has_value());

    const auto noArtist = makeSong(folder.path() / "none.mp3", {"track=/12"});
    MediaItem withArtist(fileUrl(noArtist));
    withArtist.artist = "Old";
    const MediaDetails n = MetadataReader::read(withArtist, CustomTags());
    // Unlike the track number above, an artist the item already had is dropped when the file names
    // none.
    EXPECT_FALSE(n.item.artist.has_value());
    EXPECT_FALSE(n.item.trackNumber.has_value()); // "/12" names no track
}

struct FolderCase {
    const char* name;
    std::vector<std::string> pictures; // each made with its own size: 10 + 10 × its index
    const char* song;
    int expected; // index of the picture that must win, -1 for none
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of FolderCase.
// The second case prints as "Song.mp3 beside cover.jpg song.png → song.png".
void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.song << " beside";
    for (const auto& part : c.pictures) {
        *os << ' ' << part;
    }
    *os << " → " << (c.expected < 0 ? std::string("none") : c.pictures.at(static_cast<size_t>(c.expected)));
}

class CoverPrecedence : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CoverPrecedence, PicksTheRightPicture) {
    const FolderCase& c = GetParam();
    TempFolder folder;
    for (size_t i = 0; i < c.pictures.size(); ++i) {
        // Made under a .png name and renamed afterwards, so the content stays PNG even where the
        // final name ends in .JPG or .txt. The type check at the end depends on this.
        const auto made = folder.path() / ("made" + std::to_string(i) + ".png");
        ASSERT_TRUE(makePicture(made, 10 + 10 * static_cast<int>(i), 10));
        fs::rename(made, folder.path() / c.pictures[i]);
    }
    // The song carries no picture of its own, so a cover can only come from the folder.
    const auto song = makeSong(folder.path() / c.song, {"title=x"});
    const MediaDetails d = readPlain(song);
    if (c.expected < 0) {
        EXPECT_FALSE(d.coverImage.has_value());
        EXPECT_FALSE(d.coverData.has_value());
        return;
    }
    ASSERT_TRUE(d.coverImage.has_value());
    // The width identifies the winner: expected index 1 means 10 + 10 × 1 = 20 pixels.
    EXPECT_EQ(d.coverImage->width(), 10 + 10 * c.expected);
    ASSERT_TRUE(d.coverData.has_value());
    // The cover data must be the picture file's own bytes, not a re-encoded copy.
    EXPECT_EQ(*d.coverData, readBytes(folder.path() / c.pictures[static_cast<size_t>(c.expected)]));
    EXPECT_EQ(d.coverType, "image/png"); // told by the bytes, whatever the extension says
}

// Cover.JPG and song.png beside Song.mp3 also pin that names match regardless of case. One
// unrelated picture is accepted as the cover, but two are ambiguous and give none.
INSTANTIATE_TEST_SUITE_P(
    Folders, CoverPrecedence,
    ::testing::Values(FolderCase{"CoverBeforeFolder", {"folder.png", "Cover.JPG"}, "a.mp3", 1},
                      FolderCase{"SameNameFirst", {"cover.jpg", "song.png"}, "Song.mp3", 1},
                      FolderCase{"LonePicture", {"scan001.jpeg"}, "a.mp3", 0},
                      FolderCase{"TwoUnrelated", {"scan001.jpeg", "scan002.jpg"}, "a.mp3", -1},
                      FolderCase{"HiddenNeverUsed", {".cover.jpg"}, "a.mp3", -1},
                      FolderCase{"ChineseCoverName", {"x.png", "y.png", "封面.png"}, "a.mp3", 2},
                      FolderCase{"NotAPictureExtension", {"cover.txt"}, "a.mp3", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture sharing the song's name is preferred, but one that does not decode must not end the
// search. Width 33 can only come from front.png.
TEST(MetadataReader, UndecodableSameNamePictureFallsToCoverNames) {
    TempFolder folder;
    writeBytes(folder.path() / "a.jpg", "not a picture");
    ASSERT_TRUE(makePicture(folder.path() / "front.png", 33, 10));
    const MediaDetails d = readPlain(makeSong(folder.path() / "a.mp3", {}));
    ASSERT_TRUE(d.coverImage.has_value());
    EXPECT_EQ(d.coverImage->width(), 33);
}

TEST(MetadataReader, EmbeddedPictureWinsOverTheFolder) {
    TempFolder folder;
    const auto embedded = folder.path() / "embedded.jpg";
    ASSERT_TRUE(
        makeMedia({"-f", "lavfi", "-i", "testsrc=size=48x24:rate=1", "-frames:v", "1", embedded.string()}));
    // A decoy with a name that would win in the folder, sized differently so that the size check
    // tells the two apart.
    ASSERT_TRUE(makePicture(folder.path() / "cover.png", 20, 20));
    const auto song = folder.path() / "a.mp3";
    // Copying the stream keeps the JPEG bytes as they were, which makes the byte comparison below
    // possible. The attached_pic disposition marks it as a cover, so the item stays audio despite
    // having a video stream.
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "sine=duration=0.5", "-i", embedded.string(), "-map", "0:a",
                           "-map", "1:v", "-c:v", "copy", "-disposition:v", "attached_pic", song.string()}));
    const MediaDetails d = readPlain(song);
    ASSERT_TRUE(d.coverImage.has_value());
    EXPECT_EQ(d.coverImage->size(), QSize(48, 24));
    EXPECT_EQ(d.coverData, readBytes(embedded));
    EXPECT_EQ(d.coverType, "image/jpeg");
    EXPECT_EQ(d.item.kind, MediaKind::audio);
}

TEST(MetadataReader, VideoWithoutCoverGetsAnUprightFrame) {
    TempFolder folder;
    const auto clip = folder.path() / "clip.mp4";
    // The pixels are not square: 720 × 64/45 = 1024, so the frame must be widened to 1024×576
    // while the format line keeps the stored 720×576.
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "testsrc=size=720x576:rate=10:duration=3", "-vf",
                           "setsar=64/45", "-c:v", "libx264", "-pix_fmt", "yuv420p", clip.string()}));
    const MediaDetails d = readPlain(clip);
    EXPECT_EQ(d.item.kind, MediaKind::video);
    ASSERT_TRUE(d.coverImage.has_value());
    EXPECT_EQ(d.coverImage->size(), QSize(1024, 576));
    // A frame taken from the video has no picture file behind it, so there is an image but no
    // original bytes.
    EXPECT_FALSE(d.coverData.has_value());
    EXPECT_EQ(d.item.formatLine, "H264 · 720×576");

    const auto phone = folder.path() / "phone.mp4";
    ASSERT_TRUE(
        makeMedia({"-i", clip.string(), "-c", "copy", "-metadata:s:v:0", "rotate=90", phone.string()}));
    const MediaDetails p = readPlain(phone);
    ASSERT_TRUE(p.coverImage.has_value());
    // The stream was copied with only a rotation added, so the displayed 1024×576 must come out
    // with its sides swapped.
    EXPECT_EQ(p.coverImage->size(), QSize(576, 1024));
}

TEST(MetadataReader, VideoOnlyStreamInAnAudioNamedFileIsVideo) {
    TempFolder folder;
    const auto file = folder.path() / "odd.mka";
    ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=5:duration=1", "-c:v", "mpeg4", "-f",
                           "matroska", file.string()}));
    MediaItem item(fileUrl(file));
    // Guards the premise: the extension alone makes the item audio, so the video kind below must
    // come from the streams found by the read.
    ASSERT_EQ(item.kind, MediaKind::audio);
    EXPECT_EQ(MetadataReader::read(item, CustomTags()).item.kind, MediaKind::video);
}

TEST(MetadataReader, LyricsFileBesideTheMediaReplacesTagLyrics) {
    TempFolder folder;
    const auto song = makeSong(folder.path() / "song.mp3", {"lyrics=tag words"});
    // "[00:01.00]晨光" in GB 18030.
    writeBytes(folder.path() / "song.lrc", "[00:01.00]\xB3\xBF\xB9\xE2");
    MediaDetails d = readPlain(song);
    ASSERT_TRUE(d.lyrics.has_value());
    ASSERT_EQ(d.lyrics->lines.size(), 1u);
    EXPECT_EQ(d.lyrics->lines[0].text, "晨光");
    EXPECT_DOUBLE_EQ(d.lyrics->lines[0].time, 1.0);

    // An empty lyrics file still counts: the result is lyrics with no lines, not the words in the
    // tag.
    writeBytes(folder.path() / "song.lrc", "");
    d = readPlain(song);
    ASSERT_TRUE(d.lyrics.has_value());
    EXPECT_TRUE(d.lyrics->lines.empty());

    // The byte 0xFF is valid in neither UTF-8 nor GB 18030, so this file cannot be decoded and the
    // tag's lyrics are used instead.
    writeBytes(folder.path() / "song.lrc", "\xFF\xFF\xFF");
    d = readPlain(song);
    ASSERT_TRUE(d.lyrics.has_value());
    EXPECT_EQ(d.lyrics->lines.at(0).text, "tag words");
}

TEST(MetadataReader, UnopenableFileKeepsItsNameAndFolderCover) {
    TempFolder folder;
    const auto junk = folder.path() / "03 - Singer - Broken Song.mp3";
    writeBytes(junk, std::string(64, '\0'));
    ASSERT_TRUE(makePicture(folder.path() / "cover.png", 20, 20));
    MediaItem item(fileUrl(junk));
    // With the title cleared, the expected one can only come from the file name, whose last part
    // after " - " is "Broken Song".
    item.title.clear();
    const MediaDetails d = MetadataReader::read(item, CustomTags());
    EXPECT_EQ(d.item.title, "Broken Song");
    EXPECT_FALSE(d.item.formatLine.has_value());
    EXPECT_FALSE(d.item.duration.has_value());
    EXPECT_TRUE(d.coverImage.has_value());
    ASSERT_TRUE(d.properties.has_value());
    EXPECT_TRUE(d.properties->tags.empty());
    // These rows describe the file itself, not its media, so they are there even when nothing in
    // it can be opened. The fatal check protects the indexing that follows.
    ASSERT_EQ(d.properties->rows.size(), 3u);
    EXPECT_EQ(d.properties->rows[0].first, "大小");
    EXPECT_EQ(d.properties->rows[0].second, "64 字节");
    EXPECT_EQ(d.properties->rows[1].first, "修改");
    EXPECT_EQ(d.properties->rows[2].first, "位置");

    // A missing file: no rows at all, still details.
    const MediaDetails gone = readPlain(folder.path() / "gone.mp3");
    EXPECT_EQ(gone.item.title, "gone");
    EXPECT_TRUE(gone.properties->rows.empty());
}

TEST(MetadataReader, UserOverridesComeLast) {
    TempFolder folder;
    const auto picture = folder.path() / "embedded.png";
    ASSERT_TRUE(makePicture(picture, 30, 30));
    const auto song = folder.path() / "05 - Band - Name.mp3";
    ASSERT_TRUE(makeMedia({"-f",
                           "lavfi",
                           "-i",
                           "sine=duration=0.5",
                           "-i",
                           picture.string(),
                           "-map",
                           "0:a",
                           "-map",
                           "1:v",
                           "-c:v",
                           "copy",
                           "-disposition:v",
                           "attached_pic",
                           "-metadata",
                           "title=Tagged",
                           "-metadata",
                           "artist=A",
                           "-metadata",
                           "album=B",
                           "-metadata",
                           "track=1",
                           song.string()}));
    CustomTagBook book;
    CustomTagEntry entry;
    // An empty override differs from an unset one: it removes the tag. The title then falls back
    // to the file name's "Name", while the artist stays empty even though the file name says Band.
    entry.title = "";
    entry.artist = "";
    entry.album = "Mine";
    entry.track = "7/9";
    entry.year = "1999";
    // This must hold back two candidates: the picture embedded in the song, and embedded.png,
    // which as the only picture in the folder would otherwise be taken.
    entry.coverRemoved = true;
    book.entries[CustomTagBook::key(fileUrl(song))] = entry;
    CustomTags tags;
    tags.configure(book, std::nullopt);
    const MediaDetails d = readWith(song, tags);
    EXPECT_EQ(d.item.title, "Name");
    EXPECT_FALSE(d.item.artist.has_value());
    EXPECT_EQ(d.item.album, "Mine");
    EXPECT_EQ(d.item.trackNumber, 7);
    EXPECT_FALSE(d.coverImage.has_value());
    EXPECT_FALSE(d.coverData.has_value());
    ASSERT_TRUE(d.properties.has_value());
    EXPECT_EQ(d.properties->tags.count("title"), 0u);
    // The override's year is listed under the tag key "date".
    EXPECT_EQ(d.properties->tags.at("date"), "1999");
    EXPECT_EQ(d.properties->tags.at("album"), "Mine");
}

// A FIFO in the queue, with FIFOs where its lyrics and cover would be: reading its details opens
// none of them (an open would wait for a writer that never comes) and keeps the item as it came.
TEST(MetadataReader, FifosAreNeverOpened) {
    TempFolder folder;
    for (const char* name : {"pipe.mp3", "pipe.lrc", "pipe.jpg"}) {
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0) << name;
    }
    // Runs on another thread so that the test can time it. The lambda holds the folder by
    // reference, so the read must finish before the test returns.
    auto reading = std::async(std::launch::async, [&] {
        return MetadataReader::read(MediaItem(Url::fromFilePath((folder / "pipe.mp3").string())), CustomTags());
    });
    if (reading.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Let the blocked reader go so that the test can end, then fail.
        for (const char* name : {"pipe.mp3", "pipe.lrc", "pipe.jpg"}) {
            // A non-blocking open for writing succeeds only if a reader has the FIFO open, and
            // fails for the others. Closing it again gives the blocked reader an end of file.
            const int fd = ::open((folder / name).c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
            }
        }
        // Must come before FAIL, which returns from the test and destroys the folder the lambda
        // still uses.
        reading.wait();
        FAIL() << "reading a FIFO's details blocked";
    }
    const MediaDetails details = reading.get();
    EXPECT_EQ(details.item.title, "pipe");
    EXPECT_FALSE(details.coverImage);
    // Either no lyrics or lyrics without lines will do.
    EXPECT_FALSE(details.lyrics && !details.lyrics->lines.empty());
}

} // namespace
} // namespace quarl

