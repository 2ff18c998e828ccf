// The controller's tag editing: where a save goes, what it reports, and the editor's state.
#include "Support/ChildProcess.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Support/TempFolder.h"
#include "Support/WaitFor.h"

#include "Media/MetadataReader.h"
#include "PlayerCore/Tags/CustomTagBook.h"
#include "PlayerCore/Tags/CustomTags.h"
#include "PlayerCore/Tags/ID3Writer.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QImage>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>

#include <sys/stat.h>

using namespace quarl;
using namespace quarl::testing;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using test::namesIn;
using test::readAll;

// A short tagged MP3 made by ffmpeg.
Url makeMP3(Harness& h, const std::string& name) {
    const fs::path out = h.path("music") / name;
    fs::create_directories(out.parent_path());
    // Title "Old" and artist "Someone" are the values later tests look for after a save or a read,
    // so they have to change together with those tests. The version option asks ffmpeg for an
    // ID3v2.3 tag.
    const auto made = test::runChild({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5",
                                      "-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata", "title=Old",
                                      "-metadata", "artist=Someone", out.string()});
    // EXPECT rather than ASSERT: a failing ASSERT returns without a value, which does not compile
    // in a function that returns a Url.
    EXPECT_TRUE(made.ok()) << made.errors;
    return Url::fromFilePath(out.string());
}

// Starts the save and waits for its outcome (the end of `tagSaving`).
void saveAndWait(PlayerController& c, const Url& url, const TagEdit& edit) {
    // The spy exists before the save starts, so no change of the saving state can slip past it.
    // The state must already be true when saveTags returns, so this helper suits only edits that
    // really start a save; empty or refused ones call saveTags directly.
    QSignalSpy spy(c.library(), &LibraryControl::tagSavingChanged);
    c.library()->saveTags(MediaItem::idOf(url), edit);
    ASSERT_TRUE(c.library()->tagSaving());
    // The state decides when to stop, not the number of signals, because the same signal reports
    // the start and the end of a save. A failed ASSERT leaves this helper alone and not the
    // calling test, so callers check the HUD message themselves.
    while (c.library()->tagSaving()) {
        // A hang guard only: the save reports through the signal.
        ASSERT_TRUE(spy.wait(120000)) << "the save never finished";
    }
}

// An edit that sets the title and leaves the other fields unset. Unset means unchanged: after such
// a save the artist frame still reads "Someone".
TagEdit titled(const std::string& title) {
    TagEdit edit;
    edit.title = title;
    return edit;
}

// Follows one successful save through all it touches: the HUD, the editor, the song, the backup
// folder and the tag book. The book entry and its cover are put in first, since their removal
// could not be seen otherwise.
TEST(ControllerTags, WritesIntoTheFileAfterABackupAndDropsTheOldOverride) {
    Harness h;
    auto& c = h.make();
    const Url url = makeMP3(h, "song.mp3");
    openAndWait(c, {url}, false);
    // Kept from before the save so that the backup can be compared byte for byte with the file as
    // it was.
    const std::string before = readAll(url.path());

    // An older tag-book entry with a cover file, which the written file makes obsolete.
    TagEdit old;
    // The cover bytes are just the text "png". The tag book stores them as given, so no real
    // picture is needed to get one file into the covers folder.
    old.cover = TagEdit::CoverChange::set("png", "image/png");
    ASSERT_TRUE(std::holds_alternative<CustomTagBook>(c.customTags().apply(old, url)));
    ASSERT_EQ(namesIn(c.places().customCovers).size(), 1u);

    c.library()->openTagEditor(QString::fromStdString(MediaItem::idOf(url)));
    EXPECT_EQ(c.library()->tagEditorItemID(), MediaItem::idOf(url));
    // Created after the editor was opened, so the single signal counted below is the closing that
    // follows the successful save.
    QSignalSpy editor(c.library(), &LibraryControl::tagEditorItemIDChanged);
    saveAndWait(c, url, titled("新标题"));
    ASSERT_TRUE(c.hud()->message());
    EXPECT_EQ(c.hud()->message()->symbol, "checkmark.circle");
    EXPECT_EQ(c.hud()->message()->text, "已写入文件（原文件已备份）");
    EXPECT_FALSE(c.library()->tagEditorItemID());
    EXPECT_EQ(editor.count(), 1);

    const std::string after = readAll(url.path());
    // The tag is read back from the bytes on disk. TIT2 is the edited title; TPE1 was not part of
    // the edit and must come through the rewrite unchanged.
    EXPECT_EQ(ID3Writer::readText(after)->at("TIT2"), "新标题");
    EXPECT_EQ(ID3Writer::readText(after)->at("TPE1"), "Someone");
    const auto backups = namesIn(c.places().tagBackups);
    ASSERT_EQ(backups.size(), 1u);
    // The backup's name is a prefix, a space and the song's own name, so the test compares the
    // ending and leaves the prefix open.
    EXPECT_TRUE(backups[0].ends_with(" song.mp3"));
    EXPECT_EQ(readAll(c.places().tagBackups / backups[0]), before);
    EXPECT_EQ(namesIn(h.path("music")), std::vector<std::string>{"song.mp3"}); // no temporary left
    // The override has to be gone in three places: the entry in memory, its cover file, and the
    // book document as loaded again from disk.
    EXPECT_FALSE(c.customTags().entry(url));
    EXPECT_TRUE(namesIn(c.places().customCovers).empty());
    EXPECT_TRUE(CustomTagBook::load(c.places().customTags).value.entries.empty());
}

