// The playlist's rows in the main window under openbox, clicked with real input (xdotool): a double
// click on the title or the thumbnail plays the row without turning it over, a single click there
// turns it over once the double click has failed to come; on the turned row a double click on a
// value selects a word of it, Escape then turns the row back and the list takes hover and clicks
// as before; a long path is cut in the middle, clear of the edit-tags button.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/KeyMonitor.h"
#include "Player/Covers/CoverControl.h"
#include "Player/Window/MainTab.h"
#include "Player/Window/WindowControl.h"
#include "Support/MediaFixtures.h"
#include "Support/Opening.h"
#include "Player/Transport/TransportControl.h"

#include <QDir>
#include <QGuiApplication>
#include <QStyleHints>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <filesystem>

using namespace quarl;
using namespace quarl::testing;

namespace {

void doubleClick() {
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
}

// The first shown item below `from` of that name whose "text" is `text`.
QQuickItem* shownText(QQuickItem* from, const QString& name, const QString& text) {
    if (from->objectName() == name && from->isVisible() && from->property("text").toString() == text) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = shownText(child, name, text)) {
            return found;
        }
    }
    return nullptr;
}

// The first shown text edit below `from` whose text is `text`: a value of a turned row.
QQuickItem* shownEdit(QQuickItem* from, const QString& text) {
    if (from->inherits("QQuickTextEdit") && from->isVisible() && from->property("text").toString() == text) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = shownEdit(child, text)) {
            return found;
        }
    }
    return nullptr;
}

// Three FLAC songs with their tags, deep in folders with long names, in the queue of the real main
// window on the playlist tab.
struct RowsStage {
    MainWindowStage w{QPoint(40, 40)};
    std::vector<Url> files;
    std::string folder = "a-rather-long-folder-name-for-the-music/another-quite-long-folder-name/"
                         "yet-more-folders-deep-down-below";

    bool start() {
        if (!w.window) {
            return false;
        }
        (new KeyMonitor(*w.player, quarl::testing::shortcuts(*w.player), w.player))->install();
        w.window->resize(1100, 720);
        xdotool({QStringLiteral("windowactivate"), QString::number(w.window->winId())});
        if (!waitFor([&] { return QGuiApplication::focusWindow() == w.window; })) {
            ADD_FAILURE() << "the window never took the focus";
            return false;
        }
        std::filesystem::create_directories(w.h.path(folder));
        for (int i = 0; i < 3; ++i) {
            const std::string name = folder + "/song-number-" + std::to_string(i) + "-with-a-long-file-name-end.flac";
            if (!test::makeMedia({"-f", "lavfi", "-i", "sine=frequency=440:duration=2", "-metadata",
                                  "title=Slow River " + std::to_string(i), "-metadata", "artist=Anna Berg",
                                  "-metadata", "album=Rivers", "-metadata", "date=1977", "-metadata", "genre=Folk",
                                  "-metadata", "track=" + std::to_string(i + 1), "-c:a", "flac",
                                  w.h.path(name).string()})) {
                ADD_FAILURE() << "ffmpeg made no song";
                return false;
            }
            files.push_back(Url::fromFilePath(w.h.path(name).string()));
        }
        openAndWait(*w.player, files, false);
        w.player->window()->selectTab(MainTab::playlist);
        return waitShown(w.window->contentItem(), QStringLiteral("row2")) != nullptr;
    }

    QQuickItem* row(int i) const { return shownItem(w.window->contentItem(), QStringLiteral("row%1").arg(i)); }
    QQuickItem* part(int i, const char* name) const {
        QQuickItem* r = row(i);
        return r ? shownItem(r, QString::fromLatin1(name)) : nullptr;
    }
    std::string path(int i) const { return files[static_cast<size_t>(i)].path(); }
    std::optional<std::string> flipped() const { return w.player->covers()->flippedRowID(); }
    std::string current() const { return w.player->current() ? w.player->current()->url.path() : std::string(); }
    // The row stands still: its front is drawn whole, at its resting height.
    bool settled(int i) const {
        QQuickItem* front = part(i, "rowFront");
        return front && front->opacity() == 1 && row(i)->height() == 56;
    }
};

struct RowGestureCase {
    const char* name;
    const char* part;
    bool twice;
    // After the clicks: the row played, the row turned over.
    bool plays;
    bool flips;
};

const RowGestureCase rowGestureCases[] = {
    {"a double click on the title plays", "rowTitle", true, true, false},
    {"a double click on the thumbnail plays", "rowThumb", true, true, false},
    {"a click on the title turns the row over", "rowTitle", false, false, true},
    {"a click on the thumbnail turns the row over", "rowThumb", false, false, true},
};

} // namespace

