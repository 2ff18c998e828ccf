#pragma once
// HeldTextureProvider: the texture an item makes anew now and then (a motion picture, a frosted
// copy), for the shaders that read it.

#include <memory>

#include <QSGTexture>
#include <QSGTextureProvider>

namespace quarl {

// Owns the newest texture and the one before it: a shader that read the old one before this sync
// gives it up at its next, so it is freed one texture later. Render thread only.
class HeldTextureProvider : public QSGTextureProvider {
    Q_OBJECT
public:
    QSGTexture* texture() const override { return texture_.get(); }
    void setTexture(std::unique_ptr<QSGTexture> texture);

private:
    std::unique_ptr<QSGTexture> texture_;
    std::unique_ptr<QSGTexture> previous_;
};

} // namespace quarl
