// The controller's tag editing: where a save goes, what it reports, and the editor's state.
#include "Support/ChildProcess.h"
#include "Support/ControllerHarness.h"
#include "Support/TempFolder.h"

#include "PlayerCore/Tags/CustomTagBook.h"
#include "PlayerCore/Tags/CustomTags.h"
#include "PlayerCore/Tags/ID3Writer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fstream>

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
    // ffmpeg does not create missing folders for its output.
    fs::create_directories(out.parent_path());
    // Half a second of generated sine, tagged as ID3v2.3. The title and artist set here are what
    // the tests later read back as TIT2 and TPE1.
    const auto made = test::runChild({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5",
                                      "-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata", "title=Old",
                                      "-metadata", "artist=Someone", out.string()});
    // EXPECT instead of ASSERT, since gtest's ASSERT macros return without a value and this
    // function returns a Url.
    EXPECT_TRUE(made.ok()) << made.errors;
    return Url::fromFilePath(out.string());
}

// Starts the save and waits for its outcome (the end of `tagSaving`).
void saveAndWait(PlayerController& c, const Url& url, const TagEdit& edit) {
    // The spy exists before the save starts, so the end signal cannot be missed.
    QSignalSpy spy(&c, &PlayerController::tagSavingChanged);
    c.saveTags(MediaItem::idOf(url), edit);
    // An accepted save raises the flag before saveTags returns. A refused one fails here instead
    // of passing as finished. A failed ASSERT leaves this helper but not the calling test.
    ASSERT_TRUE(c.tagSaving());
    while (c.tagSaving()) {
        // A hang guard only: the save reports through the signal.
        ASSERT_TRUE(spy.wait(120000)) << "the save never finished";
    }
}

// Only the title is set; the other fields stay untouched, and a save must then keep the file's
// existing values for them.
TagEdit titled(const std::string& title) {
    TagEdit edit;
    edit.title = title;
    return edit;
}

TEST(ControllerTags, WritesIntoTheFileAfterABackupAndDropsTheOldOverride) {
    Harness h;
    auto& c = h.make();
    const Url url = makeMP3(h, "song.mp3");
    c.open({url}, false);
    // The bytes are taken before the save because the backup is compared with them afterwards.
    const std::string before = readAll(url.path());

    // An older tag-book entry with a cover file, which the written file makes obsolete.
    TagEdit old;
    // The cover data is just the text "png". The book stores the bytes as given, so no real
    // picture is needed.
    old.cover = TagEdit::CoverChange::set("png", "image/png");
    // apply returns a variant; holding a CustomTagBook is its success case.
    ASSERT_TRUE(std::holds_alternative<CustomTagBook>(CustomTags::shared().apply(old, url)));
    ASSERT_EQ(namesIn(c.places().customCovers).size(), 1u);

    c.openTagEditor(QString::fromStdString(MediaItem::idOf(url)));
    EXPECT_EQ(c.tagEditorItemID(), MediaItem::idOf(url));
    // This spy starts after the editor was opened, so the single signal counted below is the
    // closing by the successful save.
    QSignalSpy editor(&c, &PlayerController::tagEditorItemIDChanged);
    saveAndWait(c, url, titled("新标题"));
    ASSERT_TRUE(c.hud());
    EXPECT_EQ(c.hud()->symbol, "checkmark.circle");
    EXPECT_EQ(c.hud()->text, "已写入文件（原文件已备份）");
    EXPECT_FALSE(c.tagEditorItemID());
    EXPECT_EQ(editor.count(), 1);

    const std::string after = readAll(url.path());
    EXPECT_EQ(ID3Writer::readText(after)->at("TIT2"), "新标题");
    // The edit carried no artist, so the old one must survive the rewrite of the tag.
    EXPECT_EQ(ID3Writer::readText(after)->at("TPE1"), "Someone");
    const auto backups = namesIn(c.places().tagBackups);
    ASSERT_EQ(backups.size(), 1u);
    // A backup's name ends with a space and the original file name, after a varying front part, so
    // the test matches the ending only.
    EXPECT_TRUE(backups[0].ends_with(" song.mp3"));
    EXPECT_EQ(readAll(c.places().tagBackups / backups[0]), before);
    EXPECT_EQ(namesIn(h.path("music")), std::vector<std::string>{"song.mp3"}); // no temporary left
    // The override must be gone in three places: the shared object in memory, the folder of cover
    // files and the book on disk.
    EXPECT_FALSE(CustomTags::shared().entry(url));
    EXPECT_TRUE(namesIn(c.places().customCovers).empty());
    EXPECT_TRUE(CustomTagBook::load(c.places().customTags).value.entries.empty());
}

