// The video layer's context, render thread, frame probe and snapshots.
#include "Engine/Video/MPVGLLayer.h"

#include <cmath>
#include <vector>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QWindow>
#include <QtGlobal>

#include "Engine/MPVEngine.h"
#include "Engine/Threads/SerialQueue.h"
#include "Engine/Video/GLPassGate.h"
#include "Engine/Video/GLPassWindows.h"
#include "Engine/Video/VideoFrameExchange.h"

namespace quarl {

namespace {

constexpr int kMaxSnapshotSide = 16384;
// Longest wait for the other context's fence; a lost fence must not hang the render thread.
constexpr GLuint64 kFenceTimeoutNs = 500'000'000;
constexpr GLenum kBgra = 0x80E1; // GL_BGRA

QOpenGLExtraFunctions* gl() {
    return QOpenGLContext::currentContext()->extraFunctions();
}

GLint boundFramebuffer() {
    GLint framebuffer = 0;
    gl()->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer;
}

void waitAndDelete(GLsync fence) {
    if (fence != nullptr) {
        gl()->glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kFenceTimeoutNs);
        gl()->glDeleteSync(fence);
    }
}

// While libmpv draws straight into a window (on the layer's thread), the place it draws at there:
// its viewports, scissors, clears and blits into the window's framebuffer move onto that place,
// and hints that the window's content may be dropped are ignored. libmpv takes its OpenGL entry
// points through procAddress(), which hands it these wrappers for those calls.
struct DirectPlace {
    bool active = false;
    QRect rect;                 // rows from the bottom
    std::optional<QRgb> colour; // what the place holds before libmpv draws, when known
};
thread_local DirectPlace directPlace;

using ViewportFn = void(QOPENGLF_APIENTRYP)(GLint, GLint, GLsizei, GLsizei);
using ClearFn = void(QOPENGLF_APIENTRYP)(GLbitfield);
using BlitFn = void(QOPENGLF_APIENTRYP)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield,
                                        GLenum);
using InvalidateFn = void(QOPENGLF_APIENTRYP)(GLenum, GLsizei, const GLenum*);
using InvalidateSubFn = void(QOPENGLF_APIENTRYP)(GLenum, GLsizei, const GLenum*, GLint, GLint, GLsizei,
                                                 GLsizei);
struct RealCalls {
    std::atomic<ViewportFn> viewport{nullptr};
    std::atomic<ViewportFn> scissor{nullptr};
    std::atomic<ClearFn> clear{nullptr};
    std::atomic<BlitFn> blit{nullptr};
};
RealCalls realCalls;

bool drawingIntoWindow() {
    if (!directPlace.active) {
        return false;
    }
    GLint framebuffer = -1;
    gl()->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer == 0;
}

void QOPENGLF_APIENTRY movedViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (drawingIntoWindow()) {
        x += directPlace.rect.x();
        y += directPlace.rect.y();
    }
    realCalls.viewport.load()(x, y, width, height);
}

void QOPENGLF_APIENTRY movedScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (directPlace.active) {
        // The scissor is state of the context, not of a framebuffer: libmpv sets it for the
        // framebuffer it binds next, and only the window's is moved.
        GLint framebuffer = -1;
        gl()->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        if (framebuffer == 0) {
            x += directPlace.rect.x();
            y += directPlace.rect.y();
        }
    }
    realCalls.scissor.load()(x, y, width, height);
}

