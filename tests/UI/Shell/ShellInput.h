#pragma once
// ShellInput: real input and looks at the main window on the window-manager tests' display:
// xdotool clicks at an item, the shown item of a name, screenshots kept for a person to look at.

#include "ShellDisplay.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace quarl::testing {

// Waits (events running) until the condition holds; ctest's timeout ends a hang.
template <typename Done> bool waitUntil(Done done) {
    while (!done()) {
        QTest::qWait(20);
    }
    return true;
}

inline void xdotool(const QStringList& args) {
    ShellDisplay::run(QStringLiteral("xdotool"), args);
}

inline QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The pointer, and a real click, at a point of an item (a fraction of its width and height; the centre by default)
// through the X server. The point is given relative to the window as the server has it: the window
// manager may still be moving the window when Qt's own idea of its place is read.
inline void moveOnto(QQuickWindow* window, const QQuickItem* item, QPointF at = {0.5, 0.5}) {
    const QRectF r = sceneRect(item);
    const QPoint p = QPointF(r.x() + r.width() * at.x(), r.y() + r.height() * at.y()).toPoint();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
             QString::number(p.x()), QString::number(p.y())});
}
inline void clickOn(QQuickWindow* window, const QQuickItem* item, int button = 1, QPointF at = {0.5, 0.5}) {
    moveOnto(window, item, at);
    xdotool({QStringLiteral("click"), QString::number(button)});
}

inline void keepShot(QQuickWindow* window, const QString& name) {
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        window->grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
}

// The first item below `from` whose object name is `name` and that shows.
inline QQuickItem* shownItem(QQuickItem* from, const QString& name) {
    if (from->objectName() == name && from->isVisible()) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = shownItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace quarl::testing
