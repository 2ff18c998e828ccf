#pragma once
// MotionImageProvider: the texture of a MotionImage, for the shaders that read it.

#include <memory>

#include <QSGTexture>
#include <QSGTextureProvider>

namespace quarl {

// Owns the texture made from the image last shown, and the one before it: a shader that read the
// old one before this sync gives it up at its next, so it is freed one texture later. Render thread only.
class MotionImageProvider : public QSGTextureProvider {
    Q_OBJECT
public:
    QSGTexture* texture() const override { return texture_.get(); }
    void setTexture(std::unique_ptr<QSGTexture> texture);

private:
    std::unique_ptr<QSGTexture> texture_;
    std::unique_ptr<QSGTexture> previous_;
};

} // namespace quarl
