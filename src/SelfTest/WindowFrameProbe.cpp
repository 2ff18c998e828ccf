// WindowFrameProbe: the surface's place taken while the frame is synchronised (the main thread is
// held then), the window's framebuffer read once the scene graph has drawn that frame.
#include "SelfTest/WindowFrameProbe.h"

#include "Engine/Video/MPVGLLayer.h"
#include "SelfTest/FrameStats.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>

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
    xcb_window_t native = 0;
    std::vector<QRect> over; // the message capsules over the picture, not judged
    bool laidOutSmaller = false;
    xcb_connection_t* connection = nullptr;
    std::atomic<int> frames{0};
    std::atomic<int> lagging{0};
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

// The message capsules shown (they lie over the middle of the picture for a moment after a change
// such as the aspect), in device pixels.
std::vector<QRect> capsulesOf(QQuickWindow* window) {
    std::vector<QRect> out;
    if (!window || !window->contentItem()) {
        return out;
    }
    const double dpr = window->effectiveDevicePixelRatio();
    for (const QQuickItem* item : window->contentItem()->findChildren<QQuickItem*>(QStringLiteral("hud"))) {
        if (item->isVisible() && item->opacity() > 0) {
            const QRectF scene = item->mapRectToScene(item->boundingRect());
            out.push_back(QRectF(scene.x() * dpr, scene.y() * dpr, scene.width() * dpr, scene.height() * dpr)
                                  .toAlignedRect());
        }
    }
    return out;
}

// The window's size as the X server has it now, in pixels; none when it cannot be asked. The
// window's framebuffer takes that size whenever the GL driver next looks, which may be in the middle
// of a frame that Qt lays out at the size it last heard of.
QSize serverSize(xcb_connection_t* connection, xcb_window_t window) {
    if (!connection || window == 0) {
        return {};
    }
    xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
    if (!reply) {
        return {};
    }
    const QSize size(reply->width, reply->height);
    free(reply);
    return size;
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
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        state_->connection = x11->connection();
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
            s->native = w && w->handle() ? static_cast<xcb_window_t>(w->winId()) : 0;
            s->over = s->place.isEmpty() ? std::vector<QRect>() : capsulesOf(w);
            const QQuickItem* content = w ? w->contentItem() : nullptr;
            s->laidOutSmaller = content && (std::lround(content->width()) != w->width() ||
                                            std::lround(content->height()) != w->height());
        },
        Qt::DirectConnection);
    s->rendered = QObject::connect(
        window, &QQuickWindow::afterRendering, window,
        [s] {
            std::lock_guard guard(s->lock);
            QQuickWindow* w = s->window.data();
            if (!s->on || !w || s->place.width() <= 8 || s->place.height() <= 8) {
                return;
            }
            // Only the scene graph's own context, current on this window (not on a stand-in
            // surface while the window has no native one), reads the window's framebuffer.
            QOpenGLContext* context = QOpenGLContext::currentContext();
            QSGRendererInterface* renderer = w->rendererInterface();
            if (!context || !renderer || context->surface() != w ||
                context != renderer->getResource(w, QSGRendererInterface::OpenGLContextResource)) {
                return;
            }
            // Right after a resize the scene may still be laid out at the window's former size
            // (its content not resized yet), or the X server may already hold the window at a
            // new size that Qt has not heard of, so that the framebuffer took that size while the
            // frame was drawn at the old one: such a frame is counted apart and not read, its
            // samples would not fall on the picture, or not inside the framebuffer at all.
            if (s->laidOutSmaller || serverSize(s->connection, s->native) != s->target) {
                ++s->lagging;
                return;
            }
            // The scene's commands so far are carried out first, so the framebuffer holds them all.
            w->beginExternalCommands();
            QOpenGLFunctions* f = context->functions();
            f->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
            f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
            const QRect& r = s->place;
            int black = 0;
            int judged = 0;
            for (const auto& [x, y] : MPVGLLayer::samplePoints(r.width(), r.height())) {
                const QPoint at(r.x() + x, r.y() + y);
                if (std::any_of(s->over.begin(), s->over.end(), [at](const QRect& o) { return o.contains(at); })) {
                    continue;
                }
                uint8_t pixel[4] = {0, 0, 0, 0};
                // The framebuffer's rows count from the bottom.
                f->glReadPixels(at.x(), s->target.height() - 1 - at.y(), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
                ++judged;
                black += MPVGLLayer::isBlackSample(pixel[0], pixel[1], pixel[2]) ? 1 : 0;
            }
            w->endExternalCommands();
            // With most of the picture under capsules there is too little left to judge.
            if (judged >= 12) {
                s->stats->probe(r.width(), r.height(), black, judged);
                ++s->frames;
            }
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

int WindowFrameProbe::takeLagging() {
    return state_->lagging.exchange(0);
}

} // namespace quarl
