// The application delegate: launch sequence, reopen, window style and the ordered shutdown.
#include "App/AppDelegate.h"

#include "PlayerCore/Audio/EQPreset.h"
#include "App/Windows/MainWindow.h"
#include "App/Windows/MainWindowDelegate.h"
#include "PlayerCore/Foundation/Numbers.h"
#include "Player/Hud/HudControl.h"
#include "Player/PlayerController.h"
#include "Player/Audio/AudioControl.h"
#include "Player/Queue/QueueControl.h"
#include "Player/Settings/SettingsControl.h"
#include "Player/Theme/ThemeControl.h"
#include "Player/Transport/TransportControl.h"
#include "Player/Window/WindowControl.h"
#include "SelfTest/SelfTest.h"
#include "System/TestHooks/TestHooks.h"
#include "System/Prefs/PreferenceStore.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <functional>
#include <memory>

namespace quarl {

namespace {

// Calls `done` once, when the window is first on screen, and then removes itself: after a Qt
// Quick window's next finished frame (its render thread reports it), or when another window is
// first exposed (at once when it already is).
class FirstExposure : public QObject {
public:
    FirstExposure(QWindow* window, std::function<void()> done)
        : QObject(window), window_(window), done_(std::move(done)) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
            connect(quick, &QQuickWindow::frameSwapped, this, &FirstExposure::finish,
                    static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
            quick->update();
        } else if (window_->isExposed()) {
            finish();
        } else {
            window_->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            finish();
        }
        return false;
    }

private:
    void finish() {
        if (done_) {
            std::function<void()> done = std::move(done_);
            done_ = nullptr;
            deleteLater();
            done();
        }
    }

    QWindow* window_;
    std::function<void()> done_;
};

} // namespace

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)),
      batcher_(*services_.clock, [this](const std::vector<Url>& files) { player().queueing()->openListed(files, true); }) {}

AppDelegate::~AppDelegate() {
    *alive_ = false;
}

PlayerController& AppDelegate::player() {
    if (!player_) {
        player_ = services_.makePlayer();
    }
    return *player_;
}

void AppDelegate::receive(const std::vector<Url>& files) {
    batcher_.receive(files);
}

void AppDelegate::applicationDidFinishLaunching() {
    // Dark look: the whole application is dark (the palette is set by the entry before any window).
    // Key and mouse monitors: they arrive with the keyboard feature.
    // Open batching: from now on `receive` batches opened files itself.
    std::vector<Url> waiting = batcher_.finishLaunching();
    // Launch messages: what the launch says (a launch file that cannot be opened, for one) comes
    // before any window can show it, and its time would run out unseen while the windows load;
    // the last one is shown again once the main window is on screen.
    HudControl* hud = player().hud();
    auto said = std::make_shared<std::optional<HUDMessage>>();
    const QMetaObject::Connection watch = connect(hud, &HudControl::changed, this, [hud, said] {
        if (hud->message()) {
            *said = hud->message();
        }
    });
    // Launch switches.
    applyLaunchSwitches();
    // Launch files: the files that started the application.
    if (!waiting.empty()) {
        player().queueing()->openListed(waiting, true);
    }
    // Self-test mode: one self-test, kept for the life of the process, drives the player from now on.
    if (TestHooks::active()) {
        selfTest_ = std::make_unique<SelfTest>(player(), services_.engine ? services_.engine() : nullptr);
        selfTest_->run();
    }
    // Window look: the main window's style, once the launch handler has returned.
    QPointer<AppDelegate> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, hud, said, watch] {
            if (!self) {
                return;
            }
            self->styleWindows();
            QWindow* main = MainWindow::find();
            if (!main) {
                disconnect(watch);
                return;
            }
            new FirstExposure(main, [self, hud, said, watch] {
                disconnect(watch);
                if (!self || !*said) {
                    return;
                }
                // Unless a newer message is showing by now.
                if (!hud->message() || hud->message()->id == (*said)->id) {
                    hud->show((*said)->symbol, (*said)->text);
                }
            });
        },
        Qt::QueuedConnection);
}