// Whether a clear of the colour buffer into the window would change nothing: the place already
// holds the clear colour wherever the clear reaches it. A clear of part of a framebuffer costs a
// software renderer a full pass over that part, every frame (libmpv clears its whole target before
// it draws the picture).
bool clearChangesNothing(GLbitfield mask) {
    if (mask != GL_COLOR_BUFFER_BIT || !directPlace.colour) {
        return false;
    }
    const QRgb held = *directPlace.colour;
    GLfloat clear[4] = {0, 0, 0, 0};
    gl()->glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    const auto same = [](GLfloat value, int channel) { return std::abs(value * 255.0f - channel) < 0.5f; };
    if (!same(clear[0], qRed(held)) || !same(clear[1], qGreen(held)) || !same(clear[2], qBlue(held)) ||
        !same(clear[3], qAlpha(held))) {
        return false;
    }
    // Without a scissor the clear meets the window only at the place (see keptClear).
    if (!gl()->glIsEnabled(GL_SCISSOR_TEST)) {
        return true;
    }
    GLint box[4] = {0, 0, 0, 0};
    gl()->glGetIntegerv(GL_SCISSOR_BOX, box);
    return directPlace.rect.contains(QRect(box[0], box[1], box[2], box[3]));
}

void QOPENGLF_APIENTRY keptClear(GLbitfield mask) {
    if (drawingIntoWindow() && clearChangesNothing(mask)) {
        return;
    }
    if (drawingIntoWindow() && !gl()->glIsEnabled(GL_SCISSOR_TEST)) {
        // A clear of the whole target would clear the whole window: only the place is cleared.
        const QRect& place = directPlace.rect;
        gl()->glEnable(GL_SCISSOR_TEST);
        realCalls.scissor.load()(place.x(), place.y(), place.width(), place.height());
        realCalls.clear.load()(mask);
        gl()->glDisable(GL_SCISSOR_TEST);
        return;
    }
    realCalls.clear.load()(mask);
}

void QOPENGLF_APIENTRY movedBlit(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1,
                                 GLint dy1, GLbitfield mask, GLenum filter) {
    if (drawingIntoWindow()) {
        const int x = directPlace.rect.x();
        const int y = directPlace.rect.y();
        dx0 += x;
        dx1 += x;
        dy0 += y;
        dy1 += y;
    }
    realCalls.blit.load()(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
}

// The window's pixels outside the place are the window's: never hinted away.
InvalidateFn realInvalidate = nullptr;
InvalidateSubFn realInvalidateSub = nullptr;
void QOPENGLF_APIENTRY keptInvalidate(GLenum target, GLsizei count, const GLenum* attachments) {
    if (!directPlace.active && realInvalidate != nullptr) {
        realInvalidate(target, count, attachments);
    }
}
void QOPENGLF_APIENTRY keptInvalidateSub(GLenum target, GLsizei count, const GLenum* attachments, GLint x,
                                         GLint y, GLsizei width, GLsizei height) {
    if (!directPlace.active && realInvalidateSub != nullptr) {
        realInvalidateSub(target, count, attachments, x, y, width, height);
    }
}

} // namespace

MPVGLLayer::MPVGLLayer(QObject* parent)
    : QObject(parent), queue_(std::make_unique<SerialQueue>(QStringLiteral("kelmo.mpv.render"))),
      frames_(std::make_shared<VideoFrameExchange>()) {
    // The layer's own drawing waits for the windows' frames and they for it.
    GLPassWindows::watch();
    QOpenGLContext* share = QOpenGLContext::globalShareContext();
    if (share == nullptr) {
        qWarning("MPVGLLayer: no shared OpenGL context; call VideoSurfaceView::prepareGraphics() first");
    }
    const QSurfaceFormat format = share ? share->format() : QSurfaceFormat::defaultFormat();
    surface_ = std::make_unique<QOffscreenSurface>();
    surface_->setFormat(format);
    surface_->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    context->setShareContext(share);
    if (!surface_->isValid() || !context->create()) {
        qWarning("MPVGLLayer: no OpenGL context");
        return;
    }
    context->moveToThread(queue_->thread());
    context_ = std::move(context);
    frames_->setSizeHandler([this] { requestDraw(); });
    VideoFrameExchange::Drawer drawer;
    // Both run in a window's frame, which waits for the layer meanwhile.
    drawer.direct = [this](QWindow* window, const QRect& place, GLsync& fence) {
        bool drawn = false;
        GLPassGate::FrameWait waits(GLPassGate::shared());
        queue_->sync([&] {
            GLPassGate::LayerTurn turn(GLPassGate::shared());
            drawn = drawDirect(window, place, fence);
        });
        return drawn;
    };
    drawer.catchUp = [this] {
        frames_->setFramesDirect(false);
        if (!frontStale_) {
            return;
        }
        GLPassGate::FrameWait waits(GLPassGate::shared());
        queue_->sync([this] {
            GLPassGate::LayerTurn turn(GLPassGate::shared());
            if (frontStale_) {
                draw(true);
            }
        });
    };
    frames_->setDrawer(std::move(drawer));
}

