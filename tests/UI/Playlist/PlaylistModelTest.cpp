// The list models behind the playlist panel and the tag editor's form over the controller harness:
// queue edits arrive as row moves, inserts and removals keyed by the item's path (never a reset);
// the summary's count and time; the row actions find their row by path when they run; the chips of
// the user playlists; what a flipped row shows of its file; the empty mark's style from the command
// line; and the tag editor's edit and its random cover, which is dropped once the sheet has closed.
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "Support/ToneFolder.h"

#include "PlayerCore/Tags/CustomTags.h"
#include "UI/Items/Playlist/EmptyMarkItem.h"
#include "UI/Items/Playlist/PlaylistChipsModel.h"
#include "UI/Items/Playlist/PlaylistRowsModel.h"
#include "UI/Items/Playlist/TagEditorForm.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"

#include <QAbstractItemModelTester>
#include <QEventLoop>
#include <QTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <fstream>

using namespace quarl;
using namespace quarl::testing;

namespace {

class PlaylistModel : public ::testing::Test {
protected:
    Harness h;
    std::vector<Url> files;

    void SetUp() override {
        h.make();
        for (int i = 0; i < 5; ++i) {
            files.push_back(h.file("song" + std::to_string(i) + ".mp3"));
        }
        openAndWait(*h.controller, files, false);
    }
    PlayerController& c() { return *h.controller; }
    static QString path(const Url& url) { return QString::fromStdString(url.path()); }
    static QString rowPath(PlaylistRowsModel& model, int row) {
        return model.data(model.index(row), PlaylistRowsModel::PathRole).toString();
    }
};

} // namespace

TEST(PlaylistSummary, CountsTheItemsAndAddsTheKnownDurations) {
    auto items = [](std::vector<std::optional<double>> durations) {
        std::vector<MediaItem> made;
        for (size_t i = 0; i < durations.size(); ++i) {
            MediaItem item(Url::fromFilePath("/m/" + std::to_string(i) + ".mp3"));
            item.duration = durations[i];
            made.push_back(item);
        }
        return made;
    };
    std::vector<std::optional<double>> twelve(12, 2823.0 / 12);
    struct Case {
        std::vector<std::optional<double>> durations;
        const char* expected;
    };
    for (const Case& test : {Case{{}, ""}, Case{{std::nullopt, std::nullopt, std::nullopt}, "3 项 · 0:00"},
                             Case{twelve, "12 项 · 47:03"}, Case{{3000.0, std::nullopt, 725.0}, "3 项 · 1:02:05"}}) {
        EXPECT_EQ(PlaylistRowsModel::summaryOf(items(test.durations), nullptr).toStdString(), test.expected);
    }
}

// A folder of 60 songs added to the queue, with no view to show a row: the header's total and the
// saved session count every song's length, although the queue reads only the first songs in
// detail, and again once the queue was cleared and the folder added anew.
TEST(PlaylistSummary, AnAddedFolderCountsEverySongsLengthWithoutAnyRowShown) {
    Harness h;
    PlayerController& c = h.make();
    // Five lengths, 12 songs each: 12 × 15.1 s = 3:01.2 in all.
    const std::filesystem::path folder = h.path("album");
    const std::map<std::string, double> expected =
        test::makeToneFolder(folder, h.path("tones"), {1.02, 2.02, 3.02, 4.02, 5.02}, 60);
    ASSERT_EQ(expected.size(), 60u);

    PlaylistRowsModel model;
    model.setPlayer(&c);
    const QString total = QStringLiteral("60 项 · 3:01");
    // Waits on the queue's announcements; the timer only ends a wait that would never end.
    auto waitForTotal = [&] {
        bool late = false;
        QTimer backstop;
        backstop.setSingleShot(true);
        QObject::connect(&backstop, &QTimer::timeout, [&] { late = true; });
        backstop.start(120000);
        while (model.summary() != total && !late) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first add" : "added again after a clear");
        openAndWait(c, {Url::fromFilePath(folder.string())}, false);
        ASSERT_EQ(c.queue().items().size(), 60u);
        // The save the add asked for is written; the next one is the reads' own.
        h.clock.advance(1.0);
        c.waitForSaves();
        std::filesystem::remove(c.places().session);
        waitForTotal();
        EXPECT_EQ(model.summary().toStdString(), total.toStdString());
        // The last song was never read in detail (no row shown): its length came all the same.
        EXPECT_EQ(c.covers()->details(c.queue().items().back()), nullptr);

        // The session saved after the reads holds each song's length.
        h.clock.advance(1.0);
        c.waitForSaves();
        std::ifstream in(c.places().session);
        ASSERT_TRUE(in.good()) << "the reads asked for a session save";
        const nlohmann::json session = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(session.contains("queue"));
        const nlohmann::json& items = session["queue"]["items"];
        ASSERT_EQ(items.size(), 60u);
        for (const nlohmann::json& item : items) {
            const std::string file = Url::parse(item["url"].get<std::string>())->path();
            ASSERT_TRUE(item.contains("duration")) << file;
            EXPECT_NEAR(item["duration"].get<double>(), expected.at(file), 0.005) << file;
        }
        c.queueing()->clearQueue(false);
    }
}

