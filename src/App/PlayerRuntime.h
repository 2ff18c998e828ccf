#pragma once

// The composition root of the running application: builds the controller and wires its requests.

#include "App/AppDelegate.h"

#include <QObject>

#include <memory>

class QQmlApplicationEngine;
class QQuickItem;

namespace quarl {

class FrameClockTicker;
class PlayerController;
class PrefsPreferenceStore;
class VideoSurfaceView;

// Builds the controller from its real parts: the system clock, the display-linked frame clock, the
// user preferences, the libmpv engine with its video surface, the MPRIS bridge and the screen-saver
// inhibition; and connects the controller's window requests to their answers (MainWindow,
// FilePanels, FileManager).
class PlayerRuntime : public QObject {
    Q_OBJECT
public:
    PlayerRuntime();
    ~PlayerRuntime() override;

    AppDelegate::Services delegateServices();
    // Wires the controller's window requests.
    void connectWindows(PlayerController& player, AppDelegate& delegate);
    // The windows exist: the frame clock follows the main window.
    void windowsLoaded(QQmlApplicationEngine& engine);

private:
    std::unique_ptr<PlayerController> makePlayer();
    void releaseVideo();

    std::unique_ptr<FrameClockTicker> frames_;
    std::unique_ptr<PrefsPreferenceStore> prefs_;
    VideoSurfaceView* surface_ = nullptr; // owned by the runtime, shown by the main window
    std::unique_ptr<VideoSurfaceView> surfaceOwner_;
};

} // namespace quarl
