// AmbientFieldItem: the field's grid of colours, drawn as one quad.
#include "UI/Items/Kit/AmbientFieldItem.h"

#include "PlayerCore/ViewMath/Kit/AmbientField.h"
#include "UI/Items/Kit/AmbientFieldMaterial.h"
#include "UI/Items/Kit/KitImageProvider.h"

#include <algorithm>
#include <cmath>

#include <QQuickWindow>
#include <QImage>
#include <QSGGeometryNode>
#include <QSGTexture>

namespace quarl {

namespace {

AmbientField::Rgb rgb(const QColor& c) {
    return {c.redF(), c.greenF(), c.blueF()};
}

uchar channel(double v) {
    return static_cast<uchar>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// How many cells of at most `cell` span a length, a multiple of `multiple` of them.
int cellsAcross(double length, double cell, int multiple) {
    return multiple * std::max(1, static_cast<int>(std::ceil(length / multiple / cell)));
}

} // namespace

AmbientFieldItem::AmbientFieldItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
    connect(this, &AmbientFieldItem::changed, this, &QQuickItem::update);
}

template <typename T> void AmbientFieldItem::assign(T& field, const T& value) {
    if (field != value) {
        field = value;
        emit changed();
    }
}

void AmbientFieldItem::setPrimary(const QColor& colour) {
    assign(primary_, colour);
}
void AmbientFieldItem::setSecondary(const QColor& colour) {
    assign(secondary_, colour);
}
void AmbientFieldItem::setTertiary(const QColor& colour) {
    assign(tertiary_, colour);
}
void AmbientFieldItem::setAccent(const QColor& colour) {
    assign(accent_, colour);
}
void AmbientFieldItem::setLight(bool light) {
    assign(light_, light);
}
void AmbientFieldItem::setPaintsPrimary(bool paints) {
    assign(paintsPrimary_, paints);
}
void AmbientFieldItem::setGrainOpacity(double opacity) {
    if (std::isfinite(opacity)) {
        assign(grainOpacity_, std::clamp(opacity, 0.0, 1.0));
    }
}

void AmbientFieldItem::setTime(double time) {
    if (std::isfinite(time)) {
        assign(time_, time);
    }
}

double AmbientFieldItem::largestMove(double from, double to) const {
    if (!std::isfinite(from) || !std::isfinite(to)) {
        return 0;
    }
    return AmbientField::largestMove(from, to, width(), height());
}

void AmbientFieldItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
}

QSGNode* AmbientFieldItem::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    const double w = width();
    const double h = height();
    if (w <= 0 || h <= 0) {
        delete old;
        return nullptr;
    }
    AmbientField::Field field;
    field.width = w;
    field.height = h;
    field.primary = rgb(primary_);
    field.paintsPrimary = paintsPrimary_;
    field.blobs = {rgb(secondary_), rgb(tertiary_), rgb(accent_)};
    field.light = light_;
    field.time = time_;

    // The grid's cells are even, and the shade bends at 60 % of the height: with the rows a
    // multiple of five, a grid line lies there and keeps the bend exact.
    const int columns = cellsAcross(w, kCell, 1) + 1;
    const int rows = cellsAcross(h, kCell, 5) + 1;
    QImage colours(columns, rows, QImage::Format_RGBA8888_Premultiplied);
    const AmbientField::Placement placement = AmbientField::place(field);
    for (int r = 0; r < rows; ++r) {
        uchar* line = colours.scanLine(r);
        const double y = h * r / (rows - 1);
        for (int c = 0; c < columns; ++c) {
            const AmbientField::Rgba colour = AmbientField::colourAt(field, placement, {w * c / (columns - 1), y});
            uchar* texel = line + 4 * c;
            texel[0] = channel(colour.r);
            texel[1] = channel(colour.g);
            texel[2] = channel(colour.b);
            texel[3] = channel(colour.a);
        }
    }
    auto* node = static_cast<QSGGeometryNode*>(old);
    std::unique_ptr<QSGTexture> texture(window()->createTextureFromImage(colours));
    if (!texture) {
        return node;
    }
    if (node == nullptr) {
        std::unique_ptr<QSGTexture> grain(window()->createTextureFromImage(KitImageProvider::grainImage()));
        if (!grain) {
            return nullptr;
        }
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4);
        geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new AmbientFieldMaterial(std::move(grain)));
        node->setFlag(QSGNode::OwnsMaterial);
    }
    // Over a picture the field is translucent; painting the primary colour it covers everything.
    auto* material = static_cast<AmbientFieldMaterial*>(node->material());
    material->setBlending(!paintsPrimary_);
    material->setGrain(static_cast<float>(grainOpacity_), QSizeF(kGrainTile, kGrainTile));
    material->setField(std::move(texture));
    // One quad, so each pixel is shaded once (the software renderer shades the pixel blocks along
    // every edge between two triangles twice, which for a mesh of cells is a fifth of the field).
    // Texel centres lie on the grid points, so the filtering blends exactly between them.
    const float u0 = 0.5f / columns;
    const float u1 = (columns - 0.5f) / columns;
    const float v0 = 0.5f / rows;
    const float v1 = (rows - 0.5f) / rows;
    QSGGeometry::updateTexturedRectGeometry(node->geometry(), QRectF(0, 0, w, h), QRectF(u0, v0, u1 - u0, v1 - v0));
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

} // namespace quarl
