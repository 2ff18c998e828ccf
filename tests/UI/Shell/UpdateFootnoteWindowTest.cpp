// The update window's footnote under openbox, in the window the product shows for a check: a
// build without a feed shows no button, and its footnote then says nothing of clicking to go
// online; where a button that goes online shows, the footnote says the window goes online only then.
#include "MainWindowStage.h"
#include "ShellDisplay.h"
#include "ShellInput.h"
#include "UI/Support/ItemTree.h"

#include "App/Update/UpdateWindow.h"
#include "Update/UpdateModel.h"
#include "Player/Window/WindowControl.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quarl;
using namespace quarl::testing;

namespace {

struct FootnoteCase {
    const char* name;
    // Brings the model to the phase and asks for the window as the product does.
    std::function<void(UpdateModel&)> reach;
    bool buttonShows;
};

const FootnoteCase cases[] = {
    {"a check in a build without a feed", [](UpdateModel& m) { m.checkNow(); }, false},
    {"idle, with 检查更新",
     [](UpdateModel& m) {
         m.setPhase(UpdatePhase::idle());
         emit m.windowRequested();
     },
     true},
    {"a found update, with 安装并重启",
     [](UpdateModel& m) {
         m.setPhase(UpdatePhase::found(QStringLiteral("0.2.0"), 0));
         emit m.windowRequested();
     },
     true},
};

QQuickItem* named(QQuickWindow* window, const char* name) {
    return findItemUnder(window->contentItem(), QString::fromLatin1(name));
}

} // namespace

TEST(UpdateFootnoteWindow, TheFootnoteSpeaksOfClickingOnlyWhereAButtonShows) {
    SKIP_WITHOUT_SHELL_DISPLAY();
    MainWindowStage w(QPoint(40, 40));
    ASSERT_NE(w.window, nullptr);
    UpdateModel& model = UpdateModel::shared();
    UpdateHost host;
    host.currentVersion = QStringLiteral("0.1.0");
    model.configure(host);
    model.setFeedOverride(std::nullopt);
    UpdateWindow updates(*w.engine, model);
    updates.setOwner(w.window);
    int index = 0;
    for (const FootnoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        model.dismiss();
        c.reach(model);
        ASSERT_TRUE(waitFor([&] { return updates.isVisible(); })) << "no update window";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(updates.window()));
        QQuickWindow* window = updates.window();
        bool anyButton = false;
        for (const char* button : {"updateLaterButton", "updateInstallButton", "updateCancelButton", "updateCheckButton"}) {
            QQuickItem* item = named(window, button);
            ASSERT_NE(item, nullptr) << button;
            anyButton = anyButton || item->isVisible();
        }
        EXPECT_EQ(anyButton, c.buttonShows);
        QQuickItem* promise = named(window, "updatePromise");
        ASSERT_NE(promise, nullptr);
        const QString footnote = promise->property("text").toString();
        EXPECT_EQ(footnote.contains(QStringLiteral("点")), c.buttonShows) << footnote.toStdString();
        EXPECT_TRUE(footnote.contains(QStringLiteral("不推送、不通知、不收集数据"))) << footnote.toStdString();
        // Shown whole in the window, not cut: every line fits its width and the lines fit the window.
        EXPECT_FALSE(promise->property("truncated").toBool()) << footnote.toStdString();
        EXPECT_LE(promise->property("contentWidth").toDouble(), promise->width() + 0.5) << footnote.toStdString();
        const QRectF drawn = promise->mapRectToScene(
            QRectF(0, (promise->height() - promise->property("contentHeight").toDouble()) / 2, promise->width(),
                   promise->property("contentHeight").toDouble()));
        EXPECT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(drawn)) << footnote.toStdString();
        keepShot(window, QStringLiteral("update-footnote-%1.png").arg(index++));
        window->close();
        ASSERT_TRUE(waitFor([&] { return !updates.isVisible(); }));
    }
    model.dismiss();
}