MPVGLLayer::~MPVGLLayer() {
    frames_->setDrawer({});
    frames_->setSizeHandler({});
    releaseRenderContext();
    if (context_) {
        queue_->sync([this] {
            GLPassGate::LayerTurn turn(GLPassGate::shared());
            if (makeCurrent()) {
                frames_->clear();
                deleteBuffers();
                context_->doneCurrent();
            }
            context_.reset();
        });
    }
    queue_.reset(); // runs what is still queued (redraws find nothing to draw), then ends the thread
}

bool MPVGLLayer::makeCurrent() {
    return context_ && context_->makeCurrent(surface_.get());
}

bool MPVGLLayer::attach(mpv_handle* handle) {
    if (handle == nullptr || !context_) {
        return false;
    }
    bool attached = false;
    queue_->sync([&] {
        GLPassGate::LayerTurn turn(GLPassGate::shared());
        std::lock_guard display(displayLock_);
        if (renderContext_ != nullptr || !makeCurrent()) {
            return;
        }
        // The quality scalers cost a software renderer several times the decoding and draw a
        // grid over the picture there; libmpv's defaults look clean and cost little.
        const auto* renderer = reinterpret_cast<const char*>(gl()->glGetString(GL_RENDERER));
        softwareRenderer_ = isSoftwareRenderer(renderer ? renderer : "");
        if (softwareRenderer_) {
            MPVEngine::useDefaultScalers(handle);
        }
        mpv_opengl_init_params glInit{&MPVGLLayer::procAddress, nullptr};
        char apiType[] = MPV_RENDER_API_TYPE_OPENGL;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, apiType},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context* renderContext = nullptr;
        const int result = mpv_render_context_create(&renderContext, handle, params);
        if (result < 0 || renderContext == nullptr) {
            qWarning("mpv_render_context_create 失败 %d", result);
            return;
        }
        renderContext_ = renderContext;
        mpv_render_context_set_update_callback(renderContext_, &MPVGLLayer::onRenderUpdate, this);
        attached = true;
    });
    return attached;
}

void MPVGLLayer::releaseRenderContext() {
    if (!context_) {
        return;
    }
    queue_->sync([this] {
        GLPassGate::LayerTurn turn(GLPassGate::shared());
        std::lock_guard display(displayLock_);
        freeRenderContextLocked();
    });
}

void MPVGLLayer::freeRenderContextLocked() {
    if (renderContext_ == nullptr) {
        return;
    }
    // After this returns libmpv calls no update callback any more.
    mpv_render_context_set_update_callback(renderContext_, nullptr, nullptr);
    makeCurrent();
    mpv_render_context_free(renderContext_);
    renderContext_ = nullptr;
}

bool MPVGLLayer::hasRenderContext() const {
    std::lock_guard display(displayLock_);
    return renderContext_ != nullptr;
}

void MPVGLLayer::onRenderUpdate(void* context) {
    if (context != nullptr) {
        static_cast<MPVGLLayer*>(context)->requestDraw();
    }
}