TEST_F(PlaylistModel, QueueEditsArriveAsRowMovesInsertsAndRemovalsNeverAReset) {
    PlaylistRowsModel model;
    model.setPlayer(&c());
    ASSERT_EQ(model.rowCount(), 5);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    // Down: the first item in front of the fourth (destination 3 counted before the move).
    c().queueing()->move({0}, 3);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(rowPath(model, 2), path(files[0]));
    // Up: the last item to the front.
    c().queueing()->move({4}, 0);
    EXPECT_EQ(moved.count(), 2);
    EXPECT_EQ(rowPath(model, 0), path(files[4]));
    // Two files inserted at row 1, then one removed.
    const std::vector<Url> more = {h.file("new0.mp3"), h.file("new1.mp3")};
    c().queueing()->insert(more, 1);
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 1);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
    c().queueing()->removeItem(path(more[0]));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    // The rows match the queue, row for row.
    ASSERT_EQ(model.rowCount(), c().queue().count());
    for (int i = 0; i < model.rowCount(); ++i) {
        EXPECT_EQ(rowPath(model, i).toStdString(), c().queue().items()[static_cast<size_t>(i)].url.path());
    }
}

TEST_F(PlaylistModel, TheChipsFollowThePlaylistsAndStayThroughTheirOtherChanges) {
    PlaylistRowsModel model;
    model.setPlayer(&c());
    PlaylistChipsModel& chips = *model.playlists();
    QAbstractItemModelTester tester(&chips, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(chips.roleNames().value(PlaylistChipsModel::ListIDRole), "listID");
    EXPECT_EQ(chips.roleNames().value(PlaylistChipsModel::NameRole), "name");
    EXPECT_EQ(chips.rowCount(), 0);
    QSignalSpy reset(&chips, &QAbstractItemModel::modelReset);
    const auto chip = [&](int row) {
        return std::pair(chips.data(chips.index(row), PlaylistChipsModel::ListIDRole).toString(),
                         chips.data(chips.index(row), PlaylistChipsModel::NameRole).toString());
    };

    const QString first = c().library()->createPlaylistFromQueue();
    const QString second = c().library()->createPlaylistFromQueue();
    ASSERT_EQ(chips.rowCount(), 2);
    EXPECT_EQ(chip(0), std::pair(first, QStringLiteral("歌单 1")));
    EXPECT_EQ(chip(1), std::pair(second, QStringLiteral("歌单 2")));
    EXPECT_EQ(reset.count(), 2);

    // Rows leaving a playlist change no chip: the chips stay as they are.
    c().library()->removeFromPlaylist(0, first);
    ASSERT_EQ(c().library()->library().list(first.toStdString())->items.size(), files.size() - 1);
    EXPECT_EQ(reset.count(), 2);

    c().library()->beginRenamePlaylist(second);
    c().library()->commitRenamePlaylist(second, QStringLiteral("Morning Run"));
    EXPECT_EQ(chip(1), std::pair(second, QStringLiteral("Morning Run")));
    c().library()->deletePlaylist(first);
    ASSERT_EQ(chips.rowCount(), 1);
    EXPECT_EQ(chip(0), std::pair(second, QStringLiteral("Morning Run")));
    EXPECT_EQ(reset.count(), 4);
}

TEST_F(PlaylistModel, AFlippedRowShowsNothingUntilItsFileIsReadThenItsTagsInOrderAndItsFacts) {
    PlaylistRowsModel model;
    model.setPlayer(&c());
    const QString song = path(files[1]);
    const auto known = [&] { return c().covers()->fileProperties().count(song.toStdString()) > 0; };
    // The read that came with the opening lands first.
    ASSERT_TRUE(QTest::qWaitFor(known, 20000));
    EXPECT_TRUE(model.properties(song).known);
    EXPECT_TRUE(model.properties(song).tags.isEmpty()) << "the file itself has no tags";

    // The tag book gives the file its tags: the empty album is left out, the rest follow the
    // panel's order (title, artist, …, genre) whatever order they were set in.
    TagEdit tags;
    tags.genre = "Jazz";
    tags.album = "";
    tags.artist = "Someone";
    tags.title = "Night";
    ASSERT_TRUE(std::holds_alternative<CustomTagBook>(c().customTags().apply(tags, files[1])));
    QSignalSpy read(&model, &PlaylistRowsModel::propertiesChanged);
    c().covers()->rereadEditedFile(*c().covers()->item(song.toStdString()));
    EXPECT_EQ(model.properties(song), FileFacts{}) << "read again: nothing is known until the read lands";

    ASSERT_TRUE(QTest::qWaitFor(known, 20000));
    EXPECT_GE(read.count(), 2) << "a flipped row hears each change of what is known";
    const FileFacts facts = model.properties(song);
    EXPECT_TRUE(facts.known);
    EXPECT_EQ(facts.tags, (QList<FactLine>{{QStringLiteral("标题"), QStringLiteral("Night")},
                                           {QStringLiteral("歌手"), QStringLiteral("Someone")},
                                           {QStringLiteral("流派"), QStringLiteral("Jazz")}}));
    // The file's facts as read, in their order: its size, time and folder at least.
    QList<FactLine> rows;
    for (const auto& [label, value] : c().covers()->fileProperties().at(song.toStdString()).rows) {
        rows.push_back({QString::fromStdString(label), QString::fromStdString(value)});
    }
    EXPECT_EQ(facts.rows, rows);
    EXPECT_GE(facts.rows.size(), 3);
    EXPECT_EQ(model.properties(QStringLiteral("/nowhere/song.mp3")), FileFacts{}) << "a file never read";
}

TEST_F(PlaylistModel, ASortedQueueIsALayoutChangeOfTheRowsInPlace) {
    PlaylistRowsModel model;
    model.setPlayer(&c());
    c().transport()->play(1, std::nullopt);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy current(&model, &PlaylistRowsModel::currentRowChanged);
    const QPersistentModelIndex held = model.index(1);
    for (QueueSortKey key : {QueueSortKey::reverse, QueueSortKey::scramble, QueueSortKey::filename}) {
        c().queueing()->sortQueue(key);
        ASSERT_EQ(model.rowCount(), c().queue().count());
        for (int i = 0; i < model.rowCount(); ++i) {
            EXPECT_EQ(rowPath(model, i).toStdString(), c().queue().items()[static_cast<size_t>(i)].url.path());
        }
        EXPECT_EQ(model.currentRow(), c().queue().currentIndex().value_or(-1));
        EXPECT_EQ(held.row(), model.rowOf(path(files[1]))) << "a held row follows its item";
    }
    EXPECT_EQ(reset.count(), 0);
    EXPECT_GE(layout.count(), 2) << "the scramble may keep the order";
    EXPECT_GE(current.count(), 1);
}

TEST_F(PlaylistModel, RowActionsFindTheirRowByPathWhenTheyRun) {
    PlaylistRowsModel model;
    model.setPlayer(&c());
    // The row the user pointed at moved meanwhile: the action still plays that item.
    const QString target = path(files[1]);
    c().queueing()->move({1}, 5);
    model.activate(target);
    ASSERT_NE(c().current(), nullptr);
    EXPECT_EQ(c().current()->url.path(), files[1].path());
    EXPECT_EQ(model.currentRow(), 4);
    // A drag of that item back to the front.
    model.moveRow(target, 0);
    EXPECT_EQ(c().queue().items()[0].url.path(), files[1].path());
    EXPECT_EQ(model.currentRow(), 0);
    // An item that left the queue does nothing.
    c().queueing()->removeItem(path(files[3]));
    model.moveRow(path(files[3]), 0);
    model.activate(path(files[3]));
    EXPECT_EQ(c().current()->url.path(), files[1].path());
}

TEST_F(PlaylistModel, AUserPlaylistOnShowGivesItsOwnRowsAndMoves) {
    PlaylistRowsModel model;
    model.setPlayer(&c());
    const QString id = c().library()->createPlaylistFromQueue();
    model.setPlaylistID(id);
    EXPECT_TRUE(model.showsPlaylist());
    EXPECT_EQ(model.summary(), QStringLiteral("5 项 · 0:00"));
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    model.moveRow(path(files[0]), 2);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(c().library()->library().list(id.toStdString())->items[1].url.path(), files[0].path());
    // The queue is untouched by the playlist's move.
    EXPECT_EQ(c().queue().items()[0].url.path(), files[0].path());
    // A deleted playlist gives the queue again.
    c().library()->deletePlaylist(id);
    EXPECT_FALSE(model.showsPlaylist());
    EXPECT_EQ(model.rowCount(), 5);
}

// Two songs dropped with a PLS naming them through ".." are each given twice, so each is queued
// twice at its own path (a batch keeps its repeats); the panel marks one row as playing: the row
// of the current index, not every row of the file playing.
TEST(PlaylistRows, SongsDroppedWithAListNamingThemShowOneRowPlaying) {
    Harness h;
    auto& c = h.make();
    const Url a = h.file("music/a.mp3");
    const Url b = h.file("music/b.mp3");
    const Url pls = h.file("lists/two.pls", "[playlist]\nFile1=../music/a.mp3\nFile2=.././music//b.mp3\n");
    PlaylistRowsModel model;
    model.setPlayer(&c);
    c.queueing()->openUrls({QUrl::fromLocalFile(QString::fromStdString(a.path())),
                            QUrl::fromLocalFile(QString::fromStdString(b.path())),
                            QUrl::fromLocalFile(QString::fromStdString(pls.path()))},
                           true);
    QSignalSpy listing(c.queueing(), &QueueControl::listingFilesChanged);
    while (c.queueing()->isListingFiles()) {
        ASSERT_TRUE(listing.wait(60000));
    }
    QStringList rows;
    int playing = 0;
    for (int row = 0; row < model.rowCount(); ++row) {
        rows << model.data(model.index(row), PlaylistRowsModel::PathRole).toString();
        playing += model.data(model.index(row), PlaylistRowsModel::IsCurrentRole).toBool() ? 1 : 0;
    }
    const QString pathA = QString::fromStdString(a.path());
    const QString pathB = QString::fromStdString(b.path());
    EXPECT_EQ(rows, (QStringList{pathA, pathB, pathA, pathB}));
    EXPECT_EQ(playing, 1);
    EXPECT_EQ(model.currentRow(), 0);
    c.transport()->play(2, 0.0);
    EXPECT_TRUE(model.data(model.index(2), PlaylistRowsModel::IsCurrentRole).toBool());
    EXPECT_FALSE(model.data(model.index(0), PlaylistRowsModel::IsCurrentRole).toBool());
    EXPECT_EQ(model.currentRow(), 2);
}

TEST(EmptyMarkStyle, TheValueAfterTheFirstFlagChoosesTheMark) {
    struct Case {
        QStringList args;
        const char* expected;
    };
    const QString flag = QStringLiteral("-emptyMarkStyle");
    for (const Case& test : {
             Case{{"player"}, "fan"},
             Case{{"player", flag}, "fan"},
             Case{{"player", flag, "disc"}, "disc"},
             Case{{"player", flag, "none"}, "none"},
             Case{{"player", flag, "square"}, "fan"},
             Case{{"player", flag, "note", flag, "play"}, "note"},
         }) {
        EXPECT_EQ(EmptyMarkItem::previewFrom(test.args).toStdString(), test.expected) << test.args.join(' ').toStdString();
    }
    // The play triangle's first point for a 100-point square, and no path for "none".
    const QPainterPath play = EmptyMarkItem::path(QStringLiteral("play"), QRectF(0, 0, 100, 100));
    EXPECT_NEAR(play.elementAt(0).x, 26.44, 1e-9);
    EXPECT_NEAR(play.elementAt(0).y, 24.08, 1e-9);
    EXPECT_TRUE(EmptyMarkItem::path(QStringLiteral("none"), QRectF(0, 0, 100, 100)).isEmpty());
    // The disc has its hole, the fan its slits.
    const QPainterPath disc = EmptyMarkItem::path(QStringLiteral("disc"), QRectF(0, 0, 100, 100));
    EXPECT_FALSE(disc.contains(QPointF(50, 50)));
    EXPECT_TRUE(disc.contains(QPointF(50, 20)));
    const QPainterPath fan = EmptyMarkItem::path(QStringLiteral("fan"), QRectF(0, 0, 100, 100));
    EXPECT_TRUE(fan.contains(QPointF(40, 50)));
}

TEST_F(PlaylistModel, TheEditHoldsOnlyTheFieldsThatDifferFromTheLoadedText) {
    TagEditorForm form;
    form.setPlayer(&c());
    form.setItemID(path(files[0]));
    form.load();
    ASSERT_TRUE(form.loaded());
    const QString loadedTitle = form.fields().title;
    EXPECT_EQ(loadedTitle, QStringLiteral("song0"));
    EXPECT_TRUE(form.edit().isEmpty());
    // Typed away and back: not saved. Spaces at the ends are trimmed. Emptied: the empty text.
    form.setField(QStringLiteral("title"), QStringLiteral("x"));
    form.setField(QStringLiteral("title"), loadedTitle);
    form.setField(QStringLiteral("album"), QStringLiteral("  Blue  "));
    form.setField(QStringLiteral("artist"), QStringLiteral(""));
    const TagEdit edit = form.edit();
    EXPECT_FALSE(edit.title.has_value());
    EXPECT_EQ(edit.album, std::optional<std::string>("Blue"));
    EXPECT_FALSE(edit.artist.has_value()) << "no artist was loaded, so an empty one is no change";
    EXPECT_EQ(edit.cover.kind, TagEdit::CoverChange::Kind::keep);
    form.removeCover();
    EXPECT_EQ(form.edit().cover.kind, TagEdit::CoverChange::Kind::remove);
}

TEST_F(PlaylistModel, ARandomCoverFinishingAfterTheSheetClosedIsDropped) {
    c().library()->openTagEditor(path(files[0]));
    TagEditorForm form;
    form.setPlayer(&c());
    form.setItemID(path(files[0]));
    form.load();
    form.generateRandomCover();
    EXPECT_TRUE(form.generatingCover());
    // Closed, then opened again, while the cover renders.
    c().library()->closeTagEditor();
    c().library()->openTagEditor(path(files[0]));
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.generatingCover());
    EXPECT_EQ(form.coverChoice(), QStringLiteral("keep"));
    EXPECT_FALSE(form.hasPreview());

    // Left open, the next one is taken.
    TagEditorForm open;
    open.setPlayer(&c());
    open.setItemID(path(files[0]));
    open.load();
    open.generateRandomCover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !open.generatingCover(); }, 240000));
    EXPECT_EQ(open.coverChoice(), QStringLiteral("set"));
    EXPECT_TRUE(open.hasPreview());
    EXPECT_EQ(open.preview().width(), 3840);
}
