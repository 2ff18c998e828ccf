#pragma once

// The application delegate: owns the controller, runs the launch sequence and the ordered shutdown.

#include "System/Time/Clock.h"
#include "App/OpenBatcher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QWindow;

namespace quarl {

class MainWindowDelegate;
class PlaybackEngine;
class PlayerController;
class PreferenceStore;
class SelfTest;

// The launch switches of a run, read from the standard user defaults.
struct LaunchSwitches {
    std::optional<std::string> startTab;
    std::optional<std::string> startTheme; // only given in sandbox mode
    bool startMuted = false;               // only in sandbox mode
    std::optional<std::string> applyPreset;
    bool startLifted = false;
};

// The application's delegate: owns the one controller (created on first use), batches the files
// the system hands over, applies the launch switches, styles the main window and takes the
// player down in a safe order when the application ends.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock* clock = nullptr;
        PreferenceStore* prefs = nullptr;
        std::function<std::unique_ptr<PlayerController>()> makePlayer;
        // Frees the video layer's render context (on the render thread, under its locks).
        std::function<void()> releaseVideo;
        // The controller's engine, for the self-test's direct property reads and writes.
        std::function<PlaybackEngine*()> engine;
        LaunchSwitches switches;
    };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    PlayerController& player();
    bool hasPlayer() const { return player_ != nullptr; }

    // Files handed to the application: its launch arguments and those of a later launch.
    void receive(const std::vector<Url>& files);

    void applicationDidFinishLaunching();
    // Brings the main window back (a second launch without files).
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    bool applicationShouldTerminateAfterLastWindowClosed();
    // Saves and takes the engine down; runs once, whatever calls it first.
    void applicationWillTerminate();
    bool didTerminate() const { return terminated_; }

    // The one way the application ends: the menu, the close button, SIGTERM and SIGINT.
    Q_INVOKABLE void terminate();

    void styleWindows();
    void adopt21x9IfUntouched(QWindow* window);
    // The 21:9 frame for a window still at the old default of 1180 × 760: 1540 × 660 centred on the
    // screen's visible frame, on whole points; nothing in full screen, without a screen, or on a
    // visible frame smaller than 1540 × 660.
    static std::optional<QRect> adoptedFrame(const QRect& frame, bool fullScreen,
                                             std::optional<QRect> visible);

    bool didLaunch() const { return batcher_.didLaunch(); }

signals:
    // The application should quit its event loop (after `applicationWillTerminate`).
    void quitRequested();

private:
    void applyLaunchSwitches();

    Services services_;
    std::unique_ptr<PlayerController> player_;
    std::unique_ptr<MainWindowDelegate> mainWindowDelegate_;
    // Self-test mode only; goes before the controller it drives.
    std::unique_ptr<SelfTest> selfTest_;
    OpenBatcher batcher_;
    bool terminated_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace quarl