void* MPVGLLayer::procAddress(void*, const char* name) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (name == nullptr || context == nullptr) {
        return nullptr;
    }
    const QByteArray wanted(name);
    auto* found = reinterpret_cast<void*>(context->getProcAddress(wanted));
    if (found == nullptr) {
        return nullptr;
    }
    // The calls that must move onto the picture's place while libmpv draws into a window.
    const auto wrap = [&](auto& real, auto wrapper) -> void* {
        real = reinterpret_cast<std::remove_reference_t<decltype(real)>>(found);
        return reinterpret_cast<void*>(wrapper);
    };
    if (wanted == "glViewport") {
        realCalls.viewport = reinterpret_cast<ViewportFn>(found);
        return reinterpret_cast<void*>(&movedViewport);
    }
    if (wanted == "glScissor") {
        realCalls.scissor = reinterpret_cast<ViewportFn>(found);
        return reinterpret_cast<void*>(&movedScissor);
    }
    if (wanted == "glClear") {
        realCalls.clear = reinterpret_cast<ClearFn>(found);
        return reinterpret_cast<void*>(&keptClear);
    }
    if (wanted == "glBlitFramebuffer") {
        realCalls.blit = reinterpret_cast<BlitFn>(found);
        return reinterpret_cast<void*>(&movedBlit);
    }
    if (wanted == "glInvalidateFramebuffer" || wanted == "glDiscardFramebufferEXT") {
        return wrap(realInvalidate, &keptInvalidate);
    }
    if (wanted == "glInvalidateSubFramebuffer") {
        return wrap(realInvalidateSub, &keptInvalidateSub);
    }
    return found;
}

bool MPVGLLayer::requestDraw() {
    if (!context_) {
        return false;
    }
    {
        std::lock_guard pending(pendingMutex_);
        if (drawPending_) {
            return false;
        }
        drawPending_ = true;
    }
    queue_->async([this] {
        {
            std::lock_guard pending(pendingMutex_);
            drawPending_ = false;
        }
        draw();
    });
    return true;
}

bool MPVGLLayer::ensureBuffer(Buffer& buffer, QSize size) {
    if (buffer.texture != 0 && buffer.size == size) {
        return true;
    }
    auto* f = gl();
    if (buffer.framebuffer != 0) {
        f->glDeleteFramebuffers(1, &buffer.framebuffer);
    }
    if (buffer.texture != 0) {
        f->glDeleteTextures(1, &buffer.texture);
    }
    buffer = Buffer{0, 0, size, buffer.ready};
    f->glGenTextures(1, &buffer.texture);
    f->glBindTexture(GL_TEXTURE_2D, buffer.texture);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Stored in the window's own pixel layout (blue, green, red, alpha in memory): the renderer's
    // copy into the window then converts nothing.
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.width(), size.height(), 0, kBgra, GL_UNSIGNED_BYTE,
                    nullptr);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glGenFramebuffers(1, &buffer.framebuffer);
    f->glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, buffer.texture, 0);
    return f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void MPVGLLayer::deleteBuffers() {
    auto* f = gl();
    for (int index = 0; index < VideoFrameExchange::kBuffers; ++index) {
        Buffer& buffer = buffers_[index];
        if (GLsync fence = frames_->takeReadFence(index)) {
            f->glDeleteSync(fence);
        }
        if (buffer.ready != nullptr) {
            f->glDeleteSync(buffer.ready);
        }
        if (buffer.framebuffer != 0) {
            f->glDeleteFramebuffers(1, &buffer.framebuffer);
        }
        if (buffer.texture != 0) {
            f->glDeleteTextures(1, &buffer.texture);
        }
        buffer = Buffer{};
    }
    if (scratch_.framebuffer != 0) {
        f->glDeleteFramebuffers(1, &scratch_.framebuffer);
    }
    if (scratch_.texture != 0) {
        f->glDeleteTextures(1, &scratch_.texture);
    }
    scratch_ = Buffer{};
}

