// A greyed menu entry whose reason the user can mend says it in the real window, under openbox
// with the real pointer (xdotool): the local recognition entry, greyed without a recogniser, in the
// menu bar's 视频 menu and in the captions button's secondary menu over a video. Coming onto it
// shows where whisper-cli and a model go, under the entry; a click on it keeps the menu open, shows
// that again and tells what is missing in the window's message.
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"

#include "App/KeyMonitor.h"
#include "Menus/QMenuBuilder.h"
#include "Support/Opening.h"
#include "Player/Hud/HudControl.h"
#include "Player/Window/WindowControl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QToolTip>

#include <gtest/gtest.h>

#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

QMenu* openMenu() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QAction* entryTitled(QMenu& menu, const QString& title) {
    for (QAction* action : menu.actions()) {
        if (QMenuBuilder::titleOf(*action) == title) {
            return action;
        }
    }
    return nullptr;
}

// The pointer onto the middle of an entry of a shown menu, through the X server.
void pointAt(QMenu& menu, QAction& entry) {
    const QPoint at = menu.mapToGlobal(menu.actionGeometry(&entry).center());
    xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

struct GreyedWindow : MainWindowStage {
    explicit GreyedWindow(const std::string& media) : MainWindowStage(QPoint(40, 40)) {
        if (!window) {
            return;
        }
        (new KeyMonitor(*player, quarl::testing::shortcuts(*player), player))->install();
        const Url file = h.file(media);
        openAndWait(*player, {file}, true);
        h.engine->doubles["duration"] = 200;
        h.send(fileLoaded(file.path()));
        h.send(flagProperty("pause", true));
        xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
        active = waitFor([&] { return window->isActive(); });
    }
    bool active = false;
};

struct GreyedCase {
    const char* name;
    const char* media;
    // Opens the menu holding the recognition tools in the window; false when it did not open.
    std::function<bool(GreyedWindow&)> open;
    const char* toolsTitle;
    const char* entryTitle;
};

const GreyedCase cases[] = {
    {"the menu bar's 视频 menu over a song", "song.flac",
     [](GreyedWindow& w) {
         QQuickItem* title = waitShown(w.window->contentItem(), QStringLiteral("menuTitle5"));
         return title && clickUntil(w.window, title, [] { return openMenu() != nullptr; });
     },
     "自动歌词与在线字幕", "本地识别生成歌词"},
    {"the captions button's secondary menu over a video", "film.mkv",
     [](GreyedWindow& w) {
         w.player->window()->pokeChrome();
         QQuickItem* button = waitShown(w.window->contentItem(), QStringLiteral("trackMenu"));
         return button && clickUntil(w.window, button, [] { return openMenu() != nullptr; }, 3);
     },
     "自动字幕与在线字幕", "本地识别生成字幕"},
};

} // namespace

TEST(GreyedEntryWindow, TheGreyedRecognitionEntrySaysWhyOnHoverAndOnAClick) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    for (const GreyedCase& c : cases) {
        SCOPED_TRACE(c.name);
        GreyedWindow w(c.media);
        ASSERT_NE(w.window, nullptr);
        ASSERT_TRUE(w.exposed && w.active);
        const QString runtime = QString::fromStdString(w.player->runtime().root().string());
        ASSERT_TRUE(c.open(w)) << "the menu did not open";
        QMenu* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        QAction* tools = entryTitled(*menu, QString::fromUtf8(c.toolsTitle));
        ASSERT_TRUE(tools && tools->menu()) << "no submenu " << c.toolsTitle;
        pointAt(*menu, *tools);
        ASSERT_TRUE(waitFor([&] { return tools->menu()->isVisible() && openMenu() == tools->menu(); }, 10000))
            << "the submenu did not open under the pointer";
        QMenu* sub = tools->menu();
        QAction* greyed = entryTitled(*sub, QString::fromUtf8(c.entryTitle));
        ASSERT_NE(greyed, nullptr);
        ASSERT_FALSE(greyed->isEnabled()) << "the recognition entry is live without a recogniser";

        const auto tipTells = [&] {
            return QToolTip::isVisible() && QToolTip::text().contains(QStringLiteral("whisper-cli")) &&
                   QToolTip::text().contains(runtime + QStringLiteral("/whisper/bin")) &&
                   QToolTip::text().contains(runtime + QStringLiteral("/models"));
        };
        pointAt(*sub, *greyed);
        EXPECT_TRUE(waitFor(tipTells, 10000)) << "coming onto the greyed entry showed \""
                                                << QToolTip::text().toStdString() << "\"";
        keepScreen(QStringLiteral("greyed-entry-hover-%1.png").arg(&c - cases));

        // A click: the menu stays, the tip shows again and the window says what is missing.
        const QString before = w.player->hud()->id();
        xdotool({QStringLiteral("click"), QStringLiteral("1")});
        EXPECT_TRUE(waitFor([&] { return w.player->hud()->id() != before && !w.player->hud()->text().isEmpty(); },
                              10000))
            << "a click on the greyed entry told nothing in the window";
        EXPECT_TRUE(w.player->hud()->text().contains(QStringLiteral("未找到语音识别程序和识别模型")))
            << w.player->hud()->text().toStdString();
        EXPECT_TRUE(waitFor(tipTells, 10000)) << "the tip was gone after the click";
        EXPECT_EQ(openMenu(), sub) << "the click closed the menu";
        QTest::qWait(400); // the message drawn, for the picture only
        keepScreen(QStringLiteral("greyed-entry-click-%1.png").arg(&c - cases));
        for (QMenu* open = openMenu(); open; open = openMenu()) {
            open->close();
        }
    }
}
