// The theme picker's names and the chrome pills' outline in the real window under openbox, read
// from what is drawn: every theme's name in the picker shows whole on its one line, "默认（跟随系统）"
// too; in 黑 the menu bar's and the play bar's pills keep a visible outline on the dark field
// (the X screen's pixels across their top edge).
#include "Support/MenuServicesFixture.h"
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"
#include "UI/Support/ItemTree.h"

#include "App/KeyMonitor.h"
#include "Support/Opening.h"
#include "Player/Theme/ThemeControl.h"

#include <QImage>

#include <algorithm>
#include <iterator>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct LooksWindow : MainWindowStage {
    LooksWindow() : MainWindowStage(QPoint(40, 40)) {
        if (window) {
            (new KeyMonitor(*player, quarl::testing::shortcuts(*player), player))->install();
            xdotool({QStringLiteral("windowactivate"), QString::number(window->winId())});
            active = waitFor([&] { return window->isActive(); });
        }
    }
    bool active = false;

    QImage screen() const { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }
};

} // namespace

TEST(ThemeLooksWindow, EveryThemeNameShowsWholeInThePicker) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    LooksWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed && w.active);
    QQuickItem* button = waitShown(w.window->contentItem(), QStringLiteral("themeButton"));
    ASSERT_NE(button, nullptr);
    QObject* popover = nullptr;
    ASSERT_TRUE(clickUntil(w.window, button, [&] {
        popover = w.window->findChild<QObject*>(QStringLiteral("themePopover"));
        return popover && popover->property("opened").toBool();
    })) << "a click on the theme button opened no picker";
    auto* surface = popover->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(surface, nullptr);
    const QStringList themes = w.player->theme()->themeOrderNames();
    ASSERT_FALSE(themes.isEmpty());
    ASSERT_TRUE(themes.contains(QStringLiteral("system")));
    for (const QString& theme : themes) {
        QQuickItem* swatch = shownItem(w.window->contentItem(), QStringLiteral("swatch-") + theme);
        ASSERT_NE(swatch, nullptr) << theme.toStdString();
        QQuickItem* name = findItemUnder(swatch, QStringLiteral("swatchName"));
        ASSERT_NE(name, nullptr) << theme.toStdString();
        const QString text = name->property("text").toString();
        EXPECT_FALSE(name->property("truncated").toBool()) << text.toStdString() << " is cut";
        EXPECT_LE(name->property("contentWidth").toDouble(), name->width() + 0.5) << text.toStdString();
        EXPECT_EQ(name->property("lineCount").toInt(), 1) << text.toStdString();
    }
    QTest::qWait(1000); // the pop-over's opening motion over, for the picture only
    keepShot(w.window, QStringLiteral("theme-picker-names.png"));
}

TEST(ThemeLooksWindow, InBlackTheChromePillsKeepAnOutline) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    LooksWindow w;
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed && w.active);
    openAndWait(*w.player, {w.h.file("song.flac")}, true);
    w.player->theme()->chooseTheme(QStringLiteral("black"));
    ASSERT_EQ(w.player->theme()->themeName(), QStringLiteral("black"));
    // The edge of each pill against the backdrop above it and its own fill below it, read from
    // the X screen; read again as frames come until it shows (the theme cross-fades in).
    struct Reading {
        int outside = 0, edge = 0, inside = 0;
        bool outlined() const { return edge >= std::max(outside, inside) + 8; }
    };
    const auto read = [&](const QImage& shot, const char* pill) {
        Reading r;
        QQuickItem* item = shownItem(w.window->contentItem(), QString::fromLatin1(pill));
        if (!item) {
            return r;
        }
        // Down across the top edge a fifth of the way along, where it runs straight and nothing
        // bright lies above (the card's reflection stands over the play bar's middle): the
        // backdrop a few points above, the pill's own fill a few points below, its edge between.
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        const QPoint top = w.window->mapToGlobal(QPointF(rect.left() + rect.width() / 5, rect.top()).toPoint());
        const qreal ratio = shot.devicePixelRatio();
        const auto grey = [&](int dy) { return qGray(shot.pixel(int(top.x() * ratio), int((top.y() + dy) * ratio))); };
        r.outside = grey(-4);
        r.inside = grey(5);
        for (int dy = -1; dy <= 1; ++dy) {
            r.edge = std::max(r.edge, grey(dy));
        }
        return r;
    };
    const char* pills[] = {"topMenuBar", "playBarCapsule"};
    for (const char* pill : pills) {
        ASSERT_NE(waitShown(w.window->contentItem(), QString::fromLatin1(pill)), nullptr) << pill;
    }
    QImage shot;
    // Judged pill by pill below, so that a failure names the pill.
    (void)waitFor([&] {
        shot = w.screen();
        return std::all_of(std::begin(pills), std::end(pills), [&](const char* p) { return read(shot, p).outlined(); });
    }, 15000);
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        shot.save(QString::fromLocal8Bit(dir) + QStringLiteral("/black-pills.png"));
    }
    for (const char* pill : pills) {
        const Reading r = read(shot, pill);
        EXPECT_TRUE(r.outlined()) << pill << " has no outline: edge " << r.edge << ", backdrop " << r.outside
                                  << ", fill " << r.inside;
    }
}
