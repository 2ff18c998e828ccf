// The playlist tab of the real root view over the controller harness, driven by real pointer and
// keyboard input from the program's X server (xdotool): the header's count and time, a row dragged
// to a new place (the current item keeps playing: the controller and playerctl say so), files
// dropped on a row's upper or lower part or below the last row, a new playlist's chip in its name
// field with the typed name in the playlists document after a restart, MP3, FLAC and M4A files
// edited through the tag editor sheet and read back with mutagen, a history row played again, and
// the disc mark the command line chose on the empty library view; a refused tag save whose message
// is drawn over the sheet; and a row's cover that the cover viewer flies from and hides.
#include "Support/MenuServicesFixture.h"
#include "Menus/QMenuBuilder.h"
#include "Menus/MenuCatalog.h"
#include "Support/SkipGuards.h"
#include "UI/Support/ItemAim.h"
#include "UI/Support/ItemTree.h"
#include "Support/ControllerHarness.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Support/ToneFolder.h"

#include "System/Desktop/NowPlayingBridge.h"
#include "Media/CoverArt.h"
#include "PlayerCore/ViewMath/Viewer/SourceRects.h"
#include "UI/Items/Playlist/PlaylistRowsModel.h"
#include "Player/Carousel/CarouselControl.h"
#include "Player/Covers/CoverControl.h"
#include "Player/History/HistoryControl.h"
#include "Player/Hud/HudControl.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Viewer/ViewerControl.h"
#include "Player/Window/WindowControl.h"

#include <QDBusConnection>
#include <QDir>
#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace quarl;
using namespace quarl::testing;

namespace {

// Counts the pointer events the window receives, so a test waits for the X server's input.
class InputCounter : public QObject {
public:
    int moves = 0;
    int releases = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            ++moves;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            ++releases;
        }
        return false;
    }
};

class PlaylistView : public ::testing::Test {
protected:
    Harness h;
    std::vector<Url> files;
    std::unique_ptr<QQmlApplicationEngine> engine;
    QQuickWindow* window = nullptr;
    InputCounter input;
    QString busName;

    void SetUp() override {
        SKIP_WITHOUT_PROGRAMS("xdotool");
        // The controller publishes what plays on the session bus, where playerctl reads it.
        if (QDBusConnection::sessionBus().isConnected() &&
            !QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty()) {
            busName = NowPlayingBridge::instanceBusName();
            h.makeNowPlaying = [this](NowPlayingHandlers handlers) -> std::unique_ptr<NowPlayingPort> {
                return std::make_unique<NowPlayingBridge>(std::move(handlers), busName);
            };
        }
        h.make();
    }

    // The window over the controller, on the playlist tab unless told otherwise.
    void show(bool playlistTab = true) {
        if (playlistTab) {
            c().window()->chooseTab(QStringLiteral("playlist"));
        }
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addImportPath(QStringLiteral("qrc:/"));
        quarl::testing::giveMenuServices(*engine, *h.controller.get());
        engine->setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(h.controller.get())}});
        engine->load(QUrl(QStringLiteral("qrc:/playliststage/PlaylistStage.qml")));
        ASSERT_FALSE(engine->rootObjects().isEmpty());
        window = qobject_cast<QQuickWindow*>(engine->rootObjects().front());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->installEventFilter(&input);
        // A window just mapped may miss the first moves: move until one arrives.
        for (int attempt = 0; attempt < 20 && input.moves == 0; ++attempt) {
            pointTo(QPoint(20 + attempt, 20));
            pointTo(QPoint(40, 40 + attempt));
            (void)QTest::qWaitFor([&] { return input.moves > 0; }, 1000);
        }
        ASSERT_GT(input.moves, 0) << "the X server's pointer moves reach the window";
    }

    void TearDown() override {
        if (window) {
            window->removeEventFilter(&input);
        }
        engine.reset();
        h.controller.reset();
    }

    PlayerController& c() { return *h.controller; }

    QQuickItem* item(const QString& name) { return window ? findItemUnder(window->contentItem(), name) : nullptr; }
    QQuickItem* waitItem(const QString& name) {
        QQuickItem* found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = item(name)) != nullptr && found->isVisible(); }, 60000);
        return found;
    }
    PlaylistRowsModel* rows() {
        QQuickItem* view = item(QStringLiteral("playlistView"));
        return view ? view->findChild<PlaylistRowsModel*>() : nullptr;
    }

    // A point of an item in window coordinates, once the item holds still (a click aimed while a
    // row still turns over or a sheet still slides in lands beside it). An item not found, or one
    // that never settles, fails the test at the caller's line and gives `unaimed`, where no click goes.
    QPoint at(QQuickItem* of, double fx, double fy, const Where& where = Where::current()) {
        if (!steadyTarget(window, of, where)) {
            return unaimed;
        }
        return of->mapToScene(QPointF(of->width() * fx, of->height() * fy)).toPoint();
    }

    static void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }
    void pointTo(QPoint inWindow) {
        if (inWindow == unaimed) {
            return;
        }
        const QPoint global = window->mapToGlobal(inWindow);
        xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    }
    void clickAt(QPoint inWindow) {
        if (inWindow == unaimed) {
            return;
        }
        const int released = input.releases;
        pointTo(inWindow);
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        (void)QTest::qWaitFor([&] { return input.releases > released; }, 20000);
    }
    void typeText(const QString& text) {
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
    }
    void key(const QString& name) { xdotool({QStringLiteral("key"), name}); }

    QString playerctl(const QStringList& args) {
        QProcess tool;
        tool.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), busName.section('.', 3, -1)} + args);
        if (!QTest::qWaitFor([&] { return tool.state() == QProcess::NotRunning; }, 60000)) {
            tool.kill();
            tool.waitForFinished();
            return {};
        }
        return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    }

    void keepShot(const char* name) {
        const QByteArray dir = qgetenv("PLAYLIST_SHOT_DIR");
        if (!dir.isEmpty() && window) {
            window->grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromUtf8(name)));
        }
    }

    std::vector<Url> songs(int count, const std::string& stem = "song") {
        std::vector<Url> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(h.file(stem + std::to_string(i) + ".mp3"));
        }
        return made;
    }
    std::vector<std::string> queuePaths() {
        std::vector<std::string> paths;
        for (const MediaItem& item : c().queue().items()) {
            paths.push_back(item.url.path());
        }
        return paths;
    }

    // A drag of files from outside the window, as the platform hands it over, at a window point.
    void dragFiles(const std::vector<Url>& dropped, QPoint point, bool drop) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const Url& url : dropped) {
            urls << QUrl::fromLocalFile(QString::fromStdString(url.path()));
        }
        mime.setUrls(urls);
        QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        if (drop) {
            QDropEvent release(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &release);
        } else {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
        }
    }
};

} // namespace

