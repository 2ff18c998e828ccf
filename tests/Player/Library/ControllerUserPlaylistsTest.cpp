// Tests of the user playlists on the controller: the panel state, the commands with their HUD
// texts, the 0.4 s debounced save and the save of a pending edit when the player quits.
#include "Support/ControllerHarness.h"
#include "Support/DocumentTestSupport.h"
#include "Support/Opening.h"
#include "Support/WaitFor.h"

#include "PlayerCore/Documents/PlaylistLibraryStore.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <functional>

namespace quarl {
namespace {

using testing::Harness;
using testing::waitFor;

// Creates the files below the harness's music folder and returns them in order, named song0.mp3,
// song1.mp3 and so on. The same prefix gives the same paths again, so tests that need two separate
// sets pass another prefix.
std::vector<MediaItem> songs(Harness& h, int n, const std::string& prefix = "song") {
    std::vector<MediaItem> items;
    for (int i = 0; i < n; ++i) {
        items.emplace_back(h.file("music/" + prefix + std::to_string(i) + ".mp3"));
    }
    return items;
}

std::vector<Url> urls(const std::vector<MediaItem>& items) {
    std::vector<Url> list;
    for (const MediaItem& item : items) {
        list.push_back(item.url);
    }
    return list;
}

// Lists are compared by id, which is the path for these files. Titles and other details that a tag
// read may fill in therefore do not disturb a comparison of contents and order.
std::vector<std::string> paths(const std::vector<MediaItem>& items) {
    std::vector<std::string> list;
    for (const MediaItem& item : items) {
        list.push_back(item.id());
    }
    return list;
}

// The playlist document on disk, once the writes given so far have ended.
PlaylistLibrary stored(PlayerController& c) {
    c.waitForSaves();
    return PlaylistLibraryStore::load(c.places().library).value;
}
bool libraryOnDisk(PlayerController& c) {
    // Waits for writes already handed over but does not bring a delayed save forward: with a save
    // still pending the answer is false until the clock reaches its time.
    c.waitForSaves();
    return std::filesystem::exists(c.places().library);
}
void removeLibrary(PlayerController& c) {
    // The wait comes first because a write still under way could put the document back after its
    // removal. Tests remove it so that a document found later proves a new write.
    c.waitForSaves();
    std::filesystem::remove(c.places().library);
}

std::string hudText(const PlayerController& c) { return c.hud()->text().toStdString(); }

// Ids as the views pass them.
QString q(const std::string& text) { return QString::fromStdString(text); }

TEST(ControllerUserPlaylists, CreatingFromTheQueueShowsTheNewPlaylistWithItsNameFieldOpen) {
    Harness h;
    auto& c = h.make();
    testing::openAndWait(c, urls(songs(h, 5)), false);
    // nullopt means the songs of the queue. An explicit empty list is a different request and
    // makes an empty playlist even when the queue holds songs.
    const std::string id = c.library()->createPlaylist(std::nullopt);

    ASSERT_EQ(c.library()->library().lists.size(), 1u);
    const UserPlaylist& list = c.library()->library().lists[0];
    EXPECT_EQ(list.id, id);
    EXPECT_EQ(list.name, "歌单 1");
    EXPECT_EQ(paths(list.items), paths(c.queue().items()));
    EXPECT_EQ(c.library()->viewingPlaylistID(), id);
    EXPECT_EQ(c.library()->renamingPlaylistID(), id);
    EXPECT_EQ(c.hud()->message()->symbol, "music.note.list");
    EXPECT_EQ(hudText(c), "新建歌单：5 首");

    // The document follows 0.4 s later.
    h.clock.advance(0.39);
    // At 0.39 s the save is not yet due; the next step takes the clock to 0.41 s, past the 0.4 s
    // limit. The two small steps pin the delay from both sides.
    EXPECT_FALSE(libraryOnDisk(c));
    h.clock.advance(0.02);
    EXPECT_EQ(stored(c), c.library()->library());
}

TEST(ControllerUserPlaylists, TheCountIsOfTheGivenItemsAndAnEmptyOneSaysSo) {
    Harness h;
    auto& c = h.make();
    const std::vector<MediaItem> three = songs(h, 3);
    // Three items are given but the first is named twice: the HUD counts what was given, 3, while
    // the playlist keeps 2.
    c.library()->createPlaylist(std::vector<MediaItem>{three[0], three[1], three[0]});
    EXPECT_EQ(hudText(c), "新建歌单：3 首");
    EXPECT_EQ(c.library()->library().lists[0].items.size(), 2u) << "each path once";

    c.library()->createPlaylist(std::vector<MediaItem>{});
    EXPECT_EQ(hudText(c), "新建了空歌单");
    // With nothing in the queue nullopt has no songs to copy, so it ends like the explicit empty
    // list, with the same text.
    c.library()->createPlaylist(std::nullopt); // the queue is empty
    EXPECT_EQ(hudText(c), "新建了空歌单");
    ASSERT_EQ(c.library()->library().lists.size(), 3u);
    // Automatic names count on from the playlists there are, so the second and third become 歌单 2
    // and 歌单 3.
    EXPECT_EQ(c.library()->library().lists[1].name, "歌单 2");
    EXPECT_EQ(c.library()->library().lists[2].name, "歌单 3");
    EXPECT_EQ(c.library()->viewingPlaylistID(), c.library()->library().lists[2].id);
}

TEST(ControllerUserPlaylists, CommittingANameCleansItAndABlankOneKeepsTheOldNameWithoutSaving) {
    Harness h;
    auto& c = h.make();
    const std::string id = c.library()->createPlaylist(std::vector<MediaItem>{});
    // Lets the save from creating the playlist run. The document is then removed, so whether one
    // exists later tells if the rename wrote anything.
    h.clock.advance(1);
    removeLibrary(c);

    // Spaces at the ends go and the line break inside becomes a single space, so the name fits on
    // one line.
    c.library()->commitRenamePlaylist(q(id), "  夜里\n听的  ");
    EXPECT_EQ(c.library()->library().lists[0].name, "夜里 听的");
    EXPECT_FALSE(c.library()->renamingPlaylistID());
    EXPECT_TRUE(c.library()->isLibrarySavePending());
    h.clock.advance(0.5);
    EXPECT_EQ(stored(c).lists[0].name, "夜里 听的");
    removeLibrary(c);

    // A blank name and the name the playlist already has lead to the same end: the field closes,
    // the name stays and no save is scheduled.
    for (const std::string name : {"   ", "夜里 听的"}) {
        c.library()->beginRenamePlaylist(q(id));
        EXPECT_EQ(c.library()->renamingPlaylistID(), id);
        c.library()->commitRenamePlaylist(q(id), q(name));
        EXPECT_FALSE(c.library()->renamingPlaylistID()) << "the field closes either way";
        EXPECT_EQ(c.library()->library().lists[0].name, "夜里 听的");
        EXPECT_FALSE(c.library()->isLibrarySavePending()) << "nothing to save for \"" << name << "\"";
    }
    // Well past the 0.4 s delay, so a save scheduled by mistake would have written the document by
    // now.
    h.clock.advance(1);
    EXPECT_FALSE(libraryOnDisk(c));

    // Cancelling takes no id, since one name field at most is open at a time.
    c.library()->beginRenamePlaylist(q(id));
    c.library()->cancelRenamePlaylist();
    EXPECT_FALSE(c.library()->renamingPlaylistID());
}

TEST(ControllerUserPlaylists, FiveRenamesWithinFourTenthsOfASecondWriteOnce) {
    Harness h;
    auto& c = h.make();
    const std::string id = c.library()->createPlaylist(std::vector<MediaItem>{});
    h.clock.advance(1);
    removeLibrary(c);
    // The commits fall at 0, 0.05, 0.10, 0.15 and 0.20 s, and the loop leaves the clock at 0.25 s.
    // Each commit starts the 0.4 s delay again.
    for (int i = 0; i < 5; ++i) {
        c.library()->commitRenamePlaylist(q(id), q("名字 " + std::to_string(i)));
        h.clock.advance(0.05);
    }
    // The last commit came at +0.2 s; its save is due at +0.6 s.
    h.clock.advance(0.34);
    // The clock stands at 0.59 s. A delay counted from the first commit would have written at 0.4
    // s, so a missing document shows that it runs from the last one. The next step goes to 0.61 s.
    EXPECT_FALSE(libraryOnDisk(c));
    h.clock.advance(0.02);
    EXPECT_EQ(stored(c).lists[0].name, "名字 4");
    removeLibrary(c);
    // The document was removed after the one write, so any further save left over from the earlier
    // commits would bring it back within these ten seconds.
    h.clock.advance(10);
    EXPECT_FALSE(libraryOnDisk(c)) << "one write for the whole burst";
}

TEST(ControllerUserPlaylists, AddingReportsWhatWasNew) {
    Harness h;
    auto& c = h.make();
    const std::vector<MediaItem> all = songs(h, 6);
    const std::string id = c.library()->createPlaylist(std::vector<MediaItem>{all[0]});
    // The cases run in order on the same playlist, so each countAfter includes the songs added
    // before: 1 at the start, then 2, 5 and 6.
    struct Case {
        std::vector<MediaItem> items;
        std::string playlist;
        std::string text;
        size_t countAfter;
    };
    // The text depends on how many songs were new and not on how many were given. One new song is
    // reported without a number, as with the sixth song given twice; three are reported as 3 首;
    // none gives the "already there" text. An id that names no playlist adds nothing and shows an
    // empty name.
    const std::vector<Case> cases = {
        {{all[0], all[1]}, id, "已加入「歌单 1」", 2},
        {{all[2], all[3], all[4]}, id, "已加入「歌单 1」：3 首", 5},
        {{all[5], all[5]}, id, "已加入「歌单 1」", 6},
        {{all[1], all[2]}, id, "「歌单 1」里已经有了", 6},
        {{all[0]}, "00000000-0000-0000-0000-000000000000", "「」里已经有了", 6},
    };
    for (const Case& test : cases) {
        // Runs the save left by the case before, so a save pending after the call can only come
        // from this call.
        h.clock.advance(1);
        ASSERT_FALSE(c.library()->isLibrarySavePending());
        c.library()->addToPlaylist(test.items, test.playlist);
        EXPECT_EQ(c.hud()->message()->symbol, "text.badge.plus");
        EXPECT_EQ(hudText(c), test.text);
        EXPECT_EQ(c.library()->library().lists[0].items.size(), test.countAfter) << test.text;
        EXPECT_TRUE(c.library()->isLibrarySavePending()) << "a save is scheduled also when nothing was added";
    }
}

// Deleting is a two-step affair: a request sets the id the views ask about, and deletePlaylist
// then does the work, clears the question and writes without the usual delay.
TEST(ControllerUserPlaylists, DeletingTheShownPlaylistGoesBackToTheQueueAndWritesAtOnce) {
    Harness h;
    auto& c = h.make();
    const std::string keep = c.library()->createPlaylist(std::vector<MediaItem>{});
    const std::string gone = c.library()->createPlaylist(songs(h, 2));
    // Leaves a delayed save pending on purpose, to see that the delete takes it over and no second
    // write follows.
    c.library()->commitRenamePlaylist(q(gone), "旧歌");
    ASSERT_EQ(c.library()->viewingPlaylistID(), gone);

    // An empty id stands for the playlist on show.
    c.library()->requestDeletePlaylist(QString()); // the shown one
    EXPECT_EQ(c.library()->asksDeletePlaylist(), gone);
    c.library()->deletePlaylist(q(gone));
    EXPECT_FALSE(c.library()->viewingPlaylistID());
    EXPECT_FALSE(c.library()->asksDeletePlaylist());
    EXPECT_EQ(c.hud()->message()->symbol, "trash");
    EXPECT_EQ(hudText(c), "已删除歌单「旧歌」");
    EXPECT_FALSE(c.library()->isLibrarySavePending()) << "the pending save went with the delete";
    // The clock has not moved since the delete, so a document with one playlist less can only come
    // from an immediate write.
    const PlaylistLibrary onDisk = stored(c); // no time has passed
    ASSERT_EQ(onDisk.lists.size(), 1u);
    EXPECT_EQ(onDisk.lists[0].id, keep);
    EXPECT_TRUE(std::filesystem::exists(h.path("music/song0.mp3"))) << "the media files stay";

    // Nothing to delete: nothing asked.
    c.library()->requestDeletePlaylist(QString());
    // The view went back to the queue with the delete, so an empty id now names no playlist and no
    // question comes up. An unknown id is treated the same way.
    EXPECT_FALSE(c.library()->asksDeletePlaylist());
    c.library()->requestDeletePlaylist("00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(c.library()->asksDeletePlaylist());
    c.library()->requestDeletePlaylist(q(keep));
    EXPECT_EQ(c.library()->asksDeletePlaylist(), keep);
    c.library()->dismissDeletePlaylist();
    EXPECT_FALSE(c.library()->asksDeletePlaylist());
}

TEST(ControllerUserPlaylists, ShowingAnotherListClosesTheNameFieldAndTheTurnedRow) {
    Harness h;
    auto& c = h.make();
    const std::vector<MediaItem> items = songs(h, 2);
    const std::string first = c.library()->createPlaylist(items);
    // Turns a row over, so that there are two open states, this one and the name field left open
    // by creating the playlist, which a change of list has to close.
    c.covers()->toggleProperties(QString::fromStdString(items[0].id()));
    ASSERT_TRUE(c.covers()->flippedRowID());
    ASSERT_EQ(c.library()->renamingPlaylistID(), first);

    c.library()->viewPlaylist(q(first)); // the same list: nothing happens
    EXPECT_EQ(c.library()->renamingPlaylistID(), first);
    EXPECT_TRUE(c.covers()->flippedRowID());

    // An empty id leads back to the queue.
    c.library()->viewPlaylist(QString());
    EXPECT_FALSE(c.library()->viewingPlaylistID());
    EXPECT_FALSE(c.library()->renamingPlaylistID());
    EXPECT_FALSE(c.covers()->flippedRowID());
    EXPECT_FALSE(c.library()->viewingPlaylist());
    c.library()->viewPlaylist(q(first));
    ASSERT_TRUE(c.library()->viewingPlaylist());
    EXPECT_EQ(c.library()->viewingPlaylist()->id, first);
    // An id is accepted here without being checked against the library, so callers have to test
    // viewingPlaylist() before using it.
    c.library()->viewPlaylist("00000000-0000-0000-0000-000000000000");
    EXPECT_FALSE(c.library()->viewingPlaylist()) << "an id that names no playlist shows none";
}

TEST(ControllerUserPlaylists, RowsAreRemovedAndMoved) {
    Harness h;
    auto& c = h.make();
    const std::vector<MediaItem> items = songs(h, 4);
    const std::string id = c.library()->createPlaylist(items);
    // Reads the library afresh on each call, so the same lambda shows the order after each change.
    auto order = [&] { return paths(c.library()->library().lists[0].items); };

    // The target counts rows as they stood before the move. Taking row 0 out shifts the others up,
    // so the song lands at index 2: 0 1 2 3 becomes 1 2 0 3.
    c.library()->movePlaylistRow(0, 3, q(id)); // row 0 before the old row 3
    EXPECT_EQ(order(), (std::vector<std::string>{items[1].id(), items[2].id(), items[0].id(), items[3].id()}));
    // A row that does not exist, as source or as target, makes the whole call do nothing; indexes
    // are not pulled into range.
    c.library()->movePlaylistRow(-1, 0, q(id)); // no such row
    c.library()->movePlaylistRow(3, 9, q(id)); // out of range
    EXPECT_EQ(order(), (std::vector<std::string>{items[1].id(), items[2].id(), items[0].id(), items[3].id()}));
    // Row 1 is counted in the order after the move, so the song removed is items[2]. Row 7 is past
    // the end and is ignored.
    c.library()->removeFromPlaylist(1, q(id));
    c.library()->removeFromPlaylist(7, q(id));
    EXPECT_EQ(order(), (std::vector<std::string>{items[1].id(), items[0].id(), items[3].id()}));
    EXPECT_TRUE(c.library()->isLibrarySavePending());
    h.clock.advance(0.5);
    EXPECT_EQ(paths(stored(c).lists[0].items), order());
}

TEST(ControllerUserPlaylists, PlayingARowReplacesTheQueueAndStartsItFromTheBeginning) {
    Harness h;
    auto& c = h.make();
    // A playing queue of two other songs, under their own prefix, so that the rejected calls can
    // be seen to leave it alone and the accepted one to replace it.
    testing::openAndWait(c, urls(songs(h, 2, "queued")), true);
    c.transport()->setRepeat(RepeatMode::one);
    c.transport()->toggleShuffle();
    const std::vector<MediaItem> items = songs(h, 4);
    const std::string id = c.library()->createPlaylist(items);
    // Forgets what opening the queue sent to the engine, so the lists below hold just what playing
    // the playlist causes.
    h.engine->commands.clear();
    h.engine->loads.clear();

    // Four rows have the indexes 0 to 3, so 4 is the first one out of range. A wrong row or an
    // unknown playlist must leave both the engine and the queue untouched.
    c.library()->playUserPlaylist(q(id), 4); // the row count: nothing
    c.library()->playUserPlaylist(q(id), -1);
    c.library()->playUserPlaylist("00000000-0000-0000-0000-000000000000", 0);
    EXPECT_TRUE(h.engine->loads.empty());
    EXPECT_EQ(c.queue().items().size(), 2u);

    c.library()->playUserPlaylist(q(id), 2);
    EXPECT_EQ(paths(c.queue().items()), paths(items));
    // Shuffle is on, and still the queue keeps the playlist's order and the chosen row is the
    // current one. Repeat and shuffle belong to the queue and outlast a change of its songs.
    EXPECT_EQ(c.queue().currentIndex(), 2);
    EXPECT_EQ(c.queue().repeatMode(), RepeatMode::one);
    EXPECT_TRUE(c.queue().shuffle());
    ASSERT_FALSE(h.engine->commands.empty());
    // The old song is stopped before anything else is sent to the engine.
    EXPECT_EQ(h.engine->commands.front(), std::vector<std::string>{"stop"});
    ASSERT_EQ(h.engine->loads.size(), 1u);
    EXPECT_EQ(h.engine->loads[0].target, items[2].url.path());
    // The start is given as 0 and not left out, so the song begins at its beginning.
    EXPECT_EQ(h.engine->loads[0].start, std::optional<double>(0));
    EXPECT_EQ(hudText(c), "播放歌单「歌单 1」");
    EXPECT_EQ(c.library()->viewingPlaylistID(), id) << "the playlist stays shown";

    // The queue is a copy: editing one leaves the other alone.
    c.library()->removeFromPlaylist(0, q(id));
    EXPECT_EQ(c.queue().items().size(), 4u);
}

TEST(ControllerUserPlaylists, AddingSongsGoesToTheShownPlaylistOrElseToTheQueue) {
    Harness h;
    auto& c = h.make();
    const std::vector<MediaItem> loose = songs(h, 1, "loose");
    // The test's panel takes its answers from this list, so each one is put in before the call
    // that opens the panel.
    h.panels->openAnswers.push_back(urls(loose));
    c.queueing()->addSongsToViewedPlaylist(false);
    ASSERT_EQ(h.panels->opens.size(), 1u);
    EXPECT_EQ(h.panels->opens[0].button, "添加");
    EXPECT_EQ(paths(c.queue().items()), paths(loose));

    // Creating the playlist also shows it, and that alone sends the next songs to it and no longer
    // to the queue.
    const std::string id = c.library()->createPlaylist(std::vector<MediaItem>{});
    for (const char* name : {"a.mp3", "b.flac", "notes.txt"}) {
        h.file(std::string("album/") + name);
    }
    h.panels->openAnswers.push_back(std::vector<Url>{Url::fromFilePath(h.path("album").string())});
    // True asks for folders. The panel's button names the target, 加入歌单 for a playlist against 添加
    // for the queue.
    c.queueing()->addSongsToViewedPlaylist(true);
    ASSERT_EQ(h.panels->opens.size(), 2u);
    EXPECT_EQ(h.panels->opens[1].button, "加入歌单");
    EXPECT_TRUE(h.panels->opens[1].folders);
    EXPECT_TRUE(h.panels->opens[1].message.empty());
    // A folder is listed in the background, so the songs arrive after the call has returned. Of
    // the three files the text file is left out.
    ASSERT_TRUE(waitFor([&] { return !c.queueing()->isListingFiles(); }));
    ASSERT_EQ(c.library()->library().lists[0].items.size(), 2u);
    EXPECT_EQ(c.library()->library().lists[0].items[0].id(), h.path("album/a.mp3").string());
    EXPECT_EQ(hudText(c), "已加入「歌单 1」：2 首");
    EXPECT_EQ(c.queue().items().size(), 1u) << "the queue is left alone";

    // Cancelling the panel changes nothing.
    c.queueing()->addSongsToViewedPlaylist(false);
    // No answer was put in for this last panel, which counts as cancelling it, so the playlist
    // keeps its two songs.
    EXPECT_EQ(c.library()->library().lists[0].items.size(), 2u);
    (void)id;
}

TEST(ControllerUserPlaylists, AnEditJustBeforeQuittingIsSavedAndReadAtTheNextStart) {
    Harness h;
    std::string id;
    {
        auto& c = h.make();
        id = c.library()->createPlaylist(std::vector<MediaItem>{});
        // Writes the new playlist first, so the document on disk holds the old name and the rename
        // is the one change still waiting.
        h.clock.advance(1);
        c.library()->commitRenamePlaylist(q(id), "最后一改");
        h.clock.advance(0.1); // the delayed save is 0.3 s away
        ASSERT_TRUE(c.library()->isLibrarySavePending());
        // Quitting saves the session at once (the application's termination does this).
        c.transport()->saveResumeForCurrent();
        // Does the pending save now and clears it, although the clock is 0.3 s short of its time.
        c.saveNow();
        EXPECT_FALSE(c.library()->isLibrarySavePending());
        // The first controller is gone before the second is made from the same harness and the
        // same folders, so the new one can know the name from the document alone. The block ends
        // the reference to the old controller as well.
        h.controller.reset();
    }
    auto& again = h.make();
    ASSERT_EQ(again.library()->library().lists.size(), 1u);
    EXPECT_EQ(again.library()->library().lists[0].id, id);
    EXPECT_EQ(again.library()->library().lists[0].name, "最后一改");
}

TEST(ControllerUserPlaylists, AFailedSaveKeepsTheLibraryAndTheNextChangeSavesAgain) {
    Harness h;
    auto& c = h.make();
    // A folder in the document's place: the write cannot replace it.
    std::filesystem::create_directories(c.places().library);
    const std::string id = c.library()->createPlaylist(std::vector<MediaItem>{});
    h.clock.advance(0.5);
    c.waitForSaves();
    EXPECT_TRUE(std::filesystem::is_directory(c.places().library));
    EXPECT_EQ(c.library()->library().lists.size(), 1u);
    // A failed write is not tried again by itself: nothing stays pending, and the playlist lives
    // on in memory until another change schedules a save.
    EXPECT_FALSE(c.library()->isLibrarySavePending());

    // remove also deletes an empty folder, so this clears the obstacle and the next write can
    // succeed.
    removeLibrary(c);
    c.library()->commitRenamePlaylist(q(id), "又一次");
    h.clock.advance(0.5);
    ASSERT_EQ(stored(c).lists.size(), 1u);
    EXPECT_EQ(stored(c).lists[0].name, "又一次");
}

// A damaged playlist document that could not be moved aside stays on disk as it is: no edit can
// be saved over it, so none is made, and the HUD says so instead of reporting success.
TEST(ControllerUserPlaylists, EditsAreRefusedWhileADamagedDocumentCannotBeMovedAside) {
    Harness h;
    // The places are worked out before any controller exists, because the damaged document has to
    // be there when the controller first loads the library.
    const DocumentPlaces places = DocumentPlaces::resolve(h.places);
    std::filesystem::create_directories(places.library.parent_path());
    const std::string damaged = R"({"version":1,"lists":[{"name":"半截)";
    documenttest::writeFile(places.library, damaged);
    documenttest::blockMoveAside(places.library);
    auto& c = h.make();
    // The precondition for the rest: the document could be neither read nor moved aside, so the
    // library must not write over it.
    ASSERT_FALSE(c.library()->libraryMayOverwrite());
    testing::openAndWait(c, urls(songs(h, 3)), false);

    const std::string refused = "歌单文件读不了，这次不能修改歌单";
    // One entry for each way in that adds to the library. A refused creation returns an empty id.
    // The last one names an unknown playlist, which would otherwise get the "already there" text,
    // so the refusal has to come before the lookup.
    const std::vector<std::function<void()>> edits{
        [&] { EXPECT_EQ(c.library()->createPlaylist(std::nullopt), ""); },
        [&] { c.library()->createPlaylist(std::vector<MediaItem>{}); },
        [&] { c.library()->addToPlaylist(songs(h, 1, "more"), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"); },
    };
    for (const auto& edit : edits) {
        c.hud()->show("info.circle", "之前");
        edit();
        ASSERT_TRUE(c.hud()->message());
        EXPECT_EQ(c.hud()->message()->symbol, "exclamationmark.triangle");
        EXPECT_EQ(hudText(c), refused);
        EXPECT_TRUE(c.library()->library().lists.empty());
        EXPECT_FALSE(c.library()->viewingPlaylistID());
        EXPECT_FALSE(c.library()->renamingPlaylistID());
        // Passes the 0.4 s delay, so a save scheduled in spite of the refusal would have reached
        // the document before its bytes are compared.
        h.clock.advance(0.5);
        c.waitForSaves();
        EXPECT_EQ(documenttest::readFile(places.library), damaged);
    }
    // The save done on quitting does not wait for the delay, so it has to respect the damaged
    // document on its own account.
    c.saveNow();
    c.waitForSaves();
    EXPECT_EQ(documenttest::readFile(places.library), damaged);
}

} // namespace
} // namespace quarl
