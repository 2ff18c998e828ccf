// Finding the main window and switching its full screen.
#include "App/Windows/MainWindow.h"

#include <QGuiApplication>
#include <QWindow>

namespace quarl {

// Recognizes the main window by the start of its object name and searches the top-level windows at
// each call, so no pointer is kept that could go stale. The first match wins, and without one the
// full-screen switch does nothing.
bool MainWindow::is(const QWindow* window) {
    return window && window->objectName().startsWith(QStringLiteral("main"));
}

QWindow* MainWindow::find() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (is(window)) {
            return window;
        }
    }
    return nullptr;
}

void MainWindow::toggleFullScreen() {
    if (QWindow* window = find()) {
        if (window->windowStates() & Qt::WindowFullScreen) {
            window->showNormal();
        } else {
            window->showFullScreen();
        }
    }
}

} // namespace quarl