TEST_F(PlaylistView, TheHeaderCountsTheItemsAndTheirTime) {
    openAndWait(c(), songs(3), false);
    show();
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* summary = waitItem(QStringLiteral("playlistSummary"));
    ASSERT_NE(summary, nullptr);
    // Small files the reader cannot time: three items, no time.
    EXPECT_EQ(summary->property("text").toString(), QStringLiteral("3 项 · 0:00"));
    EXPECT_NE(waitItem(QStringLiteral("row2")), nullptr);
    keepShot("panel.png");
}

// A folder added while the playlist is on screen: the header shows the whole folder's time while
// only the first rows were ever shown.
TEST_F(PlaylistView, AnAddedFoldersWholeTimeShowsInTheHeaderWithoutScrolling) {
    // 12 × (1.02 + 2.02 + 3.02 + 4.02 + 5.02) s = 3:01.2.
    const std::filesystem::path folder = h.path("album");
    ASSERT_EQ(test::makeToneFolder(folder, h.path("tones"), {1.02, 2.02, 3.02, 4.02, 5.02}, 60).size(), 60u);
    show();
    ASSERT_FALSE(HasFatalFailure());
    openAndWait(c(), {Url::fromFilePath(folder.string())}, false);
    QQuickItem* summary = waitItem(QStringLiteral("playlistSummary"));
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(waitItem(QStringLiteral("row0")), nullptr);
    const QString total = QStringLiteral("60 项 · 3:01");
    EXPECT_TRUE(QTest::qWaitFor([&] { return summary->property("text").toString() == total; }, 120000))
        << summary->property("text").toString().toStdString();
    // The rows below the window were never made, so never read in detail.
    EXPECT_EQ(item(QStringLiteral("row59")), nullptr);
    EXPECT_EQ(c().covers()->details(c().queue().items().back()), nullptr);
    keepShot("folder-total.png");
}