TEST(PlaylistRowClicksWindow, ADoubleClickOnTheTitleOrThumbnailPlaysAndASingleClickTurnsTheRow) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    RowsStage s;
    ASSERT_TRUE(s.start());
    int shot = 0;
    for (const RowGestureCase& test : rowGestureCases) {
        SCOPED_TRACE(test.name);
        s.w.player->covers()->closeProperties();
        ASSERT_TRUE(waitFor([&] { return s.settled(1); })) << "row 1 never settled";
        const std::string before = s.current();
        QQuickItem* target = s.part(1, test.part);
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(moveOnto(s.w.window, target, {0.3, 0.5}));
        QTest::qWait(200);
        if (test.twice) {
            doubleClick();
            ASSERT_TRUE(waitFor([&] { return s.current() == s.path(1); })) << "the double click did not play row 1";
            // Longer than a double click may take: a turn that was going to come has come.
            QTest::qWait(3 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
            EXPECT_FALSE(s.flipped().has_value()) << "the double click also turned the row over";
        } else {
            xdotool({QStringLiteral("click"), QStringLiteral("1")});
            ASSERT_TRUE(waitFor([&] { return s.flipped() == std::optional<std::string>(s.path(1)); }))
                << "the click did not turn the row over";
            EXPECT_EQ(s.current(), before) << "the single click played the row";
        }
        keepScreen(QStringLiteral("row-gesture-%1.png").arg(++shot));
        // Row 1 plays from the first case on: make the next double click a change again.
        if (test.plays) {
            s.w.player->transport()->play(0, std::nullopt);
            ASSERT_TRUE(waitFor([&] { return s.current() == s.path(0); }));
        }
    }
}

TEST(PlaylistRowClicksWindow, EscapeTurnsTheRowBackAfterAValueWasSelectedAndTheListStillTakesPointer) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    RowsStage s;
    ASSERT_TRUE(s.start());
    QQuickItem* title = s.part(1, "rowTitle");
    ASSERT_TRUE(clickUntil(s.w.window, title, [&] { return s.flipped().has_value(); }, 1, {0.3, 0.5}))
        << "a click on the title did not turn the row over";
    QQuickItem* value = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (value = shownEdit(s.row(1), QStringLiteral("Slow River 1"))) != nullptr;
    })) << "the turned row shows no title value";
    // A double click on a value selects its word and keeps the row turned.
    ASSERT_TRUE(moveOnto(s.w.window, value, {0.05, 0.5}));
    QTest::qWait(200);
    doubleClick();
    ASSERT_TRUE(waitFor([&] { return value->property("selectedText").toString() == QStringLiteral("Slow"); }))
        << "the double click selected no word of the value";
    QTest::qWait(3 * QGuiApplication::styleHints()->mouseDoubleClickInterval());
    ASSERT_TRUE(s.flipped().has_value()) << "a double click on a value turned the row back";
    keepScreen(QStringLiteral("row-value-selected.png"));
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(waitFor([&] { return !s.flipped().has_value(); })) << "Escape did not turn the row back";
    ASSERT_TRUE(waitFor([&] { return s.settled(1); }));
    // Hover follows the pointer over the rows, and the next click on a title turns its row.
    for (int i : {0, 2, 0}) {
        ASSERT_TRUE(moveOnto(s.w.window, s.row(i)));
        EXPECT_TRUE(waitFor([&] { return s.row(i)->property("hovered").toBool(); }, 5000))
            << "row " << i << " took no hover";
    }
    QQuickItem* title2 = s.part(2, "rowTitle");
    ASSERT_TRUE(moveOnto(s.w.window, title2, {0.3, 0.5}));
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitFor([&] { return s.flipped() == std::optional<std::string>(s.path(2)); }, 10000))
        << "the click after Escape did not turn row 2";
    // A plain click on a value turns the row back, as anywhere else on the face.
    QQuickItem* value2 = nullptr;
    ASSERT_TRUE(waitFor([&] {
        return (value2 = shownEdit(s.row(2), QStringLiteral("Slow River 2"))) != nullptr;
    }));
    ASSERT_TRUE(clickUntil(s.w.window, value2, [&] { return !s.flipped().has_value(); }, 1, {0.05, 0.5}))
        << "a click on a value did not turn the row back";
}

TEST(PlaylistRowClicksWindow, ALongPathIsCutInTheMiddleClearOfTheEditButton) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    RowsStage s;
    ASSERT_TRUE(s.start());
    s.w.player->covers()->toggleProperties(QString::fromStdString(s.path(1)));
    // 位置 names the file's folder.
    const QString where = QString::fromStdString(std::filesystem::path(s.path(1)).parent_path().string());
    QQuickItem* value = nullptr;
    ASSERT_TRUE(waitFor([&] { return (value = shownText(s.row(1), QStringLiteral("factValue"), where)) != nullptr; }))
        << "the turned row shows no folder";
    QQuickItem* pencil = s.part(1, "editTagsButton");
    ASSERT_NE(pencil, nullptr);
    QQuickItem* frame = s.row(1);
    ASSERT_TRUE(waitFor([&] { return sceneRect(frame).bottom() >= sceneRect(value).bottom() + 4; }))
        << "the path's line lies outside the row";
    keepScreen(QStringLiteral("row-long-path.png"));
    EXPECT_TRUE(value->property("truncated").toBool()) << "the long path was not cut";
    EXPECT_EQ(value->property("elide").toInt(), int(Qt::ElideMiddle));
    EXPECT_LE(sceneRect(value).right(), sceneRect(pencil).left()) << "the pencil covers the path";
    // Selected with the mouse, the whole path is what a copy takes.
    QQuickItem* edit = shownEdit(s.row(1), where);
    ASSERT_NE(edit, nullptr);
    QMetaObject::invokeMethod(edit, "selectAll");
    EXPECT_EQ(edit->property("selectedText").toString(), where);
}
