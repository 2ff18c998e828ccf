#pragma once
// AmbientFieldMaterial: the scene-graph material of the ambient field's quad.

#include <QSGMaterial>
#include <QSizeF>

#include <memory>

class QSGTexture;

namespace quarl {

// Draws the field's grid of colours (a small texture, blended between its texels by linear
// filtering) with the film grain tile over it in one pass, so the field and its grain cost one
// full-window pass instead of two. Opaque (no blending, so the scene graph draws
// it in its opaque pass and skips what it covers) unless `setBlending(true)`: the field then lies
// over a picture. Owns its grain and field textures; lives on the render thread.
class AmbientFieldMaterial final : public QSGMaterial {
public:
    explicit AmbientFieldMaterial(std::unique_ptr<QSGTexture> grain);
    ~AmbientFieldMaterial() override;

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode mode) const override;
    int compare(const QSGMaterial* other) const override;

    void setBlending(bool blending);
    // The grain's strength (0: none) and the tile's size in points.
    void setGrain(float opacity, QSizeF tile);
    // The field's colours at its grid points, one texel each (premultiplied).
    void setField(std::unique_ptr<QSGTexture> field);

    QSGTexture* grain() const { return grain_.get(); }
    QSGTexture* field() const { return field_.get(); }
    float grainOpacity() const { return grainOpacity_; }
    QSizeF tile() const { return tile_; }

private:
    std::unique_ptr<QSGTexture> grain_;
    std::unique_ptr<QSGTexture> field_;
    float grainOpacity_ = 0;
    QSizeF tile_{512, 512};
};

} // namespace quarl