TEST_F(PlaylistView, TheHeadersMenuSortsTheQueueAndTheRowsFollowInPlace) {
    // Titles out of file-name order: the tags say c, a, d, b.
    const std::vector<std::pair<const char*, const char*>> tagged = {
        {"one.mp3", "Charlie"}, {"two.mp3", "Alpha"}, {"three.mp3", "Delta"}, {"four.mp3", "Bravo"}};
    for (const auto& [name, title] : tagged) {
        ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.3", "-metadata",
                                     std::string("title=") + title, "-c:a", "libmp3lame", "-b:a", "32k",
                                     h.path(name).string()}))
            << name;
        files.push_back(Url::fromFilePath(h.path(name).string()));
    }
    openAndWait(c(), files, true);
    h.send(fileLoaded(files[0].path()));
    h.send(flagProperty("pause", false));
    show();
    ASSERT_FALSE(HasFatalFailure());
    PlaylistRowsModel* model = rows();
    ASSERT_NE(model, nullptr);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    ASSERT_NE(waitItem(QStringLiteral("row3")), nullptr);
    // The rows show the tags' titles once the files were read.
    auto rowTitle = [&](int row) {
        QQuickItem* item = this->item(QStringLiteral("row%1").arg(row));
        QQuickItem* text = item ? findItemUnder(item, QStringLiteral("rowTitle")) : nullptr;
        return text ? text->property("text").toString() : QString();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowTitle(1) == QStringLiteral("Alpha") && rowTitle(3) == QStringLiteral("Bravo"); }, 60000));

    // "…" ▸ 排序 ▸ 按标题, with the pointer.
    QQuickItem* more = waitItem(QStringLiteral("moreButton"));
    ASSERT_NE(more, nullptr);
    clickAt(at(more, 0.5, 0.5));
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 20000));
    QAction* sort = nullptr;
    for (QAction* action : menu->actions()) {
        if (QMenuBuilder::titleOf(*action) == QStringLiteral("排序")) {
            sort = action;
        }
    }
    ASSERT_TRUE(sort && sort->menu());
    ASSERT_TRUE(sort->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible() && !menu->actionGeometry(sort).isEmpty(); }, 20000));
    auto global = [](QWidget* widget, QPoint local) {
        const QPoint p = widget->mapToGlobal(local);
        xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    };
    global(menu, menu->actionGeometry(sort).center());
    QMenu* keys = sort->menu();
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys->isVisible(); }, 20000));
    QAction* byTitle = keys->actions().value(0);
    ASSERT_TRUE(byTitle && QMenuBuilder::titleOf(*byTitle) == QStringLiteral("按标题"));
    // Along the entry into the submenu, then onto its first entry.
    const QPoint into = keys->mapToGlobal(keys->actionGeometry(byTitle).center());
    const QPoint edge = menu->mapToGlobal(QPoint(menu->width() - 4, menu->actionGeometry(sort).center().y()));
    xdotool({QStringLiteral("mousemove"), QString::number(edge.x()), QString::number(edge.y())});
    xdotool({QStringLiteral("mousemove"), QString::number(into.x()), QString::number(into.y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});

    // The queue's order as the controller has it, and the rows on screen in that order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().queue().items()[0].url.path() == files[1].path(); }, 20000));
    EXPECT_EQ(queuePaths(), (std::vector<std::string>{files[1].path(), files[3].path(), files[0].path(), files[2].path()}));
    ASSERT_NE(c().current(), nullptr);
    EXPECT_EQ(c().current()->url.path(), files[0].path()) << "the playing item stays current";
    EXPECT_EQ(c().queue().currentIndex(), std::optional<int>(2));
    EXPECT_EQ(c().hud()->text(), QStringLiteral("按标题"));
    const QStringList shown = {rowTitle(0), rowTitle(1), rowTitle(2), rowTitle(3)};
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie"), QStringLiteral("Delta")}));
    // Top to bottom on screen, too.
    for (int row = 1; row < 4; ++row) {
        EXPECT_LT(item(QStringLiteral("row%1").arg(row - 1))->mapToScene(QPointF(0, 0)).y(),
                  item(QStringLiteral("row%1").arg(row))->mapToScene(QPointF(0, 0)).y());
    }
    EXPECT_EQ(model->currentRow(), 2);
    EXPECT_EQ(reset.count(), 0) << "the list was not rebuilt";
    QTest::qWait(300);
    keepShot("sorted.png");
}

TEST_F(PlaylistView, RightClicksOnARowAndOnThePanelOpenTheirCatalogueMenus) {
    files = songs(3);
    openAndWait(c(), files, false);
    show();
    ASSERT_FALSE(HasFatalFailure());
    auto titlesOf = [](const QMenu& menu) {
        std::vector<std::string> all;
        for (QAction* action : menu.actions()) {
            all.push_back(action->isSeparator() ? "—" : QMenuBuilder::titleOf(*action).replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString());
        }
        return all;
    };
    auto nodeTitles = [](const std::vector<MenuNode>& nodes) {
        std::vector<std::string> all;
        for (const MenuNode& node : nodes) {
            all.push_back(node.kind == MenuNode::Kind::divider ? "—" : node.title);
        }
        return all;
    };
    auto rightClick = [&](QPoint inWindow) -> QMenu* {
        pointTo(inWindow);
        xdotool({QStringLiteral("click"), QStringLiteral("3")});
        QMenu* menu = nullptr;
        (void)QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 20000);
        return menu;
    };
    const auto all = MenuCatalog::allContexts(c());
    QQuickItem* row = waitItem(QStringLiteral("row1"));
    ASSERT_NE(row, nullptr);
    QMenu* menu = rightClick(at(row, 0.6, 0.5));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titlesOf(*menu), nodeTitles(MenuCatalog::playlistRow(c(), 1)));
    EXPECT_EQ(all[1].first, "播放列表条目");
    keepShot("row-menu.png");
    menu->close();
    // Below the last row, on the panel.
    QQuickItem* tail = waitItem(QStringLiteral("playlistTail"));
    ASSERT_NE(tail, nullptr);
    menu = rightClick(at(tail, 0.5, 0.5) + QPoint(0, 80));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(titlesOf(*menu), nodeTitles(MenuCatalog::playlistBlank(c())));
    EXPECT_EQ(titlesOf(*menu), nodeTitles(all[2].second));
    menu->close();
}

