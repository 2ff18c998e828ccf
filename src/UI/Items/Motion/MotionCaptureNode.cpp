// MotionCaptureNode: glReadPixels of the window's pass under the item, and of two layer textures.
#include "UI/Items/Motion/MotionCaptureNode.h"

#include <cmath>

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QSGTextureProvider>
#include <QVector4D>
#include <QtQuick/qsgtexture_platform.h>

#include "UI/Items/Motion/MotionFrame.h"
#include "UI/Items/Motion/MotionFrameMailbox.h"

namespace quarl {

MotionCaptureNode::MotionCaptureNode(std::shared_ptr<MotionFrameMailbox> mailbox)
    : mailbox_(std::move(mailbox)) {}

MotionCaptureNode::~MotionCaptureNode() {
    releaseResources();
}

void MotionCaptureNode::setGeometry(QSizeF size, QSize windowPixels) {
    size_ = size;
    windowPixels_ = windowPixels;
}

void MotionCaptureNode::setSources(QSGTextureProvider* front, QSGTextureProvider* mask) {
    front_ = front;
    mask_ = mask;
}

void MotionCaptureNode::prepare() {
    // The item's matrix is only sure to be current here (Qt 6.4 leaves matrix() pointing at a
    // value that is gone by the time render() runs).
    itemMatrix_ = *matrix();
}

void MotionCaptureNode::releaseResources() {
    if (readFramebuffer_ != 0 && QOpenGLContext::currentContext() != nullptr) {
        QOpenGLContext::currentContext()->functions()->glDeleteFramebuffers(1, &readFramebuffer_);
    }
    readFramebuffer_ = 0;
}

QSGRenderNode::StateFlags MotionCaptureNode::changedStates() const {
    // Only the framebuffer binding is touched, and put back.
    return RenderTargetState;
}

QSGRenderNode::RenderingFlags MotionCaptureNode::flags() const {
    return BoundedRectRendering | DepthAwareRendering;
}

QRectF MotionCaptureNode::rect() const {
    return {};
}

QImage MotionCaptureNode::readTexture(QSGTextureProvider* provider) {
    QSGTexture* texture = provider != nullptr ? provider->texture() : nullptr;
    auto* native =
        texture != nullptr ? texture->nativeInterface<QNativeInterface::QSGOpenGLTexture>() : nullptr;
    if (native == nullptr || native->nativeTexture() == 0 || texture->textureSize().isEmpty()) {
        return {};
    }
    auto* f = QOpenGLContext::currentContext()->extraFunctions();
    if (readFramebuffer_ == 0) {
        f->glGenFramebuffers(1, &readFramebuffer_);
    }
    const QSize size = texture->textureSize();
    QImage image(size, QImage::Format_RGBA8888_Premultiplied);
    f->glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, native->nativeTexture(),
                              0);
    if (f->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // A layer's texture holds the item's top row first (Qt Quick renders layers so).
        f->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    } else {
        image = {};
    }
    // Detached again: the layer may delete the texture whenever it resizes.
    f->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    return image;
}

void MotionCaptureNode::render(const RenderState* state) {
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!capturing_ || context == nullptr || size_.isEmpty() || windowPixels_.isEmpty()) {
        return;
    }
    auto* f = context->extraFunctions();
    GLint bound = 0;
    f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // A layer drawing this item into a texture of its own: not the window's pixels.
    if (static_cast<GLuint>(bound) != context->defaultFramebufferObject()) {
        return;
    }
    // The item's corners in the window's pixels (rows from the bottom).
    const QMatrix4x4 toClip = *state->projectionMatrix() * itemMatrix_;
    const auto pixel = [&](double x, double y) {
        const QVector4D clip = toClip * QVector4D(static_cast<float>(x), static_cast<float>(y), 0, 1);
        return QPointF((clip.x() / clip.w() + 1) * 0.5 * windowPixels_.width(),
                       (clip.y() / clip.w() + 1) * 0.5 * windowPixels_.height());
    };
    const QPointF topLeft = pixel(0, 0);
    const QPointF topRight = pixel(size_.width(), 0);
    const QPointF bottomLeft = pixel(0, size_.height());
    // Upright: no turn, no mirror (rows count from the bottom, so the top lies higher).
    if (std::abs(topRight.y() - topLeft.y()) > 1e-3 || std::abs(bottomLeft.x() - topLeft.x()) > 1e-3 ||
        topRight.x() <= topLeft.x() || bottomLeft.y() >= topLeft.y()) {
        return;
    }
    const double top = windowPixels_.height() - topLeft.y();
    const double bottom = windowPixels_.height() - bottomLeft.y();
    const QRect region =
        QRect(QPoint(static_cast<int>(std::floor(topLeft.x())), static_cast<int>(std::floor(top))),
              QPoint(static_cast<int>(std::ceil(topRight.x())) - 1, static_cast<int>(std::ceil(bottom)) - 1))
            .intersected(QRect(QPoint(0, 0), windowPixels_));
    if (region.isEmpty()) {
        return;
    }
    MotionFrame frame;
    frame.region = region;
    frame.itemOffset = QPointF(topLeft.x() - region.x(), top - region.y());
    frame.backdrop = QImage(region.size(), QImage::Format_RGBA8888_Premultiplied);
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    f->glReadPixels(region.x(), windowPixels_.height() - region.y() - region.height(), region.width(),
                    region.height(), GL_RGBA, GL_UNSIGNED_BYTE, frame.backdrop.bits());
    // The framebuffer's rows come bottom first.
    frame.backdrop = frame.backdrop.mirrored(false, true);
    frame.front = readTexture(front_.data());
    frame.mask = readTexture(mask_.data());
    f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    mailbox_->post(std::move(frame));
}

} // namespace quarl