// The same path as for an MP3, from override to backup, but through the other writer. The book
// entry titled "Book" is there so that its removal after the save can be checked.
TEST(ControllerTags, M4AFilesAreWrittenThroughTheMP4Writer) {
    Harness h;
    auto& c = h.make();
    const fs::path out = h.path("music") / "song.m4a";
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(test::runChild({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a",
                                "aac", "-metadata", "title=Old", out.string()})
                    .ok());
    const Url url = Url::fromFilePath(out.string());
    openAndWait(c, {url}, false);
    TagEdit old = titled("Book");
    ASSERT_TRUE(std::holds_alternative<CustomTagBook>(c.customTags().apply(old, url)));
    saveAndWait(c, url, titled("New"));
    ASSERT_TRUE(c.hud()->message());
    EXPECT_EQ(c.hud()->message()->text, "已写入文件（原文件已备份）");
    EXPECT_FALSE(c.customTags().entry(url));
    EXPECT_EQ(namesIn(c.places().tagBackups).size(), 1u);
    EXPECT_EQ(namesIn(h.path("music")), std::vector<std::string>{"song.m4a"});
    // ffprobe serves as a reader independent of the player. With wrappers and keys switched off it
    // prints the bare value and a line end, hence "New\n".
    const auto title = test::runChild({"ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of",
                                       "default=noprint_wrappers=1:nokey=1", out.string()});
    EXPECT_EQ(title.output, "New\n");
}

// A private or group-readable song stays so: its backup and the rewritten file keep its
// permission bits, for both the byte-level writer (mp3) and the MP4 writer (m4a).
TEST(ControllerTags, TheBackupAndTheRewrittenFileKeepTheOriginalsPermissions) {
    Harness h;
    auto& c = h.make();
    const fs::path m4a = h.path("music") / "song.m4a";
    fs::create_directories(m4a.parent_path());
    ASSERT_TRUE(test::runChild({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a",
                                "aac", "-metadata", "title=Old", m4a.string()})
                    .ok());
    const std::vector<Url> songs{makeMP3(h, "song.mp3"), Url::fromFilePath(m4a.string())};
    openAndWait(c, songs, false);
    // st_mode also holds the file type; the mask 07777 keeps the permission bits with setuid,
    // setgid and sticky, so the result compares directly with the mode given to chmod.
    auto modeOf = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    // Two modes, so that a file created with default permissions cannot match both. With a umask
    // of 022 a new file gets 0644, which matches neither; with 077 it gets 0600, which matches the
    // first but not 0640.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}}) {
        for (const Url& url : songs) {
            ASSERT_EQ(::chmod(url.path().c_str(), mode), 0);
            // Names present before this save, to tell its backup from those of earlier rounds. The
            // folder does not exist until a first backup is made, so that case counts as an empty
            // list.
            const std::vector<std::string> before =
                fs::exists(c.places().tagBackups) ? namesIn(c.places().tagBackups) : std::vector<std::string>{};
            // to_string prints the mode in decimal, so 0600 gives "Mode 384" and 0640 gives "Mode
            // 416". The second save of a song therefore has a new title to write.
            saveAndWait(c, url, titled("Mode " + std::to_string(mode)));
            ASSERT_TRUE(c.hud()->message());
            ASSERT_EQ(c.hud()->message()->text, "已写入文件（原文件已备份）") << url.path();
            std::vector<std::string> made;
            for (const std::string& name : namesIn(c.places().tagBackups)) {
                if (std::find(before.begin(), before.end(), name) == before.end()) {
                    made.push_back(name);
                }
            }
            // Exactly one new name per save, also when the same song is saved a second time: a
            // later backup must not take the place of an earlier one. Being an ASSERT, it also
            // guards made[0] below.
            ASSERT_EQ(made.size(), 1u) << url.path();
            EXPECT_EQ(modeOf(c.places().tagBackups / made[0]), mode) << made[0];
            EXPECT_EQ(modeOf(url.path()), mode) << url.path();
        }
    }
}