TEST_F(PlaylistView, ARowDraggedBelowTheThirdMovesThereAndTheCurrentItemKeepsPlaying) {
    files = songs(5);
    openAndWait(c(), files, true);
    h.send(fileLoaded(files[0].path()));
    h.send(flagProperty("pause", false));
    show();
    ASSERT_FALSE(HasFatalFailure());
    PlaylistRowsModel* model = rows();
    ASSERT_NE(model, nullptr);
    QSignalSpy moved(model, &QAbstractItemModel::rowsMoved);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QQuickItem* first = waitItem(QStringLiteral("row0"));
    QQuickItem* third = waitItem(QStringLiteral("row2"));
    ASSERT_TRUE(first && third);
    h.engine->clearRecords();

    // Press on the first row away from its thumbnail and title, drag to the lower part of the third.
    const QPoint from = at(first, 0.6, 0.5);
    const QPoint to = at(third, 0.6, 0.8);
    pointTo(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 8; ++step) {
        pointTo(from + (to - from) * step / 8);
        QTest::qWait(20);
    }
    const int released = input.releases;
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return input.releases > released; }, 20000));

    ASSERT_TRUE(QTest::qWaitFor([&] { return queuePaths()[2] == files[0].path(); }, 20000));
    EXPECT_EQ(queuePaths(), (std::vector<std::string>{files[1].path(), files[2].path(), files[0].path(),
                                                      files[3].path(), files[4].path()}));
    // The same item is current and nothing was loaded again.
    ASSERT_NE(c().current(), nullptr);
    EXPECT_EQ(c().current()->url.path(), files[0].path());
    EXPECT_EQ(c().queue().currentIndex(), std::optional<int>(2));
    EXPECT_TRUE(c().transport()->isPlaying());
    for (const auto& command : h.engine->commands) {
        EXPECT_NE(command.front(), "loadfile") << "the move reloaded a file";
    }
    // The rows moved as rows; the list was not rebuilt.
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model->currentRow(), 2);
    if (!busName.isEmpty()) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return playerctl({QStringLiteral("status")}) == QStringLiteral("Playing"); }, 60000));
        EXPECT_EQ(playerctl({QStringLiteral("metadata"), QStringLiteral("title")}),
                  QString::fromStdString(c().current()->title));
    }
}

TEST_F(PlaylistView, FilesDroppedOnARowLandBeforeItOnItsUpperPartAndAfterItBelow) {
    files = songs(4);
    openAndWait(c(), files, false);
    show();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(waitItem(QStringLiteral("row2")), nullptr);

    // Row 2's upper 26 points insert before it, the rest after it; the space below the last row
    // appends.
    struct Case {
        const char* name;
        int y; // below row 2's top, or -1 for the tail below the last row
        int expected;
    };
    int round = 0;
    for (const Case& test : {Case{"upper", 20, 2}, Case{"lower", 32, 3}, Case{"tail", -1, -1}}) {
        SCOPED_TRACE(test.name);
        const std::vector<Url> dropped = {h.file("drop" + std::to_string(round) + "a.mp3"),
                                          h.file("drop" + std::to_string(round) + "b.mp3")};
        ++round;
        QQuickItem* target = waitItem(QStringLiteral("row2"));
        ASSERT_NE(target, nullptr);
        QPoint point = target->mapToScene(QPointF(target->width() * 0.5, 0)).toPoint() + QPoint(0, test.y);
        if (test.y < 0) {
            QQuickItem* tail = waitItem(QStringLiteral("playlistTail"));
            ASSERT_NE(tail, nullptr);
            point = at(tail, 0.5, 0.5);
        }
        const int count = c().queue().count();
        const int expected = test.expected < 0 ? count : test.expected;
        // Hovering shows the marker at that boundary.
        dragFiles(dropped, point, false);
        h.clock.advance(0.2);
        dragFiles(dropped, point, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return c().queue().count() == count + 2; }, 20000));
        EXPECT_EQ(queuePaths()[static_cast<size_t>(expected)], dropped[0].path());
        EXPECT_EQ(queuePaths()[static_cast<size_t>(expected) + 1], dropped[1].path());
        // The marker goes a moment after the drop.
        h.clock.advance(0.2);
        EXPECT_EQ(c().queueing()->dropInsertIndex(), std::nullopt);
    }
}

