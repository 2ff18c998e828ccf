// The about window as openbox manages it, read back from the X server (xprop, xwininfo): a dialog
// window of the main window, of one fixed size, that the window manager offers neither to resize
// nor to maximise, and that stays its size when a pager asks to maximise it.
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"
#include "WindowManagerRequest.h"

#include "App/Windows/AboutWindow.h"
#include "Player/Window/WindowControl.h"

#include <QRegularExpression>
#include <QScreen>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

QString xprop(WId window, const char* property) {
    return ShellDisplay::run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(property)});
}

// The window's size as the X server has it ("Width: 320", "Height: 250" of xwininfo).
QSize serverSize(WId window) {
    const QString info = ShellDisplay::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
    const auto number = [&](const char* label) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(label) + QStringLiteral(":\\s+(\\d+)")).match(info);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    return {number("Width"), number("Height")};
}

} // namespace

TEST(AboutWindowManager, TheAboutWindowIsAFixedSizeDialogOfTheMainWindow) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MainWindowStage w(QPoint(40, 40));
    ASSERT_NE(w.window, nullptr);
    ASSERT_TRUE(w.exposed);
    // As the application makes it: a dialog of the main window, shown when the menu asks.
    AboutWindow about(*w.engine, *w.player);
    about.setOwner(w.window);
    w.player->showAbout();
    ASSERT_NE(about.window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.window()));
    const WId id = about.window()->winId();
    // Managed: openbox has written what it allows.
    ASSERT_TRUE(waitFor([&] { return xprop(id, "_NET_WM_ALLOWED_ACTIONS").contains(QStringLiteral("CLOSE")); }))
        << xprop(id, "_NET_WM_ALLOWED_ACTIONS").toStdString();

    const QString type = xprop(id, "_NET_WM_WINDOW_TYPE");
    EXPECT_TRUE(type.contains(QStringLiteral("= _NET_WM_WINDOW_TYPE_DIALOG"))) << "first type: " << type.toStdString();
    const QString owner = xprop(id, "WM_TRANSIENT_FOR");
    EXPECT_TRUE(owner.contains(QStringLiteral("0x") + QString::number(w.window->winId(), 16)))
        << "a dialog of the main window (0x" << QString::number(w.window->winId(), 16).toStdString() << "): "
        << owner.toStdString();
    const QString hints = xprop(id, "WM_NORMAL_HINTS");
    EXPECT_TRUE(hints.contains(QStringLiteral("minimum size: 320 by 250")) &&
                hints.contains(QStringLiteral("maximum size: 320 by 250")))
        << hints.toStdString();
    const QString allowed = xprop(id, "_NET_WM_ALLOWED_ACTIONS");
    for (const char* action : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
        EXPECT_FALSE(allowed.contains(QString::fromLatin1(action))) << action << " offered: " << allowed.toStdString();
    }
    EXPECT_TRUE(allowed.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")) &&
                allowed.contains(QStringLiteral("_NET_WM_ACTION_MOVE")))
        << allowed.toStdString();
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(dir) + QStringLiteral("/about-window.png"));
    }

    // A pager's maximise request changes nothing. The window manager takes requests in order: once
    // a later one (keep above) shows, the maximise request has been answered.
    ASSERT_TRUE(WindowManagerRequest::maximize(ShellDisplay::name(), id));
    ASSERT_TRUE(WindowManagerRequest::changeState(ShellDisplay::name(), id, "_NET_WM_STATE_ABOVE", nullptr, true));
    ASSERT_TRUE(waitFor([&] { return xprop(id, "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }))
        << xprop(id, "_NET_WM_STATE").toStdString();
    EXPECT_EQ(serverSize(id), QSize(320, 250));
    EXPECT_FALSE(xprop(id, "_NET_WM_STATE").contains(QStringLiteral("MAXIMIZED")));
}
