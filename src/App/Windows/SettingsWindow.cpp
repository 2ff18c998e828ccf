// Showing the settings window and bringing the main window forward from it.
#include "App/Windows/SettingsWindow.h"

#include "App/Windows/MainWindow.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace quarl {

namespace {

std::function<void()>& maker() {
    static std::function<void()> make;
    return make;
}

void bringForward(QWindow* window) {
    if (window->windowStates() & Qt::WindowMinimized) {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    window->show();
    window->raise();
    window->requestActivate();
}

// A hidden window about to show is centred on the main window (kept on the main window's screen).
void centreOnMain(QWindow* window) {
    const QWindow* main = MainWindow::find();
    if (!main || !main->isVisible() || window->isVisible()) {
        return;
    }
    // A screen shorter than the window: the window takes the screen's height, and its rows scroll.
    if (const QScreen* screen = main->screen()) {
        const int frame = std::max(0, window->frameGeometry().height() - window->height());
        const int room = screen->availableGeometry().height() - frame;
        if (window->height() > room && room > 0) {
            window->setMinimumHeight(room);
            window->setMaximumHeight(room);
            window->resize(window->width(), room);
        }
    }
    const QRect over = main->frameGeometry();
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    QPoint at(over.center().x() - size.width() / 2, over.center().y() - size.height() / 2);
    if (const QScreen* screen = main->screen()) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - size.width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - size.height())));
    }
    window->setFramePosition(at);
}

// Lays out the items below `item`, innermost first: the window's height follows its rows, which
// the columns place only when they are polished, at the latest before the first frame.
void layOut(QQuickItem* item) {
    for (QQuickItem* child : item->childItems()) {
        layOut(child);
    }
    item->ensurePolished();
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

void SettingsWindow::setMaker(std::function<void()> make) {
    maker() = std::move(make);
}

void SettingsWindow::present() {
    if (!find() && maker()) {
        maker()();
    }
    if (QWindow* window = find()) {
        if (auto* quick = qobject_cast<QQuickWindow*>(window); quick && !quick->isVisible()) {
            layOut(quick->contentItem());
        }
        centreOnMain(window);
        bringForward(window);
    }
}

void SettingsWindow::bringMainForward() {
    if (QWindow* window = MainWindow::find()) {
        bringForward(window);
    }
}

} // namespace quarl
