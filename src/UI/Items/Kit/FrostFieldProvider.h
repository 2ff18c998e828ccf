#pragma once
// FrostFieldProvider: the texture of a FrostField, for the frosted surfaces that sample it.

#include <memory>

#include <QSGTexture>
#include <QSGTextureProvider>

namespace quarl {

// Owns the newest blurred copy and the one before it: a surface that read the old one before this
// sync gives it up at its next, so it is freed one copy later. Render thread only.
class FrostFieldProvider : public QSGTextureProvider {
    Q_OBJECT
public:
    QSGTexture* texture() const override { return texture_.get(); }
    void setTexture(std::unique_ptr<QSGTexture> texture);

private:
    std::unique_ptr<QSGTexture> texture_;
    std::unique_ptr<QSGTexture> previous_;
};

} // namespace quarl