void MPVGLLayer::renderInto(GLuint framebuffer, int width, int height, bool bottomRowFirst) {
    mpv_opengl_fbo target{static_cast<int>(framebuffer), width, height, 0};
    int flip = bottomRowFirst ? 1 : 0;
    int block = 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_BLOCK_FOR_TARGET_TIME, &block},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(renderContext_, params);
}

void MPVGLLayer::draw(bool catchUp) {
    std::lock_guard display(displayLock_);
    const QSize size = frames_->targetSize();
    if (!catchUp && renderContext_ != nullptr && size.width() > 0 && size.height() > 0 &&
        frames_->framesDirect()) {
        // The window draws the frame itself, in its next pass: wake it. A second frame before it
        // drew the first means it does not draw now (hidden, or held up): this one is drawn here.
        if (!directWaiting_) {
            directWaiting_ = true;
            std::lock_guard probeLock(probeMutex_);
            if (frameHandler_) {
                frameHandler_();
            }
            return;
        }
        frames_->setFramesDirect(false);
    }
    directWaiting_ = false;
    GLPassGate::LayerTurn turn(GLPassGate::shared());
    if (!makeCurrent()) {
        return;
    }
    auto* f = gl();
    if (size.width() <= 0 || size.height() <= 0) {
        // Nothing shows the video (yet): libmpv's frame still goes through, into a scratch
        // buffer, so that playback need not wait for a drawing that never comes (libmpv holds
        // each frame a while for it, and the start of the sound for the first).
        if (renderContext_ != nullptr && ensureBuffer(scratch_, QSize(16, 16))) {
            renderInto(scratch_.framebuffer, 16, 16, true);
            f->glFlush();
            mpv_render_context_report_swap(renderContext_);
            f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        return;
    }
    const int index = frames_->backIndex();
    if (index < 0) {
        // Renderers hold every other buffer: the exchange asks again once one is given back.
        return;
    }
    Buffer& buffer = buffers_[index];
    // The renderer's commands that read this texture the last time may still be running.
    waitAndDelete(frames_->takeReadFence(index));
    if (!ensureBuffer(buffer, size)) {
        return;
    }
    f->glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    f->glViewport(0, 0, size.width(), size.height());
    if (renderContext_ != nullptr) {
        // Bottom row first, as the window's framebuffer holds its pixels.
        renderInto(buffer.framebuffer, size.width(), size.height(), true);
        f->glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    } else {
        f->glClearColor(0, 0, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
    }
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, buffer.framebuffer);
    probe(size.width(), size.height(), 0, 0);
    f->glBindFramebuffer(GL_FRAMEBUFFER, buffer.framebuffer);
    if (buffer.ready != nullptr) {
        f->glDeleteSync(buffer.ready);
    }
    buffer.ready = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    f->glFlush();
    if (renderContext_ != nullptr) {
        mpv_render_context_report_swap(renderContext_);
    }
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    frames_->publish(index, {buffer.texture, buffer.size, buffer.ready});
    frontStale_ = false;
    if (catchUp) {
        return; // asked for by the window's pass, which shows it now
    }
    std::lock_guard probeLock(probeMutex_);
    if (frameHandler_) {
        frameHandler_();
    }
}

void MPVGLLayer::probe(int width, int height, int left, int bottom) {
    if (width <= 8 || height <= 8) {
        return;
    }
    std::lock_guard probeLock(probeMutex_);
    if (frameProbe_) {
        const int black = countBlack(width, height, false, left, bottom);
        frameProbe_(width, height, black, 25);
    }
}

bool MPVGLLayer::drawDirect(QWindow* window, const QRect& place, GLsync& fence) {
    std::lock_guard display(displayLock_);
    if (renderContext_ == nullptr || window == nullptr || place.isEmpty() || !context_ ||
        !context_->makeCurrent(window)) {
        return false;
    }
    auto* f = gl();
    // The window's pass so far (what lies under the picture) comes first.
    if (fence != nullptr) {
        f->glWaitSync(fence, 0, GL_TIMEOUT_IGNORED);
    }
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    directPlace = {true, place, frames_->placeColour()};
    // The window's rows count from the bottom, as libmpv's flipped output has them.
    renderInto(0, place.width(), place.height(), true);
    directPlace = {};
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    probe(place.width(), place.height(), place.x(), place.y());
    fence = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    f->glFlush();
    mpv_render_context_report_swap(renderContext_);
    frames_->setFramesDirect(true);
    directWaiting_ = false;
    frontStale_ = true;
    // Back onto the layer's own surface: the window may go while the context lives on.
    makeCurrent();
    return true;
}

std::optional<QImage> MPVGLLayer::snapshot(int width, int height) {
    if (width < 1 || height < 1 || width > kMaxSnapshotSide || height > kMaxSnapshotSide || !context_) {
        return std::nullopt;
    }
    std::optional<QImage> image;
    queue_->sync([&] {
        GLPassGate::LayerTurn turn(GLPassGate::shared());
        std::lock_guard display(displayLock_);
        if (renderContext_ == nullptr || !makeCurrent()) {
            return;
        }
        auto* f = gl();
        const GLint previous = boundFramebuffer();
        GLuint texture = 0;
        GLuint framebuffer = 0;
        f->glGenTextures(1, &texture);
        f->glBindTexture(GL_TEXTURE_2D, texture);
        f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        f->glBindTexture(GL_TEXTURE_2D, 0);
        f->glGenFramebuffers(1, &framebuffer);
        f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
            renderInto(framebuffer, width, height, false); // top row first, as the image wants it
            QImage pixels(width, height, QImage::Format_RGBA8888);
            if (!pixels.isNull()) {
                f->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
                f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
                f->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.bits());
                for (int y = 0; y < height; ++y) {
                    uchar* row = pixels.scanLine(y);
                    for (int x = 0; x < width; ++x) {
                        row[x * 4 + 3] = 255;
                    }
                }
                image = pixels.convertToFormat(QImage::Format_RGBX8888);
            }
        }
        f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
        f->glDeleteFramebuffers(1, &framebuffer);
        f->glDeleteTextures(1, &texture);
    });
    return image;
}

