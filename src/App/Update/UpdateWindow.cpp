// Making and showing the update window.
#include "App/Update/UpdateWindow.h"

#include "Update/UpdateModel.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QtDebug>

namespace quarl {

namespace {
UpdateWindow* current = nullptr;
} // namespace

UpdateWindow::UpdateWindow(QQmlEngine& engine, UpdateModel& model, QObject* parent)
    : QObject(parent), engine_(engine) {
    connect(&model, &UpdateModel::windowRequested, this, &UpdateWindow::show);
    current = this;
}

UpdateWindow::~UpdateWindow() {
    if (current == this) {
        current = nullptr;
    }
}

UpdateWindow* UpdateWindow::shared() {
    return current;
}

void UpdateWindow::show() {
    if (!window_) {
        QQmlComponent component(&engine_, QUrl(QStringLiteral("qrc:/QuarlPlayer/qml/Update/UpdateWindow.qml")));
        QObject* made = component.create();
        window_ = qobject_cast<QQuickWindow*>(made);
        if (!window_) {
            qWarning() << "update window:" << component.errorString();
            delete made;
            return;
        }
        static_cast<QObject*>(window_.data())->setParent(this); // freed with this object, not a child window
        if (QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window_->setPosition(area.center() - QPoint(window_->width() / 2, window_->height() / 2));
        }
        // Where the user left it: some X setups map a re-shown window at its first place.
        connect(window_, &QWindow::visibleChanged, this, [this](bool visible) {
            if (!visible && window_) {
                lastPosition_ = window_->position();
            }
        });
    } else if (!window_->isVisible() && lastPosition_) {
        window_->setPosition(*lastPosition_);
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

bool UpdateWindow::isVisible() const {
    return window_ && window_->isVisible();
}

} // namespace quarl
