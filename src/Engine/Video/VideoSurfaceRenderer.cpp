// The video surface's scene-graph node: its shaders, blur passes and the pass into the window.
#include "Engine/Video/VideoSurfaceRenderer.h"

#include <algorithm>
#include <cmath>

#include <QMatrix4x4>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_0>
#include <QOpenGLShaderProgram>
#include <QOpenGLVersionFunctionsFactory>

#include "Engine/Video/VideoFrameExchange.h"
#include "PlayerCore/Foundation/Numbers.h"

namespace quarl {

namespace {

// Shader texts for both desktop flavours: GLSL 1.50 on core profiles, 1.20 otherwise.
struct ShaderDialect {
    QByteArray vertexHeader;
    QByteArray fragmentHeader;
};

// Needs a current context. The headers go in front of the shader bodies because #version must come
// first, and their macros let one body compile in both dialects; in 1.20 even fragColor is just
// another name for gl_FragColor.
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

// Positions in the units of `size`; the texture coordinate is the position over the size. The
// frames and the blur passes hold the picture bottom row first, so the passes into the target read
// them upside down.
const char* kVertex = R"(
ATTRIBUTE vec2 position;
uniform mat4 matrix;
uniform vec2 size;
VARYING vec2 uv;
void main() {
    uv = position / size;
    gl_Position = matrix * vec4(position, 0.0, 1.0);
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

// One texel of the shrunk picture: the mean of the frame's texels it covers, from four linear reads
// (each the mean of two by two texels for a factor of 4, one texel for a factor of 2). `spread` is
// a quarter of the shrunk texel, in texture units.
const char* kShrinkFragment = R"(
VARYING vec2 uv;
uniform sampler2D source;
uniform vec2 spread;
void main() {
    fragColor = 0.25 * (TEXTURE(source, uv - spread) + TEXTURE(source, uv + spread) +
                        TEXTURE(source, uv + vec2(spread.x, -spread.y)) +
                        TEXTURE(source, uv + vec2(-spread.x, spread.y)));
}
)";

const char* kFinalFragment = R"(
VARYING vec2 uv;
uniform sampler2D source;
uniform float hasSource;
uniform vec2 size;
uniform float radius;
uniform float opacity;
void main() {
    vec3 rgb = hasSource > 0.5 ? TEXTURE(source, vec2(uv.x, 1.0 - uv.y)).rgb : vec3(0.0);
    vec2 p = uv * size;
    vec2 q = abs(p - 0.5 * size) - (0.5 * size - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = clamp(0.5 - d, 0.0, 1.0) * opacity;
    fragColor = vec4(rgb * coverage, coverage);
}
)";

// A square picture at full opacity: a plain copy, without the corners' coverage or blending.
const char* kPlainFragment = R"(
VARYING vec2 uv;
uniform sampler2D source;
void main() {
    fragColor = vec4(TEXTURE(source, vec2(uv.x, 1.0 - uv.y)).rgb, 1.0);
}
)";

std::unique_ptr<QOpenGLShaderProgram> makeProgram(const ShaderDialect& dialect, const char* fragment) {
    auto program = std::make_unique<QOpenGLShaderProgram>();
    const bool ok =
        program->addShaderFromSourceCode(QOpenGLShader::Vertex, dialect.vertexHeader + kVertex) &&
        program->addShaderFromSourceCode(QOpenGLShader::Fragment, dialect.fragmentHeader + fragment);
    // A location only takes effect at the next link, so it is bound before link(). drawQuad()
    // relies on the positions being at 0 in each program.
    program->bindAttributeLocation("position", 0);
    if (!ok || !program->link()) {
        qWarning("VideoSurfaceRenderer: shader failed: %s", qPrintable(program->log()));
        return nullptr;
    }
    return program;
}

// Linear filtering is what lets blurKernel() merge two texels into one read. Clamping makes blur
// reads past the border repeat the edge texel instead of bringing in the opposite side.
void setLinear(unsigned texture) {
    auto* f = QOpenGLContext::currentContext()->functions();
    f->glBindTexture(GL_TEXTURE_2D, texture);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    f->glBindTexture(GL_TEXTURE_2D, 0);
}

void setQuad(QOpenGLBuffer& buffer, float width, float height) {
    // Two floats a corner, in triangle-strip order: the first three make one triangle, the last
    // three the other. drawQuad() reads them tightly packed and draws exactly four.
    const GLfloat corners[] = {0, 0, width, 0, 0, height, width, height};
    if (!buffer.isCreated()) {
        buffer.create();
    }
    buffer.bind();
    buffer.allocate(corners, sizeof corners);
    buffer.release();
}

void drawQuad(QOpenGLShaderProgram& program, QOpenGLBuffer& quad) {
    auto* f = QOpenGLContext::currentContext()->functions();
    quad.bind();
    program.enableAttributeArray(0);
    program.setAttributeBuffer(0, GL_FLOAT, 0, 2);
    f->glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    program.disableAttributeArray(0);
    quad.release();
}

} // namespace

