// FrostFieldItem: the layers' field worked out at the copy's texels, blurred, handed over as a texture.
#include "UI/Items/Kit/FrostFieldItem.h"

#include "PlayerCore/ViewMath/Kit/FrostCopy.h"
#include "UI/Items/Kit/KitImageProvider.h"
#include "UI/Items/Shared/HeldTextureProvider.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QQuickWindow>
#include <QRunnable>

namespace quarl {

namespace {

// Computes a small blurred image of up to two ambient layers on the CPU and offers it through a
// texture provider. A changed input emits inputsChanged, which calls refresh() to mark a copy as
// owed and ask for a paint. updatePaintNode then reads the layers' properties, builds and blurs
// the backdrop, and passes the texture on. Changes inside a layer, such as its time or colours,
// are not watched here, so they need a call to refresh().
AmbientField::Rgb rgb(const QVariant& value) {
    const QColor c = value.value<QColor>();
    return {c.redF(), c.greenF(), c.blueF()};
}

uchar channel(double v) {
    // Clamped first, as a value outside 0 to 1 would wrap in the cast: 1.2 gives 255, and 0.5
    // gives 127.5, rounded to 128.
    return static_cast<uchar>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// The grain tile's average premultiplied grey and alpha, the same for every field.
FrostCopy::Grain grainAverage() {
    static const FrostCopy::Grain average = [] {
        const QImage tile = KitImageProvider::grainImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        double grey = 0;
        double alpha = 0;
        for (int y = 0; y < tile.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
            for (int x = 0; x < tile.width(); ++x) {
                // The tile has equal red, green and blue, so red alone serves as its grey.
                grey += qRed(line[x]);
                alpha += qAlpha(line[x]);
            }
        }
        // The factor 255 turns the byte sums into averages from 0 to 1, and the minimum of 1
        // avoids dividing by zero for an empty tile.
        const double count = std::max(1.0, double(tile.width()) * tile.height()) * 255;
        return FrostCopy::Grain{grey / count, alpha / count, 0};
    }();
    return average;
}

// What an AmbientLayer shows, read from its properties; nothing while it is hidden.
std::optional<FrostCopy::Layer> layerOf(const QQuickItem* item) {
    // isVisible() is also false under a hidden parent, while opacity() is the item's own value
    // alone.
    if (item == nullptr || !item->isVisible() || item->opacity() <= 0) {
        return std::nullopt;
    }
    FrostCopy::Layer layer;
    layer.opacity = item->opacity();
    // The properties are looked up by name at run time: a name the item lacks reads as false, 0 or
    // black without an error, so renaming one in the layer must be matched here.
    layer.plainBlack = item->property("plainBlack").toBool();
    AmbientField::Field& field = layer.field;
    field.primary = rgb(item->property("primary"));
    field.blobs = {rgb(item->property("secondary")), rgb(item->property("tertiary")), rgb(item->property("accent"))};
    field.light = item->property("light").toBool();
    field.paintsPrimary = !item->property("hasPicture").toBool();
    field.time = item->property("time").toDouble();
    layer.grain = grainAverage();
    // The shared average carries strength 0; each layer sets its own on its copy.
    layer.grain.strength = std::clamp(item->property("grainOpacity").toDouble(), 0.0, 1.0);
    return layer;
}

} // namespace

FrostFieldItem::FrostFieldItem(QQuickItem* parent) : QQuickItem(parent) {
    // Without this flag the scene graph does not call updatePaintNode, though the item draws
    // nothing itself.
    setFlag(ItemHasContents);
    connect(this, &FrostFieldItem::inputsChanged, this, &FrostFieldItem::refresh);
}

FrostFieldItem::~FrostFieldItem() {
    // The render thread deletes the provider; without a window there is no render thread left.
    if (provider_ != nullptr && window() == nullptr) {
        delete provider_;
    }
}

void FrostFieldItem::setFirst(QQuickItem* layer) {
    if (layer != first_) {
        first_ = layer;
        emit inputsChanged();
    }
}

void FrostFieldItem::setSecond(QQuickItem* layer) {
    if (layer != second_) {
        second_ = layer;
        emit inputsChanged();
    }
}

void FrostFieldItem::setLightGround(bool light) {
    if (light != lightGround_) {
        lightGround_ = light;
        emit inputsChanged();
    }
}

void FrostFieldItem::setTextureSize(QSize size) {
    if (size != textureSize_) {
        textureSize_ = size;
        emit inputsChanged();
    }
}

void FrostFieldItem::setBlurRadius(int radius) {
    // Clamped before the comparison, so setting 100 when the radius is already 64 emits nothing.
    radius = std::clamp(radius, 0, 64);
    if (radius != blurRadius_) {
        blurRadius_ = radius;
        emit inputsChanged();
    }
}

void FrostFieldItem::refresh() {
    // Several calls before the next sync still make one copy, since they only set the flag.
    owed_ = true;
    update();
}

QSGTextureProvider* FrostFieldItem::textureProvider() const {
    if (provider_ == nullptr) {
        // Made at the first request, whether from a surface that samples the copy or from
        // updatePaintNode.
        provider_ = new HeldTextureProvider;
    }
    return provider_;
}

QSGNode* FrostFieldItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    delete old;
    const int columns = textureSize_.width();
    const int rows = textureSize_.height();
    if (!owed_ || columns <= 0 || rows <= 0 || (first_ == nullptr && second_ == nullptr)) {
        return nullptr;
    }
    // Cleared only past the check above, so a copy asked for before the size or a layer is known
    // stays owed.
    owed_ = false;
    // The layers are read here, in the sync, as a grab of the drawn background would see them.
    std::vector<FrostCopy::Layer> layers;
    double width = 0;
    double height = 0;
    // The order matters: the first layer lies beneath the second. Hidden layers add neither
    // content nor size.
    for (const QQuickItem* item : {first_.data(), second_.data()}) {
        if (std::optional<FrostCopy::Layer> layer = layerOf(item)) {
            layers.push_back(*layer);
            width = std::max(width, item->width());
            height = std::max(height, item->height());
        }
    }
    const FrostCopy::Image copy = FrostCopy::blur(
        FrostCopy::backdrop(layers, lightGround_, width, height, columns, rows), FrostCopy::gaussianWeights(blurRadius_));
    QImage image(columns, rows, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < rows; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < columns; ++x) {
            const AmbientField::Rgba& t = copy.at(x, y);
            // This format stores bytes as red, green, blue, alpha on any platform, four to a
            // texel: x = 3 starts at byte 12.
            uchar* texel = line + 4 * x;
            texel[0] = channel(t.r);
            texel[1] = channel(t.g);
            texel[2] = channel(t.b);
            texel[3] = channel(t.a);
        }
    }
    std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(image));
    // If no texture could be made, the provider keeps the one it had.
    if (texture) {
        texture->setFiltering(QSGTexture::Linear);
        // Clamping stops linear filtering at the border from mixing in colours of the opposite
        // edge.
        texture->setHorizontalWrapMode(QSGTexture::ClampToEdge);
        texture->setVerticalWrapMode(QSGTexture::ClampToEdge);
        static_cast<HeldTextureProvider*>(textureProvider())->setTexture(std::move(texture));
    }
    return nullptr;
}

void FrostFieldItem::releaseResources() {
    if (provider_ != nullptr && window() != nullptr) {
        // The pointer is taken out of the item before the job is queued, so a later
        // textureProvider() call makes a new provider instead of returning one about to be
        // deleted.
        HeldTextureProvider* provider = std::exchange(provider_, nullptr);
        window()->scheduleRenderJob(QRunnable::create([provider] { delete provider; }),
                                    QQuickWindow::BeforeSynchronizingStage);
    }
    // A new provider starts without a texture, so the next paint has to make the copy again.
    owed_ = true;
}

} // namespace quarl