TEST(ControllerTags, M4AFilesAreWrittenThroughTheMP4Writer) {
    Harness h;
    auto& c = h.make();
    const fs::path out = h.path("music") / "song.m4a";
    fs::create_directories(out.parent_path());
    ASSERT_TRUE(test::runChild({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "sine=duration=0.5", "-c:a",
                                "aac", "-metadata", "title=Old", out.string()})
                    .ok());
    const Url url = Url::fromFilePath(out.string());
    c.open({url}, false);
    // This older entry has a title and no cover, so dropping it is tested without a cover file to
    // delete.
    TagEdit old = titled("Book");
    ASSERT_TRUE(std::holds_alternative<CustomTagBook>(CustomTags::shared().apply(old, url)));
    saveAndWait(c, url, titled("New"));
    ASSERT_TRUE(c.hud());
    EXPECT_EQ(c.hud()->text, "已写入文件（原文件已备份）");
    EXPECT_FALSE(CustomTags::shared().entry(url));
    EXPECT_EQ(namesIn(c.places().tagBackups).size(), 1u);
    EXPECT_EQ(namesIn(h.path("music")), std::vector<std::string>{"song.m4a"});
    // ffprobe reads the title back independently of the project's own MP4 code. These output
    // options print the bare value and a line break, hence "New\n".
    const auto title = test::runChild({"ffprobe", "-v", "error", "-show_entries", "format_tags=title", "-of",
                                       "default=noprint_wrappers=1:nokey=1", out.string()});
    EXPECT_EQ(title.output, "New\n");
}

// Files without a writer, and files whose tags the writer refuses, keep the edit in the tag
// book and are left byte-identical; the message says the file itself was not changed.
TEST(ControllerTags, EditsTheWritersCannotTakeGoToTheTagBook) {
    Harness h;
    auto& c = h.make();
    const Url plain = makeMP3(h, "plain.mp3");
    const std::string audio(*ID3Writer::payload(readAll(plain.path())));
    // The `s` suffix keeps the zero bytes inside these literals; as plain C strings they would end
    // at the first one.
    const std::map<std::string, std::string> files{
        {"tone.wav", "RIFF\x24\0\0\0WAVEfmt "s},
        {"old.mp3", "ID3\x02\0\0\0\0\0\x0c"s + "TT2\0\0\x04\0Old"s + "\0\0"s + audio},
        {"unsync.mp3", "ID3\x03\0\x80\0\0\0\x0a"s + std::string(10, '\0') + audio},
        {"behind-id3.flac", "ID3\x03\0\0\0\0\0\0fLaC"s + std::string(40, '\0')},
    };
    // One controller handles all the files in turn, so the book grows with each pass. That is why
    // the entry is looked up by path and the total is not checked.
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const Url url = h.file("music/" + name, bytes);
        c.open({url}, false);
        TagEdit edit = titled("Book");
        edit.cover = TagEdit::CoverChange::set("jpeg", "image/jpeg");
        saveAndWait(c, url, edit);
        ASSERT_TRUE(c.hud());
        EXPECT_EQ(c.hud()->text, "已保存到本地标签库（文件本身没改）");
        EXPECT_EQ(readAll(url.path()), bytes);
        // The book is loaded from disk again on each pass, which proves the edit was stored and
        // not just held in memory.
        const auto book = CustomTagBook::load(c.places().customTags).value;
        ASSERT_EQ(book.entries.count(url.path()), 1u);
        EXPECT_EQ(book.entries.at(url.path()).title, "Book");
        EXPECT_EQ(CustomTags::shared().coverData(url), "jpeg");
    }
    // None of these saves got as far as changing a file, so not even the backup folder was
    // created.
    EXPECT_FALSE(fs::exists(c.places().tagBackups));
}

