// The main window's own menus under openbox, driven by real keys and the pointer: the QML menus
// (the playlist header's 添加, a playlist chip's menu) take Up, Down, Return, Space and Escape
// while they are open, the play bar's track menu over a video closes with one Escape and nothing
// else happens, and a greyed native menu entry reads dimmer than a live one and says, when the
// pointer rests on it, where the speech recogniser and its model go.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/DarkAppearance.h"
#include "App/KeyMonitor.h"
#include "Menus/MenuCatalog.h"
#include "Menus/QMenuBuilder.h"
#include "Support/ControllerHarness.h"
#include "Support/Opening.h"
#include "UI/Items/Shared/ContextMenus.h"
#include "Player/Library/LibraryControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The pop-over of the window that shows now (a QML menu or the track menu), not a tooltip.
QObject* openPopup(QQuickWindow* window) {
    for (QQuickItem* layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay")) {
            continue;
        }
        for (QQuickItem* item : layer->childItems()) {
            QObject* popup = item->parent();
            if (item->inherits("QQuickPopupItem") && item->isVisible() && popup && !popup->inherits("QQuickToolTip")) {
                return popup;
            }
        }
    }
    return nullptr;
}

// The first shown item below `from` of a QML type named `type` whose text is `text`.
QQuickItem* shownWithText(QQuickItem* from, const char* type, const QString& text) {
    if (from->isVisible() && QString::fromLatin1(from->metaObject()->className()).startsWith(QLatin1String(type)) &&
        from->property("text").toString() == text) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = shownWithText(child, type, text)) {
            return found;
        }
    }
    return nullptr;
}

// The entry `index` of a QML menu and whether it shows highlighted.
bool entryHighlighted(QObject* menu, int index) {
    QQuickItem* entry = nullptr;
    QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem*, entry), Q_ARG(int, index));
    return entry && entry->property("highlighted").toBool();
}

void key(const char* name) {
    xdotool({QStringLiteral("key"), QString::fromLatin1(name)});
}

// The main window with the key monitor, a song loaded and paused, and the keyboard focus.
struct MenuWindow : MainWindowStage {
    explicit MenuWindow(const std::string& media) : MainWindowStage(QPoint(40, 40)) {
        if (!window) {
            return;
        }
        (new KeyMonitor(*player, quarl::testing::shortcuts(*player), player))->install();
        const Url file = h.file(media);
        openAndWait(*player, {file}, true);
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(file.path()));
        h.send(flagProperty("pause", true));
        ShellDisplay::run(QStringLiteral("xdotool"),
                          {QStringLiteral("windowactivate"), QString::number(window->winId())});
        focused = waitUntil([&] { return QGuiApplication::focusWindow() == window; });
        h.engine->clearRecords();
    }
    bool focused = false;
};

struct QmlMenuCase {
    const char* name;
    // Opens the menu in the window; false when its opener was not found.
    std::function<bool(MenuWindow&)> open;
    std::vector<const char*> keys;
    // The entry the keys leave highlighted before the last key, or -1 to not look.
    int highlighted;
    std::function<void(MenuWindow&)> check;
};

bool openAddMenu(MenuWindow& w) {
    QQuickItem* add = waitShown(w.window->contentItem(), QStringLiteral("addButton"));
    return add && clickUntil(w.window, add, [&] { return openPopup(w.window) != nullptr; });
}

