// The video surface renderer's shaders and passes.
#include "Engine/Video/VideoSurfaceRenderer.h"

#include <algorithm>
#include <cmath>

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>

#include "PlayerCore/Foundation/Numbers.h"
#include "Engine/Video/VideoFrameExchange.h"
#include "Engine/Video/VideoSurfaceView.h"

namespace quarl {

namespace {

// Shader texts for both desktop flavours: GLSL 1.50 on core profiles, 1.20 otherwise.
struct ShaderDialect {
    QByteArray vertexHeader;
    QByteArray fragmentHeader;
};

ShaderDialect dialect() {
    const QSurfaceFormat format = QOpenGLContext::currentContext()->format();
    if (format.profile() == QSurfaceFormat::CoreProfile) {
        return {"#version 150\n#define ATTRIBUTE in\n#define VARYING out\n",
                "#version 150\n#define VARYING in\n#define TEXTURE texture\nout vec4 fragColor;\n"};
    }
    return {
        "#version 120\n#define ATTRIBUTE attribute\n#define VARYING varying\n",
        "#version 120\n#define VARYING varying\n#define TEXTURE texture2D\n#define fragColor gl_FragColor\n"};
}

const char* kVertex = R"(
ATTRIBUTE vec2 position;
VARYING vec2 uv;
void main() {
    uv = position * 0.5 + 0.5;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";

const char* kBlurFragment = R"(
VARYING vec2 uv;
uniform sampler2D source;
uniform vec2 texelStep;
uniform int count;
uniform float offsets[40];
uniform float weights[40];
void main() {
    vec4 color = TEXTURE(source, uv) * weights[0];
    for (int i = 1; i < 40; ++i) {
        if (i >= count) {
            break;
        }
        vec2 d = texelStep * offsets[i];
        color += (TEXTURE(source, uv + d) + TEXTURE(source, uv - d)) * weights[i];
    }
    fragColor = color;
}
)";

const char* kFinalFragment = R"(
VARYING vec2 uv;
uniform sampler2D source;
uniform float hasSource;
uniform vec2 size;
uniform float radius;
void main() {
    vec3 rgb = hasSource > 0.5 ? TEXTURE(source, uv).rgb : vec3(0.0);
    vec2 p = uv * size;
    vec2 q = abs(p - 0.5 * size) - (0.5 * size - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - d, 0.0, 1.0);
    fragColor = vec4(rgb * coverage, coverage);
}
)";

std::unique_ptr<QOpenGLShaderProgram> makeProgram(const ShaderDialect& dialect, const char* fragment) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    const bool ok =
        program->addShaderFromSourceCode(QOpenGLShader::Vertex, dialect.vertexHeader + kVertex) &&
        program->addShaderFromSourceCode(QOpenGLShader::Fragment, dialect.fragmentHeader + fragment);
    program->bindAttributeLocation("position", 0);
    if (!ok || !program->link()) {
        qWarning("VideoSurfaceRenderer: shader failed: %s", qPrintable(program->log()));
        return nullptr;
    }
    return program;
}

void setLinear(unsigned texture) {
    auto* f = QOpenGLContext::currentContext()->functions();
    f->glBindTexture(GL_TEXTURE_2D, texture);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

} // namespace

VideoSurfaceRenderer::VideoSurfaceRenderer(std::shared_ptr<VideoFrameExchange> frames)
    : frames_(std::move(frames)), quad_(QOpenGLBuffer::VertexBuffer) {}

VideoSurfaceRenderer::~VideoSurfaceRenderer() {
    // The surface is gone or changes windows: the layer stops drawing at this size.
    frames_->setTargetSize({});
}

QOpenGLFramebufferObject* VideoSurfaceRenderer::createFramebufferObject(const QSize& size) {
    frames_->setTargetSize(size);
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    format.setInternalTextureFormat(GL_RGBA8);
    return new QOpenGLFramebufferObject(size, format);
}

void VideoSurfaceRenderer::synchronize(QQuickFramebufferObject* item) {
    const auto* surface = static_cast<VideoSurfaceView*>(item);
    const double scale = item->window() ? item->window()->effectiveDevicePixelRatio() : 1.0;
    cornerPixels_ = std::max(0.0, surface->presentedCornerRadius() * scale);
    blurPixels_ = surface->hasBlurFilter() ? std::max(0.0, surface->presentedBlurRadius() * scale) : 0.0;
}

bool VideoSurfaceRenderer::ensureResources() {
    if (failed_) {
        return false;
    }
    if (finalProgram_) {
        return true;
    }
    const ShaderDialect shaders = dialect();
    blurProgram_ = makeProgram(shaders, kBlurFragment);
    finalProgram_ = makeProgram(shaders, kFinalFragment);
    if (!blurProgram_ || !finalProgram_) {
        failed_ = true;
        finalProgram_.reset();
        return false;
    }
    vao_.create();
    const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    quad_.create();
    quad_.bind();
    quad_.allocate(corners, sizeof corners);
    quad_.release();
    return true;
}

void VideoSurfaceRenderer::ensurePassBuffers(QSize size) {
    if (passA_ && passA_->size() == size) {
        return;
    }
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    format.setInternalTextureFormat(GL_RGBA8);
    passA_ = std::make_unique<QOpenGLFramebufferObject>(size, format);
    passB_ = std::make_unique<QOpenGLFramebufferObject>(size, format);
    setLinear(passA_->texture());
    setLinear(passB_->texture());
}

