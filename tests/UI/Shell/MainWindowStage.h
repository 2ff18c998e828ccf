#pragma once
// MainWindowStage: the real main window (Main.qml, its delegate and window port) over a controller
// harness, placed on the private display of the window-manager tests.

#include "Support/MenuServicesFixture.h"
#include "App/LocalOnlyInterceptor.h"
#include "App/Windows/MainWindowDelegate.h"
#include "App/Windows/MainWindowPort.h"
#include "Engine/Video/VideoSurfaceView.h"
#include "Support/ControllerHarness.h"

#include <QPoint>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

#include <functional>
#include <memory>

namespace quarl::testing {

struct MainWindowStage {
    Harness h;
    VideoSurfaceView* surface = nullptr;
    PlayerController* player = nullptr;
    // The application's address filter, as the player's engine has it (it outlives the engine).
    LocalOnlyInterceptor interceptor;
    std::unique_ptr<QQmlApplicationEngine> engine;
    std::unique_ptr<MainWindowDelegate> delegate;
    QQuickWindow* window = nullptr;
    bool exposed = false;

    // `prepare` sets the harness up before the controller is made (its online services, say).
    explicit MainWindowStage(QPoint at, const std::function<void(Harness&)>& prepare = {}) {
        if (prepare) {
            prepare(h);
        }
        surface = new VideoSurfaceView;
        h.videoSurface = surface;
        h.makeWindow = [] { return std::make_unique<MainWindowPort>(); };
        player = &h.make();
        engine = std::make_unique<QQmlApplicationEngine>();
        engine->addUrlInterceptor(&interceptor);
        engine->addImportPath(QStringLiteral("qrc:/"));
        quarl::testing::giveMenuServices(*engine, *player);
        engine->setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(player)}});
        engine->load(QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Root/Main.qml")));
        if (!engine->rootObjects().isEmpty()) {
            window = qobject_cast<QQuickWindow*>(engine->rootObjects().first());
        }
        delegate = std::make_unique<MainWindowDelegate>(player, nullptr);
        if (window) {
            delegate->attach(window);
            window->setPosition(at);
            exposed = QTest::qWaitForWindowExposed(window);
        }
    }
    // The views go before the controller they show, and the surface after both.
    ~MainWindowStage() {
        engine.reset();
        h.controller.reset();
        delete surface;
    }
    MainWindowStage(const MainWindowStage&) = delete;
    MainWindowStage& operator=(const MainWindowStage&) = delete;
};

} // namespace quarl::testing