// Files without a writer, and files whose tags the writer refuses, keep the edit in the tag
// book and are left byte-identical; the message says the file itself was not changed.
TEST(ControllerTags, EditsTheWritersCannotTakeGoToTheTagBook) {
    Harness h;
    auto& c = h.make();
    const Url plain = makeMP3(h, "plain.mp3");
    // The MP3's bytes without its tag, held in a string of their own because the bytes returned by
    // readAll are a temporary that ends with this statement. They give the handmade MP3 files
    // below real audio after their tags.
    const std::string audio(*ID3Writer::payload(readAll(plain.path())));
    // The s suffix matters: these contents hold zero bytes, and a plain literal turned into a
    // string would end at the first one. The file name's extension takes part in choosing the
    // writer, so it belongs to the case.
    const std::map<std::string, std::string> files{
        {"tone.wav", "RIFF\x24\0\0\0WAVEfmt "s},
        {"old.mp3", "ID3\x02\0\0\0\0\0\x0c"s + "TT2\0\0\x04\0Old"s + "\0\0"s + audio},
        {"unsync.mp3", "ID3\x03\0\x80\0\0\0\x0a"s + std::string(10, '\0') + audio},
        {"behind-id3.flac", "ID3\x03\0\0\0\0\0\0fLaC"s + std::string(40, '\0')},
    };
    // All files go through one controller and one tag book, so the entries add up from round to
    // round. Each check therefore looks up the path of its own file and not the size of the book.
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const Url url = h.file("music/" + name, bytes);
        openAndWait(c, {url}, false);
        TagEdit edit = titled("Book");
        edit.cover = TagEdit::CoverChange::set("jpeg", "image/jpeg");
        saveAndWait(c, url, edit);
        ASSERT_TRUE(c.hud()->message());
        EXPECT_EQ(c.hud()->message()->text, "已保存到本地标签库（文件本身没改）");
        EXPECT_EQ(readAll(url.path()), bytes);
        // Loaded from disk straight after the save has ended, without a further wait: the book
        // document must be written by the time tagSaving turns false. The cover is asked of the
        // controller's own book.
        const auto book = CustomTagBook::load(c.places().customTags).value;
        ASSERT_EQ(book.entries.count(url.path()), 1u);
        EXPECT_EQ(book.entries.at(url.path()).title, "Book");
        EXPECT_EQ(c.customTags().coverData(url), "jpeg");
    }
    // After all these saves not even the backup folder may exist, since no song was rewritten.
    EXPECT_FALSE(fs::exists(c.places().tagBackups));
}

// Sets a broken file apart from one the writer merely refuses. A refused edit goes to the tag book
// and counts as a success; here nothing is stored anywhere, the HUD shows a failure, and the
// editor stays on the song so the edit can be tried again.
TEST(ControllerTags, BrokenFileIsAFailureAndTheEditorStaysOpen) {
    Harness h;
    auto& c = h.make();
    // The frame name is in lower case, "tit2" where a proper one reads "TIT2". The message
    // expected below gives the frame name (帧名) as the reason.
    const std::string bytes =
        "ID3\x03\0\0\0\0\0\x14"s + "tit2\0\0\0\x01\0\0x"s + std::string(9, '\0') + "\xFF\xFB";
    const Url url = h.file("music/broken.mp3", bytes);
    openAndWait(c, {url}, false);
    // The path can be passed as the id because the two are the same string for a local file; other
    // tests get it from MediaItem::idOf.
    c.library()->openTagEditor(QString::fromStdString(url.path()));
    saveAndWait(c, url, titled("T"));
    ASSERT_TRUE(c.hud()->message());
    EXPECT_EQ(c.hud()->message()->symbol, "exclamationmark.triangle");
    EXPECT_EQ(c.hud()->message()->text, "文件结构读不懂，没有改（帧名）");
    EXPECT_EQ(c.library()->tagEditorItemID(), url.path());
    EXPECT_EQ(readAll(url.path()), bytes);
    EXPECT_FALSE(c.customTags().entry(url));
}

