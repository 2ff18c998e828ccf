#pragma once
// MotionCaptureNode: reads back what a window has drawn under an item, at that item's place in the scene.

#include <memory>

#include <QMatrix4x4>
#include <QPointer>
#include <QSGRenderNode>
#include <QSize>
#include <QSizeF>

class QSGTextureProvider;

namespace quarl {

class MotionFrameMailbox;
struct MotionFrame;

// A node that draws nothing. Rendered where its item stands in the scene (which is drawn back to
// front), it reads the window's framebuffer under the item's rectangle, as the items before it
// have left it, and the textures of two providers, and posts them as one frame. It reads only
// while capturing, only in the window's own pass (not in a layer's) and only where the item lies
// upright and unscaled. Lives on the render thread; its item hands it its values in
// updatePaintNode().
class MotionCaptureNode : public QSGRenderNode {
public:
    explicit MotionCaptureNode(std::shared_ptr<MotionFrameMailbox> mailbox);
    ~MotionCaptureNode() override;

    void setCapturing(bool capturing) { capturing_ = capturing; }
    // The item's size (logical) and the window's size in device pixels.
    void setGeometry(QSizeF size, QSize windowPixels);
    void setSources(QSGTextureProvider* front, QSGTextureProvider* mask);

    void prepare() override;
    void render(const RenderState* state) override;
    void releaseResources() override;
    StateFlags changedStates() const override;
    RenderingFlags flags() const override;
    QRectF rect() const override;

private:
    // The texture's texels, top row first; null when it has none.
    QImage readTexture(QSGTextureProvider* provider);

    std::shared_ptr<MotionFrameMailbox> mailbox_;
    bool capturing_ = false;
    QSizeF size_;
    QMatrix4x4 itemMatrix_;
    QSize windowPixels_;
    QPointer<QSGTextureProvider> front_;
    QPointer<QSGTextureProvider> mask_;
    unsigned readFramebuffer_ = 0;
};

} // namespace quarl
