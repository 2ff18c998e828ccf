// The settings window under openbox at the size it opens with: every row shows without scrolling,
// the X server has the window at that size, and the last row's button ("键盘快捷键 · 查看") takes
// a real click where it is drawn and opens the shortcuts in the main window.
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"
#include "UI/Support/ItemTree.h"

#include "App/Windows/SettingsWindow.h"
#include "Player/Window/WindowControl.h"

#include <QQmlComponent>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

// The window's height as the X server has it (xwininfo).
int serverHeight(WId window) {
    const QString info = ShellDisplay::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Height:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

} // namespace

TEST(SettingsFitWindow, EveryRowShowsAtTheSizeTheWindowOpensWith) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MainWindowStage w(QPoint(40, 40));
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    QQmlComponent component(w.engine.get(), QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Settings/Settings.qml")));
    std::unique_ptr<QObject> made(
        component.createWithInitialProperties({{QStringLiteral("player"), QVariant::fromValue(w.player)}}));
    auto* settings = qobject_cast<QQuickWindow*>(made.get());
    ASSERT_NE(settings, nullptr) << component.errorString().toStdString();
    // What the menu's "设置…" asks for.
    SettingsWindow::present();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    ASSERT_TRUE(waitFor([&] { return serverHeight(settings->winId()) == settings->height(); }))
        << "the X server has the window " << serverHeight(settings->winId()) << " high, Qt " << settings->height();
    EXPECT_EQ(settings->width(), 460);
    EXPECT_EQ(settings->minimumSize(), settings->size());
    EXPECT_EQ(settings->maximumSize(), settings->size());

    QQuickItem* scroller = findItemUnder(settings->contentItem(), QStringLiteral("settingsScroller"));
    ASSERT_NE(scroller, nullptr);
    EXPECT_LE(scroller->property("contentHeight").toDouble(), scroller->height() + 0.5) << "the rows scroll";
    EXPECT_EQ(scroller->property("contentY").toDouble(), 0);
    const QRectF shown(0, 0, settings->width(), settings->height());
    for (const char* control : {"startupModePicker", "floatingSwitch", "lyricsSwitch", "clearCacheButton",
                                "checkUpdatesButton", "viewShortcutsButton"}) {
        QQuickItem* item = findItemUnder(settings->contentItem(), QString::fromLatin1(control));
        ASSERT_NE(item, nullptr) << control;
        EXPECT_TRUE(shown.contains(item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))))
            << control << " lies outside the window";
    }
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        settings->grabWindow().save(QString::fromLocal8Bit(dir) + QStringLiteral("/settings-window.png"));
    }

    // The last row's button, clicked where it is drawn, with nothing scrolled.
    QQuickItem* view = findItemUnder(settings->contentItem(), QStringLiteral("viewShortcutsButton"));
    ASSERT_FALSE(w.player->window()->showShortcuts());
    ASSERT_TRUE(clickUntil(settings, view, [&] { return w.player->window()->showShortcuts(); }))
        << "a click on 查看 did not open the shortcuts";
}
