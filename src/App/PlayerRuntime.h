#pragma once

#include "App/AppDelegate.h"

#include <QObject>

#include <memory>

class QQmlApplicationEngine;
class QQuickItem;

namespace quarl {

class PlayerController;
class VideoSurfaceView;

// The real parts the controller is built from in the running application: the system clock,
// the display-linked frame clock, the user preferences, the libmpv engine with its video
// surface, the MPRIS bridge and the screen-saver inhibition; and the window-side answers to the
// controller's requests (full screen, open panels, revealing a file).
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

    VideoSurfaceView* surface_ = nullptr; // owned by the runtime, shown by the main window
    std::unique_ptr<VideoSurfaceView> surfaceOwner_;
};

} // namespace quarl