void MPVGLLayer::setFrameHandler(std::function<void()> handler) {
    std::lock_guard probeLock(probeMutex_);
    frameHandler_ = std::move(handler);
}

void MPVGLLayer::setFrameProbe(FrameProbe probe) {
    std::lock_guard probeLock(probeMutex_);
    frameProbe_ = std::move(probe);
}

bool MPVGLLayer::isSoftwareRenderer(std::string_view glRenderer) {
    for (const std::string_view name : {"llvmpipe", "softpipe", "swrast"}) {
        if (glRenderer.find(name) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

std::array<std::pair<int, int>, 25> MPVGLLayer::samplePoints(int width, int height) {
    std::array<std::pair<int, int>, 25> points{};
    size_t n = 0;
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            const int x = static_cast<int>((0.12 + 0.19 * i) * width);
            const int y = static_cast<int>((0.12 + 0.19 * j) * height);
            points[n++] = {x, y};
        }
    }
    return points;
}

int MPVGLLayer::countBlack(int width, int height, bool topRowFirst, int left, int bottom) {
    auto* f = gl();
    f->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    int black = 0;
    for (const auto& [x, y] : samplePoints(width, height)) {
        uint8_t pixel[4] = {0, 0, 0, 0};
        f->glReadPixels(left + x, bottom + (topRowFirst ? height - 1 - y : y), 1, 1, GL_RGBA,
                        GL_UNSIGNED_BYTE, pixel);
        if (isBlackSample(pixel[0], pixel[1], pixel[2])) {
            ++black;
        }
    }
    return black;
}

} // namespace quarl
