// MotionImage: a texture made from the motion window's newest frame, drawn or offered to shaders.
#include "UI/Items/Motion/MotionImage.h"

#include <QQuickWindow>
#include <QRunnable>
#include <QSGImageNode>

#include "UI/Items/Motion/MotionWindow.h"
#include "UI/Items/Motion/MotionWindowGate.h"
#include "UI/Items/Shared/HeldTextureProvider.h"

namespace quarl {

// Turns one picture of a motion window's frame into a texture. A change of source, picture or
// frame runs takeFrame(), which keeps the image, marks it changed and asks for an update;
// updatePaintNode() then uploads it into the provider during the sync. Only the backdrop also gets
// a node that draws it.
MotionImage::MotionImage(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag Qt Quick would not call updatePaintNode(), so even the pictures that are
    // not drawn would get no texture.
    setFlag(ItemHasContents, true);
}

MotionImage::~MotionImage() {
    // The render thread deletes the provider; without a window there is no render thread left.
    if (provider_ != nullptr && window() == nullptr) {
        delete provider_;
    }
}

void MotionImage::setSource(MotionWindow* source) {
    if (source == source_) {
        return;
    }
    // Only this one connection is cut, so the former source no longer triggers takeFrame().
    disconnect(frameConnection_);
    source_ = source;
    if (source_ != nullptr) {
        frameConnection_ = connect(source_, &MotionWindow::frameChanged, this, &MotionImage::takeFrame);
    }
    // The source may already hold a frame, and its next frameChanged may be long in coming; a null
    // source clears the image.
    takeFrame();
    emit sourceChanged();
}

void MotionImage::setPicture(Picture picture) {
    if (picture == picture_) {
        return;
    }
    picture_ = picture;
    takeFrame();
    emit pictureChanged();
}

void MotionImage::takeFrame() {
    QImage next;
    if (source_ != nullptr) {
        const MotionFrame& frame = source_->frame();
        next = picture_ == Backdrop ? frame.backdrop : (picture_ == Front ? frame.front : frame.mask);
    }
    // Unchanged pixels (a main-window frame that changed nothing here) draw nothing again.
    if (next == image_) {
        return;
    }
    image_ = next;
    // Read and reset in updatePaintNode(), where the sync holds the main thread, so the flag needs
    // no lock.
    imageChanged_ = true;
    update();
}

QSGTextureProvider* MotionImage::textureProvider() const {
    if (provider_ == nullptr) {
        provider_ = new HeldTextureProvider;
    }
    return provider_;
}

QSGNode* MotionImage::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* provider = static_cast<HeldTextureProvider*>(textureProvider());
    if (imageChanged_) {
        imageChanged_ = false;
        std::unique_ptr<QSGTexture> texture;
        // A null image leaves the texture null, which empties the provider and removes the node
        // below.
        if (!image_.isNull()) {
            texture.reset(window()->createTextureFromImage(image_));
            texture->setFiltering(picture_ == Backdrop ? QSGTexture::Nearest : QSGTexture::Linear);
            texture->setHorizontalWrapMode(QSGTexture::ClampToEdge);
            texture->setVerticalWrapMode(QSGTexture::ClampToEdge);
        }
        provider->setTexture(std::move(texture));
    }
    if (picture_ != Backdrop || provider->texture() == nullptr) {
        delete old;
        return nullptr;
    }
    auto* node = static_cast<QSGImageNode*>(old);
    if (node == nullptr) {
        node = window()->createImageNode();
        // The provider owns the texture; a node owning it too would free it twice.
        node->setOwnsTexture(false);
        node->setFiltering(QSGTexture::Nearest);
    }
    node->setTexture(provider->texture());
    const qreal ratio = window()->effectiveDevicePixelRatio();
    // Item units: 300 image pixels at a ratio of 1.5 span 200 units, so each texel meets one
    // device pixel.
    node->setRect(QRectF(0, 0, image_.width() / ratio, image_.height() / ratio));
    node->setSourceRect(QRectF(0, 0, image_.width(), image_.height()));
    return node;
}

void MotionImage::releaseResources() {
    if (provider_ != nullptr && window() != nullptr) {
        // Emptying the member first keeps the destructor from deleting the provider again; the job
        // captures the pointer, not the item, which may be gone by then.
        HeldTextureProvider* provider = std::exchange(provider_, nullptr);
        window()->scheduleRenderJob(QRunnable::create([provider] { delete provider; }),
                                    QQuickWindow::BeforeSynchronizingStage);
    }
}

} // namespace quarl