void AppDelegate::applyLaunchSwitches() {
    PlayerController& controller = player();
    const LaunchSwitches& s = services_.switches;
    if (s.startTab) {
        if (auto tab = fromString<MainTab>(*s.startTab); tab && *tab != controller.window()->tab()) {
            controller.window()->setTab(*tab);
        }
    }
    if (s.startTheme) {
        controller.theme()->chooseTheme(QString::fromStdString(*s.startTheme));
    }
    if (s.startMuted && !controller.transport()->muted()) {
        controller.transport()->toggleMute();
    }
    if (s.applyPreset) {
        std::optional<EQPreset> chosen;
        for (const EQPreset& preset : EQPreset::builtIns()) {
            if (preset.id == *s.applyPreset) {
                chosen = preset;
                break;
            }
        }
        if (!chosen) {
            for (const EQPreset& preset : controller.audio()->customPresets()) {
                if (preset.id == *s.applyPreset) {
                    chosen = preset;
                    break;
                }
            }
        }
        if (chosen) {
            std::weak_ptr<bool> alive = alive_;
            services_.clock->after(1.0, [this, alive, preset = *chosen] {
                if (!alive.expired() && player_) {
                    player_->audio()->applyPreset(preset, false);
                }
            });
        }
    }
    if (s.startLifted) {
        std::weak_ptr<bool> alive = alive_;
        services_.clock->after(1.5, [this, alive] {
            if (!alive.expired() && player_ && !player_->window()->isLifted()) {
                player_->window()->setLifted(true);
            }
        });
    }
}

bool AppDelegate::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (hasVisibleWindows) {
        return true;
    }
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (MainWindow::is(window)) {
            if (window->windowStates() & Qt::WindowMinimized) {
                window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
            }
            window->show();
            window->raise();
            window->requestActivate();
            break;
        }
    }
    return true;
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() {
    return player().settings()->closeAction() == WindowCloseAction::quit;
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) {
        return;
    }
    terminated_ = true;
    if (player_) {
        // Save: the resume position, the session and the history, at once; the process does not
        // end before their writes have.
        player_->transport()->saveResumeForCurrent();
        player_->saveNow();
        player_->waitForSaves();
    }
    // Video release: no frame may be drawn once the render context is gone, and it must go before
    // the engine.
    if (services_.releaseVideo) {
        services_.releaseVideo();
    }
    // Engine shutdown: the engine last.
    if (player_) {
        player_->transport()->shutdownEngine();
    }
}

void AppDelegate::terminate() {
    applicationWillTerminate();
    emit quitRequested();
}

void AppDelegate::styleWindows() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!MainWindow::is(window)) {
            continue;
        }
        // Frameless and full-bleed on black; the window draws its own top bar.
        window->setFlags(window->flags() | Qt::FramelessWindowHint | Qt::Window);
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
            quick->setColor(Qt::black);
        }
        if (!mainWindowDelegate_) {
            mainWindowDelegate_ = std::make_unique<MainWindowDelegate>(&player(), this);
        }
        mainWindowDelegate_->attach(window);
        adopt21x9IfUntouched(window);
    }
}

void AppDelegate::adopt21x9IfUntouched(QWindow* window) {
    if (!MainWindow::is(window)) {
        return;
    }
    PreferenceStore& prefs = *services_.prefs;
    if (prefs.flag(prefkeys::adopted21x9)) {
        return;
    }
    prefs.setFlag(prefkeys::adopted21x9.name, true);
    QScreen* screen = window->screen();
    auto frame = adoptedFrame(window->geometry(), (window->windowStates() & Qt::WindowFullScreen) != 0,
                              screen ? std::optional<QRect>(screen->availableGeometry()) : std::nullopt);
    if (frame) {
        window->setGeometry(*frame);
    }
}

std::optional<QRect> AppDelegate::adoptedFrame(const QRect& frame, bool fullScreen,
                                               std::optional<QRect> visible) {
    if (std::abs(frame.width() - 1180) >= 1 || std::abs(frame.height() - 760) >= 1) {
        return std::nullopt;
    }
    if (fullScreen || !visible) {
        return std::nullopt;
    }
    if (visible->width() < 1540 || visible->height() < 660) {
        return std::nullopt;
    }
    double midX = visible->x() + visible->width() / 2.0;
    double midY = visible->y() + visible->height() / 2.0;
    return QRect(roundToInt<int>(midX - 770), roundToInt<int>(midY - 330), 1540, 660);
}

} // namespace quarl