VideoSurfaceRenderer::VideoSurfaceRenderer(std::shared_ptr<VideoFrameExchange> frames)
    : frames_(std::move(frames)), unitQuad_(QOpenGLBuffer::VertexBuffer),
      itemQuad_(QOpenGLBuffer::VertexBuffer) {}

VideoSurfaceRenderer::~VideoSurfaceRenderer() {
    // The surface is gone or changes windows: the layer stops drawing at this size.
    frames_->setTargetSize({});
    deleteResources();
}

// The item's size is in scene units, `pixels` in real pixels, and both are kept because the quad
// is drawn in the former and the layer draws at the latter. Negative radius and blur count as
// none.
void VideoSurfaceRenderer::setGeometry(QSizeF size, QSize pixels, double cornerRadius, double blurPixels) {
    size_ = size;
    pixels_ = pixels;
    cornerRadius_ = std::max(0.0, cornerRadius);
    blurPixels_ = std::max(0.0, blurPixels);
    frames_->setTargetSize(pixels);
}

void VideoSurfaceRenderer::setWindowPixels(QSize pixels) {
    windowPixels_ = pixels;
}

void VideoSurfaceRenderer::prepare() {
    // The item's matrix and opacity are only sure to be current here (Qt 6.4 leaves matrix()
    // pointing at a value that is gone by the time render() runs).
    itemMatrix_ = *matrix();
    opacity_ = inheritedOpacity();
}

void VideoSurfaceRenderer::releaseResources() {
    deleteResources();
}

// May run more than once, from releaseResources() and again from the destructor: each handle is
// zeroed or reset as it goes, and ensureResources() builds the set anew when finalProgram_ is
// empty.
void VideoSurfaceRenderer::deleteResources() {
    // GL objects can only go with a current context (the scene graph's, on its render thread).
    if (QOpenGLContext::currentContext() == nullptr) {
        return;
    }
    blurProgram_.reset();
    shrinkProgram_.reset();
    finalProgram_.reset();
    plainProgram_.reset();
    if (nearestSampler_ != 0) {
        QOpenGLContext::currentContext()->extraFunctions()->glDeleteSamplers(1, &nearestSampler_);
        nearestSampler_ = 0;
    }
    if (readFramebuffer_ != 0) {
        QOpenGLContext::currentContext()->functions()->glDeleteFramebuffers(1, &readFramebuffer_);
        readFramebuffer_ = 0;
    }
    unitQuad_.destroy();
    itemQuad_.destroy();
    // Forgetting the size makes the next render() fill the quad buffer again, which was just
    // destroyed.
    itemQuadSize_ = {};
    passA_.reset();
    passB_.reset();
    // Published serials start at 1, so 0 matches no frame and the next blur() has to run its
    // passes.
    blurredSerial_ = 0;
}

// Qt Quick sets these states up again after render(). Whatever state render() or one of its passes
// newly changes has to be added here, or the items drawn afterwards inherit it.
QSGRenderNode::StateFlags VideoSurfaceRenderer::changedStates() const {
    return BlendState | ScissorState | StencilState | ViewportState | RenderTargetState | ColorState |
           CullState;
}

// Both are promises to the scene graph: the quad spans no more than rect(), and the vertex shader
// puts it at z = 0 before the projection and item matrices are applied. Drawing outside the item
// or at another depth would break them.
QSGRenderNode::RenderingFlags VideoSurfaceRenderer::flags() const {
    return BoundedRectRendering | DepthAwareRendering;
}

QRectF VideoSurfaceRenderer::rect() const {
    return QRectF(QPointF(0, 0), size_);
}

