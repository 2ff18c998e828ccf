#pragma once

// The render-thread side of the video surface: blur and rounded corners.

#include <memory>
#include <vector>

#include <QOpenGLBuffer>
#include <QOpenGLVertexArrayObject>
#include <QQuickFramebufferObject>

class QOpenGLFramebufferObject;
class QOpenGLShaderProgram;

namespace quarl {

class VideoFrameExchange;

// Draws the video layer's front frame into the surface's framebuffer on Qt Quick's render thread:
// a separable Gaussian blur while one is shown, then the picture clipped to the rounded rectangle
// (corners transparent, premultiplied alpha). Without a frame the surface is black.
class VideoSurfaceRenderer : public QQuickFramebufferObject::Renderer {
public:
    explicit VideoSurfaceRenderer(std::shared_ptr<VideoFrameExchange> frames);
    ~VideoSurfaceRenderer() override;

    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override;
    void synchronize(QQuickFramebufferObject* item) override;
    void render() override;

    // One pass of a Gaussian blur with standard deviation `sigma` pixels, out to 3 sigma, its taps
    // merged in pairs so that linear texture filtering reads two texels at once: offsets[0] = 0,
    // and weights[0] + 2 × (the other weights) = 1. At most `maxTaps` entries.
    struct BlurKernel {
        std::vector<float> offsets;
        std::vector<float> weights;
    };
    static BlurKernel blurKernel(double sigma, int maxTaps);

    static constexpr int kMaxBlurTaps = 40;

private:
    bool ensureResources();
    void ensurePassBuffers(QSize size);
    void drawQuad(QOpenGLShaderProgram& program);
    void blurPass(unsigned source, QOpenGLFramebufferObject& target, float stepX, float stepY,
                  const BlurKernel& kernel);

    std::shared_ptr<VideoFrameExchange> frames_;
    double cornerPixels_ = 0;
    double blurPixels_ = 0;
    bool failed_ = false;
    std::unique_ptr<QOpenGLShaderProgram> blurProgram_;
    std::unique_ptr<QOpenGLShaderProgram> finalProgram_;
    QOpenGLBuffer quad_;
    QOpenGLVertexArrayObject vao_;
    std::unique_ptr<QOpenGLFramebufferObject> passA_;
    std::unique_ptr<QOpenGLFramebufferObject> passB_;
};

} // namespace quarl
