// ExposeAsFrame: an Expose that leaves a shown window shown becomes a frame request.
#include "UI/Items/Motion/ExposeAsFrame.h"

#include <QEvent>
#include <QQuickWindow>

namespace quarl {

namespace {

constexpr const char* watchedProperty = "quarlExposeAsFrame";

} // namespace

void ExposeAsFrame::watch(QQuickWindow* window) {
    if (window == nullptr || window->property(watchedProperty).toBool()) {
        return;
    }
    window->setProperty(watchedProperty, true);
    window->installEventFilter(new ExposeAsFrame(window));
}

ExposeAsFrame::ExposeAsFrame(QQuickWindow* window)
    : QObject(window), exposed_(window->isExposed()), size_(window->size()) {}

bool ExposeAsFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose) {
        return false;
    }
    auto* window = static_cast<QQuickWindow*>(watched);
    // Qt has set the window's exposed state from this event before delivering it.
    const bool was = exposed_;
    const QSize before = size_;
    exposed_ = window->isExposed();
    size_ = window->size();
    // A window of a new size keeps Qt's expose pass, which puts the new size's frame on the screen
    // before anything else happens.
    if (was && exposed_ && size_ == before) {
        window->update();
        return true;
    }
    return false;
}

} // namespace quarl
