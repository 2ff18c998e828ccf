// AmbientFieldItem: the field's grid of vertex colours.
#include "UI/Items/Kit/AmbientFieldItem.h"

#include "PlayerCore/ViewMath/Kit/AmbientField.h"
#include "UI/Items/Kit/AmbientFieldMaterial.h"
#include "UI/Items/Kit/KitImageProvider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QQuickWindow>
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

// Grid lines across a length, `cell` apart, with the extra lines given (kinks of the field's maths).
std::vector<float> lines(double length, double cell, std::initializer_list<double> extra) {
    std::vector<float> at;
    const int count = std::max(1, static_cast<int>(std::ceil(length / cell)));
    for (int i = 0; i <= count; ++i) {
        at.push_back(static_cast<float>(length * i / count));
    }
    for (double e : extra) {
        if (e > 0 && e < length) {
            at.push_back(static_cast<float>(e));
        }
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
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

    // The shade bends at 60 % of the height; a grid line there keeps it exact.
    const std::vector<float> xs = lines(w, kCell, {});
    const std::vector<float> ys = lines(h, kCell, {0.6 * h});
    const int columns = static_cast<int>(xs.size());
    const int rows = static_cast<int>(ys.size());
    const int vertices = columns * rows;
    const int indices = (columns - 1) * (rows - 1) * 6;

    auto* node = static_cast<QSGGeometryNode*>(old);
    if (node == nullptr) {
        std::unique_ptr<QSGTexture> grain(window()->createTextureFromImage(KitImageProvider::grainImage()));
        if (!grain) {
            return nullptr;
        }
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), vertices, indices,
                                         QSGGeometry::UnsignedIntType);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new AmbientFieldMaterial(std::move(grain)));
        node->setFlag(QSGNode::OwnsMaterial);
    }
    // Over a picture the field is translucent; painting the primary colour it covers everything.
    auto* material = static_cast<AmbientFieldMaterial*>(node->material());
    material->setBlending(!paintsPrimary_);
    material->setGrain(static_cast<float>(grainOpacity_), QSizeF(kGrainTile, kGrainTile));
    QSGGeometry* geometry = node->geometry();
    if (geometry->vertexCount() != vertices || geometry->indexCount() != indices) {
        geometry->allocate(vertices, indices);
    }
    const AmbientField::Placement placement = AmbientField::place(field);
    QSGGeometry::ColoredPoint2D* v = geometry->vertexDataAsColoredPoint2D();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const AmbientField::Rgba colour = AmbientField::colourAt(field, placement, {xs[c], ys[r]});
            v[r * columns + c].set(xs[c], ys[r], channel(colour.r), channel(colour.g), channel(colour.b),
                                   channel(colour.a));
        }
    }
    quint32* index = geometry->indexDataAsUInt();
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const quint32 topLeft = static_cast<quint32>(r * columns + c);
            const quint32 bottomLeft = topLeft + static_cast<quint32>(columns);
            *index++ = topLeft;
            *index++ = topLeft + 1;
            *index++ = bottomLeft;
            *index++ = topLeft + 1;
            *index++ = bottomLeft + 1;
            *index++ = bottomLeft;
        }
    }
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

} // namespace quarl