bool VideoSurfaceRenderer::ensureResources() {
    // A failure is remembered, so that broken shaders are not compiled and logged again on each
    // frame; render() then draws nothing.
    if (failed_) {
        return false;
    }
    // One program stands for the whole set, since a failure below drops all four together.
    if (finalProgram_) {
        return true;
    }
    const ShaderDialect shaders = dialect();
    blurProgram_ = makeProgram(shaders, kBlurFragment);
    shrinkProgram_ = makeProgram(shaders, kShrinkFragment);
    finalProgram_ = makeProgram(shaders, kFinalFragment);
    plainProgram_ = makeProgram(shaders, kPlainFragment);
    if (!blurProgram_ || !shrinkProgram_ || !finalProgram_ || !plainProgram_) {
        failed_ = true;
        blurProgram_.reset();
        shrinkProgram_.reset();
        finalProgram_.reset();
        plainProgram_.reset();
        return false;
    }
    // Sampler objects (OpenGL 3.3, OpenGL ES 3.0) read the layer's texture point-wise without
    // touching the texture's own filtering, which the blur passes need.
    QOpenGLContext* context = QOpenGLContext::currentContext();
    const QSurfaceFormat format = context->format();
    const bool samplers =
        context->isOpenGLES() ? format.majorVersion() >= 3 : format.version() >= qMakePair(3, 3);
    // Without sampler objects nearestSampler_ stays 0 and render() falls back to the texture's own
    // filtering.
    if (samplers) {
        auto* f = context->extraFunctions();
        f->glGenSamplers(1, &nearestSampler_);
        f->glSamplerParameteri(nearestSampler_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        f->glSamplerParameteri(nearestSampler_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        f->glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        f->glSamplerParameteri(nearestSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // Blitting between framebuffers came with version 3.0 of both OpenGL and OpenGL ES; below that
    // render() draws the picture with a shader instead of calling copyIntoWindow().
    canBlit_ = format.majorVersion() >= 3;
    setQuad(unitQuad_, 1, 1);
    return true;
}

void VideoSurfaceRenderer::ensurePassBuffers(QSize size) {
    if (passA_ && passA_->size() == size) {
        return;
    }
    QOpenGLFramebufferObjectFormat format;
    // Each pass draws a single quad over the whole buffer, so neither depth nor stencil is needed.
    format.setAttachment(QOpenGLFramebufferObject::NoAttachment);
    format.setInternalTextureFormat(GL_RGBA8);
    passA_ = std::make_unique<QOpenGLFramebufferObject>(size, format);
    passB_ = std::make_unique<QOpenGLFramebufferObject>(size, format);
    // The new buffers hold no picture yet. Without this, blur() could take them for the finished
    // blur of the same frame.
    blurredSerial_ = 0;
    setLinear(passA_->texture());
    setLinear(passB_->texture());
}

// One direction of the separable blur: the step is one texel along x or along y and 0 along the
// other. `source` has to be filtered linearly, for the merged taps fall between texels, and the
// kernel must fit the shader's arrays of 40.
void VideoSurfaceRenderer::blurPass(unsigned source, QOpenGLFramebufferObject& target, float stepX,
                                    float stepY, const BlurKernel& kernel) {
    auto* f = QOpenGLContext::currentContext()->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, target.handle());
    f->glViewport(0, 0, target.width(), target.height());
    blurProgram_->bind();
    QMatrix4x4 unit;
    // Maps the unit quad onto the whole viewport with y upwards, so the rows keep their order from
    // pass to pass.
    unit.ortho(0, 1, 0, 1, -1, 1);
    blurProgram_->setUniformValue("matrix", unit);
    blurProgram_->setUniformValue("size", 1.0f, 1.0f);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, source);
    blurProgram_->setUniformValue("source", 0);
    blurProgram_->setUniformValue("texelStep", stepX, stepY);
    blurProgram_->setUniformValue("count", static_cast<int>(kernel.weights.size()));
    blurProgram_->setUniformValueArray("offsets", kernel.offsets.data(),
                                       static_cast<int>(kernel.offsets.size()), 1);
    blurProgram_->setUniformValueArray("weights", kernel.weights.data(),
                                       static_cast<int>(kernel.weights.size()), 1);
    drawQuad(*blurProgram_, unitQuad_);
    blurProgram_->release();
}

void VideoSurfaceRenderer::shrinkPass(unsigned source, QOpenGLFramebufferObject& target) {
    auto* f = QOpenGLContext::currentContext()->functions();
    f->glBindFramebuffer(GL_FRAMEBUFFER, target.handle());
    f->glViewport(0, 0, target.width(), target.height());
    shrinkProgram_->bind();
    QMatrix4x4 unit;
    unit.ortho(0, 1, 0, 1, -1, 1);
    shrinkProgram_->setUniformValue("matrix", unit);
    shrinkProgram_->setUniformValue("size", 1.0f, 1.0f);
    f->glActiveTexture(GL_TEXTURE0);
    f->glBindTexture(GL_TEXTURE_2D, source);
    shrinkProgram_->setUniformValue("source", 0);
    // For a frame 1920 wide shrunk by 4 to 480, this is 0.25 / 480 = 1 / 1920, one frame texel:
    // each read falls where four texels meet. Shrunk by 2 to 960 it is half a frame texel, and
    // each read falls on a texel's centre. The source must be filtered linearly for the first
    // case.
    shrinkProgram_->setUniformValue("spread", 0.25f / target.width(), 0.25f / target.height());
    drawQuad(*shrinkProgram_, unitQuad_);
    shrinkProgram_->release();
}

// Leaves the blurred picture in passB_. True only when the frame's own texture was read, which
// tells render() whether a read fence is due.
bool VideoSurfaceRenderer::blur(const VideoFrameExchange::Frame& frame) {
    const BlurPlan plan = blurPlan(frame.size, blurPixels_);
    // The buffers come before the comparison below, because making new ones clears blurredSerial_
    // and so forces the passes to run.
    ensurePassBuffers(plan.size);
    if (blurredSerial_ == frame.serial && blurredFrameSize_ == frame.size && blurredSigma_ == blurPixels_) {
        return false; // the same picture, blurred so already
    }
    auto* f = QOpenGLContext::currentContext()->functions();
    if (frame.ready != nullptr) {
        // The GPU waits here, not this thread, until the layer's drawing is complete. The early
        // return above needs no wait, as it leaves the frame's texture alone.
        QOpenGLContext::currentContext()->extraFunctions()->glWaitSync(frame.ready, 0, GL_TIMEOUT_IGNORED);
    }
    // Off-screen passes: no clip, no blending.
    f->glDisable(GL_BLEND);
    f->glDisable(GL_SCISSOR_TEST);
    f->glDisable(GL_STENCIL_TEST);
    const BlurKernel kernel = blurKernel(plan.sigma, kMaxBlurTaps);
    // One texel of the shrunk picture, the unit in which plan.sigma and the kernel's offsets are
    // given.
    const float stepX = 1.0f / plan.size.width();
    const float stepY = 1.0f / plan.size.height();
    if (plan.factor > 1) {
        // passB_ serves as scratch first: shrunk into B, blurred across into A, then down into B
        // again. A pass never reads the buffer it draws into, and the result ends in B with or
        // without shrinking.
        shrinkPass(frame.texture, *passB_);
        blurPass(passB_->texture(), *passA_, stepX, 0, kernel);
    } else {
        blurPass(frame.texture, *passA_, stepX, 0, kernel);
    }
    blurPass(passA_->texture(), *passB_, 0, stepY, kernel);
    // The serial, the frame's size and the deviation together identify what passB_ holds; a change
    // in one of them makes the next call blur again.
    blurredSerial_ = frame.serial;
    blurredFrameSize_ = frame.size;
    blurredSigma_ = blurPixels_;
    frames_->noteBlur(plan.size, frame.serial);
    return true;
}

void VideoSurfaceRenderer::render(const RenderState* state) {
    if (size_.isEmpty() || !ensureResources()) {
        return;
    }
    auto* f = QOpenGLContext::currentContext()->extraFunctions();
    if (itemQuadSize_ != size_) {
        setQuad(itemQuad_, static_cast<float>(size_.width()), static_cast<float>(size_.height()));
        itemQuadSize_ = size_;
    }
    GLint window = 0;
    GLint viewport[4] = {0, 0, 0, 0};
    // Asked for before any pass binds a framebuffer of its own. 0 is taken as the window; anything
    // else is a texture that an item layer renders into, where the direct and copying ways are
    // ruled out.
    f->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    f->glGetIntegerv(GL_VIEWPORT, viewport);
    // The target's own size: the window's, or that of the texture a layer renders into.
    QSize targetSize = windowPixels_;
    if (window != 0) {
        GLint texture = 0;
        f->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                 GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &texture);
        auto* desktop =
            QOpenGLContext::currentContext()->isOpenGLES()
                ? nullptr
                : QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_0>(QOpenGLContext::currentContext());
        if (texture != 0 && desktop != nullptr) {
            GLint width = 0;
            GLint height = 0;
            f->glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
            desktop->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            desktop->glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            f->glBindTexture(GL_TEXTURE_2D, 0);
            targetSize = QSize(width, height);
        } else {
            // The texture's size cannot be asked for here, so the viewport the scene graph set
            // stands in for it.
            targetSize = QSize(viewport[2], viewport[3]);
        }
    }
    viewport[0] = 0;
    viewport[1] = 0;
    viewport[2] = targetSize.width();
    viewport[3] = targetSize.height();
    f->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);

    const float opacity = static_cast<float>(opacity_);
    // At most half the shorter side, where the corners meet: an item of 200 × 100 with a radius of
    // 80 is drawn with 50.
    const float radius =
        static_cast<float>(std::min(cornerRadius_, std::min(size_.width(), size_.height()) / 2.0));
    const QMatrix4x4 matrix = *state->projectionMatrix() * itemMatrix_;
    // Each condition rules out something libmpv's plain drawing cannot give: blur, round corners,
    // transparency, a clip shape in the stencil buffer, or items in front that would have to blend
    // with it. The small margins absorb rounding in animated values.
    if (window == 0 && shownIn_ != nullptr && blurPixels_ <= 0.01 && radius <= 0.01f && opacity >= 0.999f &&
        !state->stencilEnabled() && frames_->nothingInFront()) {
        // Square, opaque, on whole pixels of the window and with nothing over it: libmpv draws the
        // picture straight into the window's framebuffer, in this pass.
        const std::optional<QRect> place = windowRect(matrix, size_, pixels_, viewport[2], viewport[3]);
        // drawDirect() is told the place but not the clip, so the picture has to lie wholly inside
        // the clip; a partly clipped one takes the way through the texture.
        if (place && (!state->scissorEnabled() || state->scissorRect().contains(*place))) {
            GLsync before = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            // A fence that another context waits on must first reach the GPU, otherwise that wait
            // might never end.
            f->glFlush();
            GLsync fence = before;
            const bool drawn = frames_->drawDirect(shownIn_, *place, fence);
            // The drawer may leave `fence` as it was or put its own there. Only a new one is
            // waited on and deleted here, so `before` is deleted exactly once below.
            if (fence != before && fence != nullptr) {
                f->glWaitSync(fence, 0, GL_TIMEOUT_IGNORED);
                f->glDeleteSync(fence);
            }
            f->glDeleteSync(before);
            if (drawn) {
                frames_->setLastPath(VideoFrameExchange::Path::direct);
                return;
            }
        }
    }
    // Drawn or copied from the layer's texture: it must hold the picture the window last showed.
    frames_->catchUp();

    // The frame is held while this function runs, but the exchange's lock is not, so the layer can
    // go on drawing into another buffer. What read() hands back is a fence that no longer guards
    // anything.
    GLsync replaced = frames_->read([&](const VideoFrameExchange::Frame& frame) -> GLsync {
        GLuint source = frame.texture;
        bool readFrame = false; // whether this pass reads the frame's texture
        // Culling and colour mask come from whatever was drawn before. A matrix that mirrors the
        // item turns the quad's winding round, and culling could then drop it.
        f->glDisable(GL_CULL_FACE);
        f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (source != 0 && blurPixels_ > 0.01 && !frame.size.isEmpty()) {
            // False when the blur was still valid: then only passB_ is read, no new fence is
            // placed and the one from the earlier reads stands.
            readFrame = blur(frame);
            source = passB_->texture();
            // The blur passes bound their own buffers and viewports, so the target's are put back
            // before the item is drawn.
            f->glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
            f->glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        } else if (source != 0) {
            readFrame = true;
            if (frame.ready != nullptr) {
                f->glWaitSync(frame.ready, 0, GL_TIMEOUT_IGNORED);
            }
        }

        // The item's clip: a rectangle as scissor, any other shape in the stencil buffer.
        if (state->scissorEnabled()) {
            // Set only now because blur() switches the scissor and stencil tests off for its own
            // passes.
            const QRect clip = state->scissorRect();
            f->glEnable(GL_SCISSOR_TEST);
            f->glScissor(clip.x(), clip.y(), clip.width(), clip.height());
        } else {
            f->glDisable(GL_SCISSOR_TEST);
        }
        if (state->stencilEnabled()) {
            f->glEnable(GL_STENCIL_TEST);
            // Draws only where the stencil holds exactly the clip's value, and changes nothing
            // there, since other items under the same clip still need it.
            f->glStencilFunc(GL_EQUAL, state->stencilValue(), 0xff);
            f->glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        } else {
            f->glDisable(GL_STENCIL_TEST);
        }
        bool copied = false;
        // A blurred picture has passB_'s texture as its source and fails the second test: it may
        // be smaller than the item and has to be stretched by the shader.
        if (source != 0 && source == frame.texture && radius <= 0.01f && opacity >= 0.999f && window == 0 &&
            canBlit_ && !state->stencilEnabled() && frames_->nothingInFront()) {
            // Measured with the frame's real size, not the wanted one. Just after a resize the
            // front frame may still have the old size; then there is no place and the shader
            // scales it.
            const std::optional<QRect> place =
                windowRect(matrix, size_, frame.size, viewport[2], viewport[3]);
            if (place && (!state->scissorEnabled() || state->scissorRect().contains(*place))) {
                copied = copyIntoWindow(source, frame.size, *place);
            }
        }
        frames_->setLastPath(copied ? VideoFrameExchange::Path::copied : VideoFrameExchange::Path::drawn);
        f->glActiveTexture(GL_TEXTURE0);
        f->glBindTexture(GL_TEXTURE_2D, source);
        if (copied) {
            // Done: the frame is in the window.
        } else if (source != 0 && radius <= 0.01f && opacity >= 0.999f) {
            // A square, opaque picture covers what lies beneath: copied without blending, and texel
            // for pixel where the layer drew it at the size and place it is shown.
            f->glDisable(GL_BLEND);
            // Point-wise reading is right only when each texel meets one pixel. In other cases the
            // picture is stretched and the texture's own filter is used.
            const bool pointWise = nearestSampler_ != 0 && source == frame.texture &&
                                   coversPixelForPixel(matrix, size_, frame.size, viewport[2], viewport[3]);
            if (pointWise) {
                f->glBindSampler(0, nearestSampler_);
            }
            plainProgram_->bind();
            plainProgram_->setUniformValue("matrix", matrix);
            plainProgram_->setUniformValue("size", static_cast<float>(size_.width()),
                                           static_cast<float>(size_.height()));
            plainProgram_->setUniformValue("source", 0);
            drawQuad(*plainProgram_, itemQuad_);
            plainProgram_->release();
            if (pointWise) {
                // A bound sampler overrides the filtering of any texture on this unit, so leaving
                // it there would affect later drawing.
                f->glBindSampler(0, 0);
            }
        } else {
            f->glEnable(GL_BLEND);
            // The shader's colour is already multiplied by its coverage, hence GL_ONE. At a
            // coverage of 0.5 the pixel becomes half picture and half background; multiplying
            // again would darken the edges.
            f->glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            finalProgram_->bind();
            finalProgram_->setUniformValue("matrix", matrix);
            finalProgram_->setUniformValue("size", static_cast<float>(size_.width()),
                                           static_cast<float>(size_.height()));
            finalProgram_->setUniformValue("source", 0);
            // With no frame yet the shader draws black, still with the round corners and the
            // opacity.
            finalProgram_->setUniformValue("hasSource", source != 0 ? 1.0f : 0.0f);
            finalProgram_->setUniformValue("radius", radius);
            finalProgram_->setUniformValue("opacity", opacity);
            drawQuad(*finalProgram_, itemQuad_);
            finalProgram_->release();
        }
        f->glBindTexture(GL_TEXTURE_2D, 0);
        if (!readFrame) {
            // Null tells the exchange to keep the earlier read fence, which the layer still has to
            // wait for.
            return nullptr;
        }
        GLsync fence = f->glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // Sends the fence to the GPU, since the layer waits on it from another context.
        f->glFlush();
        return fence;
    });
    if (replaced != nullptr) {
        f->glDeleteSync(replaced);
    }
}

