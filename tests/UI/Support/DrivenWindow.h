#pragma once
// DrivenWindow: what the view stages share: their window shown over a controller, real pointer
// input through xdotool, waiting on the event loop, tone files and pictures kept for a person.

#include "Support/MenuServicesFixture.h"
#include "UI/Kit/KitGallery.h"
#include "UI/Support/ItemAim.h"
#include "UI/Support/ViewChecks.h"

#include "Player/PlayerController.h"

#include <QDir>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQmlProperty>
#include <QQuickWindow>

#include <filesystem>
#include <utility>

namespace quarl::testing {

// Writes a sine file with ffmpeg; true when it was made.
inline bool makeTone(const std::filesystem::path& path, double hz, int seconds, int rate) {
    return QProcess::execute(QStringLiteral("ffmpeg"),
                             {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                              QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=%1:duration=%2:sample_rate=%3").arg(hz).arg(seconds).arg(rate),
                              QString::fromStdString(path.string())}) == 0;
}

// The window and input helpers a stage builds on; a stage keeps its engine and window itself, so
// that they go before its controller does.
struct DrivenWindow {
    // Loads `url` with `player` as its "player", shows its window and waits until the window is
    // active. `window` is the loaded window (none when the file did not load).
    static bool showWindow(QQmlApplicationEngine& qml, const QString& url, PlayerController& player,
                           QQuickWindow*& window) {
        qml.addImportPath(QStringLiteral("qrc:/"));
        quarl::testing::giveMenuServices(qml, player);
        qml.setInitialProperties({{QStringLiteral("player"), QVariant::fromValue(&player)}});
        qml.load(QUrl(url));
        if (qml.rootObjects().isEmpty()) {
            return false;
        }
        window = qobject_cast<QQuickWindow*>(qml.rootObjects().front());
        if (!window || !QTest::qWaitForWindowExposed(window)) {
            return false;
        }
        window->requestActivate();
        return QTest::qWaitForWindowActive(window);
    }

    // A point of an item, in its own coordinates, on the screen; without one, the item's centre.
    // An item not found fails the test there, and the point is `unaimed`, where no input goes.
    static QPoint screenPoint(QQuickItem* target, QPointF at, const Where& where = Where::current()) {
        return aimable(target, where) ? target->mapToGlobal(at).toPoint() : unaimed;
    }
    static QPoint screenPoint(QQuickItem* target, const Where& where = Where::current()) {
        if (!aimable(target, where)) {
            return unaimed;
        }
        return screenPoint(target, QPointF(target->width() / 2, target->height() / 2), where);
    }

    static void xdotool(const QStringList& args) { QProcess::execute(QStringLiteral("xdotool"), args); }
    static void movePointer(QPoint at) {
        if (at == unaimed) {
            return;
        }
        xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    static void click(QPoint at, int button = 1) {
        if (at == unaimed) {
            return;
        }
        movePointer(at);
        xdotool({QStringLiteral("click"), QString::number(button)});
    }

    static QVariant property(QObject* object, const char* name) {
        return QQmlProperty::read(object, QString::fromUtf8(name));
    }

    // Keeps a picture of the window, as "<name>.png", when the environment variable `folderVariable`
    // names a folder.
    static void keepWindowShot(QQuickWindow* window, const char* folderVariable, const QString& name) {
        const QByteArray dir = qgetenv(folderVariable);
        if (!dir.isEmpty()) {
            drawnFrame(window).save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
        }
    }
};

} // namespace quarl::testing
