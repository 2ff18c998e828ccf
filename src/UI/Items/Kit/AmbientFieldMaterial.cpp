// AmbientFieldMaterial: the field's shader and its uniforms.
#include "UI/Items/Kit/AmbientFieldMaterial.h"

#include <QSGMaterialShader>
#include <QSGTexture>

#include <cstring>

namespace quarl {

namespace {

// The scene graph shares one shader among materials of the same type, so per-material values are
// read from the material passed in, not kept here.
class AmbientFieldShader final : public QSGMaterialShader {
public:
    AmbientFieldShader() {
        setShaderFileName(VertexStage, QStringLiteral(":/QuarlPlayer/qml/Kit/shaders/ambientfield.vert.qsb"));
        setShaderFileName(FragmentStage,
                          QStringLiteral(":/QuarlPlayer/qml/Kit/shaders/ambientfield.frag.qsb"));
    }

    // The uniform block: mat4 qt_Matrix, float qt_Opacity, float grainOpacity, vec2 tileSize.
    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial* oldMaterial) override {
        // The buffer keeps its contents between calls, so only changed parts are written. Offsets
        // are 0 for the matrix, 64 for the opacity, 68 for the grain opacity and 72 for the tile
        // size, ending at 80.
        QByteArray* buffer = state.uniformData();
        Q_ASSERT(buffer->size() >= 80);
        bool changed = false;
        if (state.isMatrixDirty()) {
            const QMatrix4x4 m = state.combinedMatrix();
            std::memcpy(buffer->data(), m.constData(), 64);
            changed = true;
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer->data() + 64, &opacity, 4);
            changed = true;
        }
        auto* now = static_cast<AmbientFieldMaterial*>(newMaterial);
        auto* before = static_cast<AmbientFieldMaterial*>(oldMaterial);
        // With no earlier material there is nothing to compare with, so the values are written
        // unconditionally.
        if (before == nullptr || before->grainOpacity() != now->grainOpacity() ||
            before->tile() != now->tile()) {
            const float grain[3] = {now->grainOpacity(), float(now->tile().width()),
                                    float(now->tile().height())};
            // Three packed floats fill bytes 68 to 79; the tile size lands on 72, a multiple of 8
            // as a vec2 needs.
            std::memcpy(buffer->data() + 68, grain, sizeof grain);
            changed = true;
        }
        // True tells the renderer that the uniform data changed.
        return changed;
    }

    void updateSampledImage(RenderState& state, int binding, QSGTexture** texture, QSGMaterial* newMaterial,
                            QSGMaterial*) override {
        auto* material = static_cast<AmbientFieldMaterial*>(newMaterial);
        // The binding numbers must match the fragment shader's samplers. Other bindings, or a
        // field not yet set, leave the caller's texture as it was.
        QSGTexture* shown = binding == 1 ? material->grain() : binding == 2 ? material->field() : nullptr;
        if (shown == nullptr) {
            return;
        }
        // Queues any pending upload of the image, which must happen before the texture is drawn
        // with.
        shown->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        *texture = shown;
    }
};

} // namespace

// The grain must not be null, since it is dereferenced at once; the material owns it from here on.
AmbientFieldMaterial::AmbientFieldMaterial(std::unique_ptr<QSGTexture> grain) : grain_(std::move(grain)) {
    // One quad of its own: merging it with others would need a batchable variant of the shader.
    setFlag(NoBatching);
    // Repeating lets one tile cover a field larger than itself.
    grain_->setHorizontalWrapMode(QSGTexture::Repeat);
    grain_->setVerticalWrapMode(QSGTexture::Repeat);
    grain_->setFiltering(QSGTexture::Nearest);
    grain_->setMipmapFiltering(QSGTexture::None);
}

AmbientFieldMaterial::~AmbientFieldMaterial() = default;

QSGMaterialType* AmbientFieldMaterial::type() const {
    // The address of this one static object identifies the type, so every instance must return the
    // same pointer.
    static QSGMaterialType kind;
    return &kind;
}

QSGMaterialShader* AmbientFieldMaterial::createShader(QSGRendererInterface::RenderMode) const {
    return new AmbientFieldShader;
}

// Zero tells the renderer that two materials draw alike, so whatever affects the picture has to be
// compared here.
int AmbientFieldMaterial::compare(const QSGMaterial* other) const {
    const auto* o = static_cast<const AmbientFieldMaterial*>(other);
    if (grain_->comparisonKey() != o->grain_->comparisonKey()) {
        return grain_->comparisonKey() < o->grain_->comparisonKey() ? -1 : 1;
    }
    // A material without a field yet compares with key 0.
    const qint64 field = field_ ? field_->comparisonKey() : 0;
    const qint64 otherField = o->field_ ? o->field_->comparisonKey() : 0;
    if (field != otherField) {
        return field < otherField ? -1 : 1;
    }
    if (grainOpacity_ != o->grainOpacity_) {
        return grainOpacity_ < o->grainOpacity_ ? -1 : 1;
    }
    return tile_ == o->tile_ ? 0 : (tile_.width() < o->tile_.width() ? -1 : 1);
}

void AmbientFieldMaterial::setBlending(bool blending) {
    // Without blending the renderer may treat the quad as opaque.
    setFlag(Blending, blending);
}

void AmbientFieldMaterial::setField(std::unique_ptr<QSGTexture> field) {
    // Frees the previous field texture. The new one must not be null; updatePaintNode returns
    // early when it could not create one.
    field_ = std::move(field);
    // Clamping keeps the filter from mixing in colours from the opposite edge.
    field_->setHorizontalWrapMode(QSGTexture::ClampToEdge);
    field_->setVerticalWrapMode(QSGTexture::ClampToEdge);
    // Linear filtering does the blending between grid points that the coarse texture depends on.
    field_->setFiltering(QSGTexture::Linear);
    field_->setMipmapFiltering(QSGTexture::None);
}

void AmbientFieldMaterial::setGrain(float opacity, QSizeF tile) {
    // Only stored here; updateUniformData copies the values to the shader.
    grainOpacity_ = opacity;
    tile_ = tile;
}

} // namespace quarl
