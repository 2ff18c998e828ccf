#pragma once

// The OpenGL layer libmpv renders video into, with its render thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

#include <QImage>
#include <QObject>
#include <QSize>
#include <qopengl.h>

#include <mpv/client.h>
#include <mpv/render_gl.h>

#include "Engine/Video/VideoFrameExchange.h"

class QOffscreenSurface;
class QOpenGLContext;
class QWindow;

namespace quarl {

class SerialQueue;

// The layer libmpv draws video into through its OpenGL render API. It owns an OpenGL context
// (sharing objects with Qt Quick's contexts) and a render thread, "kelmo.mpv.render", on which
// every redraw, frame probe, snapshot and the freeing of the render context run. Redraws are asked
// for by libmpv's update callback; at most one waits at any time. Drawn frames go to the video
// surface through a VideoFrameExchange, bottom row first and in the window's pixel layout, as the
// window's framebuffer holds them.
//
// When the window shows the picture opaque, square and with nothing over it, the surface's renderer
// asks the layer instead to let libmpv draw straight into the window's framebuffer, in the
// window's own render pass (drawDirect): the layer's context is then made current on the window's
// surface for that drawing, and libmpv's viewport and scissor are moved onto the picture's place;
// its clear is left out when the place already holds the clear colour (VideoFrameExchange).
// While the window takes its frames that way, a new frame from libmpv only wakes the surface.
//
// Because the layer has its own context, the render context exists from attach() on, whether or
// not the surface is on screen yet, so the first "loadfile" always finds it.
//
// Locks: `displayLock` (recursive) is held around every draw, snapshot and the freeing of the
// render context; the pending-draw lock is never held while drawing.
class MPVGLLayer : public QObject {
    Q_OBJECT

public:
    // (width, height, black samples, samples) of each drawn frame larger than 8 × 8 pixels.
    using FrameProbe = std::function<void(int width, int height, int black, int samples)>;

    // Creates the OpenGL context and the render thread; GUI thread only. The application must have
    // called VideoSurfaceView::prepareGraphics() before it was constructed.
    explicit MPVGLLayer(QObject* parent = nullptr);
    // Frees the render context if that has not happened yet, then stops the render thread.
    ~MPVGLLayer() override;

    // False when no OpenGL context could be made; the layer then never draws.
    bool isValid() const { return context_ != nullptr; }

    // Creates the render context on the engine's handle and installs the update callback; waits
    // for it. Call once, before the first file is loaded. On failure the system log gets
    // "mpv_render_context_create 失败 <code>" and the layer draws black.
    bool attach(mpv_handle* handle);
    // Removes the update callback and frees the render context, on the render thread, under
    // `displayLock`. Must run before the engine shuts down; a second call does nothing.
    void releaseRenderContext();
    bool hasRenderContext() const;
    // Whether attach() found a software OpenGL renderer; the engine then uses libmpv's default
    // scalers instead of the quality scalers of its option list.
    bool softwareRenderer() const { return softwareRenderer_; }
    // Mesa's software renderers, by the GL renderer string: "llvmpipe", "softpipe" or "swrast".
    static bool isSoftwareRenderer(std::string_view glRenderer);

    // Asks for one redraw; any thread. False when a redraw is already waiting (then no new one is
    // queued).
    bool requestDraw();

    // The current frame rendered off screen at that size, top row first; no image for a size below
    // 1 or above 16384, without a render context, or when the framebuffer cannot be made.
    std::optional<QImage> snapshot(int width, int height);

    // Installs or (with an empty function) removes the frame probe; any thread. When it returns, no
    // call of the previous probe is running or will start. The probe runs on the render thread and
    // must not wait for the thread that sets it.
    void setFrameProbe(FrameProbe probe);

    // The drawn frames, for the surface's renderer.
    const std::shared_ptr<VideoFrameExchange>& frames() const { return frames_; }

    // The 5 × 5 sample points of the frame probe: x = trunc((0.12 + 0.19 i) × width),
    // y = trunc((0.12 + 0.19 j) × height), i outer, j inner.
    static std::array<std::pair<int, int>, 25> samplePoints(int width, int height);
    static bool isBlackSample(uint8_t red, uint8_t green, uint8_t blue) {
        return red <= 11 && green <= 11 && blue <= 11;
    }
    // The black samples of the bound read framebuffer (needs a current OpenGL context); y counts
    // from the picture's bottom, so a framebuffer holding the picture top row first is read mirrored.
    static int countBlack(int width, int height, bool topRowFirst = false, int left = 0, int bottom = 0);

    // Called on the render thread after each new frame; install and remove like the probe.
    void setFrameHandler(std::function<void()> handler);

private:
    struct Buffer {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        QSize size;
        GLsync ready = nullptr;
    };

    static void onRenderUpdate(void* context);
    static void* procAddress(void* context, const char* name);

    bool makeCurrent();
    // `catchUp`: into the back buffer even while the window takes its frames straight from libmpv.
    void draw(bool catchUp = false);
    // libmpv's current picture into `window`'s framebuffer at `place`; on the layer's thread.
    bool drawDirect(QWindow* window, const QRect& place, GLsync& fence);
    void probe(int width, int height, int left, int bottom);
    // One frame of the render context into a framebuffer (displayLock_ held, context current).
    void renderInto(GLuint framebuffer, int width, int height, bool bottomRowFirst);
    void freeRenderContextLocked();
    bool ensureBuffer(Buffer& buffer, QSize size);
    void deleteBuffers();

    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_; // lives on the render thread
    std::unique_ptr<SerialQueue> queue_;
    std::shared_ptr<VideoFrameExchange> frames_;

    mutable std::recursive_mutex displayLock_;
    mpv_render_context* renderContext_ = nullptr; // guarded by displayLock_
    Buffer buffers_[VideoFrameExchange::kBuffers]; // render thread only
    Buffer scratch_; // render thread only: frames nothing shows

    std::mutex probeMutex_;
    FrameProbe frameProbe_;
    std::function<void()> frameHandler_; // guarded by probeMutex_

    bool directWaiting_ = false; // render thread only: a new frame woke the surface, not yet drawn
    std::atomic<bool> frontStale_ = false; // the window showed a newer frame than the front one

    std::mutex pendingMutex_;
    bool drawPending_ = false;
    std::atomic<bool> softwareRenderer_ = false;
};

} // namespace quarl