TEST_F(PlaylistView, TheMarkerFollowsTheHoveredBoundary) {
    files = songs(4);
    openAndWait(c(), files, false);
    show();
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* row = waitItem(QStringLiteral("row1"));
    ASSERT_NE(row, nullptr);
    const QPoint top = row->mapToScene(QPointF(row->width() * 0.5, 0)).toPoint();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(h.file("hover.mp3").path()))});
    QDragEnterEvent enter(top + QPoint(0, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    EXPECT_EQ(c().queueing()->dropInsertIndex(), std::optional<int>(1));
    QDragMoveEvent lower(top + QPoint(0, 40), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &lower);
    EXPECT_EQ(c().queueing()->dropInsertIndex(), std::optional<int>(2));
    keepShot("insertion-line.png");
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window, &leave);
    h.clock.advance(0.2);
    EXPECT_EQ(c().queueing()->dropInsertIndex(), std::nullopt);
    EXPECT_EQ(c().queue().count(), 4);
}

TEST_F(PlaylistView, ANewPlaylistOpensItsChipInTheNameFieldAndTheTypedNameIsKept) {
    openAndWait(c(), songs(2), false);
    show();
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* plus = waitItem(QStringLiteral("newPlaylistButton"));
    ASSERT_NE(plus, nullptr);
    clickAt(at(plus, 0.5, 0.5));
    ASSERT_EQ(c().library()->library().lists.size(), 1u);
    const std::string id = c().library()->library().lists[0].id;
    EXPECT_EQ(c().library()->viewingPlaylistID(), std::optional<std::string>(id));
    QQuickItem* field = waitItem(QStringLiteral("renameField"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 20000));
    EXPECT_EQ(field->property("text").toString(), QStringLiteral("歌单 1"));
    keepShot("rename-chip.png");
    key(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("Morning Run"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !c().library()->renamingPlaylistID().has_value(); }, 20000));
    EXPECT_EQ(c().library()->library().lists[0].name, "Morning Run");
    // The playlists document is written 0.4 s after the change; a new controller reads it.
    h.clock.advance(0.5);
    engine.reset();
    window = nullptr;
    h.controller.reset();
    h.make();
    ASSERT_EQ(c().library()->library().lists.size(), 1u);
    EXPECT_EQ(c().library()->library().lists[0].name, "Morning Run");
    EXPECT_EQ(c().library()->library().lists[0].items.size(), 2u);
}

TEST_F(PlaylistView, TagsEditedThroughTheSheetAreWrittenIntoMp3FlacAndM4aFiles) {
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import mutagen")}) != 0) {
        GTEST_SKIP() << "needs python3-mutagen (tools/deps.sh installs it)";
    }
    struct Format {
        const char* name;
        std::vector<std::string> codec;
    };
    const std::vector<Format> formats = {
        {"tone.mp3", {"-c:a", "libmp3lame", "-b:a", "64k"}},
        {"tone.flac", {"-c:a", "flac"}},
        {"tone.m4a", {"-c:a", "aac", "-b:a", "64k"}},
    };
    for (const Format& format : formats) {
        std::vector<std::string> args = {"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-metadata", "title=Before"};
        args.insert(args.end(), format.codec.begin(), format.codec.end());
        args.push_back(h.path(format.name).string());
        ASSERT_TRUE(test::makeMedia(args)) << format.name;
        files.push_back(Url::fromFilePath(h.path(format.name).string()));
    }
    openAndWait(c(), files, false);
    show();
    ASSERT_FALSE(HasFatalFailure());

    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(formats[i].name);
        const QString path = QString::fromStdString(files[i].path());
        // A click on the thumbnail turns the row over; its pencil opens the sheet.
        QQuickItem* row = waitItem(QStringLiteral("row%1").arg(i));
        ASSERT_NE(row, nullptr);
        QQuickItem* thumb = findItemUnder(row, QStringLiteral("rowThumb"));
        ASSERT_NE(thumb, nullptr);
        clickAt(at(thumb, 0.5, 0.5));
        ASSERT_TRUE(QTest::qWaitFor([&] { return c().covers()->flippedRowID() == std::optional<std::string>(path.toStdString()); }, 20000));
        QQuickItem* pencil = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (pencil = findItemUnder(row, QStringLiteral("editTagsButton"))) != nullptr && pencil->isVisible(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return c().covers()->fileProperties().count(path.toStdString()) > 0; }, 60000));
        if (i == 0) {
            QQuickItem* front = findItemUnder(row, QStringLiteral("rowFront"));
            (void)QTest::qWaitFor([&] { return front && front->opacity() == 0; }, 20000);
            keepShot("flipped-row.png");
        }
        // A click taken while the loaded machine still lays the row out is aimed again.
        const auto sheetOpen = [&] { return c().library()->tagEditorItemIDText() == path; };
        for (int attempt = 0; attempt < 4 && !sheetOpen(); ++attempt) {
            clickAt(at(pencil, 0.5, 0.5));
            (void)QTest::qWaitFor(sheetOpen, 5000);
        }
        ASSERT_TRUE(sheetOpen()) << "a click on the pencil opened no tag sheet";
        QQuickItem* title = waitItem(QStringLiteral("field_title"));
        ASSERT_NE(title, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->property("text").toString() == QStringLiteral("Before"); }, 20000));
        EXPECT_EQ(waitItem(QStringLiteral("tagEditorNote"))->property("text").toString(), QStringLiteral("保存前会自动备份原文件"));
        clickAt(at(title, 0.5, 0.5));
        key(QStringLiteral("ctrl+a"));
        const QString wanted = QStringLiteral("Edited %1").arg(i);
        typeText(wanted);
        ASSERT_TRUE(QTest::qWaitFor([&] { return title->property("text").toString() == wanted; }, 20000));
        if (i == 0) {
            keepShot("tag-sheet.png");
        }
        QQuickItem* save = waitItem(QStringLiteral("tagSave"));
        ASSERT_NE(save, nullptr);
        clickAt(at(save, 0.5, 0.5));
        // The sheet goes once the file is written, and the message says where the save went.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c().library()->tagEditorItemIDText().isEmpty(); }, 60000));
        EXPECT_EQ(c().hud()->text().toStdString(), "已写入文件（原文件已备份）");
        // Read back by outside programs: mutagen for every format, metaflac for the FLAC file.
        QProcess reader;
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral("import mutagen,sys; f=mutagen.File(sys.argv[1], easy=True); print(f['title'][0])"), path});
        ASSERT_TRUE(reader.waitForFinished(60000));
        EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), wanted);
        if (path.endsWith(QStringLiteral(".flac")) && !QStandardPaths::findExecutable(QStringLiteral("metaflac")).isEmpty()) {
            QProcess flac;
            flac.start(QStringLiteral("metaflac"), {QStringLiteral("--show-tag=TITLE"), path});
            ASSERT_TRUE(flac.waitForFinished(60000));
            EXPECT_EQ(QString::fromUtf8(flac.readAllStandardOutput()).trimmed(), QStringLiteral("TITLE=") + wanted);
        }
        // The row turns back; the rows below move up while it shrinks, so the next click waits
        // until the list stands still.
        c().covers()->closeProperties();
        QQuickItem* front = findItemUnder(row, QStringLiteral("rowFront"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return front && front->opacity() == 1 && row->height() == 56; }, 20000));
    }
    // Each write left a copy of the file as it was.
    const std::filesystem::path backups = c().places().tagBackups;
    size_t copies = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(backups)) {
        copies += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(copies, 3u);
}

