#pragma once

// The composition root of the running application: builds the controller and wires its requests.

#include "App/AppDelegate.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QQmlEngine;
class QQuickItem;

namespace quarl {

class DocumentWriter;
class MenuServices;
class PlaybackEngine;
class PlayerController;
class VideoSurfaceView;

// Builds the controller from its real parts: the system clock, the display-linked frame clock, the
// user preferences, the libmpv engine with its video surface, the MPRIS bridge and the screen-saver
// inhibition; makes the menus' services (shortcut registry, menu refresher, action watch) and
// hands them to the key monitor and the views' engine; and connects the controller's window
// requests to their answers (MainWindow, FilePanels, FileManager). The preferences file is written
// by a background writer of its own for as long as the runtime lives.
class PlayerRuntime : public QObject {
    Q_OBJECT
public:
    PlayerRuntime();
    ~PlayerRuntime() override;

    AppDelegate::Services delegateServices();
    // Wires the controller's window requests and its keys, and gives `views` (the engine of the
    // windows) the menus' services.
    void connectWindows(PlayerController& player, AppDelegate& delegate, QQmlEngine& views);

private:
    std::unique_ptr<PlayerController> makePlayer();
    void releaseVideo();

    VideoSurfaceView* surface_ = nullptr; // owned by the runtime, shown by the main window
    std::unique_ptr<VideoSurfaceView> surfaceOwner_;
    PlaybackEngine* engine_ = nullptr; // owned by the controller; read by the self-test
    QPointer<MenuServices> menus_;     // owned by the controller
    std::unique_ptr<DocumentWriter> preferencesWriter_;
};

} // namespace quarl