TEST(ControllerTags, OneSaveAtATimeAndTheEditorStaysOpenWhileItRuns) {
    Harness h;
    auto& c = h.make();
    const Url url = makeMP3(h, "song.mp3");
    openAndWait(c, {url}, false);
    c.library()->openTagEditor(QString::fromStdString(url.path()));
    QSignalSpy spy(c.library(), &LibraryControl::tagSavingChanged);
    // Called directly and not through saveAndWait, because the test has to act while the save is
    // still running.
    c.library()->saveTags(url.path(), titled("First"));
    ASSERT_TRUE(c.library()->tagSaving());
    c.library()->closeTagEditor();
    EXPECT_EQ(c.library()->tagEditorItemID(), url.path());
    c.library()->saveTags(url.path(), titled("Second")); // ignored while the first runs
    while (c.library()->tagSaving()) {
        ASSERT_TRUE(spy.wait(120000));
    }
    // Two changes are the start and the end of the first save. A second save, had it been queued
    // or started, would add two more and leave another backup.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(ID3Writer::readText(readAll(url.path()))->at("TIT2"), "First");
    EXPECT_EQ(namesIn(c.places().tagBackups).size(), 1u);
}

// Three ways for saveTags to do nothing: an edit without changes, a video, and an id the
// controller does not know. Only the first also closes the editor.
TEST(ControllerTags, EmptyEditsVideosAndUnknownItemsWriteNothing) {
    Harness h;
    auto& c = h.make();
    const Url song = makeMP3(h, "song.mp3");
    const Url film = h.file("music/film.mp4");
    openAndWait(c, {song, film}, false);
    c.library()->openTagEditor(QString::fromStdString(song.path()));
    // Both spies are set up after opening the files and the editor, so the zero counts below speak
    // of the three saveTags calls alone.
    QSignalSpy saving(c.library(), &LibraryControl::tagSavingChanged);
    QSignalSpy hud(c.hud(), &HudControl::changed);
    c.library()->saveTags(song.path(), TagEdit()); // nothing to save: the editor closes
    EXPECT_FALSE(c.library()->tagEditorItemID());
    // Removing a cover is a real change, so this edit is turned down because of the video and not
    // because it is empty.
    TagEdit removeCover;
    removeCover.cover = TagEdit::CoverChange::remove();
    c.library()->saveTags(film.path(), removeCover);
    c.library()->saveTags(h.path("music/none.mp3").string(), titled("T"));
    EXPECT_EQ(saving.count(), 0);
    EXPECT_EQ(hud.count(), 0);
    EXPECT_FALSE(c.customTags().entry(film));

    // The answer comes from the item's Url: local files with the extensions mp3, flac or m4a, in
    // either case of letters, but not an mp3 on a web server. True means there is a writer for
    // this kind of file; the writer may still refuse the single file, as it does old.mp3 above.
    EXPECT_TRUE(LibraryControl::writesEmbeddedTags(MediaItem(song)));
    EXPECT_TRUE(LibraryControl::writesEmbeddedTags(MediaItem(Url::fromFilePath("/m/a.FLAC"))));
    EXPECT_TRUE(LibraryControl::writesEmbeddedTags(MediaItem(Url::fromFilePath("/m/a.m4a"))));
    EXPECT_FALSE(LibraryControl::writesEmbeddedTags(MediaItem(Url::fromFilePath("/m/a.ogg"))));
    EXPECT_FALSE(LibraryControl::writesEmbeddedTags(MediaItem(film)));
    EXPECT_FALSE(LibraryControl::writesEmbeddedTags(MediaItem(*Url::parse("https://example.org/a.mp3"))));
}

} // namespace

