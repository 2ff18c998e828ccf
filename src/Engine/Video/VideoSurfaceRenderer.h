#pragma once

// The render-thread side of the video surface: a scene-graph node that draws the video frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QMatrix4x4>
#include <QOpenGLBuffer>
#include <QRect>
#include <QSGRenderNode>
#include <QSize>
#include <QSizeF>

#include "Engine/Video/VideoFrameExchange.h"

class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;
class QWindow;

namespace quarl {

// The scene-graph node of the video surface. It draws the video layer's front frame straight into
// the window's render pass on Qt Quick's render thread, clipped to the rounded rectangle (corners
// transparent, premultiplied alpha) and at the item's opacity, so the window composes each frame
// once. A square, opaque picture shown texel for pixel with nothing in front of it is drawn by
// libmpv straight into the window's framebuffer (the layer's texture is then neither drawn nor
// read), or, when that cannot be done, copied into it, which costs a software renderer less than
// drawing it. While a blur is shown, the frame is shrunk and blurred there by two separable
// Gaussian passes into buffers of its own, which the pass into the window stretches back; a picture
// already blurred at that deviation is not blurred again. Without a frame the surface is black.
// Lives on the render thread; the item hands it its values in updatePaintNode().
class VideoSurfaceRenderer : public QSGRenderNode {
public:
    explicit VideoSurfaceRenderer(std::shared_ptr<VideoFrameExchange> frames);
    ~VideoSurfaceRenderer() override;

    // The item's size (logical pixels), its size in device pixels (the layer draws at that size),
    // the corner radius (logical) and the blur's standard deviation (device pixels; 0: none).
    void setGeometry(QSizeF size, QSize pixels, double cornerRadius, double blurPixels);
    // The window's size in device pixels (the target when the node renders into the window).
    void setWindowPixels(QSize pixels);
    // The window the node is shown in (its surface takes the picture drawn straight into it).
    void setWindow(QWindow* window) { shownIn_ = window; }

    void prepare() override;
    void render(const RenderState* state) override;
    void releaseResources() override;
    StateFlags changedStates() const override;
    RenderingFlags flags() const override;
    QRectF rect() const override;

    // One pass of a Gaussian blur with standard deviation `sigma` pixels, out to 3 sigma, its taps
    // merged in pairs so that linear texture filtering reads two texels at once: offsets[0] = 0,
    // and weights[0] + 2 × (the other weights) = 1. At most `maxTaps` entries.
    struct BlurKernel {
        std::vector<float> offsets;
        std::vector<float> weights;
    };
    static BlurKernel blurKernel(double sigma, int maxTaps);

    static constexpr int kMaxBlurTaps = 40;

    // How a blur of standard deviation `sigma` (pixels) over a frame of `frame` pixels is drawn:
    // the frame shrunk `factor` times (each texel of `size` the mean of factor × factor of the
    // frame's), blurred there with `sigma` in those texels, and stretched back linearly. Shrinking
    // and stretching blur a little themselves; the blur there leaves out what they add. A wide blur
    // keeps nothing the shrunk picture lacks, so it looks the same at a small part of the cost.
    struct BlurPlan {
        int factor = 1;
        QSize size;
        double sigma = 0;
    };
    static BlurPlan blurPlan(QSize frame, double sigma);

    // Whether the item of `size` (its own units), drawn with `matrix` (to clip space) into a target
    // of the given pixels, lays a texture of `texture` texels one texel on each whole pixel.
    static bool coversPixelForPixel(const QMatrix4x4& matrix, QSizeF size, QSize texture, int targetWidth,
                                    int targetHeight);
    // Where such an item lies in the target's pixels (rows counted from the bottom), when it lies
    // there upright, unmirrored and wholly inside.
    static std::optional<QRect> windowRect(const QMatrix4x4& matrix, QSizeF size, QSize texture,
                                           int targetWidth, int targetHeight);

private:
    bool ensureResources();
    void ensurePassBuffers(QSize size);
    void blurPass(unsigned source, QOpenGLFramebufferObject& target, float stepX, float stepY,
                  const BlurKernel& kernel);
    void shrinkPass(unsigned source, QOpenGLFramebufferObject& target);
    // Blurs the frame into passB_ unless it holds that picture blurred so already; true when the
    // frame's texture was read.
    bool blur(const VideoFrameExchange::Frame& frame);
    // Copies the frame into the window's framebuffer at `place`; false when it could not.
    bool copyIntoWindow(unsigned texture, QSize size, const QRect& place);
    void deleteResources();

    std::shared_ptr<VideoFrameExchange> frames_;
    QSizeF size_;
    QSize pixels_;
    double cornerRadius_ = 0;
    double blurPixels_ = 0;
    bool failed_ = false;
    bool canBlit_ = false; // framebuffer blits (OpenGL 3.0, OpenGL ES 3.0)
    std::unique_ptr<QOpenGLShaderProgram> blurProgram_;
    std::unique_ptr<QOpenGLShaderProgram> shrinkProgram_;
    std::unique_ptr<QOpenGLShaderProgram> finalProgram_;
    std::unique_ptr<QOpenGLShaderProgram> plainProgram_;
    unsigned nearestSampler_ = 0;  // 0: the context has no sampler objects
    unsigned readFramebuffer_ = 0; // reads the layer's frame for the copy into the window
    QOpenGLBuffer unitQuad_;       // the corners of the unit square, for the blur passes
    QOpenGLBuffer itemQuad_;       // the item's rectangle, for the pass into the window
    QSizeF itemQuadSize_;
    QSize windowPixels_;
    QWindow* shownIn_ = nullptr;
    QMatrix4x4 itemMatrix_;
    double opacity_ = 1;
    std::unique_ptr<QOpenGLFramebufferObject> passA_;
    std::unique_ptr<QOpenGLFramebufferObject> passB_;
    // What passB_ holds: the picture of that serial, at that frame size and deviation (serial 0:
    // nothing).
    uint64_t blurredSerial_ = 0;
    QSize blurredFrameSize_;
    double blurredSigma_ = 0;
};

} // namespace quarl
