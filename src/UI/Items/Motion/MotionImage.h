#pragma once
// MotionImage: one of a motion frame's pictures, in the motion window.

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "UI/Items/Motion/MotionWindow.h"

class QSGTexture;

namespace quarl {

class HeldTextureProvider;

// Shows one picture of its motion window's newest frame, texel for pixel, and offers it as a
// texture to the shaders over it (the still front and the mask of the moving layer), which read it
// as the main window's layers read theirs: linearly filtered, clamped at the edges.
class MotionImage : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(quarl::MotionWindow* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Picture picture READ picture WRITE setPicture NOTIFY pictureChanged)

public:
    enum Picture { Backdrop, Front, Mask };
    Q_ENUM(Picture)

    explicit MotionImage(QQuickItem* parent = nullptr);
    ~MotionImage() override;

    MotionWindow* source() const { return source_; }
    void setSource(MotionWindow* source);
    Picture picture() const { return picture_; }
    void setPicture(Picture picture);

    bool isTextureProvider() const override { return true; }
    QSGTextureProvider* textureProvider() const override;

signals:
    void sourceChanged();
    void pictureChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void releaseResources() override;

private:
    void takeFrame();

    QPointer<MotionWindow> source_;
    Picture picture_ = Backdrop;
    QImage image_;
    bool imageChanged_ = false;
    QMetaObject::Connection frameConnection_;
    // Made on the render thread; given to it to delete.
    mutable HeldTextureProvider* provider_ = nullptr;
};

} // namespace quarl