// Expects the window's framebuffer as the target and a place already checked by windowRect() and
// against the clip. On false nothing was copied and render() draws the picture with the shader
// instead.
bool VideoSurfaceRenderer::copyIntoWindow(unsigned texture, QSize size, const QRect& place) {
    auto* f = QOpenGLContext::currentContext()->extraFunctions();
    if (readFramebuffer_ == 0) {
        f->glGenFramebuffers(1, &readFramebuffer_);
    }
    f->glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = f->glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Same size, same way up and the window's pixel layout: a copy, without the depth test,
        // blending and shader of the pass the picture is otherwise drawn with.
        f->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The scissor test also cuts blits. It is switched off only once the copy is certain, so
        // the clip still holds for the shader when the framebuffer is incomplete.
        f->glDisable(GL_SCISSOR_TEST);
        f->glBlitFramebuffer(0, 0, size.width(), size.height(), place.x(), place.y(),
                             place.x() + size.width(), place.y() + size.height(), GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
    }
    // Detached again: the layer may delete the texture whenever it resizes.
    f->glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    // GL_FRAMEBUFFER binds both reading and drawing, so the window is the target again for what
    // follows.
    f->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// Where the picture lies in the window, in pixels with rows counted from the bottom, or nothing
// when a plain copy would not show it correctly.
std::optional<QRect> VideoSurfaceRenderer::windowRect(const QMatrix4x4& matrix, QSizeF size, QSize texture,
                                                      int targetWidth, int targetHeight) {
    if (!coversPixelForPixel(matrix, size, texture, targetWidth, targetHeight)) {
        return std::nullopt;
    }
    const auto pixel = [&](double x, double y) {
        const QVector4D clip = matrix * QVector4D(static_cast<float>(x), static_cast<float>(y), 0, 1);
        return QPointF((clip.x() / clip.w() + 1) * 0.5 * targetWidth,
                       (clip.y() / clip.w() + 1) * 0.5 * targetHeight);
    };
    const QPointF topLeft = pixel(0, 0);
    const QPointF bottomRight = pixel(size.width(), size.height());
    // Upright and unmirrored in the target, whose rows count from the bottom.
    if (!(bottomRight.x() > topLeft.x() && topLeft.y() > bottomRight.y())) {
        // coversPixelForPixel() also accepts mirrored pictures, which the shader can draw but an
        // unflipped copy cannot.
        return std::nullopt;
    }
    // The item's bottom edge gives the rectangle's y, as rows count upwards. In a window 1000
    // pixels high, an item starting 100 from the top and 360 high has its edges at 900 and 540, so
    // the place starts at row 540 and ends at row 899.
    const QRect place(static_cast<int>(std::lround(topLeft.x())),
                      static_cast<int>(std::lround(bottomRight.y())), texture.width(), texture.height());
    // QRect's right() and bottom() are the last pixels inside: 640 pixels from x = 1280 end at
    // 1919 and still fit a target 1920 wide. A picture partly outside is left to the shader.
    if (place.left() < 0 || place.top() < 0 || place.right() >= targetWidth ||
        place.bottom() >= targetHeight) {
        return std::nullopt;
    }
    return place;
}

// Whether each texel of the picture falls on exactly one target pixel. An item of 640 × 360 shown
// at a scale of 1.5 needs a texture of 960 × 540.
bool VideoSurfaceRenderer::coversPixelForPixel(const QMatrix4x4& matrix, QSizeF size, QSize texture,
                                               int targetWidth, int targetHeight) {
    if (texture.isEmpty() || targetWidth <= 0 || targetHeight <= 0) {
        return false;
    }
    // Where the item's corners land in the target's pixels.
    const auto pixel = [&](double x, double y) {
        const QVector4D clip = matrix * QVector4D(static_cast<float>(x), static_cast<float>(y), 0, 1);
        if (std::abs(clip.w()) < 1e-6f) {
            // Comparisons with NaN are false, so a corner that cannot be projected makes the whole
            // test fail without a check of its own.
            return QPointF(qQNaN(), qQNaN());
        }
        // From clip space, where the target runs from -1 to 1, to pixels: with a width of 1920, -1
        // gives 0, 0 gives 960 and 1 gives 1920.
        return QPointF((clip.x() / clip.w() + 1) * 0.5 * targetWidth,
                       (clip.y() / clip.w() + 1) * 0.5 * targetHeight);
    };
    const QPointF topLeft = pixel(0, 0);
    const QPointF topRight = pixel(size.width(), 0);
    const QPointF bottomLeft = pixel(0, size.height());
    // In pixels, for the rounding of float matrices: an edge at 99.995 counts as whole, one at
    // 100.02 does not.
    constexpr double tolerance = 0.01;
    const auto whole = [&](double v) { return std::abs(v - std::round(v)) < tolerance; };
    const auto near = [&](double a, double b) { return std::abs(a - b) < tolerance; };
    // Upright and unturned, one texel per pixel on whole pixels (either way up).
    return whole(topLeft.x()) && whole(topLeft.y()) && near(topRight.y(), topLeft.y()) &&
           near(bottomLeft.x(), topLeft.x()) && near(std::abs(topRight.x() - topLeft.x()), texture.width()) &&
           near(std::abs(bottomLeft.y() - topLeft.y()), texture.height());
}

// Chooses how far to shrink the frame before blurring and how much deviation is left for the
// kernel. A wide blur then needs far fewer reads on far fewer texels.
VideoSurfaceRenderer::BlurPlan VideoSurfaceRenderer::blurPlan(QSize frame, double sigma) {
    BlurPlan plan;
    // At least about 1.5 shrunk texels of deviation are left to blur there, so that the stretched
    // picture shows no texel's edges.
    plan.factor = sigma >= 6 ? 4 : sigma >= 3 ? 2 : 1;
    const int factor = plan.factor;
    // Rounded, so a width of 1918 shrunk by 4 gives 480 rather than 479. At least 1, because a
    // tiny frame would otherwise ask for an empty buffer.
    plan.size = QSize(std::max(1, static_cast<int>(std::lround(double(frame.width()) / factor))),
                      std::max(1, static_cast<int>(std::lround(double(frame.height()) / factor))));
    if (factor == 1) {
        plan.sigma = std::max(0.0, sigma);
        return plan;
    }
    // Variances add: the box of factor texels adds (factor² - 1) / 12, the linear stretch (a
    // triangle of factor texels on each side) factor² / 6, in the frame's texels.
    const double added = (factor * factor - 1) / 12.0 + factor * factor / 6.0;
    // For a sigma of 6 and a factor of 4, `added` is 1.25 + 2.67 = 3.92; the root of 36 - 3.92 is
    // 5.66, and divided by 4 that leaves about 1.42 shrunk texels.
    plan.sigma = std::sqrt(std::max(sigma * sigma - added, 0.0)) / factor;
    return plan;
}

// One half of a Gaussian, centre first; the blur shader reads each other tap on both sides.
// Neighbouring texels are merged in pairs, so a single linear read does the work of two.
VideoSurfaceRenderer::BlurKernel VideoSurfaceRenderer::blurKernel(double sigma, int maxTaps) {
    BlurKernel kernel;
    // Written as a negation so that NaN ends up here too. A single tap of weight 1 makes the pass
    // a plain copy.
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
        // All but the centre count twice, as the shader reads them on either side. Dividing by
        // this total keeps the picture's brightness, even where the taps cut the curve short.
        total += k == 0 ? discrete[k] : 2 * discrete[k];
    }
    kernel.offsets.push_back(0);
    kernel.weights.push_back(static_cast<float>(discrete[0] / total));
    for (int k = 1; k <= reach; k += 2) {
        const double a = discrete[k];
        // An odd reach leaves the last texel without a partner: with a reach of 5 the pairs are 1
        // and 2, 3 and 4, then 5 alone, read exactly at offset 5.
        const double b = k + 1 <= reach ? discrete[k + 1] : 0.0;
        const double weight = a + b;
        // The read lands between both texels so that linear filtering mixes them as a to b. For a
        // sigma of 1, texels 1 and 2 weigh 0.607 and 0.135, which gives offset 1.18 and, over a
        // total of 2.506, weight 0.296.
        kernel.offsets.push_back(static_cast<float>((k * a + (k + 1) * b) / weight));
        kernel.weights.push_back(static_cast<float>(weight / total));
    }
    return kernel;
}

} // namespace quarl