void VideoSurfaceRenderer::drawQuad(QOpenGLShaderProgram& program) {
    auto* f = QOpenGLContext::currentContext()->functions();
    if (vao_.isCreated()) {
        vao_.bind();
    }
    quad_.bind();
    program.enableAttributeArray(0);
    program.setAttributeBuffer(0, GL_FLOAT, 0, 2);
    f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program.disableAttributeArray(0);
    quad_.release();
    if (vao_.isCreated()) {
        vao_.release();
    }
}

void VideoSurfaceRenderer::blurPass(unsigned source, QOpenGLFramebufferObject& target, float stepX,
                                    float stepY, const BlurKernel& kernel) {
    auto* f = QOpenGLContext::currentContext()->functions();
    target.bind();
    f->glViewport(0, 0, target.width(), target.height());
    blurProgram_->bind();
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, source);
    blurProgram_->setUniformValue("source", 0);
    blurProgram_->setUniformValue("texelStep", stepX, stepY);
    blurProgram_->setUniformValue("count", static_cast<int>(kernel.weights.size()));
    blurProgram_->setUniformValueArray("offsets", kernel.offsets.data(),
                                       static_cast<int>(kernel.offsets.size()), 1);
    blurProgram_->setUniformValueArray("weights", kernel.weights.data(),
                                       static_cast<int>(kernel.weights.size()), 1);
    drawQuad(*blurProgram_);
    blurProgram_->release();
}

void VideoSurfaceRenderer::render() {
    QOpenGLFramebufferObject* target = framebufferObject();
    auto* f = QOpenGLContext::currentContext()->extraFunctions();
    f->glDisable(GL_BLEND);
    f->glDisable(GL_DEPTH_TEST);
    f->glDisable(GL_STENCIL_TEST);
    f->glDisable(GL_SCISSOR_TEST);
    f->glDisable(GL_CULL_FACE);
    f->glViewport(0, 0, target->width(), target->height());
    f->glClearColor(0, 0, 0, 0);
    f->glClear(GL_COLOR_BUFFER_BIT);

    if (ensureResources()) {
        GLsync replaced = frames_->read([&](const VideoFrameExchange::Frame& frame) -> GLsync {
            GLuint source = frame.texture;
            if (source != 0 && frame.ready != nullptr) {
                f->glWaitSync(frame.ready, 0, GL_TIMEOUT_IGNORED);
            }
            if (source != 0 && blurPixels_ > 0.01) {
                const QSize size = target->size();
                ensurePassBuffers(size);
                const BlurKernel kernel = blurKernel(blurPixels_, kMaxBlurTaps);
                blurPass(source, *passA_, 1.0f / size.width(), 0, kernel);
                blurPass(passA_->texture(), *passB_, 0, 1.0f / size.height(), kernel);
                source = passB_->texture();
            }
            target->bind();
            f->glViewport(0, 0, target->width(), target->height());
            finalProgram_->bind();
            f->glActiveTexture(GL_TEXTURE0);
            f->glBindTexture(GL_TEXTURE_2D, source);
            const float radius = static_cast<float>(
                std::min(cornerPixels_, std::min(target->width(), target->height()) / 2.0));
            finalProgram_->setUniformValue("source", 0);
            finalProgram_->setUniformValue("hasSource", source != 0 ? 1.0f : 0.0f);
            finalProgram_->setUniformValue("size", static_cast<float>(target->width()),
                                           static_cast<float>(target->height()));
            finalProgram_->setUniformValue("radius", radius);
            drawQuad(*finalProgram_);
            finalProgram_->release();
            f->glBindTexture(GL_TEXTURE_2D, 0);
            if (frame.texture == 0) {
                return nullptr;
            }
            GLsync fence = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            f->glFlush();
            return fence;
        });
        if (replaced != nullptr) {
            f->glDeleteSync(replaced);
        }
    }
    QQuickOpenGLUtils::resetOpenGLState();
}

VideoSurfaceRenderer::BlurKernel VideoSurfaceRenderer::blurKernel(double sigma, int maxTaps) {
    BlurKernel kernel;
    if (!(sigma > 0) || maxTaps < 1) {
        kernel.offsets = {0};
        kernel.weights = {1};
        return kernel;
    }
    // Reach out to 3 sigma, but no further than the taps allow (two texels per merged tap).
    const int reach = std::min(clampToInt<int>(std::ceil(3 * sigma)), 2 * (maxTaps - 1));
    std::vector<double> discrete(reach + 1);
    double total = 0;
    for (int k = 0; k <= reach; ++k) {
        discrete[k] = std::exp(-(k * k) / (2 * sigma * sigma));
        total += k == 0 ? discrete[k] : 2 * discrete[k];
    }
    kernel.offsets.push_back(0);
    kernel.weights.push_back(static_cast<float>(discrete[0] / total));
    for (int k = 1; k <= reach; k += 2) {
        const double a = discrete[k];
        const double b = k + 1 <= reach ? discrete[k + 1] : 0.0;
        const double weight = a + b;
        kernel.offsets.push_back(static_cast<float>((k * a + (k + 1) * b) / weight));
        kernel.weights.push_back(static_cast<float>(weight / total));
    }
    return kernel;
}

} // namespace quarl
