// The update window on a private X server: its size and title, what it shows in each phase
// (pictures kept under UPDATE_SHOT_DIR), closing it dismisses, one window for every show, and the
// settings row's "检查更新" button opens it, clicked with real pointer input.
#include "UI/Settings/SettingsStage.h"

#include "App/Update/UpdateWindow.h"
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

// The model's window, made by the product's own show.
class UpdateWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.addImportPath(QStringLiteral("qrc:/"));
        UpdateHost host;
        host.currentVersion = QStringLiteral("0.1.0");
        host.currentBuild = QStringLiteral("7");
        model().configure(host);
        // The model is one shared object that outlives each test, so the phase and notes an
        // earlier test left behind are cleared before a window is built on it.
        model().dismiss();
        model().setPhase(UpdatePhase::idle());
        model().setNotes(QString());
        updateWindow = std::make_unique<UpdateWindow>(engine, model());
    }
    // The window goes before the engine it was built with; the member order below gives the same
    // result if this is ever dropped.
    void TearDown() override { updateWindow.reset(); }

    static UpdateModel& model() { return UpdateModel::shared(); }
    QQuickWindow* window() const { return updateWindow->window(); }
    QQuickItem* item(const char* name) const { return named(window(), name); }
    // False for a missing item as well as for a hidden one, so a negative check through it does
    // not prove that the item exists.
    bool shows(const char* name) const {
        QQuickItem* found = item(name);
        return found && found->isVisible();
    }
    // Only for items known to be in the window: unlike shows(), the lookup result is used without
    // a null check.
    QString text(const char* name) const { return item(name)->property("text").toString(); }
    QImage shot(const QString& name) {
        const QImage frame = drawnFrame(window());
        keepShot(frame, name);
        return frame;
    }

    QQmlApplicationEngine engine;
    std::unique_ptr<UpdateWindow> updateWindow;
};

TEST_F(UpdateWindowTest, ShowsEachPhaseWithItsTextsProgressAndButtons) {
    UpdateUserDriver& driver = model().driver();
    int cancelled = 0;
    // The check starts before the window is shown, so the first thing the window has to present is
    // the checking phase.
    driver.showUserInitiatedUpdateCheck([&] { ++cancelled; });
    updateWindow->show();
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    EXPECT_EQ(window()->size(), QSize(420, 230));
    EXPECT_EQ(window()->title(), "检查更新");
    EXPECT_EQ(text("updateTitle"), "正在检查更新…");
    EXPECT_TRUE(shows("updateProgress"));
    EXPECT_TRUE(item("updateProgress")->property("indeterminate").toBool());
    EXPECT_TRUE(shows("updateCancelButton"));
    EXPECT_FALSE(shows("updateCheckButton"));
    shot("update-checking.png");

    AppcastItem found;
    found.displayVersionString = QStringLiteral("0.2.0");
    // 5242880 is 5 × 1024 × 1024, which the detail line must give as "5.0 MB".
    found.contentLength = 5242880;
    found.itemDescription = QStringLiteral("<p>这一版：</p><ul><li>更新窗口</li><li>签名校验</li><li>更稳的解压</li></ul>");
    // The reply ignores the choice; the test plays the updater itself and feeds the download steps
    // below by hand.
    driver.showUpdateFound(found, [](UpdateChoice) {});
    EXPECT_EQ(text("updateTitle"), "有新版本 0.2.0");
    EXPECT_EQ(text("updateDetail"), "更新包 5.0 MB，签名校验通过后才会安装。");
    EXPECT_TRUE(shows("updateNotes"));
    EXPECT_LE(item("updateNotes")->height(), 80);
    EXPECT_TRUE(shows("updateInstallButton"));
    EXPECT_TRUE(shows("updateLaterButton"));
    EXPECT_FALSE(shows("updateProgress"));
    shot("update-found.png");

    model().install();
    driver.showDownloadInitiated([&] { ++cancelled; });
    // The expected length turns the busy bar into a measured one: 420 of 1000 bytes gives a value
    // of 0.42.
    driver.showDownloadDidReceiveExpectedContentLength(1000);
    driver.showDownloadDidReceiveDataOfLength(420);
    EXPECT_EQ(text("updateTitle"), "正在下载更新");
    EXPECT_FALSE(item("updateProgress")->property("indeterminate").toBool());
    EXPECT_DOUBLE_EQ(item("updateProgress")->property("value").toDouble(), 0.42);
    EXPECT_FALSE(shows("updateNotes"));
    shot("update-downloading.png");

    // The error's own message, "x", must not reach the user: the title and detail expected below
    // are the window's wording for this error code.
    driver.showUpdaterError(UpdateError::updater(UpdaterErrorCode::signatureFailed, "x"), [] {});
    EXPECT_EQ(text("updateTitle"), "更新包没通过校验");
    EXPECT_EQ(text("updateDetail"), "更新包签名校验没有通过，已经丢弃，没有安装。");
    EXPECT_TRUE(shows("updateCheckButton"));
    EXPECT_FALSE(shows("updateProgress"));
    shot("update-failed.png");
}

