// WindowFrameProbe: the surface's place taken while the frame is synchronised (the main thread is
// held then), the window's framebuffer read once the scene graph has drawn that frame.
#include "SelfTest/WindowFrameProbe.h"

#include "Engine/Video/MPVGLLayer.h"
#include "SelfTest/FrameStats.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <mutex>

namespace quarl {

struct WindowFrameProbe::State {
    std::mutex lock;
    bool on = true;
    QPointer<QQuickItem> surface;
    QPointer<QQuickWindow> window;
    std::shared_ptr<FrameStats> stats;
    // Of the frame being drawn, in device pixels; render thread only.
    QRect place;
    QSize target;
    std::atomic<int> frames{0};
    QMetaObject::Connection synced;
    QMetaObject::Connection rendered;
};

namespace {

// The surface's rectangle in the window's device pixels, or none while it is not shown.
QRect placeOf(QQuickItem* surface, QQuickWindow* window) {
    if (!surface || !window || !surface->isVisible() || surface->width() < 1 || surface->height() < 1) {
        return {};
    }
    const double dpr = window->effectiveDevicePixelRatio();
    const QRectF scene = surface->mapRectToScene(surface->boundingRect());
    const QRectF pixels(scene.x() * dpr, scene.y() * dpr, scene.width() * dpr, scene.height() * dpr);
    return pixels.toAlignedRect().intersected(QRect(QPoint(0, 0), window->size() * dpr));
}

} // namespace

WindowFrameProbe::WindowFrameProbe(QQuickWindow* window, QQuickItem* surface, std::shared_ptr<FrameStats> stats)
    : state_(std::make_shared<State>()) {
    state_->stats = std::move(stats);
    state_->surface = surface;
    state_->window = window;
    if (!window) {
        return;
    }
    const std::shared_ptr<State> s = state_;
    // Both run where the window renders: the place is read while the main thread waits for the
    // frame to be synchronised, the pixels after the last of the scene's drawing, before the swap.
    s->synced = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [s] {
            std::lock_guard guard(s->lock);
            QQuickWindow* w = s->window.data();
            s->place = s->on ? placeOf(s->surface.data(), w) : QRect();
            s->target = w ? w->size() * w->effectiveDevicePixelRatio() : QSize();
        },
        Qt::DirectConnection);
    s->rendered = QObject::connect(
        window, &QQuickWindow::afterRendering, window,
        [s] {
            std::lock_guard guard(s->lock);
            QQuickWindow* w = s->window.data();
            QOpenGLContext* context = QOpenGLContext::currentContext();
            if (!s->on || !w || !context || s->place.width() <= 8 || s->place.height() <= 8) {
                return;
            }
            // The scene's commands so far are carried out first, so the framebuffer holds them all.
            w->beginExternalCommands();
            context->functions()->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
            const QRect& r = s->place;
            const int black = MPVGLLayer::countBlack(r.width(), r.height(), true, r.x(),
                                                     s->target.height() - r.y() - r.height());
            w->endExternalCommands();
            s->stats->probe(r.width(), r.height(), black, 25);
            ++s->frames;
        },
        Qt::DirectConnection);
}

WindowFrameProbe::~WindowFrameProbe() {
    QObject::disconnect(state_->synced);
    QObject::disconnect(state_->rendered);
    std::lock_guard guard(state_->lock);
    state_->on = false;
}

int WindowFrameProbe::frames() const {
    return state_->frames.load();
}

} // namespace quarl