TEST_F(PlaylistView, AHistoryRowPlaysItsItemAgain) {
    files = songs(3);
    // Each song plays: the engine loads its file.
    openAndWait(c(), files, true);
    h.send(fileLoaded(files[0].path()));
    c().transport()->play(1, std::nullopt);
    h.send(fileLoaded(files[1].path()));
    c().transport()->play(2, std::nullopt);
    h.send(fileLoaded(files[2].path()));
    ASSERT_EQ(c().history()->playHistory().items.size(), 3u);
    c().history()->openPlayHistory();
    show(false);
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* count = waitItem(QStringLiteral("historyCount"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->property("text").toString(), QStringLiteral("3 首"));
    // Newest first: the last row is the first song.
    QQuickItem* oldest = waitItem(QStringLiteral("historyRow2"));
    ASSERT_NE(oldest, nullptr);
    keepShot("history.png");
    clickAt(at(oldest, 0.5, 0.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().current() && c().current()->url.path() == files[0].path(); }, 20000));
    EXPECT_EQ(c().queue().count(), 3) << "the queue entry plays; no second copy";
}

TEST_F(PlaylistView, TheEmptyLibraryViewDrawsTheMarkTheCommandLineChose) {
    show(false);
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* mark = waitItem(QStringLiteral("emptyMark"));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->property("markStyle").toString(), QStringLiteral("disc"));
    EXPECT_EQ(mark->width(), 72);
    // Wait for a frame with the mark in it, then read its pixels: the disc is filled in the ink,
    // its centre hole and the square's corner show what lies behind. The ink is light on the dark
    // themes and dark on the light one (the theme follows the desktop's), so the test asks for
    // contrast either way.
    QImage shot;
    const double ratio = window->effectiveDevicePixelRatio();
    auto pixel = [&](double fx, double fy) {
        const QPointF p = mark->mapToScene(QPointF(mark->width() * fx, mark->height() * fy)) * ratio;
        return shot.pixelColor(p.toPoint());
    };
    auto apart = [&](QPointF a, QPointF b) {
        return std::abs(pixel(a.x(), a.y()).lightness() - pixel(b.x(), b.y()).lightness());
    };
    const bool seen = QTest::qWaitFor([&] {
        shot = window->grabWindow();
        return apart({0.5, 0.2}, {0.02, 0.02}) > 60;
    }, 60000);
    keepShot("empty-view.png");
    ASSERT_TRUE(seen) << "disc " << pixel(0.5, 0.2).name().toStdString() << ", corner "
                      << pixel(0.02, 0.02).name().toStdString();
    EXPECT_GT(apart({0.5, 0.2}, {0.5, 0.5}), 60) << "the hole is open";
    EXPECT_GT(apart({0.2, 0.5}, {0.02, 0.02}), 60);
    EXPECT_LT(apart({0.5, 0.5}, {0.02, 0.02}), 30) << "the hole shows the background, as the corner does";
}

