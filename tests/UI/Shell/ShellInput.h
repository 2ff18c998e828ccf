#pragma once
// ShellInput: real input and looks at the main window on the window-manager tests' display:
// xdotool clicks at an item, the shown item of a name, screenshots kept for a person to look at.

#include "ShellDisplay.h"
#include "Support/WaitFor.h"
#include "UI/Support/ItemAim.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

namespace quarl::testing {

// The name the keyboard window tests call; it is the shared waitFor.
template <typename Done> bool waitUntil(Done&& done, int guardMs = 60000) {
    return waitFor(std::forward<Done>(done), guardMs);
}

inline void xdotool(const QStringList& args) {
    ShellDisplay::run(QStringLiteral("xdotool"), args);
}

// The item's rectangle in the window; empty, with a failure at the caller's line, when the item
// was not found.
inline QRectF sceneRect(const QQuickItem* item, const Where& where = Where::current()) {
    return sceneRectOf(item, where);
}

// The pointer, and a real click, at a point of an item (a fraction of its width and height; the centre by default)
// through the X server. The point is given relative to the window as the server has it: the window
// manager may still be moving the window when Qt's own idea of its place is read. An item not
// found fails the test and nothing is sent.
inline bool moveOnto(QQuickWindow* window, const QQuickItem* item, QPointF at = {0.5, 0.5},
                     const Where& where = Where::current()) {
    if (!steadyTarget(window, item, where)) {
        return false;
    }
    const QRectF r = sceneRect(item);
    const QPoint p = QPointF(r.x() + r.width() * at.x(), r.y() + r.height() * at.y()).toPoint();
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window->winId()),
             QString::number(p.x()), QString::number(p.y())});
    return true;
}
inline bool clickOn(QQuickWindow* window, const QQuickItem* item, int button = 1, QPointF at = {0.5, 0.5},
                    const Where& where = Where::current()) {
    if (!moveOnto(window, item, at, where)) {
        return false;
    }
    xdotool({QStringLiteral("click"), QString::number(button)});
    return true;
}

// A real click at an item, aimed again until the product has taken it (`taken` holds). On a loaded
// machine a click can land while the window manager still moves the window or a layout or motion
// still settles, and the item never sees it. The condition is read again before every new aim, so
// a click that was taken late is not repeated.
template <typename Taken>
bool clickUntil(QQuickWindow* window, const QQuickItem* item, Taken taken, int button = 1, QPointF at = {0.5, 0.5},
                const Where& where = Where::current()) {
    if (!aimable(item, where)) {
        return false;
    }
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt > 0) {
            qInfo("the click on %s was not taken: aimed again", qPrintable(item->objectName()));
        }
        clickOn(window, item, button, at, where);
        if (waitUntil(taken, 5000)) {
            return true;
        }
    }
    return false;
}

inline void keepShot(QQuickWindow* window, const QString& name) {
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        window->grabWindow().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
    }
}

// The whole X screen (menus, tooltips and other windows included), kept for a person to look at.
inline void keepScreen(const QString& name) {
    if (const QByteArray dir = qgetenv("QUARL_SHOT_DIR"); !dir.isEmpty()) {
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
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

// A property of an item the test looked up; an invalid value, with a failure at the caller's line,
// when the item was not found.
inline QVariant readOf(const QQuickItem* item, const char* property, const Where& where = Where::current()) {
    return aimable(item, where) ? item->property(property) : QVariant();
}

// Waits until an item of that name shows below `from` with a size, and returns it; when it never
// does, the test fails with the item's name at the caller's line and the result is null.
inline QQuickItem* waitShown(QQuickItem* from, const QString& name, const Where& where = Where::current()) {
    QQuickItem* found = nullptr;
    if (!waitUntil([&] { return (found = shownItem(from, name)) != nullptr && found->width() > 0; })) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << "the item \"" << name.toStdString() << "\" did not show";
        return nullptr;
    }
    return found;
}

} // namespace quarl::testing
