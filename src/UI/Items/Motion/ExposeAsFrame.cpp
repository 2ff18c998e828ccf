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

ExposeAsFrame::ExposeAsFrame(QQuickWindow* window) : QObject(window), exposed_(window->isExposed()) {}

bool ExposeAsFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Expose) {
        return false;
    }
    auto* window = static_cast<QQuickWindow*>(watched);
    // Qt has set the window's exposed state from this event before delivering it.
    const bool was = exposed_;
    exposed_ = window->isExposed();
    if (was && exposed_) {
        window->update();
        return true;
    }
    return false;
}

} // namespace quarl