// The tag editor's scrim takes the pointer's hover: a row under it, outside the sheet, does not
// light up as the pointer comes over it (and it does with the editor closed).
TEST_F(PlaylistView, RowsUnderTheTagEditorsScrimTakeNoHover) {
    files = songs(4);
    openAndWait(c(), files, false);
    show();
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* row = waitItem(QStringLiteral("row2"));
    ASSERT_NE(row, nullptr);
    // The row's left end lies outside the 580-point sheet centred in the 1280-point window.
    const QPoint onRow = at(row, 0.04, 0.5);
    ASSERT_LT(onRow.x(), (1280 - 580) / 2);
    const QPoint away(onRow.x(), 8);
    const auto moveTo = [&](QPoint point) {
        const int before = input.moves;
        pointTo(point);
        ASSERT_TRUE(QTest::qWaitFor([&] { return input.moves > before; }, 20000)) << "the pointer move arrives";
    };
    moveTo(onRow);
    ASSERT_TRUE(QTest::qWaitFor([&] { return row->property("hovered").toBool(); }, 20000)) << "the open row lights up";
    moveTo(away);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->property("hovered").toBool(); }, 20000));

    c().library()->openTagEditor(QString::fromStdString(files[2].path()));
    QQuickItem* sheet = waitItem(QStringLiteral("tagEditorSheet"));
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(steadyTarget(window, sheet, Where::current()));
    moveTo(onRow);
    // One more move over the row: any hover the row would take has come with these events.
    moveTo(onRow + QPoint(3, 1));
    EXPECT_FALSE(row->property("hovered").toBool()) << "the row lights up through the scrim";
    keepShot("tag-sheet-scrim-hover.png");
    c().library()->closeTagEditor();
}

namespace {

// Whether `upper` is drawn over `lower`: under their nearest common ancestor, the branch with the
// higher z, or at equal z the later child, is drawn last.
bool drawnOver(QQuickItem* upper, QQuickItem* lower) {
    std::vector<QQuickItem*> upperChain;
    for (QQuickItem* at = upper; at; at = at->parentItem()) {
        upperChain.insert(upperChain.begin(), at);
    }
    std::vector<QQuickItem*> lowerChain;
    for (QQuickItem* at = lower; at; at = at->parentItem()) {
        lowerChain.insert(lowerChain.begin(), at);
    }
    size_t shared = 0;
    while (shared < upperChain.size() && shared < lowerChain.size() && upperChain[shared] == lowerChain[shared]) {
        ++shared;
    }
    if (shared == 0 || shared == upperChain.size() || shared == lowerChain.size()) {
        return shared == lowerChain.size() && shared < upperChain.size(); // a child is drawn over its parent
    }
    QQuickItem* a = upperChain[shared];
    QQuickItem* b = lowerChain[shared];
    if (a->z() != b->z()) {
        return a->z() > b->z();
    }
    const QList<QQuickItem*> siblings = upperChain[shared - 1]->childItems();
    return siblings.indexOf(a) > siblings.indexOf(b);
}

// The share of the pixels in `area` that differ between the two pictures by more than a little.
double changedShare(const QImage& a, const QImage& b, QRect area) {
    area = area.intersected(a.rect()).intersected(b.rect());
    if (area.isEmpty()) {
        return 0;
    }
    long changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            changed += std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 30;
        }
    }
    return double(changed) / (double(area.width()) * area.height());
}

} // namespace