namespace {

// mutagen's reading of an MP3's ID3 tag: "TIT2=…", "TPE1=…", "TALB=…" lines for the frames
// present, then "APIC=<bytes>" with the size of the front cover's data.
std::string mutagenID3(const fs::path& file) {
    // The file's path is passed as an argument and not pasted into the script, so quotes or spaces
    // in it need no escaping. A frame that is missing prints no line, which is how a removed
    // artist shows.
    const std::string script = "import sys\n"
                               "from mutagen.id3 import ID3\n"
                               "t = ID3(sys.argv[1])\n"
                               "for k in ('TIT2', 'TPE1', 'TALB'):\n"
                               "    if k in t: print(k + '=' + str(t[k].text[0]))\n"
                               "pics = t.getall('APIC')\n"
                               "print('APIC=' + (str(len(pics[0].data)) if pics else 'none'))\n";
    const auto result = test::runChild({"/usr/bin/python3", "-c", script, file.string()});
    EXPECT_TRUE(result.ok()) << result.errors;
    return result.output;
}

// A one-colour PNG.
std::string pngBytes(QColor colour) {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // QImage::save needs a device that is already open for writing. The bytes are then copied with
    // their length, so zeros inside the PNG survive.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace

// Follows a save into the views: the queue row, the details, the cover store and the playlist's
// copy. All of them are filled with the old state first, so that stale data would show.
TEST(ControllerTags, AfterASaveTheFileIsReadAgainAndEveryViewShowsWhatTheFileHolds) {
    Harness h;
    auto& c = h.make();
    const Url url = makeMP3(h, "song.mp3");
    const std::string id = MediaItem::idOf(url);
    openAndWait(c, {url}, false);
    // Made before the details are read, so the playlist's copy carries the title taken from the
    // file name, "song", until the delayed update below.
    c.library()->createPlaylist(std::nullopt);
    c.covers()->ensureDetails(c.queue().items().at(0));
    ASSERT_TRUE(waitFor(
        [&] { return c.covers()->details(c.queue().items().at(0)) && c.covers()->store().peek(id); }));
    ASSERT_EQ(c.queue().items()[0].artist, "Someone");
    ASSERT_TRUE(c.covers()->store().peek(id)->isGenerated) << "no picture in the file yet";
    ASSERT_EQ(c.covers()->fileProperties().count(id), 1u);

    // New title, the artist removed, a blue front cover.
    TagEdit edit;
    edit.title = "新标题"s;
    // An empty string removes the field, while an unset one leaves it as it is. The album is left
    // unset here.
    edit.artist = ""s;
    const std::string cover = pngBytes(QColor(20, 40, 230));
    edit.cover = TagEdit::CoverChange::set(cover, "image/png");
    saveAndWait(c, url, edit);
    ASSERT_EQ(c.hud()->message()->text, "已写入文件（原文件已备份）");

    // The outside reader's view of the file.
    EXPECT_EQ(mutagenID3(url.path()), "TIT2=新标题\nAPIC=" + std::to_string(cover.size()) + "\n");

    // The old cache entry, properties and cover went at once; the new read brings them back.
    ASSERT_TRUE(waitFor([&] {
        // The cover must not be a generated one, since the old state had a generated cover and
        // could otherwise end the wait too early. The pointer is fetched anew on each try because
        // the reload replaces the entry.
        const CoverArt* art = c.covers()->store().peek(id);
        return c.covers()->details(c.queue().items().at(0)) && art && !art->isGenerated &&
               c.covers()->fileProperties().count(id);
    }));
    EXPECT_EQ(c.queue().items()[0].title, "新标题");
    EXPECT_FALSE(c.queue().items()[0].artist.has_value()) << "the removed artist does not come back";
    ASSERT_TRUE(c.covers()->item(id));
    EXPECT_EQ(c.covers()->item(id)->title, "新标题");
    EXPECT_FALSE(c.covers()->item(id)->artist.has_value());
    EXPECT_EQ(c.covers()->fileCoverIDs().count(id), 1u);
    const QImage shown = c.covers()->store().peek(id)->image;
    const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    // The limits leave room for scaling or re-encoding: the cover was painted with blue 230 and
    // red 20, and the checks ask for more than 180 and less than 80.
    EXPECT_GT(centre.blue(), 180) << "the new cover is shown";
    EXPECT_LT(centre.red(), 80);

    // The playlist's copy follows 1.2 s later and is saved.
    EXPECT_EQ(c.library()->library().lists.at(0).items.at(0).title, "song");
    h.clock.advance(1.21);
    EXPECT_EQ(c.library()->library().lists.at(0).items.at(0).title, "新标题");
    EXPECT_FALSE(c.library()->library().lists.at(0).items.at(0).artist.has_value());
    // The save from creating the playlist was due at 0.4 s and has run by now. One still pending
    // at 1.21 s comes from the copy's update at 1.2 s.
    EXPECT_TRUE(c.library()->isLibrarySavePending());
}

// The lookup by id goes from nothing, to the playlist's copy with its file-name title, to the
// record read from the tags. The song never enters the queue, so the queue cannot be the source.
TEST(ControllerTags, TheMostCompleteRecordOfAnItemIsItsReadOne) {
    Harness h;
    auto& c = h.make();
    const Url url = makeMP3(h, "only-in-a-list.mp3");
    const std::string id = MediaItem::idOf(url);
    EXPECT_FALSE(c.covers()->item(id));
    c.library()->createPlaylist(std::vector<MediaItem>{MediaItem(url)});
    ASSERT_TRUE(c.covers()->item(id)) << "found in a user playlist";
    EXPECT_EQ(c.covers()->item(id)->title, "only-in-a-list");
    c.covers()->ensureDetails(MediaItem(url));
    ASSERT_TRUE(waitFor([&] { return c.covers()->details(MediaItem(url)) != nullptr; }));
    EXPECT_EQ(c.covers()->item(id)->title, "Old") << "the tags read from the file";
    EXPECT_EQ(c.covers()->item(id)->artist, "Someone");
}

// A read of the old file that lands after the save's own new read is dropped: the shown title
// is the saved one, not the one the late read found.
TEST(ControllerTags, ALateReadOfTheOldFileDoesNotUndoTheSave) {
    QThreadPool* pool = QThreadPool::globalInstance();
    // The held read occupies one thread for most of the test; with too few threads the save or the
    // new read would wait behind it and the test would hang. The maximum is raised where needed
    // and never lowered.
    pool->setMaxThreadCount(std::max(pool->maxThreadCount(), 3)); // held read, save, new read
    Harness h;
    // The first read is held after it has read the file, until the test lets it go.
    struct Hold {
        std::atomic<int> calls{0};
        QSemaphore started, release;
    };
    // Shared with the lambda by value, so the counter and the semaphores live as long as a read
    // may still use them.
    auto hold = std::make_shared<Hold>();
    h.analysis.readDetails = [hold](const MediaItem& item, const CustomTags& tags) {
        // The file is read before the hold, so the held result contains the old title however late
        // it is delivered. fetch_add returns the count before adding, so 0 picks the first call
        // and later reads pass straight through.
        MediaDetails read = MetadataReader::read(item, tags);
        if (hold->calls.fetch_add(1) == 0) {
            hold->started.release();
            hold->release.acquire();
        }
        return read;
    };
    auto& c = h.make();
    const Url url = makeMP3(h, "song.mp3");
    const std::string id = MediaItem::idOf(url);
    openAndWait(c, {url}, false);
    c.covers()->ensureDetails(c.queue().items().at(0));
    // Blocks until the first read has its result in hand. Without this the save might come first,
    // and the read would find the new title and prove nothing.
    hold->started.acquire(); // the old file has been read

    saveAndWait(c, url, titled("新标题"));
    ASSERT_EQ(c.hud()->message()->text, "已写入文件（原文件已备份）");
    ASSERT_TRUE(waitFor([&] { return c.covers()->details(c.queue().items().at(0)) != nullptr; }));
    EXPECT_EQ(c.queue().items()[0].title, "新标题");

    // The old read lands now, after the reload.
    hold->release.release();
    pool->waitForDone();
    // The worker being done does not mean its result has reached this thread. Delivering the
    // posted events gives the late result its chance to do harm; otherwise the checks below could
    // pass just because it had not arrived.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(hold->calls.load(), 2);
    EXPECT_EQ(c.queue().items()[0].title, "新标题");
    ASSERT_TRUE(c.covers()->details(c.queue().items().at(0)));
    EXPECT_EQ(c.covers()->details(c.queue().items().at(0))->item.title, "新标题");
    // Dropping the late result must not leave the song marked as loading either.
    EXPECT_FALSE(c.covers()->isLoadingDetails(id));
}
