// Making and showing the update window.
#include "App/UpdateWindow.h"

#include "Update/UpdateModel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtDebug>

namespace quarl {

// Connects the model's request to show, which builds the window from its QML view the first time
// and afterwards brings the same one forward. The engine is held by reference and must outlive
// this object's use of it.
UpdateWindow::UpdateWindow(QQmlEngine& engine, UpdateModel& model, QObject* parent)
    : QObject(parent), engine_(engine) {
    connect(&model, &UpdateModel::windowRequested, this, &UpdateWindow::show);
}

void UpdateWindow::show() {
    if (!window_) {
        QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Update/UpdateWindow.qml")));
        QObject* made = component.create();
        window_ = qobject_cast<QQuickWindow*>(made);
        // The cast gives null both when creation failed and when the view's root is not a window;
        // the object is then deleted and the next show tries again.
        if (!window_) {
            qWarning() << "update window:" << component.errorString();
            delete made;
            return;
        }
        window_->setParent(this);
        if (QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Centred only on creation, within the area left free by panels: in 1920 by 1040 at
            // the origin the centre is (959, 519), so a 400 by 300 window goes to (759, 369).
            window_->setPosition(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
        }
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

bool UpdateWindow::isVisible() const {
    return window_ && window_->isVisible();
}

} // namespace quarl