const QmlMenuCase qmlMenuCases[] = {
    {"添加: Down, Down, Space chooses 添加文件夹… and leaves volume and playback alone", openAddMenu,
     {"Down", "Down", "space"}, 1,
     [](MenuWindow& w) {
         ASSERT_EQ(w.h.panels->opens.size(), 1U) << "Space did not choose the highlighted entry";
         EXPECT_TRUE(w.h.panels->opens.back().folders) << "Space chose another entry than the second";
     }},
    {"添加: Down, Return chooses 添加歌曲…", openAddMenu, {"Down", "Return"}, 0,
     [](MenuWindow& w) {
         ASSERT_EQ(w.h.panels->opens.size(), 1U) << "Return did not choose the highlighted entry";
         EXPECT_FALSE(w.h.panels->opens.back().folders);
     }},
    {"添加: Escape closes the menu and nothing else", openAddMenu, {"Down", "Escape"}, 0,
     [](MenuWindow& w) {
         EXPECT_TRUE(w.h.panels->opens.empty());
         EXPECT_EQ(w.player->window()->tab(), MainTab::playlist) << "Escape left the playlist tab under the menu";
     }},
    {"a playlist chip's menu: Down, Return renames the playlist",
     [](MenuWindow& w) {
         const std::string id = w.player->library()->createPlaylist(std::nullopt);
         w.player->library()->commitRenamePlaylist(QString::fromStdString(id), QStringLiteral("晚安"));
         w.player->library()->viewPlaylist(QString());
         QQuickItem* chip = nullptr;
         if (!waitUntil([&] {
                 return (chip = shownWithText(w.window->contentItem(), "QuarlChip", QStringLiteral("晚安"))) != nullptr;
             })) {
             ADD_FAILURE() << "no chip of the new playlist";
             return false;
         }
         return clickUntil(w.window, chip, [&] { return openPopup(w.window) != nullptr; }, 3);
     },
     {"Down", "Return"}, 0,
     [](MenuWindow& w) {
         EXPECT_TRUE(w.player->library()->renamingPlaylistID().has_value()) << "Return did not choose 重命名";
     }},
};

} // namespace

TEST(MenuKeysWindow, AnOpenQmlMenuTakesTheKeysAndShowsWhereTheyAre) {
    if (!ShellDisplay::available()) {
        GTEST_SKIP() << "needs Xvfb and openbox (tools/deps.sh installs them)";
    }
    for (const QmlMenuCase& c : qmlMenuCases) {
        SCOPED_TRACE(c.name);
        MenuWindow w("song.flac");
        ASSERT_NE(w.window, nullptr);
        ASSERT_TRUE(w.exposed && w.focused);
        w.player->window()->setTab(MainTab::playlist);
        const double volume = w.player->transport()->volume();
        ASSERT_TRUE(c.open(w)) << "the menu did not open";
        QObject* menu = openPopup(w.window);
        ASSERT_NE(menu, nullptr);
        for (size_t i = 0; i + 1 < c.keys.size(); ++i) {
            key(c.keys[i]);
        }
        if (c.highlighted >= 0) {
            EXPECT_TRUE(waitUntil([&] { return menu->property("currentIndex").toInt() == c.highlighted; }, 5000))
                << "the arrows did not move in the menu (at " << menu->property("currentIndex").toInt() << ")";
            EXPECT_TRUE(entryHighlighted(menu, c.highlighted)) << "the reached entry does not show highlighted";
        }
        keepShot(w.window, QStringLiteral("qml-menu-highlight.png"));
        key(c.keys.back());
        EXPECT_TRUE(waitUntil([&] { return openPopup(w.window) == nullptr; }, 5000)) << "the menu stayed open";
        c.check(w);
        EXPECT_DOUBLE_EQ(w.player->transport()->volume(), volume) << "the arrows changed the volume under the menu";
        EXPECT_FALSE(w.h.engine->lastWrite("pause").has_value()) << "a key under the menu played or paused";
    }
}

// One Escape with the track menu open over a video closes the menu, and only the menu: the video
// stays on its stage and is not paused. The menu's rows are reached with the arrows.
TEST(MenuKeysWindow, EscapeClosesTheTrackMenuOverAVideoAndNothingElse) {
    if (!ShellDisplay::available()) {
        GTEST_SKIP() << "needs Xvfb and openbox (tools/deps.sh installs them)";
    }
    MenuWindow w("film.mkv");
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed && w.focused);
    w.h.send(flagProperty("pause", false));
    w.h.engine->clearRecords();
    ASSERT_TRUE(w.player->isVideo());
    w.player->window()->pokeChrome();
    QQuickItem* button = waitShown(w.window->contentItem(), QStringLiteral("trackMenu"));
    ASSERT_NE(button, nullptr);
    const auto trackMenuOpen = [&] {
        QObject* popup = openPopup(w.window);
        return popup && popup->objectName() == QStringLiteral("trackMenuPopup");
    };
    ASSERT_TRUE(clickUntil(w.window, button, trackMenuOpen)) << "a click on the captions button opened no menu";

    key("Down");
    QQuickItem* highlight = nullptr;
    EXPECT_TRUE(waitUntil([&] { return (highlight = shownItem(w.window->contentItem(), QStringLiteral("trackMenuHighlight"))); },
                          5000))
        << "Down showed no highlight in the track menu";
    keepShot(w.window, QStringLiteral("track-menu-highlight.png"));
    key("Escape");
    EXPECT_TRUE(waitUntil([&] { return openPopup(w.window) == nullptr; }, 5000)) << "Escape left the menu drawn";
    EXPECT_FALSE(w.player->window()->videoStageDismissed()) << "Escape closed the video stage under the menu";
    EXPECT_FALSE(w.h.engine->lastWrite("pause").has_value()) << "Escape paused the video under the menu";

    // Opened again, Down then Return chooses the first row (关闭字幕) and closes the menu.
    ASSERT_TRUE(clickUntil(w.window, button, trackMenuOpen));
    key("Down");
    key("Return");
    EXPECT_TRUE(waitUntil([&] { return openPopup(w.window) == nullptr; }, 5000)) << "Return chose nothing";
    EXPECT_TRUE(w.h.engine->lastWrite("sid").has_value()) << "Return did not turn the subtitles off";
    EXPECT_FALSE(w.player->window()->videoStageDismissed());
}