TEST(ControllerTags, BrokenFileIsAFailureAndTheEditorStaysOpen) {
    Harness h;
    auto& c = h.make();
    const std::string bytes =
        "ID3\x03\0\0\0\0\0\x14"s + "tit2\0\0\0\x01\0\0x"s + std::string(9, '\0') + "\xFF\xFB";
    const Url url = h.file("music/broken.mp3", bytes);
    c.open({url}, false);
    c.openTagEditor(QString::fromStdString(url.path()));
    // A failed save also lowers the saving flag, so the helper returns here as it does after a
    // success.
    saveAndWait(c, url, titled("T"));
    ASSERT_TRUE(c.hud());
    EXPECT_EQ(c.hud()->symbol, "exclamationmark.triangle");
    EXPECT_EQ(c.hud()->text, "文件结构读不懂，没有改（帧名）");
    // The open editor lets the user keep the typed edit after the failure.
    EXPECT_EQ(c.tagEditorItemID(), url.path());
    EXPECT_EQ(readAll(url.path()), bytes);
    // A file with an unreadable structure is an error and does not fall back to the tag book,
    // unlike the files in the test above.
    EXPECT_FALSE(CustomTags::shared().entry(url));
}

TEST(ControllerTags, OneSaveAtATimeAndTheEditorStaysOpenWhileItRuns) {
    Harness h;
    auto& c = h.make();
    const Url url = makeMP3(h, "song.mp3");
    c.open({url}, false);
    c.openTagEditor(QString::fromStdString(url.path()));
    // saveAndWait is not used here because the test has to act while the save is still running.
    QSignalSpy spy(&c, &PlayerController::tagSavingChanged);
    c.saveTags(url.path(), titled("First"));
    ASSERT_TRUE(c.tagSaving());
    c.closeTagEditor();
    EXPECT_EQ(c.tagEditorItemID(), url.path());
    c.saveTags(url.path(), titled("Second")); // ignored while the first runs
    while (c.tagSaving()) {
        ASSERT_TRUE(spy.wait(120000));
    }
    // One rise and one fall of the flag. A second accepted save would have added two more.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(ID3Writer::readText(readAll(url.path()))->at("TIT2"), "First");
    EXPECT_EQ(namesIn(c.places().tagBackups).size(), 1u);
}

TEST(ControllerTags, EmptyEditsVideosAndUnknownItemsWriteNothing) {
    Harness h;
    auto& c = h.make();
    const Url song = makeMP3(h, "song.mp3");
    const Url film = h.file("music/film.mp4");
    c.open({song, film}, false);
    c.openTagEditor(QString::fromStdString(song.path()));
    // Both spies start after the editor was opened, so they see the effects of the three saves
    // alone.
    QSignalSpy saving(&c, &PlayerController::tagSavingChanged);
    QSignalSpy hud(&c, &PlayerController::hudChanged);
    c.saveTags(song.path(), TagEdit()); // nothing to save: the editor closes
    EXPECT_FALSE(c.tagEditorItemID());
    // Removing a cover is a real edit, so this save is turned down for being a video and not for
    // being empty.
    TagEdit removeCover;
    removeCover.cover = TagEdit::CoverChange::remove();
    c.saveTags(film.path(), removeCover);
    c.saveTags(h.path("music/none.mp3").string(), titled("T"));
    // No event loop is needed before these checks: an accepted save would have raised the flag,
    // and so signalled, during the call itself.
    EXPECT_EQ(saving.count(), 0);
    EXPECT_EQ(hud.count(), 0);
    EXPECT_FALSE(CustomTags::shared().entry(film));

    EXPECT_TRUE(PlayerController::writesEmbeddedTags(MediaItem(song)));
    // These paths do not exist on disk, so the answer comes from the address alone. The upper-case
    // suffix counts the same as a lower-case one.
    EXPECT_TRUE(PlayerController::writesEmbeddedTags(MediaItem(Url::fromFilePath("/m/a.FLAC"))));
    EXPECT_TRUE(PlayerController::writesEmbeddedTags(MediaItem(Url::fromFilePath("/m/a.m4a"))));
    EXPECT_FALSE(PlayerController::writesEmbeddedTags(MediaItem(Url::fromFilePath("/m/a.ogg"))));
    EXPECT_FALSE(PlayerController::writesEmbeddedTags(MediaItem(film)));
    // A remote address is refused even though its suffix is one that is accepted for local files.
    EXPECT_FALSE(PlayerController::writesEmbeddedTags(MediaItem(*Url::parse("https://example.org/a.mp3"))));
}

} // namespace
