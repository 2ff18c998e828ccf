#pragma once
// FrostFieldItem: the frosted surfaces' blurred copy of the ambient field, as the QML item "FrostField".

#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QtQml/qqmlregistration.h>

namespace quarl {

class HeldTextureProvider;

// The blurred small copy of an ambient background that shows only its field (no picture), worked
// out on the CPU from the field's own inputs and offered as a texture: the same picture a grab of
// the drawn background and a blur of it give, without rendering the background into a layer and
// blurring it on the GPU, which costs the window a frame of its own after each refresh. The copy
// is made again only on `refresh()` (or a new size); drawn it is nothing.
class FrostFieldItem : public QQuickItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(FrostField)
    // The background's two layers (AmbientLayer items), the first drawn first; either may be null.
    Q_PROPERTY(QQuickItem* first READ first WRITE setFirst NOTIFY inputsChanged)
    Q_PROPERTY(QQuickItem* second READ second WRITE setSecond NOTIFY inputsChanged)
    // The ground under both layers: white in a light look, else black.
    Q_PROPERTY(bool lightGround READ lightGround WRITE setLightGround NOTIFY inputsChanged)
    // The copy's size in texels, and the blur's reach in texels.
    Q_PROPERTY(QSize textureSize READ textureSize WRITE setTextureSize NOTIFY inputsChanged)
    Q_PROPERTY(int blurRadius READ blurRadius WRITE setBlurRadius NOTIFY inputsChanged)

public:
    explicit FrostFieldItem(QQuickItem* parent = nullptr);
    ~FrostFieldItem() override;

    QQuickItem* first() const { return first_; }
    void setFirst(QQuickItem* layer);
    QQuickItem* second() const { return second_; }
    void setSecond(QQuickItem* layer);
    bool lightGround() const { return lightGround_; }
    void setLightGround(bool light);
    QSize textureSize() const { return textureSize_; }
    void setTextureSize(QSize size);
    int blurRadius() const { return blurRadius_; }
    void setBlurRadius(int radius);

    // Makes the copy again from what the layers show at the window's next sync.
    Q_INVOKABLE void refresh();

    bool isTextureProvider() const override { return true; }
    QSGTextureProvider* textureProvider() const override;

signals:
    void inputsChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void releaseResources() override;

private:
    QPointer<QQuickItem> first_;
    QPointer<QQuickItem> second_;
    bool lightGround_ = false;
    QSize textureSize_;
    int blurRadius_ = 14;
    bool owed_ = true;
    // Made on the render thread; given to it to delete.
    mutable HeldTextureProvider* provider_ = nullptr;
};

} // namespace quarl
