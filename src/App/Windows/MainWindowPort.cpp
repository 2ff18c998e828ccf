// MainWindowPort: frame, screen area, full screen and focus of the main window.
#include "App/Windows/MainWindowPort.h"

#include "App/Windows/MainWindow.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace quarl {

// Gives the controller's window modes access to the real main window, which is looked up afresh in
// each call. Before that window exists, queries answer false or a default frame, and changes do
// nothing.
bool MainWindowPort::exists() const {
    return MainWindow::find() != nullptr;
}

bool MainWindowPort::isFullScreen() const {
    const QWindow* window = MainWindow::find();
    return window && (window->windowStates() & Qt::WindowFullScreen);
}

void MainWindowPort::toggleFullScreen() {
    MainWindow::toggleFullScreen();
}

WindowFrame MainWindowPort::frame() const {
    const QWindow* window = MainWindow::find();
    if (!window) {
        return {};
    }
    // This is the content area without the system's title bar and borders; setFrame writes the
    // same rectangle, so a frame read here can be put back unchanged.
    const QRect g = window->geometry();
    return {double(g.x()), double(g.y()), double(g.width()), double(g.height())};
}

void MainWindowPort::setFrame(const WindowFrame& frame) {
    if (QWindow* window = MainWindow::find()) {
        // Each value is rounded to the nearest whole pixel, halves away from zero: 100.5 becomes
        // 101 and -0.5 becomes -1, where a plain cast would give 100 and 0.
        window->setGeometry(QRect(int(std::lround(frame.x)), int(std::lround(frame.y)),
                                  int(std::lround(frame.width)), int(std::lround(frame.height))));
    }
}

WindowFrame MainWindowPort::visibleArea() const {
    const QWindow* window = MainWindow::find();
    const QScreen* screen = window ? window->screen() : nullptr;
    if (!screen) {
        return {};
    }
    // Leaves out space the system reserves, such as panels and docks.
    const QRect a = screen->availableGeometry();
    return {double(a.x()), double(a.y()), double(a.width()), double(a.height())};
}

bool MainWindowPort::textFieldHasFocus() const {
    const QObject* focus = QGuiApplication::focusObject();
    // Matching by class name also covers types derived from these two, such as the text fields of
    // Qt Quick Controls.
    return focus && (focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit"));
}

void MainWindowPort::clearFocus() {
    if (auto* window = qobject_cast<QQuickWindow*>(MainWindow::find())) {
        // The content item takes the focus: no text field keeps it, the player's keys work again.
        window->contentItem()->forceActiveFocus();
    }
}

} // namespace quarl
