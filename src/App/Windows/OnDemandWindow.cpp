// Making a window from its view on its first show, and showing it again where it was left.
#include "App/Windows/OnDemandWindow.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScreen>
#include <QtDebug>

#include <utility>

namespace quarl {

OnDemandWindow::OnDemandWindow(QQmlEngine& engine, QUrl view, QObject* parent)
    : QObject(parent), engine_(engine), view_(std::move(view)) {}

void OnDemandWindow::show() {
    if (!window_) {
        QQmlComponent component(&engine_, view_);
        QObject* made = component.create();
        window_ = qobject_cast<QQuickWindow*>(made);
        if (!window_) {
            qWarning() << view_.fileName() << component.errorString();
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
    if (owner_ && window_->transientParent() != owner_) {
        window_->setTransientParent(owner_);
    }
    window_->show();
    window_->raise();
    window_->requestActivate();
}

void OnDemandWindow::setOwner(QWindow* owner) {
    owner_ = owner;
}

bool OnDemandWindow::isVisible() const {
    return window_ && window_->isVisible();
}

} // namespace quarl