// A save the file refuses (read-only, another owner's, changed meanwhile, a failed write) keeps
// the sheet open with the user's input; its message is drawn over the sheet, where it is seen.
TEST_F(PlaylistView, ARefusedTagSaveShowsItsMessageOverTheSheet) {
    const std::filesystem::path song = h.path("locked.mp3");
    ASSERT_TRUE(test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.5", "-metadata", "title=Before",
                                 "-c:a", "libmp3lame", "-b:a", "64k", song.string()}));
    std::filesystem::permissions(song, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    files = {Url::fromFilePath(song.string())};
    openAndWait(c(), files, false);
    show();
    ASSERT_FALSE(HasFatalFailure());
    const QString path = QString::fromStdString(files[0].path());
    c().library()->openTagEditor(path);
    QQuickItem* title = waitItem(QStringLiteral("field_title"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->property("text").toString() == QStringLiteral("Before"); }, 20000));
    // The sheet comes in moving: the field is clicked once it stands still, and typed into once it
    // has the focus.
    ASSERT_TRUE(steadyTarget(window, waitItem(QStringLiteral("tagEditorSheet")), Where::current()));
    clickAt(at(title, 0.5, 0.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->hasActiveFocus() || title->property("activeFocus").toBool(); }, 20000))
        << "the title field takes the focus";
    key(QStringLiteral("ctrl+a"));
    typeText(QStringLiteral("After"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->property("text").toString() == QStringLiteral("After"); }, 20000));
    QQuickItem* save = waitItem(QStringLiteral("tagSave"));
    ASSERT_NE(save, nullptr);
    clickAt(at(save, 0.5, 0.5));

    // The save is refused: the sheet stays, and the message card has come in over it.
    // (The open's own message may still show: it is the refusal that is waited for.)
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().hud()->text().contains(QStringLiteral("只读")); }, 60000))
        << c().hud()->text().toStdString();
    EXPECT_EQ(c().library()->tagEditorItemIDText(), path);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("After"));
    QQuickItem* card = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (card = item(QStringLiteral("hud"))) && card->opacity() == 1 && card->scale() == 1; }, 20000));
    QQuickItem* sheet = item(QStringLiteral("tagEditorSheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(drawnOver(card, sheet)) << "the message card is drawn under the sheet";
    EXPECT_TRUE(drawnOver(card, item(QStringLiteral("tagEditorScrim"))));

    // Where the card lies over the sheet, the window shows the card: those pixels change when it goes.
    const QImage withCard = window->grabWindow();
    keepShot("tag-save-refused.png");
    const double ratio = window->devicePixelRatio();
    const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    const QRectF sheetRect = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
    const QRectF over = cardRect.intersected(sheetRect);
    ASSERT_FALSE(over.isEmpty());
    // The message's time runs out (and that of any later one: the harness's clock moves only here).
    ASSERT_TRUE(QTest::qWaitFor([&] {
        h.clock.advance(1);
        return !item(QStringLiteral("hud")) && !item(QStringLiteral("hudLeaving"));
    }, 60000));
    const QImage without = window->grabWindow();
    const QRect area(qRound(over.x() * ratio), qRound(over.y() * ratio), qRound(over.width() * ratio), qRound(over.height() * ratio));
    EXPECT_GT(changedShare(withCard, without, area), 0.3) << "the card does not show over the sheet";
    EXPECT_EQ(c().library()->tagEditorItemIDText(), path) << "the sheet stays open with the input";
}

// A row publishes where its cover sits; "观赏封面" from the row's menu flies from there and hides
// the row's cover while the viewer shows it.
TEST_F(PlaylistView, TheCoverViewerOpenedFromARowFliesFromItsCoverAndHidesIt) {
    files = songs(3);
    openAndWait(c(), files, false);
    for (const MediaItem& queued : c().queue().items()) {
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const std::optional<CoverArt> held = c().covers()->art(queued);
            return held && held->isGenerated;
        }, 60000));
    }
    CoverArt art;
    art.image = QImage(400, 400, QImage::Format_RGB32);
    art.image.fill(QColor(30, 120, 200));
    art.origin = "file";
    c().covers()->applyCover(art, files[1].path());
    show();
    ASSERT_FALSE(HasFatalFailure());
    QQuickItem* row = waitItem(QStringLiteral("row1"));
    ASSERT_NE(row, nullptr);
    QQuickItem* thumb = findItemUnder(row, QStringLiteral("rowThumb"));
    ASSERT_NE(thumb, nullptr);
    ASSERT_NE(at(thumb, 0.5, 0.5), unaimed);
    const std::string key = "row:" + files[1].path();
    const QRectF shown = thumb->mapRectToScene(QRectF(0, 0, thumb->width(), thumb->height()));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const std::optional<SourceRect> published = c().carousel()->sourceRects().find(key);
        return published && std::abs(published->rect.x - shown.x()) < 0.5 && std::abs(published->rect.y - shown.y()) < 0.5 &&
               std::abs(published->rect.width - shown.width()) < 0.5 && std::abs(published->rect.height - shown.height()) < 0.5;
    }, 20000)) << "the row never said where its cover is";

    // The row's menu, opened by a right click, holds the command.
    pointTo(at(row, 0.6, 0.5));
    xdotool({QStringLiteral("click"), QStringLiteral("3")});
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 20000));
    QAction* view = nullptr;
    for (QAction* action : menu->actions()) {
        if (QMenuBuilder::titleOf(*action) == QStringLiteral("观赏封面")) {
            view = action;
        }
    }
    ASSERT_NE(view, nullptr);
    menu->close();
    view->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c().viewer()->isOpen(); }, 20000));
    EXPECT_EQ(c().viewer()->hiddenKeyText().toStdString(), key) << "the viewer flew from the fallback square";
    ASSERT_TRUE(QTest::qWaitFor([&] { return thumb->opacity() == 0; }, 20000)) << "the row's cover stays while the viewer shows it";
    keepShot("viewer-from-row.png");
    // The fly-out runs on the frames, which the harness's clock gives by hand.
    c().viewer()->closeCoverViewer();
    ASSERT_TRUE(QTest::qWaitFor([&] {
        h.clock.advance(1.0 / 60);
        h.frames.frame(1.0 / 60, h.clock.now());
        return !c().viewer()->isOpen();
    }, 60000));
    EXPECT_EQ(thumb->opacity(), 1);
}