// The dark native menus: a greyed entry's text is dimmer than a live one's (no light etching), and
// the greyed recognition entry tells where whisper-cli and a model go when the pointer rests on it.
TEST(MenuKeysWindow, AGreyedEntryReadsAsUnavailableAndSaysWhatWouldMakeItAvailable) {
    if (!ShellDisplay::available()) {
        GTEST_SKIP() << "needs Xvfb and openbox (tools/deps.sh installs them)";
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const QString styleBefore = app->style()->name();
    const QPalette paletteBefore = QApplication::palette();
    applyDarkAppearance(*app);
    struct Restore {
        QApplication* app;
        QString style;
        QPalette palette;
        ~Restore() {
            app->setStyle(QStyleFactory::create(style));
            QApplication::setPalette(palette);
        }
    } restore{app, styleBefore, paletteBefore};

    Harness h;
    PlayerController& player = h.make();
    const Url song = h.file("song.flac");
    openAndWait(player, {song}, true);
    h.send(fileLoaded(song.path()));
    std::vector<MenuNode> nodes = MenuCatalog::subtitleToolsMenu(player).children;
    // A live entry beside the greyed one, drawn the same way.
    nodes.insert(nodes.begin(), MenuNode::item("加载字幕文件…", "captions.bubble", [] {}));
    std::unique_ptr<QMenu> menu = QMenuBuilder::build(nodes, QString(), menuSymbolIcon);
    QAction* live = menu->actions().at(0);
    QAction* greyed = menu->actions().at(1);
    ASSERT_TRUE(live->isEnabled());
    ASSERT_FALSE(greyed->isEnabled()) << "the recognition entry is live without a recogniser";
    menu->popup(QPoint(300, 300));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu.get()));

    const QImage shot = menu->grab().toImage();
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        shot.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("greyed-menu-entry.png")));
    }
    const qreal ratio = shot.devicePixelRatio();
    const auto brightest = [&](QAction* action) {
        const QRect r = menu->actionGeometry(action);
        int best = 0;
        for (int y = int(r.top() * ratio); y < int((r.bottom() + 1) * ratio); ++y) {
            for (int x = int(r.left() * ratio); x < int((r.right() + 1) * ratio); ++x) {
                best = std::max(best, qGray(shot.pixel(x, y)));
            }
        }
        return best;
    };
    EXPECT_LT(brightest(greyed) + 60, brightest(live))
        << "the greyed entry is not clearly dimmer than the live one (" << brightest(greyed) << " against "
        << brightest(live) << ")";

    const QString runtime = QString::fromStdString(player.runtime().root().string());
    EXPECT_TRUE(greyed->toolTip().contains(QStringLiteral("whisper-cli"))) << greyed->toolTip().toStdString();
    const QPoint over = menu->mapToGlobal(menu->actionGeometry(greyed).center());
    xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())});
    EXPECT_TRUE(waitUntil(
        [&] {
            return QToolTip::isVisible() && QToolTip::text().contains(QStringLiteral("whisper-cli")) &&
                   QToolTip::text().contains(runtime + QStringLiteral("/whisper/bin")) &&
                   QToolTip::text().contains(runtime + QStringLiteral("/models"));
        },
        10000))
        << "resting on the greyed entry showed \"" << QToolTip::text().toStdString() << "\"";
    menu->close();
}
