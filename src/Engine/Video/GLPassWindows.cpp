// GLPassWindows: each window's frame, from just before its render thread begins it to just after
// it ends (its swap included), and a scene graph that stops mid-frame ends the frame too.
#include "Engine/Video/GLPassWindows.h"

#include "Engine/Video/GLPassGate.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QQuickWindow>

namespace quarl {

namespace {

constexpr const char* hookedProperty = "quarlGLPassGate";

} // namespace

void GLPassWindows::watch() {
    static GLPassWindows* watcher = nullptr;
    auto* app = QCoreApplication::instance();
    if (watcher != nullptr || app == nullptr) {
        return;
    }
    watcher = new GLPassWindows(app);
    app->installEventFilter(watcher);
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window)) {
            hook(quick);
        }
    }
}

bool GLPassWindows::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        if (auto* quick = qobject_cast<QQuickWindow*>(watched)) {
            hook(quick);
        }
    }
    return false;
}

void GLPassWindows::hook(QQuickWindow* window) {
    if (window->property(hookedProperty).toBool()) {
        return;
    }
    window->setProperty(hookedProperty, true);
    // Emitted on the window's render thread: the gate counts frames per thread.
    const auto begin = [] { GLPassGate::shared().beginFrame(); };
    const auto end = [] { GLPassGate::shared().endFrame(); };
    QObject::connect(window, &QQuickWindow::beforeFrameBegin, window, begin, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterFrameEnd, window, end, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::sceneGraphAboutToStop, window, end, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::sceneGraphInvalidated, window, end, Qt::DirectConnection);
}

} // namespace quarl
