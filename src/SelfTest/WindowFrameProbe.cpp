// WindowFrameProbe: the surface's place taken while the frame is synchronised (the main thread is
// held then), the window's pixels read from the X server right after that frame's swap.
#include "SelfTest/WindowFrameProbe.h"

#include "Engine/Video/MPVGLLayer.h"
#include "SelfTest/FrameStats.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>

namespace quarl {

struct WindowFrameProbe::State {
    std::mutex lock;
    bool on = true;
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    QPointer<QQuickItem> surface;
    QPointer<QQuickWindow> quickWindow;
    std::shared_ptr<FrameStats> stats;
    QRect place; // device pixels of the frame being drawn; render thread only
    std::atomic<int> frames{0};
    QMetaObject::Connection synced;
    QMetaObject::Connection swapped;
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

// Black sample points of the window's pixels in `place`; -1 when the server gave no picture.
int blackOnScreen(xcb_connection_t* c, xcb_window_t window, const QRect& place) {
    const auto points = MPVGLLayer::samplePoints(place.width(), place.height());
    std::array<xcb_get_image_cookie_t, 25> asked{};
    for (size_t k = 0; k < points.size(); ++k) {
        asked[k] = xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                 static_cast<int16_t>(place.x() + points[k].first),
                                 static_cast<int16_t>(place.y() + points[k].second), 1, 1, ~0U);
    }
    int black = 0;
    bool all = true;
    for (const xcb_get_image_cookie_t cookie : asked) {
        xcb_generic_error_t* error = nullptr;
        xcb_get_image_reply_t* reply = xcb_get_image_reply(c, cookie, &error);
        std::free(error);
        if (!reply || xcb_get_image_data_length(reply) < 3) {
            all = false;
        } else {
            // A 24-bit pixel on a little-endian server: blue, green, red.
            const uint8_t* pixel = xcb_get_image_data(reply);
            if (MPVGLLayer::isBlackSample(pixel[2], pixel[1], pixel[0])) {
                ++black;
            }
        }
        std::free(reply);
    }
    return all ? black : -1;
}

} // namespace

WindowFrameProbe::WindowFrameProbe(QQuickWindow* window, QQuickItem* surface, std::shared_ptr<FrameStats> stats)
    : state_(std::make_shared<State>()) {
    state_->stats = std::move(stats);
    state_->surface = surface;
    state_->quickWindow = window;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!window || !x11 || !x11->connection()) {
        return;
    }
    state_->connection = x11->connection();
    state_->window = static_cast<xcb_window_t>(window->winId());
    const std::shared_ptr<State> s = state_;
    // Both run where the window renders: the place is read while the main thread waits for the
    // frame to be synchronised, and every swapped frame is read before the next one is drawn.
    s->synced = QObject::connect(
        window, &QQuickWindow::afterSynchronizing, window,
        [s] {
            std::lock_guard guard(s->lock);
            s->place = s->on ? placeOf(s->surface.data(), s->quickWindow.data()) : QRect();
        },
        Qt::DirectConnection);
    s->swapped = QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [s] {
            std::lock_guard guard(s->lock);
            if (!s->on || s->place.width() <= 8 || s->place.height() <= 8) {
                return;
            }
            const int black = blackOnScreen(s->connection, s->window, s->place);
            if (black >= 0) {
                s->stats->probe(s->place.width(), s->place.height(), black, 25);
                ++s->frames;
            }
        },
        Qt::DirectConnection);
}

WindowFrameProbe::~WindowFrameProbe() {
    QObject::disconnect(state_->synced);
    QObject::disconnect(state_->swapped);
    std::lock_guard guard(state_->lock);
    state_->on = false;
}

int WindowFrameProbe::frames() const {
    return state_->frames.load();
}

} // namespace quarl
