// Showing the settings window and bringing the main window forward from it.
#include "App/SettingsWindow.h"

#include "App/MainWindow.h"

#include <QGuiApplication>
#include <QWindow>

namespace quarl {

namespace {

// Finds the settings window by its object name among the application's top-level windows and
// brings it, or the main window, to the front. Both public actions look their window up at each
// call and do nothing when there is none.
void bringForward(QWindow* window) {
    if (window->windowStates() & Qt::WindowMinimized) {
        // Clears only the minimized bit, so a maximized window comes back maximized.
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    window->show();
    window->raise();
    window->requestActivate();
}

} // namespace

QWindow* SettingsWindow::find() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QStringLiteral("settings")) {
            return window;
        }
    }
    return nullptr;
}

void SettingsWindow::present() {
    if (QWindow* window = find()) {
        bringForward(window);
    }
}

void SettingsWindow::bringMainForward() {
    if (QWindow* window = MainWindow::find()) {
        bringForward(window);
    }
}

} // namespace quarl
