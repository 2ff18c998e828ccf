// The about window on a private X server: the application menu's "关于丹霓" shows it with the name
// and the build's version, every ask brings back the same window, and a real Escape closes it
// through the key monitor (pictures kept under SETTINGS_SHOT_DIR).
#include "Support/MenuServicesFixture.h"
#include "UI/Settings/SettingsStage.h"

#include "App/KeyMonitor.h"
#include "App/Windows/AboutWindow.h"
#include "Menus/MenuCatalog.h"
#include "Update/UpdateModel.h"
#include "Player/Window/WindowControl.h"

#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

using namespace quarl;
using namespace quarl::testing;

namespace {

void fireApp(PlayerController& player, const std::string& title) {
    for (const MenuNode& node : MenuCatalog::app(player)) {
        if (node.title == title && node.action) {
            node.action();
            return;
        }
    }
    ADD_FAILURE() << "no action \"" << title << "\" in the application menu";
}

QString textOf(QQuickWindow* window, const char* name) {
    QQuickItem* item = named(window, name);
    return item ? item->property("text").toString() : QString();
}

} // namespace

TEST(AboutWindow, TheApplicationMenuShowsItsNameAndVersionAndEscapeClosesIt) {
    struct Case {
        QString build;
        QString versionLine;
    };
    // A build without a number shows none, never "?".
    for (const Case& c : {Case{QStringLiteral("7"), QStringLiteral("版本 0.1.0（构建 7）")},
                          Case{QStringLiteral("?"), QStringLiteral("版本 0.1.0")}}) {
        SCOPED_TRACE(c.build.toStdString());
        UpdateHost host;
        host.currentVersion = QStringLiteral("0.1.0");
        host.currentBuild = c.build;
        UpdateModel::shared().configure(host);

        FileBackedPlayer player;
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        AboutWindow about(engine, *player.controller);
        auto* keys = new KeyMonitor(*player.controller, quarl::testing::shortcuts(*player.controller), player.controller.get());
        keys->install();

        fireApp(*player.controller, "关于丹霓");
        ASSERT_TRUE(waitFor([&] { return about.isVisible(); }));
        QQuickWindow* window = about.window();
        EXPECT_EQ(window->title(), QStringLiteral("关于丹霓"));
        EXPECT_EQ(textOf(window, "aboutName"), QStringLiteral("丹霓"));
        EXPECT_EQ(textOf(window, "aboutVersion"), c.versionLine);
        keepShot(drawnFrame(window), QStringLiteral("about-%1.png").arg(c.build == "?" ? "nobuild" : c.build));

        // The key goes to the about window, which the key monitor closes; the player's own Escape
        // (leaving a state of the main window) is not run.
        ASSERT_TRUE(waitFor([&] { return window->isActive(); }));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
        ASSERT_TRUE(waitFor([&] { return !about.isVisible(); })) << "Escape left the about window open";

        // Asked again: the same window comes back.
        fireApp(*player.controller, "关于丹霓");
        ASSERT_TRUE(waitFor([&] { return about.isVisible(); }));
        EXPECT_EQ(about.window(), window);
        window->close();
    }
}