TEST_F(UpdateWindowTest, ClosingWhileDownloadingCancelsAndEveryShowReusesOneWindow) {
    int cancelled = 0;
    model().driver().showDownloadInitiated([&] { ++cancelled; });
    updateWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window()));
    // Kept to compare by address after the window has been closed and shown again.
    QQuickWindow* first = window();
    window()->setPosition(300, 200);
    // The window manager applies a move in its own time, so the new position has to be reported
    // before closing, or the later comparison could start from the old one.
    ASSERT_TRUE(waitFor([&] { return window()->position() == QPoint(300, 200); }));
    window()->close();
    // Nothing waits here: the cancel callback, the return to idle and the hiding must all have
    // happened by the time close() returns.
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(model().phase().kind, UpdatePhase::Kind::idle);
    EXPECT_FALSE(updateWindow->isVisible());
    // The model asks for the window on every check: the same one comes back where it was left.
    model().checkNow();
    // No show() is called this time; the window has to appear because of checkNow() alone. The
    // host from SetUp sets only a version and a build, so the check ends in notConfigured.
    ASSERT_TRUE(waitFor([&] { return updateWindow->isVisible(); }));
    EXPECT_EQ(window(), first);
    EXPECT_EQ(window()->position(), QPoint(300, 200));
    EXPECT_EQ(model().phase().kind, UpdatePhase::Kind::notConfigured);
    EXPECT_EQ(text("updateTitle"), "还没有设置更新源");
    // Said in the user's terms, with no button that would do nothing, and no unknown build number.
    EXPECT_FALSE(text("updateDetail").contains(QStringLiteral("updateFeedURL")));
    // Looked up directly, since shows() would also be false if the button were gone.
    QQuickItem* check = named(window(), "updateCheckButton");
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isVisible());
    EXPECT_FALSE(text("updateCurrentVersion").contains(QStringLiteral("?")));
}

TEST_F(UpdateWindowTest, TheSettingsButtonOpensTheWindow) {
    FileBackedPlayer player;
    // The settings page runs on an engine of its own and is handed only the player's controller,
    // while the update window belongs to the fixture; the click has to get from one to the other
    // through the application's own code.
    QQmlApplicationEngine settingsEngine;
    QQuickWindow* settings = loadWindow(settingsEngine, QUrl("qrc:/QuarlPlayer/qml/Settings/Settings.qml"), *player.controller);
    ASSERT_NE(settings, nullptr);
    settings->setPosition(100, 100);
    QQuickItem* button = named(settings, "checkUpdatesButton");
    ASSERT_NE(button, nullptr);
    // Bring the row into the window, as the wheel would.
    QQuickItem* scroller = named(settings, "settingsScroller");
    // The furthest scroll offset is the content height less the visible height, for example 900 -
    // 600 = 300; the lower bound of 0 covers content shorter than the view.
    scroller->setProperty("contentY", std::max(0.0, scroller->property("contentHeight").toDouble() - scroller->height()));
    drawnFrame(settings);
    ASSERT_TRUE(waitFor([&] { return settings->position() == QPoint(100, 100); }));
    // Taken only after the scroll and the window's move have settled, because the screen point
    // depends on both and xdotool clicks at absolute screen coordinates.
    const QPoint at = settings->mapToGlobal(centreOf(button));
    QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
    QProcess::execute("xdotool", {"click", "1"});
    ASSERT_TRUE(waitFor([&] { return updateWindow->isVisible(); }));
    EXPECT_EQ(model().phase().kind, UpdatePhase::Kind::notConfigured);
    keepShot(drawnFrame(window()), "update-from-settings.png");
}

} // namespace
